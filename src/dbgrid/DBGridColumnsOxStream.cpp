// Saving and loading column collections. The form is our own line-based text: a header line,
// then one block per column of "Name=Value" lines holding the values the column set itself
// (assigned inherited values and settings that differ from their defaults). Loading reads the
// whole text into scratch columns first, checking every name and value, and replaces the
// columns only when that succeeded; nothing in the text names a class to create.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

namespace {

using V = TAxisBarOxValue;
using FV = TColumnFooterValue;
// Compared as a whole line, number included, so a text whose first line carries another number is
// refused.
const char* const kHeader = "OxGridColumns 1";

// Derives from EReadError so that callers who catch read errors also catch a damaged layout.
class TColumnsFormatError : public EReadError {
 public:
  using EReadError::EReadError;
};

// Being noreturn, it lets the loader test and go on: after `if (!prop) Bad(...)` the pointer can
// be used without an else. Lines are counted from 1; 0 is used for an empty text.
[[noreturn]] void Bad(int line, const String& what) {
  throw TColumnsFormatError("Invalid column layout, line " + std::to_string(line) + ": " + what);
}

// A value must fit on one line, so line breaks are written as two characters. The backslash is
// doubled to keep the two cases apart: a real line feed becomes \n, while a backslash followed by
// the letter n becomes \\n. An equals sign needs no escape because the loader splits at the first
// one.
String Escape(const String& s) {
  String out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// The reverse of Escape. Returns false for a backslash at the end of the text or before a
// character that Escape does not produce; `out` then holds only the part read so far.
bool Unescape(const String& s, String& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Steps onto the character after the backslash, and the loop's own increment then passes it.
    // So in \\n the second backslash is used up and the n is read as a plain letter.
    if (++i == s.size()) return false;
    if (s[i] == '\\') out += '\\';
    else if (s[i] == 'n') out += '\n';
    else if (s[i] == 'r') out += '\r';
    else return false;
  }
  return true;
}

// Reads a decimal number within [lo, hi], both ends included. `out` is written only on success.
bool ParseInt(const String& s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  // An empty text must be refused here, since strtoll would return 0 for it and leave `end` at the
  // terminator, as if it had read a number. Twenty characters are enough for the longest plain
  // 64-bit value, -9223372036854775808.
  if (s.empty() || s.size() > 20) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise be taken for a new one.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // `end` stops at the first character that is not part of the number: for "12px" it points at the
  // p, and the value is refused.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// One stored property: whether the column holds a value worth writing, its text, and how a
// text is checked and applied. `apply` returns false for a value it cannot take.
struct TColumnProp {
  // The text before the equals sign. It is part of the stored form: after a rename, texts with the
  // old name fail to load as having an unknown property.
  const char* name;
  // Asked only when saving. Loading applies whatever lines the text holds.
  std::function<bool(const TColumnOx&)> present;
  // Gives the plain text; SaveToStream does the escaping, so an entry must not escape its value
  // itself.
  std::function<String(const TColumnOx&)> get;
  // Receives the text already unescaped.
  std::function<bool(TColumnOx&, const String&)> apply;
};

// Builds an entry whose value is stored as a decimal number. The limits are checked only on
// loading, before `set` runs, so the casts in the setters of the table receive numbers already
// within the entry's range.
template <typename Get, typename Set>
TColumnProp IntProp(const char* name, std::function<bool(const TColumnOx&)> present, Get get, Set set,
                    std::int64_t lo, std::int64_t hi) {
  return {name, std::move(present), [get](const TColumnOx& c) { return std::to_string(get(c)); },
          [set, lo, hi](TColumnOx& c, const String& s) {
            std::int64_t v;
            if (!ParseInt(s, lo, hi, v)) return false;
            set(c, v);
            return true;
          }};
}

// Stored as 0 or 1 through IntProp with those limits, so "true" or "2" is refused when loading.
template <typename Get, typename Set>
TColumnProp BoolProp(const char* name, std::function<bool(const TColumnOx&)> present, Get get, Set set) {
  return IntProp(name, std::move(present), [get](const TColumnOx& c) { return get(c) ? 1 : 0; },
                 [set](TColumnOx& c, std::int64_t v) { set(c, v != 0); }, 0, 1);
}

// Takes any text, the empty one included: apply always returns true, so such an entry cannot cause
// a "bad value" error.
template <typename Get, typename Set>
TColumnProp TextProp(const char* name, std::function<bool(const TColumnOx&)> present, Get get, Set set) {
  return {name, std::move(present), [get](const TColumnOx& c) { return String(get(c)); },
          [set](TColumnOx& c, const String& s) {
            set(c, s);
            return true;
          }};
}

// Tests whether the column holds its own value, not what the value is, so an assigned value that
// equals the inherited one is still written.
std::function<bool(const TColumnOx&)> Assigned(V v) {
  return [v](const TColumnOx& c) { return c.IsAssigned(v); };
}
// The same test for the footer, which keeps its assigned values in a set of its own.
std::function<bool(const TColumnOx&)> FooterAssigned(FV v) {
  return [v](const TColumnOx& c) { return c.Footer().AssignedValues().Contains(v); };
}
template <typename T>
std::function<bool(const TColumnOx&)> Differs(T (*get)(const TColumnOx&), T def) {
  return [get, def](const TColumnOx& c) { return get(c) != def; };
}

// The upper limit for values whose setters cast to int; a larger number is refused instead of
// being cut off by the cast.
constexpr std::int64_t kIntMax = 2147483647;
// Colours are written as signed 32-bit numbers, so one with the top bit set has a negative text:
// 0x80000005 is stored as -2147483643. The lower limit must therefore reach the smallest 32-bit
// value.
constexpr std::int64_t kColorMin = -2147483647 - 1;

// Expands to the two last arguments of IntProp, the range from 0 to the named enumerator. The
// stored number is the enumerator's value, so reordering an enumeration changes what saved texts
// mean, and a value beyond the named one is refused on loading until the entry is adapted.
#define OX_ENUM(Type, last) 0, static_cast<std::int64_t>(Type::last)

// The one table behind both directions: saving walks it from top to bottom, loading looks lines up
// in it by name. The order of the entries therefore fixes the order of the written lines, while
// loading accepts the lines of a block in any order and applies a repeated name again.
const std::vector<TColumnProp>& Props() {
  using C = const TColumnOx&;
  using M = TColumnOx&;
  // Built once, at the first call. An entry is written either when its value is assigned or when
  // it differs from a constant such as 7 for DropDownRows or -1 for an image index. These
  // constants must agree with what a new column starts with, because a value left out of the text
  // loads as whatever the new column has.
  static const std::vector<TColumnProp> props = {
      TextProp("FieldName", [](C c) { return !c.FieldName().empty(); }, [](C c) { return c.FieldName(); },
               [](M c, const String& s) { c.SetFieldName(s); }),
      BoolProp("Visible", [](C c) { return !c.Visible(); }, [](C c) { return c.Visible(); },
               [](M c, bool v) { c.SetVisible(v); }),
      IntProp("Width", Assigned(V::cvWidth), [](C c) { return c.Width(); },
              [](M c, std::int64_t v) { c.SetWidth(static_cast<int>(v)); }, 0, kIntMax),
      IntProp("MinWidth", [](C c) { return c.MinWidth() != 0; }, [](C c) { return c.MinWidth(); },
              [](M c, std::int64_t v) { c.SetMinWidth(static_cast<int>(v)); }, 0, kIntMax),
      IntProp("MaxWidth", [](C c) { return c.MaxWidth() != 0; }, [](C c) { return c.MaxWidth(); },
              [](M c, std::int64_t v) { c.SetMaxWidth(static_cast<int>(v)); }, 0, kIntMax),
      BoolProp("AutoFitColWidth", [](C c) { return !c.AutoFitColWidth(); }, [](C c) { return c.AutoFitColWidth(); },
               [](M c, bool v) { c.SetAutoFitColWidth(v); }),
      IntProp("Alignment", Assigned(V::cvAlignment), [](C c) { return static_cast<int>(c.Alignment()); },
              [](M c, std::int64_t v) { c.SetAlignment(static_cast<TAlignment>(v)); }, OX_ENUM(TAlignment, taCenter)),
      IntProp("Color", Assigned(V::cvColor), [](C c) { return static_cast<std::int32_t>(c.Color()); },
              [](M c, std::int64_t v) { c.SetColor(static_cast<TColor>(v)); }, kColorMin, kIntMax),
      TextProp("FontName", Assigned(V::cvFont), [](C c) { return c.Font().Name(); },
               [](M c, const String& s) { c.Font().SetName(s); }),
      IntProp("FontSize", Assigned(V::cvFont), [](C c) { return c.Font().Size(); },
              [](M c, std::int64_t v) { c.Font().SetSize(static_cast<int>(v)); }, 1, 1000),
      IntProp("FontColor", Assigned(V::cvFont), [](C c) { return static_cast<std::int32_t>(c.Font().Color()); },
              [](M c, std::int64_t v) { c.Font().SetColor(static_cast<TColor>(v)); }, kColorMin, kIntMax),
      BoolProp("FontBold", Assigned(V::cvFont), [](C c) { return c.Font().Style().Contains(TFontStyle::fsBold); },
               [](M c, bool v) {
                 // Starts from the present style and changes one flag, so the bold and italic
                 // lines do not undo each other, whichever comes first.
                 TFontStyles st = c.Font().Style();
                 c.Font().SetStyle(v ? st + TFontStyle::fsBold : st - TFontStyle::fsBold);
               }),
      BoolProp("FontItalic", Assigned(V::cvFont), [](C c) { return c.Font().Style().Contains(TFontStyle::fsItalic); },
               [](M c, bool v) {
                 // With FontBold=1 already applied, FontItalic=1 adds to the set and both flags
                 // stay.
                 TFontStyles st = c.Font().Style();
                 c.Font().SetStyle(v ? st + TFontStyle::fsItalic : st - TFontStyle::fsItalic);
               }),
      BoolProp("ReadOnly", Assigned(V::cvReadOnly), [](C c) { return c.ReadOnly(); },
               [](M c, bool v) { c.SetReadOnly(v); }),
      BoolProp("Checkboxes", Assigned(V::cvCheckboxes), [](C c) { return c.Checkboxes(); },
               [](M c, bool v) { c.SetCheckboxes(v); }),
      BoolProp("TextEditing", Assigned(V::cvTextEditing), [](C c) { return c.TextEditing(); },
               [](M c, bool v) { c.SetTextEditing(v); }),
      BoolProp("WordWrap", Assigned(V::cvWordWrap), [](C c) { return c.WordWrap(); },
               [](M c, bool v) { c.SetWordWrap(v); }),
      BoolProp("EndEllipsis", Assigned(V::cvEndEllipsis), [](C c) { return c.EndEllipsis(); },
               [](M c, bool v) { c.SetEndEllipsis(v); }),
      BoolProp("ToolTips", Assigned(V::cvToolTips), [](C c) { return c.ToolTips(); },
               [](M c, bool v) { c.SetToolTips(v); }),
      BoolProp("AlwaysShowEditButton", Assigned(V::cvAlwaysShowEditButton), [](C c) { return c.AlwaysShowEditButton(); },
               [](M c, bool v) { c.SetAlwaysShowEditButton(v); }),
      BoolProp("AutoDropDown", Assigned(V::cvAutoDropDown), [](C c) { return c.AutoDropDown(); },
               [](M c, bool v) { c.SetAutoDropDown(v); }),
      BoolProp("DblClickNextVal", Assigned(V::cvDblClickNextVal), [](C c) { return c.DblClickNextVal(); },
               [](M c, bool v) { c.SetDblClickNextVal(v); }),
      BoolProp("DropDownSizing", Assigned(V::cvDropDownSizing), [](C c) { return c.DropDownSizing(); },
               [](M c, bool v) { c.SetDropDownSizing(v); }),
      BoolProp("DropDownShowTitles", Assigned(V::cvDropDownShowTitles), [](C c) { return c.DropDownShowTitles(); },
               [](M c, bool v) { c.SetDropDownShowTitles(v); }),
      BoolProp("HighlightRequired", Assigned(V::cvHighlightRequired), [](C c) { return c.HighlightRequired(); },
               [](M c, bool v) { c.SetHighlightRequired(v); }),
      IntProp("Layout", Assigned(V::cvLayout), [](C c) { return static_cast<int>(c.Layout()); },
              [](M c, std::int64_t v) { c.SetLayout(static_cast<TTextLayoutOx>(v)); }, OX_ENUM(TTextLayoutOx, tlBottom)),
      TextProp("DisplayFormat", [](C c) { return !c.DisplayFormat().empty(); }, [](C c) { return c.DisplayFormat(); },
               [](M c, const String& s) { c.SetDisplayFormat(s); }),
      TextProp("EditMask", [](C c) { return !c.EditMask().empty(); }, [](C c) { return c.EditMask(); },
               [](M c, const String& s) { c.SetEditMask(s); }),
      IntProp("NotInKeyListIndex", [](C c) { return c.NotInKeyListIndex() != -1; },
              [](C c) { return c.NotInKeyListIndex(); },
              [](M c, std::int64_t v) { c.SetNotInKeyListIndex(static_cast<int>(v)); }, -1, kIntMax),
      BoolProp("ShowImageAndText", [](C c) { return c.ShowImageAndText(); }, [](C c) { return c.ShowImageAndText(); },
               [](M c, bool v) { c.SetShowImageAndText(v); }),
      IntProp("ButtonStyle", [](C c) { return c.ButtonStyle() != TCellButtonStyleOx::cbsAuto; },
              [](C c) { return static_cast<int>(c.ButtonStyle()); },
              [](M c, std::int64_t v) { c.SetButtonStyle(static_cast<TCellButtonStyleOx>(v)); },
              OX_ENUM(TCellButtonStyleOx, cbsAltDropDown)),
      IntProp("DropDownRows", [](C c) { return c.DropDownRows() != 7; }, [](C c) { return c.DropDownRows(); },
              [](M c, std::int64_t v) { c.SetDropDownRows(static_cast<int>(v)); }, 1, kIntMax),
      IntProp("DropDownWidth", [](C c) { return c.DropDownWidth() != 0; }, [](C c) { return c.DropDownWidth(); },
              [](M c, std::int64_t v) { c.SetDropDownWidth(static_cast<int>(v)); }, 0, kIntMax),
      BoolProp("CaseInsensitiveTextSearch", [](C c) { return !c.CaseInsensitiveTextSearch(); },
               [](C c) { return c.CaseInsensitiveTextSearch(); }, [](M c, bool v) { c.SetCaseInsensitiveTextSearch(v); }),
      BoolProp("CellDataIsLink", [](C c) { return c.CellDataIsLink(); }, [](C c) { return c.CellDataIsLink(); },
               [](M c, bool v) { c.SetCellDataIsLink(v); }),
      BoolProp("HideDuplicates", [](C c) { return c.HideDuplicates(); }, [](C c) { return c.HideDuplicates(); },
               [](M c, bool v) { c.SetHideDuplicates(v); }),
      IntProp("Tag", [](C c) { return c.Tag() != 0; }, [](C c) { return static_cast<std::int64_t>(c.Tag()); },
              [](M c, std::int64_t v) { c.SetTag(static_cast<std::intptr_t>(v)); }, INT64_MIN, INT64_MAX),
      TextProp("Title.Caption", Assigned(V::cvTitleCaption), [](C c) { return c.Title().Caption(); },
               [](M c, const String& s) { c.Title().SetCaption(s); }),
      IntProp("Title.Alignment", Assigned(V::cvTitleAlignment), [](C c) { return static_cast<int>(c.Title().Alignment()); },
              [](M c, std::int64_t v) { c.Title().SetAlignment(static_cast<TAlignment>(v)); }, OX_ENUM(TAlignment, taCenter)),
      IntProp("Title.Color", Assigned(V::cvTitleColor), [](C c) { return static_cast<std::int32_t>(c.Title().Color()); },
              [](M c, std::int64_t v) { c.Title().SetColor(static_cast<TColor>(v)); }, kColorMin, kIntMax),
      BoolProp("Title.EndEllipsis", Assigned(V::cvTitleEndEllipsis), [](C c) { return c.Title().EndEllipsis(); },
               [](M c, bool v) { c.Title().SetEndEllipsis(v); }),
      BoolProp("Title.ToolTips", Assigned(V::cvTitleToolTips), [](C c) { return c.Title().ToolTips(); },
               [](M c, bool v) { c.Title().SetToolTips(v); }),
      BoolProp("Title.TitleButton", Assigned(V::cvTitleButton), [](C c) { return c.Title().TitleButton(); },
               [](M c, bool v) { c.Title().SetTitleButton(v); }),
      IntProp("Title.Orientation", Assigned(V::cvTitleOrientation),
              [](C c) { return static_cast<int>(c.Title().Orientation()); },
              [](M c, std::int64_t v) { c.Title().SetOrientation(static_cast<TTextOrientationOx>(v)); },
              OX_ENUM(TTextOrientationOx, tohVertical)),
      TextProp("Title.Hint", [](C c) { return !c.Title().Hint().empty(); }, [](C c) { return c.Title().Hint(); },
               [](M c, const String& s) { c.Title().SetHint(s); }),
      IntProp("Title.ImageIndex", [](C c) { return c.Title().ImageIndex() != -1; },
              [](C c) { return c.Title().ImageIndex(); },
              [](M c, std::int64_t v) { c.Title().SetImageIndex(static_cast<int>(v)); }, -1, kIntMax),
      IntProp("Footer.ValueType", [](C c) { return c.Footer().ValueType() != TFooterValueType::fvtNon; },
              [](C c) { return static_cast<int>(c.Footer().ValueType()); },
              [](M c, std::int64_t v) { c.Footer().SetValueType(static_cast<TFooterValueType>(v)); },
              OX_ENUM(TFooterValueType, fvtStaticText)),
      TextProp("Footer.FieldName", [](C c) { return !c.Footer().FieldName().empty(); },
               [](C c) { return c.Footer().FieldName(); }, [](M c, const String& s) { c.Footer().SetFieldName(s); }),
      TextProp("Footer.Value", [](C c) { return !c.Footer().Value().empty(); }, [](C c) { return c.Footer().Value(); },
               [](M c, const String& s) { c.Footer().SetValue(s); }),
      TextProp("Footer.DisplayFormat", [](C c) { return !c.Footer().DisplayFormat().empty(); },
               [](C c) { return c.Footer().DisplayFormat(); },
               [](M c, const String& s) { c.Footer().SetDisplayFormat(s); }),
      IntProp("Footer.Alignment", FooterAssigned(FV::cvFooterAlignment),
              [](C c) { return static_cast<int>(c.Footer().Alignment()); },
              [](M c, std::int64_t v) { c.Footer().SetAlignment(static_cast<TAlignment>(v)); }, OX_ENUM(TAlignment, taCenter)),
      IntProp("Footer.Color", FooterAssigned(FV::cvFooterColor),
              [](C c) { return static_cast<std::int32_t>(c.Footer().Color()); },
              [](M c, std::int64_t v) { c.Footer().SetColor(static_cast<TColor>(v)); }, kColorMin, kIntMax),
  };
  return props;
}
#undef OX_ENUM

// Compares the names exactly, case included, and returns nullptr for an unknown one. The list
// lines KeyList+ and PickList+ are not in the table, so the loader must handle them before it asks
// here.
const TColumnProp* FindProp(const String& name) {
  for (const TColumnProp& p : Props())
    if (name == p.name) return &p;
  return nullptr;
}

// Column-less scratch owner for loading: columns read fixed defaults while they are parsed.
class TScratchColumns : public TDBGridColumnsOx {
 public:
  // With a null grid there is nobody to notify, so filling the scratch columns causes no layout
  // change or repaint.
  TScratchColumns() : TDBGridColumnsOx(nullptr) {}
};

}  // namespace

// Builds the whole text in memory and hands it to the stream in one write. A column bound to ID
// with an assigned width of 80 and nothing else set gives the lines column, FieldName=ID, Width=80
// and end.
void TDBGridColumnsOx::SaveToStream(TStream& stream) const {
  String out = String(kHeader) + "\n";
  for (int i = 0; i < Count(); ++i) {
    const TColumnOx& c = *Items(i);
    out += "column\n";
    for (const TColumnProp& p : Props())
      if (p.present(c)) out += String(p.name) + "=" + Escape(p.get(c)) + "\n";
    // Lists vary in length, so each item gets a line of its own, in list order. The plus sign
    // belongs to the name the loader sees, and an empty item is written as "KeyList+=" so that the
    // positions of the others are kept.
    for (int k = 0; k < c.KeyList().Count(); ++k) out += "KeyList+=" + Escape(c.KeyList()[k]) + "\n";
    for (int k = 0; k < c.PickList().Count(); ++k) out += "PickList+=" + Escape(c.PickList()[k]) + "\n";
    // The closing line lets the loader notice a text that breaks off inside a column.
    out += "end\n";
  }
  stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

// Walks the text line by line with two pieces of state: whether the header was seen, and the
// column whose block is open. Everything up to the layout lock touches only the scratch columns,
// so an error raised by any line leaves this collection alone.
void TDBGridColumnsOx::LoadFromStream(TStream& stream) {
  TBytes bytes = stream.ReadAll();
  String text(bytes.begin(), bytes.end());
  TScratchColumns scratch;
  // Points into `scratch`, which owns the column; null between blocks.
  TColumnOx* current = nullptr;
  int lineNo = 0;
  bool headerSeen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack its line feed. For "a\nb" the ends found are 1 and 3, and `pos` then
    // becomes 4, past the size, which ends the loop.
    if (end == String::npos) end = text.size();
    String line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Accepts texts with CR LF line ends. No value loses a character by this, since Escape writes
    // a real carriage return as two characters.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comes before the test for blank lines, so the header has to be the very first line.
    if (!headerSeen) {
      if (line != kHeader) Bad(lineNo, "not a column layout");
      headerSeen = true;
      continue;
    }
    if (line.empty()) continue;
    if (line == "column") {
      if (current) Bad(lineNo, "column without end");
      // Add marks the column stored, and the column starts with its default values; the lines that
      // follow change only what they name.
      current = scratch.Add();
      continue;
    }
    // Closes the block; until the next "column" line, a value line is an error.
    if (line == "end") {
      if (!current) Bad(lineNo, "end without column");
      current = nullptr;
      continue;
    }
    if (!current) Bad(lineNo, "value outside a column");
    // Splits at the first equals sign, so a value may contain more of them: "Footer.Value=a=b"
    // gives the value a=b.
    std::size_t eq = line.find('=');
    if (eq == String::npos) Bad(lineNo, "no value");
    String name = line.substr(0, eq);
    String value;
    if (!Unescape(line.substr(eq + 1), value)) Bad(lineNo, "bad escape in the value of " + name);
    // List lines append instead of replacing, so their order in the text becomes the order of the
    // items.
    if (name == "KeyList+") {
      current->KeyList().Add(value);
      continue;
    }
    if (name == "PickList+") {
      current->PickList().Add(value);
      continue;
    }
    // An unknown name refuses the whole text rather than being skipped.
    const TColumnProp* prop = FindProp(name);
    if (!prop) Bad(lineNo, "unknown property " + name);
    if (!prop->apply(*current, value)) Bad(lineNo, "bad value of " + name);
  }
  // An empty stream never enters the loop, so the missing header has to be caught here.
  if (!headerSeen) Bad(0, "empty");
  // An open block at the end means that the text was cut short. A header without any block passes
  // both checks and stands for a collection without columns.
  if (current) Bad(lineNo, "last column without end");

  // Taken only after the text has proved valid; the assignment and the marking below then reach
  // the grid as one layout change.
  columns_detail::TLayoutScope layout(*this);
  Assign(scratch);
  // Makes State answer csCustomized, so that RebuildDefaultColumns does not replace the loaded
  // columns by default ones.
  for (int i = 0; i < Count(); ++i) Items(i)->SetStored(true);
}

void TDBGridColumnsOx::SaveToFile(const String& fileName) const {
  // Written beside the target and moved over it, so a failed write leaves the old file whole.
  TMemoryStream buffer;
  // The text is complete in memory before a file is created, so an error while building it leaves
  // no temporary file.
  SaveToStream(buffer);
  // Stays in the target's directory, so the rename does not have to cross from one file system to
  // another.
  String temp = fileName + ".tmp";
  {
    // The inner scope closes the file before the rename; Windows normally refuses to move a file
    // that is still open.
    TFileStream file(temp, TFileMode::fmCreate);
    TBytes bytes = [&] {
      // After saving, the position stands behind the text, so it goes back to the start before
      // reading.
      buffer.SetPosition(0);
      return buffer.ReadAll();
    }();
    file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  std::error_code ec;
  // The overload with an error code does not throw on failure, which leaves room to remove the
  // temporary file before the error is raised.
  std::filesystem::rename(temp, fileName, ec);
  if (ec) {
    // Also uses the error code, so a failed removal cannot take the place of the EWriteError
    // below.
    std::filesystem::remove(temp, ec);
    throw EWriteError("Cannot write file " + fileName);
  }
}

// An error on opening the file is raised before any column is touched; the file is closed when the
// function is left, by an exception too.
void TDBGridColumnsOx::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

}  // namespace ox
