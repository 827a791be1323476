// The shared style list of the workbook writers (WorkbookStylesInt.h).
#include "orvex/impexp/workbook/WorkbookStylesInt.h"

#include "orvex/impexp/workbook/WorkbookXmlInt.h"
#include "orvex/platform/core/Exception.h"

namespace ox::wbxml {

namespace {

// Zeroes the colour of an undrawn line, so styles that differ only there get one key and one list
// entry. With bkHorizontal, HorzLineColor stays and VertLineColor becomes 0.
TWbCellStyle Normalised(TWbCellStyle s) {
  if (s.Border == TWbBorderKind::bkNone || s.Border == TWbBorderKind::bkVertical) s.HorzLineColor = 0;
  if (s.Border == TWbBorderKind::bkNone || s.Border == TWbBorderKind::bkHorizontal) s.VertLineColor = 0;
  return s;
}

// An absent fill leaves its field empty, which keeps it distinct from a black fill, written as
// 000000. NumberFormat is free text and goes last, so nothing after it can be confused with it.
String StyleKey(const TWbCellStyle& s) {
  String key = FontKey(s.Font);
  key += '|';
  if (s.Fill) AppendHexColor(key, *s.Fill);
  key += '|';
  AppendInt(key, static_cast<int>(s.Border));
  key += ',';
  AppendHexColor(key, s.HorzLineColor);
  AppendHexColor(key, s.VertLineColor);
  key += '|';
  AppendInt(key, static_cast<int>(s.HAlign));
  AppendInt(key, static_cast<int>(s.VAlign));
  key += s.Rotated ? 'R' : '-';
  key += s.Wrap ? 'W' : '-';
  key += '|';
  key += s.NumberFormat;
  return key;
}

}  // namespace

String FontKey(const TWbFont& f) {
  String key = f.Name;
  key += '\x1F';
  AppendNumber(key, f.Size);
  key += ',';
  AppendHexColor(key, f.Color);
  key += f.Bold ? 'B' : '-';
  key += f.Italic ? 'I' : '-';
  key += f.Underline ? 'U' : '-';
  key += f.StrikeOut ? 'S' : '-';
  return key;
}

// Takes index 0 for the default style before a caller can add one.
TWbStyleList::TWbStyleList() { Add(TWbCellStyle{}); }

int TWbStyleList::Add(const TWbCellStyle& style) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(style.Font.Size > 0 && style.Font.Size < 1000))
    throw EInvalidArgument("A font size must be more than 0 and less than 1000 points.");
  TWbCellStyle s = Normalised(style);
  // Count() is read before the push, so it is the index the new style will get; a key already
  // present keeps its old index.
  auto [it, added] = index_.try_emplace(StyleKey(s), Count());
  if (added) styles_.push_back(std::move(s));
  return it->second;
}

}  // namespace ox::wbxml
