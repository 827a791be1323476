// Internal to src/impexp: value texts shared by the dataset text exporter and importer —
// locale-free numbers, binary blobs as text, and date-time texts read by a format. Not API.
#pragma once
#include <string_view>

#include "orvex/impexp/FieldsMapOx.h"
#include "orvex/platform/core/Types.h"

namespace ox {
class TField;
}

namespace ox::textio {

// A fixed-layout width the field itself suggests: its Size for text, its display width for
// numbers and dates, 0 (none) for blobs.
int NaturalFieldSize(const TField* field);
// Whether a text starts (after one "'") with what spreadsheets read as a formula.
bool StartsLikeFormula(std::string_view text);
// Places a fixed-layout field after the previous one ending at `end`: the position it takes,
// raising the overlap error when FileFieldPos lies inside the previous field.
int FixedFieldPos(const TFieldsMapItemOx& item, int end);

// Shortest text that reads back to the same value, with "." (std::to_chars).
String DoubleText(double value);
String SingleText(float value);
// `text` with "." and the given separator exchanged, for numbers written or read with a
// separator other than ".".
String WithDecimalSeparator(std::string_view text, const String& from, const String& to);

// Binary as text and back; FromText raises EConvertError for text that is not of the form.
// `fieldName` names the field in the raw form's error.
String BytesToText(const TBytes& bytes, TBinaryAsTextOx form, const String& fieldName);
TBytes BytesFromText(std::string_view text, TBinaryAsTextOx form);

// Reads `text` by a date-time format of DateTimeFormat.h letters (y m d h n s z, "/" and ":" for
// the separators, quoted literals). Digits of a field followed directly by another field are
// taken by the letter count (YYYYMMDD). `pos` advances past what was read; false when the text
// does not fit the format. The result holds the parts the format names (others 0 / 1899-12-30).
struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  bool HasDate = false;
};
bool ReadByFormat(std::string_view text, std::size_t& pos, const String& format, const String& dateSep,
                  const String& timeSep, TDateTimeParts& parts);

}  // namespace ox::textio
