// The dataset text importer: record splitting (quoted values may span lines), title matching,
// value conversion with the import formats, and the per-record append with cancel on failure.
#include "orvex/impexp/DataSetTextImporterOx.h"

#include <charconv>

#include "orvex/impexp/TextValuesOxInt.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// The line break style of the text. Unknown lasts until ReadRecord meets the first break, which
// then settles the style for the rest of the run.
enum class TBreak { Unknown, LF, CRLF, CR };

// Compares names without regard to case. Plain ASCII letters are folded here first, so that the
// usual match avoids the slower AnsiCompareText, which still decides for names that differ in
// other ways, such as accented letters in different case.
bool SameName(const String& a, const String& b) {
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
      }))
    return true;
  return AnsiCompareText(a, b) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result points into `s`, so it must not outlive the text it was cut from. A text of blanks
// gives an empty view.
std::string_view TrimmedView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

String Trimmed(std::string_view s) { return String(TrimmedView(s)); }

// The whole of `s` as a number of type T (a leading "+" allowed); false otherwise.
template <class T>
bool ReadNumber(std::string_view s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // std::from_chars accepts a leading "-" but not a "+", so the plus is skipped by hand. A lone
  // "+" then leaves nothing to read and is refused below.
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, out);
  // The pointer check refuses trailing text such as "12x", and the error code refuses a number
  // outside the range of T.
  return b != e && r.ec == std::errc() && r.ptr == e;
}



[[noreturn]] void NotValid(const String& text, const char* what) {
  throw EConvertError(Format("'%s' is not a valid %s", {text, what}));
}

}  // namespace

// The reading side of one import: the decoded text not yet consumed, the break style and the line
// counter. ImportFromStream keeps it on its stack, and `run_` points to it for the duration of the
// import.
struct TDataSetTextImporterOx::TRun {
  TRun(TStream& stream, TExportImportEncodingOx encoding) : Reader(stream, encoding) {}
  TTextStreamReaderOx Reader;
  String Buf;
  // Start of the next record in Buf. The bytes before it are consumed and may be dropped by
  // Ensure.
  std::size_t Pos = 0;
  // The quote character as UTF-8, possibly several bytes long; empty when quoting is off.
  String Quote;
  TBreak Break = TBreak::LF;
  // Number of the physical line on which the next record starts, counted from 1. A quoted value
  // with line breaks moves it by more than one.
  int NextLine = 1;

  // Makes at least `n` bytes available from `i` (moving the buffer, so `i` may change); false at
  // the end of the text.
  bool Ensure(std::size_t& i, std::size_t n) {
    while (Buf.size() < i + n) {
      // Dropping the consumed bytes keeps the buffer down to the current record plus one chunk.
      // Offsets shift with it: with Pos 100 and `i` 130, `i` becomes 30 and Pos 0. Pointers into
      // Buf taken before the call are invalid afterwards.
      Buf.erase(0, Pos);
      i -= Pos;
      Pos = 0;
      if (!Reader.ReadChunk(Buf)) return false;
    }
    return true;
  }

  // The next record without its line break; quotes (when `quoting`) hide line breaks. `lines`
  // gets the number of physical lines it spans. False at the end.
  bool ReadRecord(String& record, bool quoting, int& lines) {
    // Pos stays at the start of the record while `i` scans ahead, so Ensure keeps the whole record
    // in the buffer however many chunks it spans.
    std::size_t i = Pos;
    bool inQuotes = false;
    lines = 1;
    const char q0 = quoting && !Quote.empty() ? Quote[0] : '\n';
    for (;;) {
      if (i >= Buf.size() && !Ensure(i, 1)) {
        // Nothing is left after the last break, so a text that ends with a line break gives no
        // extra empty record. A last line without a break is still returned below.
        if (i == Pos) return false;
        record.assign(Buf, Pos, i - Pos);
        Pos = i;
        return true;
      }
      // Fetched anew on each pass, since Ensure may have moved or grown the buffer.
      const char* p = Buf.data();
      const std::size_t n = Buf.size();
      while (i < n && p[i] != '\n' && p[i] != '\r' && p[i] != q0) ++i;
      if (i >= n) continue;
      const char c = p[i];
      if (c == q0 && c != '\n') {
        // A quote of several bytes can share its first byte with other characters, so the whole
        // sequence is compared. On a mismatch the scan moves on by one byte and treats it as
        // ordinary text.
        if (Quote.size() > 1 && (!Ensure(i, Quote.size()) || Buf.compare(i, Quote.size(), Quote) != 0)) {
          ++i;
          continue;
        }
        // A doubled quote inside a value flips the state twice and so leaves it unchanged; turning
        // the pair into one quote is left to DefaultParseLine.
        inQuotes = !inQuotes;
        i += Quote.size();
        continue;
      }
      // Stays 0 when the character is not a break in the current style and belongs to the value.
      // In CRLF style a lone line feed is data; in LF style both LF and CR LF end a line, but a
      // lone CR does not.
      std::size_t breakLen = 0;
      if (c == '\r') {
        // The line feed may be in the next chunk, so two bytes are requested before deciding. A CR
        // as the last character of the text counts as a lone CR.
        const bool crlf = Ensure(i, 2) && Buf[i + 1] == '\n';
        if (Break == TBreak::Unknown) Break = crlf ? TBreak::CRLF : TBreak::CR;
        if (Break == TBreak::CR) breakLen = 1;
        else if (crlf) breakLen = 2;
      } else {
        if (Break == TBreak::Unknown) Break = TBreak::LF;
        if (Break == TBreak::LF) breakLen = 1;
      }
      if (breakLen == 0) {
        ++i;
        continue;
      }
      // A break inside quotes is part of the value: it stays in the record and is counted, so
      // later line numbers remain right.
      if (inQuotes) {
        ++lines;
        i += breakLen;
        continue;
      }
      record.assign(Buf, Pos, i - Pos);
      Pos = i + breakLen;
      return true;
    }
  }
};

TDataSetTextImporterOx::TDataSetTextImporterOx(TComponent* owner)
    : TComponent(owner), fieldsMap_(std::make_unique<TImportFieldsMapCollectionOx>(this)) {}

// Withdraws the free notification, so the dataset does not keep a pointer to a destroyed importer.
TDataSetTextImporterOx::~TDataSetTextImporterOx() { SetDataSet(nullptr); }

void TDataSetTextImporterOx::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

void TDataSetTextImporterOx::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == dataSet_) dataSet_ = nullptr;
}

// Makes map items for columns that the user's FieldsMap does not cover, kept apart so that the map
// itself is unchanged. They live until the import finishes, and `prepared_` points at them.
TImportFieldsMapItemOx* TDataSetTextImporterOx::AddSynthetic(const String& dataSetFieldName, const String& fileFieldName) {
  if (!synthetic_) synthetic_ = std::make_unique<TImportFieldsMapCollectionOx>();
  return synthetic_->Add(dataSetFieldName, fileFieldName);
}

// Settles which dataset field takes which value of a line. Without a title line this is final; in
// the delimited layout DefaultImportTitle replaces it with the order found in the file.
void TDataSetTextImporterOx::Prepare() {
  prepared_.clear();
  const bool fixed = style_ == TValueSeparationStyleOx::vssFixedPositionAndSizeOx;
  TImportFieldsMapCollectionOx& map = *fieldsMap_;
  if (map.Count() == 0) {
    if (fixed) throw ETextFileErrorOx("FieldsMap should be defined before import");
    int index = 0;
    // With no map, the dataset's fields take the columns in field order, the first field column 0.
    for (TField* f : dataSet_->Fields()) prepared_.push_back({AddSynthetic(f->FieldName(), f->FieldName()), f, index++, 0, 0});
    return;
  }
  // The same file name at two different positions is ambiguous, so it is refused before any line
  // is read.
  for (int i = 0; i < map.Count(); ++i)
    for (int j = i + 1; j < map.Count(); ++j) {
      const TImportFieldsMapItemOx* a = map.Items(i);
      const TImportFieldsMapItemOx* b = map.Items(j);
      if (!a->FileFieldName().empty() && SameName(a->FileFieldName(), b->FileFieldName()) &&
          a->FileFieldPos() != b->FileFieldPos())
        throw ETextFileErrorOx(
            Format("FieldMap has two identical FileFieldName '%s' in different positions.", {a->FileFieldName()}));
    }
  int end = 0, index = -1;
  for (int i = 0; i < map.Count(); ++i) {
    TImportFieldsMapItemOx* item = map.Items(i);
    TField* field = dataSet_->FieldByName(item->DataSetFieldName());
    TPrepared p{item, field, 0, 0, 0};
    // An item without a position follows the one before it: positions unset, 5, unset give the
    // indexes 0, 5 and 6.
    index = item->FileFieldPos() >= 0 ? item->FileFieldPos() : index + 1;
    // In the fixed layout DefaultParseLine produces one value per item in map order, so the index
    // is the item's place in the map, not its file position.
    p.Index = fixed ? i : index;
    if (fixed) {
      p.Pos = textio::FixedFieldPos(*item, end);
      p.Size = item->FileFieldLen();
      if (p.Size <= 0) {
        p.Size = textio::NaturalFieldSize(field);
        if (OnGetFieldSize) OnGetFieldSize(this, item, p.Size);
      }
      if (p.Size <= 0) throw ETextFileErrorOx(Format("Can't get column width for field: '%s'", {item->DataSetFieldName()}));
      // Where this column ends; FixedFieldPos gets it when placing the next item.
      end = p.Pos + p.Size;
    }
    prepared_.push_back(p);
  }
}

// Matches the title's names to fields and rebuilds `prepared_` in file order. The fixed layout
// returns at once, as its columns come from the map alone and the title line is merely skipped.
void TDataSetTextImporterOx::DefaultImportTitle(const String& line) {
  if (style_ == TValueSeparationStyleOx::vssFixedPositionAndSizeOx) return;
  std::vector<String> names;
  DefaultParseLine(line, names);
  TImportFieldsMapCollectionOx& map = *fieldsMap_;
  if (map.Count() > 0 && names.size() < static_cast<std::size_t>(map.Count()))
    throw ETextFileErrorOx("File contains less number of fields than expected by FieldMap.");
  std::vector<TPrepared> result;
  // Each map item is used for one column at most, so a repeated title name goes to the next free
  // item of that name or, failing that, to OnUnknownFieldName.
  std::vector<bool> matched(static_cast<std::size_t>(map.Count()), false);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const String name = Trimmed(names[k]);
    TImportFieldsMapItemOx* item = nullptr;
    TField* field = nullptr;
    if (map.Count() > 0) {
      for (int i = 0; i < map.Count(); ++i)
        if (!matched[static_cast<std::size_t>(i)] && SameName(map.Items(i)->EffectiveFileFieldName(), name)) {
          item = map.Items(i);
          matched[static_cast<std::size_t>(i)] = true;
          field = dataSet_->FieldByName(item->DataSetFieldName());
          break;
        }
    } else if ((field = dataSet_->FindField(name)) != nullptr) {
      item = AddSynthetic(field->FieldName(), name);
    }
    if (!item) {
      String dataSetFieldName;
      bool handled = false;
      if (OnUnknownFieldName) OnUnknownFieldName(this, name, dataSetFieldName, handled);
      if (!handled) throw ETextFileErrorOx("Unknown field name '" + name + "'.");
      // The handler accepted the name but gave no field, so the column is ignored. Its number `k`
      // is still used up, which keeps the later columns aligned.
      if (dataSetFieldName.empty()) continue;
      field = dataSet_->FieldByName(dataSetFieldName);
      item = AddSynthetic(field->FieldName(), name);
    }
    result.push_back({item, field, static_cast<int>(k), 0, 0});
  }
  for (bool m : matched)
    if (!m) throw ETextFileErrorOx("File contains less number of fields than expected by FieldMap.");
  // Replaced only after every map item has found its column, so an error above leaves the earlier
  // assignment in place.
  prepared_ = std::move(result);
}

// Splits one record into values. In the delimited layout `"a""b";c` gives `a"b` and `c`, assuming
// the quote is `"` and the delimiter `;`. It also works outside a running import, taking the quote
// from the property then.
void TDataSetTextImporterOx::DefaultParseLine(const String& line, std::vector<String>& values) {
  if (style_ == TValueSeparationStyleOx::vssFixedPositionAndSizeOx) {
    bool ascii = true;
    for (char c : line)
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    // Positions and widths count characters, not bytes. For pure ASCII the two agree, which allows
    // cutting the line directly instead of walking through the UTF-8.
    const std::size_t length = ascii ? line.size() : Utf8Length(line);
    values.clear();
    for (std::size_t i = 0; i < prepared_.size(); ++i) {
      const TPrepared& p = prepared_[i];
      const std::size_t pos = static_cast<std::size_t>(p.Pos);
      // A field starting past the end is missing (a short line); one starting right at the end
      // is empty, as editors drop trailing blanks.
      if (pos > length) break;
      // The last field takes the rest of the line, whatever its width.
      const std::size_t count = i + 1 == prepared_.size() ? String::npos : static_cast<std::size_t>(p.Size);
      values.push_back(ascii ? Trimmed(std::string_view(line).substr(std::min(pos, line.size()), count))
                             : Trimmed(Utf8Copy(line, pos, count == String::npos ? length : count)));
    }
    return;
  }
  const String quote = run_ ? run_->Quote : [this] {
    String q;
    if (quoteChar_ != 0) AppendUtf8(q, quoteChar_);
    return q;
  }();
  // The strings of `values` are reused from line to line: most values then need no allocation.
  std::size_t count = 0;
  // Growing the vector may move its strings, so `value` must be taken from the returned reference
  // each time.
  auto next = [&]() -> String& {
    if (count == values.size()) values.emplace_back();
    String& v = values[count++];
    v.clear();
    return v;
  };
  bool inQuotes = false;
  const std::size_t n = line.size();
  const char q0 = quote.empty() ? '\0' : quote[0];
  const char d0 = delimiter_.empty() ? '\0' : delimiter_[0];
  String* value = &next();
  std::size_t i = 0;
  while (i < n) {
    // Copies ordinary text in one piece up to the next byte that could start a quote or a
    // delimiter. The tests below decide whether it really does.
    std::size_t run = i;
    while (run < n && (line[run] != q0 || quote.empty()) && (line[run] != d0 || delimiter_.empty())) ++run;
    value->append(line, i, run - i);
    i = run;
    if (i >= n) break;
    if (!quote.empty() && line.compare(i, quote.size(), quote) == 0) {
      // Inside quotes two quotes in a row stand for one literal quote; any other quote opens or
      // closes the quoted part.
      if (inQuotes && line.compare(i + quote.size(), quote.size(), quote) == 0) {
        *value += quote;
        i += 2 * quote.size();
      } else {
        inQuotes = !inQuotes;
        i += quote.size();
      }
      continue;
    }
    // A delimiter inside quotes, or just its first byte, fails this test and is added to the value
    // as ordinary text.
    if (!inQuotes && !delimiter_.empty() && line.compare(i, delimiter_.size(), delimiter_) == 0) {
      value = &next();
      i += delimiter_.size();
      continue;
    }
    *value += line[i++];
  }
  // Removes strings left over from an earlier, longer line, which ReadValue would otherwise take
  // for values of this one.
  values.resize(count);
}

// Converts by the field's type. Empty text becomes null for every type, strings included, so an
// empty string and a null cannot be told apart. Text that does not convert raises, and ReadValue
// then asks the error handler.
TVariant TDataSetTextImporterOx::DefaultParseImportValue(TImportFieldsMapItemOx* item, TField* field, const String& text) {
  if (text.empty()) return TVariant::Null();
  const TFieldType t = field->DataType();
  if (IsStringFieldType(t) || IsTextBlobFieldType(t)) {
    // Takes off the apostrophe that marks formula-like text: "'=A1" becomes "=A1", while "'abc"
    // keeps its apostrophe.
    const bool escaped = escapeFormulas_ && text[0] == '\'' && textio::StartsLikeFormula(std::string_view(text).substr(1));
    const std::string_view value = std::string_view(text).substr(escaped ? 1 : 0);
    // The field would cut a longer text silently; an import says so instead (the error handler
    // may still accept a shortened value).
    const std::size_t size = static_cast<std::size_t>(std::max(field->Size(), 0));
    // Size counts characters. The byte length is tested first because it is never smaller than the
    // character count, so most values need no counting: "naïve" has 6 bytes but 5 characters and
    // fits a field of size 5. Size 0 means no check.
    if (IsStringFieldType(t) && size > 0 && value.size() > size && Utf8Length(value) > size)
      throw EConvertError(Format("'%s' is longer than the %d characters the field holds", {String(value), field->Size()}));
    return TVariant(String(value));
  }
  if ((IsBlobFieldType(t)) || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes)
    return TVariant::FromBytes(textio::BytesFromText(text, binaryAsText_));
  if (IsIntegerFieldType(t)) {
    long long v = 0;
    if (!ReadNumber(TrimmedView(text), v)) NotValid(text, "integer value");
    return TVariant(v);
  }
  if (t == TFieldType::ftBoolean) {
    const String s = Trimmed(text);
    if (SameName(s, "true") || s == "1") return TVariant(true);
    if (SameName(s, "false") || s == "0") return TVariant(false);
    NotValid(text, "boolean value");
  }
  if (IsNumericFieldType(t)) {
    // Only a separator other than "." costs a copy.
    String replaced;
    std::string_view s = TrimmedView(text);
    if (formats_.DecimalSeparator != ".") {
      replaced = textio::WithDecimalSeparator(s, formats_.DecimalSeparator, ".");
      s = replaced;
    }
    // These types are parsed as decimals, not through a double, so a value like 0.1 is not rounded
    // to binary on the way.
    if (t == TFieldType::ftCurrency || t == TFieldType::ftBCD || t == TFieldType::ftFMTBcd) {
      const std::optional<TDecimal> d = TDecimal::TryParse(s, '.');
      if (!d) NotValid(text, "number");
      if (t == TFieldType::ftCurrency) return TVariant(d->ToCurrency());
      return TVariant(*d);
    }
    double v = 0;
    if (!ReadNumber(s, v)) NotValid(text, "floating point value");
    return TVariant(v);
  }
  if (IsDateTimeFieldType(t)) {
    const std::string_view s = TrimmedView(text);
    const bool withTime = t != TFieldType::ftDate && t != TFieldType::ftTime;
    const String& first = t == TFieldType::ftTime ? formats_.TimeFormat : formats_.DateFormat;
    const char* what = t == TFieldType::ftTime ? "time" : t == TFieldType::ftDate ? "date" : "date and time";
    // Without a format of its own, the text is read by the general format settings, with just the
    // two separators replaced.
    if (first.empty()) {
      TFormatSettings fs = FormatSettings();
      fs.DateSeparator = formats_.DateSeparator;
      fs.TimeSeparator = formats_.TimeSeparator;
      const String whole(s);
      return TVariant::FromDateTime(t == TFieldType::ftTime   ? StrToTime(whole, fs)
                                    : t == TFieldType::ftDate ? StrToDate(whole, fs)
                                                              : StrToDateTime(whole, fs));
    }
    textio::TDateTimeParts parts;
    std::size_t pos = 0;
    bool ok = textio::ReadByFormat(s, pos, first, formats_.DateSeparator, formats_.TimeSeparator, parts);
    // The time part is optional and follows the date after a "T" or a blank. Without it the time
    // parts keep their initial values.
    if (ok && withTime && pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
      ++pos;
      ok = textio::ReadByFormat(s, pos, formats_.TimeFormat, formats_.DateSeparator, formats_.TimeSeparator, parts);
    }
    TDateTime v = 0;
    // Text left over after the format is refused, as is an impossible date such as 30 February.
    if (!ok || pos != s.size() ||
        !TryEncodeDateTime(parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second, parts.MSec, v))
      NotValid(text, what);
    if (t == TFieldType::ftTime) v = TimeOf(v);
    return TVariant::FromDateTime(v);
  }
  return TVariant(text);
}

// Gets one field's value: the item's event goes first, then the importer's, then the default
// conversion, each only if the one before did not set `processed`.
TVariant TDataSetTextImporterOx::ReadValue(const TPrepared& p, const std::vector<String>& values) {
  // Set before anything can fail, so that the error raised by ImportFromStream names this field.
  currentField_ = p.Field;
  // A missing value raises outside the try block, so OnParseImportValueError is not asked about
  // it. With 3 values and index 3 the message says value 4.
  if (p.Index < 0 || static_cast<std::size_t>(p.Index) >= values.size())
    throw ETextFileErrorOx(Format("the line has %d value(s), the field needs value %d",
                                  {static_cast<int>(values.size()), p.Index + 1}));
  const String& text = values[static_cast<std::size_t>(p.Index)];
  TVariant value;
  bool processed = false;
  try {
    if (p.Item->OnParseImportValue) p.Item->OnParseImportValue(p.Item, p.Field, text, value, processed);
    if (!processed && OnParseImportValue) OnParseImportValue(this, p.Item, p.Field, text, value, processed);
    if (!processed) value = DefaultParseImportValue(p.Item, p.Field, text);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    bool accept = false;
    // Clears whatever an event had set before it failed; a handler that accepts without giving a
    // value thus stores null.
    value = TVariant::Null();
    if (OnParseImportValueError) OnParseImportValueError(this, p.Item, p.Field, text, e.Message(), value, accept);
    if (!accept) throw;
  }
  return value;
}

void TDataSetTextImporterOx::DefaultWriteRecordValues(const std::vector<String>& values) {
  for (const TPrepared& p : prepared_) {
    TVariant value = ReadValue(p, values);
    bool processed = false;
    if (p.Item->OnWriteFieldValue) p.Item->OnWriteFieldValue(p.Item, p.Field, value, processed);
    if (!processed && OnWriteFieldValue) OnWriteFieldValue(this, p.Item, p.Field, value, processed);
    if (!processed) p.Field->SetValue(value);
  }
  // From here on an error, such as one from Post, concerns the whole record and is reported
  // without a field name.
  currentField_ = nullptr;
}

// Returns the in-memory table if records can be appended without going through its edit state,
// else null. Handlers that make, write or alter the record rule this out, since the direct path
// does not call them. Parse events do not matter, as ReadValue runs on both paths.
TCustomMemTableOx* TDataSetTextImporterOx::DirectTarget() const {
  auto* table = dynamic_cast<TCustomMemTableOx*>(dataSet_);
  if (!table || OnMakeRecordReady || OnWriteRecord || OnWriteFieldValue || !table->CanAppendDirect()) return nullptr;
  for (const TPrepared& p : prepared_)
    if (p.Item->OnWriteFieldValue) return nullptr;
  return table;
}

// Adds one record or none: a failure cancels the unfinished record and passes the error on.
void TDataSetTextImporterOx::ImportRecord(const std::vector<String>& values) {
  if (direct_) {
    // Converted and refused field by field as setting the fields would; a refusal leaves no record.
    try {
      for (std::size_t k = 0; k < prepared_.size(); ++k)
        directValues_[k] = direct_->DirectFieldValue(prepared_[k].Field, ReadValue(prepared_[k], values));
      currentField_ = nullptr;
      direct_->AppendDirect(directFields_, directValues_);
    } catch (...) {
      direct_->CancelAppendDirect();
      throw;
    }
    return;
  }
  bool processed = false;
  if (OnMakeRecordReady) OnMakeRecordReady(this, processed);
  if (!processed) dataSet_->Append();
  try {
    processed = false;
    if (OnWriteRecord) OnWriteRecord(this, values, processed);
    if (!processed) DefaultWriteRecordValues(values);
    currentField_ = nullptr;
    // Handlers that took the record elsewhere leave nothing to post.
    const TDataSetState state = dataSet_->State();
    if (state == TDataSetState::dsInsert || state == TDataSetState::dsEdit) dataSet_->Post();
  } catch (...) {
    // The state is checked again because the failure may have come from Append itself or after a
    // handler had already left the edit state.
    const TDataSetState s = dataSet_->State();
    if (s == TDataSetState::dsInsert || s == TDataSetState::dsEdit) dataSet_->Cancel();
    throw;
  }
}

// Runs the whole import. Records go in one by one, and an error stops the run without taking back
// those already added.
void TDataSetTextImporterOx::ImportFromStream(TStream& stream) {
  if (!dataSet_) throw ETextFileErrorOx("The text importer has no dataset");
  if (!dataSet_->Active()) throw ETextFileErrorOx(Format("Cannot import into the closed dataset '%s'", {dataSet_->Name()}));
  if (run_) throw ETextFileErrorOx("An import is already running");
  dataSet_->CheckBrowseMode();
  TRun run(stream, encoding_);
  if (quoteChar_ != 0) AppendUtf8(run.Quote, quoteChar_);
  run.Break = lineBreakAutoDetect_ ? TBreak::Unknown : TBreak::LF;
  run_ = &run;
  // Kept apart from `dataSet_`, which a handler may change during the run, so that controls are
  // enabled again on the dataset where they were disabled.
  TDataSet* ds = dataSet_;
  bool appended = false;
  ds->DisableControls();
  // Runs on success and on failure alike. `prepared_` is cleared before `synthetic_` because it
  // points to those items.
  auto finish = [&] {
    run_ = nullptr;
    currentLine_ = 0;
    currentField_ = nullptr;
    prepared_.clear();
    synthetic_.reset();
    if (direct_ && appended) direct_->EndAppendDirect();
    direct_ = nullptr;
    directFields_.clear();
    directValues_.clear();
    ds->EnableControls();
  };
  try {
    Prepare();
    if (OnStartImport) OnStartImport(this);
    const bool quoting = style_ == TValueSeparationStyleOx::vssDelimiterSeparatedOx && !run.Quote.empty();
    String record;
    std::vector<String> values;
    int lines = 0;
    if (firstLineFieldNames_ && run.ReadRecord(record, quoting, lines)) {
      currentLine_ = run.NextLine;
      run.NextLine += lines;
      bool processed = false;
      if (OnImportTitle) OnImportTitle(this, record, processed);
      if (!processed) DefaultImportTitle(record);
    }
    // Decided once the title line has settled the fields; handlers set by the start and title
    // events count too.
    direct_ = DirectTarget();
    // `directFields_` and `directValues_` run parallel to `prepared_`: the value at place k
    // belongs to the field at place k.
    if (direct_) {
      for (const TPrepared& p : prepared_) directFields_.push_back(p.Field);
      directValues_.resize(prepared_.size());
    }
    for (int done = 0;;) {
      if (recordsCount_ >= 0 && done >= recordsCount_) break;
      if (!run.ReadRecord(record, quoting, lines)) break;
      currentLine_ = run.NextLine;
      run.NextLine += lines;
      // Empty lines are skipped and do not count towards the record limit, but they have already
      // advanced the line number.
      if (record.empty()) continue;
      try {
        bool processed = false;
        if (OnParseLine) OnParseLine(this, record, values, processed);
        if (!processed) DefaultParseLine(record, values);
        if (OnParseValues) OnParseValues(this, values);
        ImportRecord(values);
        appended = appended || direct_;
      } catch (const EAbort&) {
        // EAbort leaves unchanged, so a caller can tell a deliberate stop from a failure; other
        // errors are raised again with the line and, if known, the field.
        throw;
      } catch (const std::exception& e) {
        const String reason = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message() : String(e.what());
        if (!currentField_) throw ETextFileErrorOx(Format("Line %d: %s", {currentLine_, reason}));
        throw ETextFileErrorOx(Format("Line %d, field '%s': %s", {currentLine_, currentField_->FieldName(), reason}));
      }
      ++done;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Called after a successful import, when the run's state is already cleared, so the handler may
  // start another import.
  if (OnFinishImport) OnFinishImport(this);
}

void TDataSetTextImporterOx::ImportFromFile(const String& fileName) {
  TFileStream in(fileName, TFileMode::fmOpenRead);
  ImportFromStream(in);
}

}  // namespace ox
