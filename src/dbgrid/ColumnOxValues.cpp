// The value logic of a column: which display kind it takes, the text a cell shows, the image
// index, the check-box state and writing values back through the field.
#include <algorithm>
#include <cmath>
#include <limits>

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColCellParamsOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/DateTimeFields.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Clipboard.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox {

namespace {

// Value lists map values by their exact text; the case-insensitive matching of TStringList would
// let "a" and "A" share one picture or caption.
int ExactIndexOf(const TStrings& list, const String& text) {
  // Duplicates resolve to the first entry. Callers take the position in one list as an index into
  // the parallel list, so they still check it against that list's own count.
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] == text) return i;
  return -1;
}

// A check-box entry holds ";"-separated alternatives; a trailing ";" adds the empty text.
bool MatchesAlternatives(const String& entry, const String& text) {
  // "Y;Yes;" is tried as "Y", then "Yes", then the empty part after the last ";". An entry without
  // ";" is one alternative, so an empty entry matches just the empty text.
  std::size_t start = 0;
  for (;;) {
    std::size_t end = entry.find(';', start);
    // The view points into `entry` and avoids a copy for each alternative; it must not outlive the
    // loop pass.
    std::string_view part(entry.data() + start, (end == String::npos ? entry.size() : end) - start);
    // Case is ignored here, unlike in ExactIndexOf, so "yes" matches the entry "Yes".
    if (AnsiSameText(part, text)) return true;
    if (end == String::npos) return false;
    start = end + 1;
  }
}

// Without a ";" find returns npos and substr then yields the whole entry. "Y;Yes" gives "Y".
String FirstAlternative(const String& entry) { return entry.substr(0, entry.find(';')); }

bool IsDateTimeField(const TField& field) { return IsDateTimeFieldType(field.DataType()); }

// A numeric value as an image index: whole and within int, else no image. A double out of range
// would make the conversion undefined, so it is checked first; fractions are truncated.
int CheckedImageIndex(const TField& field) {
  TVariant v = field.Value();
  if (v.IsNull()) return -1;
  // Integer types are compared as 64-bit values before narrowing, so 2147483648 gives -1 instead
  // of wrapping to a negative index.
  if (IsIntegerFieldType(field.DataType())) {
    std::int64_t i = v.AsInt64();
    return i < 0 || i > std::numeric_limits<int>::max() ? -1 : static_cast<int>(i);
  }
  double d = v.AsDouble();
  // 3.7 passes and becomes 3; -0.5, NaN and the infinities give -1.
  if (!std::isfinite(d) || d < 0 || d >= static_cast<double>(std::numeric_limits<int>::max())) return -1;
  return static_cast<int>(d);
}

// The value formatted with `format` the way the field's own DisplayFormat would be applied.
String FormatFieldValue(const TField& field, const String& format) {
  // Null leaves before any formatting, otherwise it could appear as a formatted zero or date.
  if (field.IsNull()) return String();
  TFieldType type = field.DataType();
  // Tested ahead of the general numeric case so that these two types are read through AsCurrency
  // and not as a floating-point number.
  if (type == TFieldType::ftBCD || type == TFieldType::ftCurrency) return FormatCurr(format, field.AsCurrency());
  if (IsNumericFieldType(type)) return FormatFloat(format, field.AsFloat());
  if (type == TFieldType::ftTimeStamp || type == TFieldType::ftOraTimeStamp)
    return SQLTimeStampToStr(format, field.AsSQLTimeStamp());
  if (IsDateTimeField(field)) return FormatDateTime(format, field.AsDateTime());
  return field.DisplayText();
}

// A looked-up value shown with the display format of the field it came from.
String FormatLookupValue(const TVariant& value, TField* source) {
  if (value.IsNull()) return String();
  // The cast of a null `source` is null too, so a result field that was not found ends at the
  // plain AsString below. The same happens when the field has no DisplayFormat or the value's type
  // does not suit it.
  if (auto* num = dynamic_cast<TNumericField*>(source); num && !num->DisplayFormat().empty()) {
    if (value.IsNumeric()) return FormatFloat(num->DisplayFormat(), value.AsDouble());
  }
  if (auto* dt = dynamic_cast<TDateTimeField*>(source); dt && !dt->DisplayFormat().empty()) {
    if (value.VarType() == TVarType::varDate || value.IsNumeric())
      return FormatDateTime(dt->DisplayFormat(), value.AsDouble());
  }
  return value.AsString();
}

}  // namespace

// Two independent sources make a column a look-up: its own LookupParams, or a field defined as a
// look-up. The first needs no field, so true does not imply that Field() is set.
bool TAxisBarOx::IsLookup() const {
  if (lookupParams_->Active()) return true;
  TField* field = Field();
  return field && field->Lookup();
}

// The order of the tests is the precedence, and the first match wins. With both lists filled and
// an image list set, the column is ctKeyImageList while showImageAndText_ is false and
// ctKeyPickList once it is true. A pick list without keys is ctPickList even when there is an
// image list. The reading and writing methods below branch on this result, so moving a test
// changes what is stored as well as what is shown.
TAxisBarOxType TAxisBarOx::GetColumnType() const {
  using T = TAxisBarOxType;
  if (Checkboxes()) return T::ctCheckboxes;
  if (IsLookup()) return T::ctLookupField;
  if (dropDownBox_->ListSource()) return T::ctDataList;
  // A graphic field whose grid does not draw pictures is not special: it goes on to the list tests
  // below.
  if (TField* field = Field(); field && field->DataType() == TFieldType::ftGraphic) {
    IColumnsOwnerOx* grid = Grid();
    if (grid && grid->GridDrawGraphicData()) return T::ctGraphicData;
  }
  if (pickList_.Count() > 0 && keyList_.Count() == 0) return T::ctPickList;
  if (ImageList() && !showImageAndText_) return T::ctKeyImageList;
  if (keyList_.Count() > 0 && pickList_.Count() > 0) return T::ctKeyPickList;
  return T::ctCommon;
}

String TAxisBarOx::FieldText() const {
  TField* field = Field();
  return field ? field->AsString() : String();
}

// Works from the most specific source to the most general: look-up, key list, memo text, the
// column's displayFormat_, then the field's own text. The look-up and key-list branches return in
// every case, so displayFormat_ has no effect on them.
String TAxisBarOx::DisplayText() const {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return String();
  TField* field = Field();

  if (IsLookup()) {
    TVariant key;
    TDataSet* lookupSet = nullptr;
    String lookupKeys, resultField;
    // A field that is itself a look-up takes precedence over LookupParams; CanModify and
    // LookupDefinition choose in the same order, so the key shown is also the key edited.
    if (field->Lookup()) {
      key = dataSet->GetFieldValue(field->KeyFields());
      lookupSet = field->LookupDataSet();
      lookupKeys = field->LookupKeyFields();
      resultField = field->LookupResultField();
    } else {
      key = dataSet->GetFieldValue(lookupParams_->KeyFieldNames());
      lookupSet = lookupParams_->LookupDataSet();
      lookupKeys = lookupParams_->LookupKeyFieldNames();
      resultField = lookupParams_->LookupDisplayFieldName();
    }
    const TColumnDropDownSpecRowOx& specialRow = *dropDownSpecRow_;
    // Decided before the list is touched, so the special row's text appears even when the list
    // data set is closed. A null key gets it through ShowIfNotInKeyList, even if the row's Value
    // is something else.
    if (specialRow.Visible() &&
        (VarSameValue(key, specialRow.Value()) || (key.IsNull() && specialRow.ShowIfNotInKeyList())))
      return specialRow.CellText();
    // An assigned lookupDisplayFields_ replaces the result field for display.
    if (!lookupDisplayFields_.empty() && IsAssigned(TAxisBarOxValue::cvLookupDisplayFields))
      resultField = lookupDisplayFields_;
    // When the field's own result is wanted, the field already supplies the text. Only a different
    // result field needs the separate search in the list below.
    if (field->Lookup() && resultField == field->LookupResultField()) return field->DisplayText();
    if (!lookupSet || !lookupSet->Active() || key.IsNull()) return String();
    TVariant value = lookupSet->Lookup(lookupKeys, key, resultField);
    TField* source = lookupSet->FindField(resultField);
    return FormatLookupValue(value, source);
  }

  // With keys "1", "2" and pick texts "Open", "Closed", a stored "2" shows "Closed". A stored "9"
  // shows the pick text at notInKeyListIndex_, or nothing if that index is out of range. A key
  // beyond the end of a shorter pick list is treated like an unknown one. Image columns are left
  // out and go on to the field's text.
  if (keyList_.Count() > 0 && GetColumnType() != TAxisBarOxType::ctKeyImageList) {
    int i = ExactIndexOf(keyList_, FieldText());
    if (i >= 0 && i < pickList_.Count()) return pickList_[i];
    if (notInKeyListIndex_ >= 0 && notInKeyListIndex_ < pickList_.Count()) return pickList_[notInKeyListIndex_];
    return String();
  }

  if (IsTextBlobFieldType(field->DataType())) {
    IColumnsOwnerOx* grid = Grid();
    if (grid && grid->GridDrawMemoText()) return field->AsString();
  }

  // The column's format is applied to numeric and date/time fields only; for other types it is
  // ignored.
  if (!displayFormat_.empty() && (IsNumericFieldType(field->DataType()) || IsDateTimeField(*field)))
    return FormatFieldValue(*field, displayFormat_);
  return field->DisplayText();
}

// Look-up and key/pick columns offer the shown text for editing, since the stored value is a key
// the user does not see; SetValueAsText turns that text back into the key. Other columns use the
// field's Text, without the column's displayFormat_.
String TAxisBarOx::EditText() const {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return String();
  switch (GetColumnType()) {
    case TAxisBarOxType::ctLookupField:
    case TAxisBarOxType::ctKeyPickList:
      return DisplayText();
    default:
      break;
  }
  TField* field = Field();
  if (IsTextBlobFieldType(field->DataType())) return field->AsString();
  return field->Text();
}

// Splits the column types as EditText does: a look-up or key/pick column gives its shown text, any
// other the raw field value. Without an active data set the result is Null.
TVariant TAxisBarOx::EditValue() const {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return TVariant::Null();
  switch (GetColumnType()) {
    case TAxisBarOxType::ctLookupField:
    case TAxisBarOxType::ctKeyPickList:
      return TVariant(DisplayText());
    default:
      return Field()->Value();
  }
}

bool TAxisBarOx::CanModify() const {
  TField* field = Field();
  // A column without a field cannot be modified, even when its LookupParams are active.
  if (!field || ReadOnly()) return false;
  TDataSet* dataSet = field->DataSet();
  if (!dataSet || !dataSet->Active() || !dataSet->CanModify()) return false;
  if (field->Lookup()) {
    // A look-up is edited through its key fields.
    std::vector<TField*> keys = dataSet->GetFieldList(field->KeyFields());
    // An empty list would pass the loop below unchallenged. SetLookupKeyValue takes the first key
    // field without a check of its own and depends on this test.
    if (keys.empty()) return false;
    for (TField* key : keys)
      if (!key->CanModify()) return false;
    return true;
  }
  // As with a look-up field, the key fields decide here; the CanModify of the column's own field
  // is not asked.
  if (lookupParams_->Active()) {
    std::vector<TField*> keys = dataSet->GetFieldList(lookupParams_->KeyFieldNames());
    if (keys.empty()) return false;
    for (TField* key : keys)
      if (!key->CanModify()) return false;
    return true;
  }
  return field->CanModify();
}

// Judges a single character, not its place in the text: "1-2" can be typed into an integer column.
// The complete text is dealt with when it is written.
bool TAxisBarOx::CanEditAcceptKey(char32_t key) const {
  if (!CanModify()) return false;
  if (key < 0x20) return true;  // editing keys (backspace and the like) are the editor's business
  if (!TextEditing()) return false;
  TField* field = Field();
  switch (GetColumnType()) {
    case TAxisBarOxType::ctCommon:
      break;
    default:
      return true;  // list texts are checked when written
  }
  TFieldType type = field->DataType();
  const TFormatSettings& fs = FormatSettings();
  auto isDigit = [&] { return key >= U'0' && key <= U'9'; };
  // Must come before the general numeric test, which would also let through "e" and the
  // separators.
  if (IsIntegerFieldType(type)) return isDigit() || key == U'+' || key == U'-';
  if (IsNumericFieldType(type)) {
    // The separators are strings, so the key is encoded as UTF-8 to compare with them; this also
    // covers separators outside ASCII.
    String s;
    AppendUtf8(s, key);
    return isDigit() || key == U'+' || key == U'-' || key == U'e' || key == U'E' ||
           s == fs.DecimalSeparator || s == fs.ThousandSeparator;
  }
  return true;
}

// The common way of writing to the column's own field. It checks CanModify, lets OnUpdateData
// change or take over the write, puts the data set into edit state and then sets the field by text
// or by value. The record is not posted here. Several callers use the method just for its
// exception when the column cannot be modified.
void TAxisBarOx::WriteValue(const String& text, const TVariant& value, bool useText) {
  if (!CanModify()) {
    TField* field = Field();
    throw EInvalidOperation("Field '" + (field ? field->DisplayName() : fieldName_) + "' cannot be modified");
  }
  // OnUpdateData gets copies it may alter, and through useText it may also switch between writing
  // the text and writing the value.
  String t = text;
  TVariant v = value;
  bool handled = false;
  if (OnUpdateData) OnUpdateData(this, t, v, useText, handled);
  // Leaving before Edit() keeps the data set in browse state when the handler has dealt with the
  // write itself.
  if (handled) return;
  TField* field = Field();
  TDataSet* dataSet = field->DataSet();
  // Only browse state needs the switch; a record already being edited or inserted goes on as it
  // is.
  if (dataSet->State() == TDataSetState::dsBrowse) dataSet->Edit();
  if (useText)
    field->SetText(t);
  else
    field->SetValue(v);
}

// The reverse of EditText: takes what the user sees and finds what has to be stored for it.
void TAxisBarOx::SetValueAsText(const String& text) {
  switch (GetColumnType()) {
    // Empty text stores null, even if the pick list has an empty entry.
    case TAxisBarOxType::ctKeyPickList: {
      // The editor shows PickList texts; the field stores the KeyList entry beside it.
      if (text.empty()) return WriteValue(text, TVariant::Null(), false);
      // The exact match goes first so that "a" and "A" can stand for different keys. Only when it
      // fails is case ignored, and then the first such entry wins.
      int i = ExactIndexOf(pickList_, text);
      if (i < 0) {
        for (int k = 0; k < pickList_.Count() && i < 0; ++k)
          if (AnsiSameText(pickList_[k], text)) i = k;
      }
      // Covers both an unknown text and a pick entry that has no key beside it because the key
      // list is shorter.
      if (i < 0 || i >= keyList_.Count())
        throw EInvalidOperation("'" + text + "' is not a value of the list");
      // Written as text so that the field converts the key to its own type.
      return WriteValue(keyList_[i], TVariant(keyList_[i]), true);
    }
    case TAxisBarOxType::ctLookupField: {
      TField* field = Field();
      if (!field->Lookup())
        throw EInvalidOperation("Writing a look-up column by its LookupParams is not yet supported");
      TDataSet* dataSet = field->DataSet();
      std::vector<TField*> keys = dataSet->GetFieldList(field->KeyFields());
      TDataSet* lookupSet = field->LookupDataSet();
      if (keys.size() != 1 || !lookupSet || !lookupSet->Active())
        throw EInvalidOperation("Writing a look-up over several key fields is not yet supported");
      if (!CanModify()) return WriteValue(text, TVariant(text), true);  // raises the usual error
      TVariant key = TVariant::Null();
      if (!text.empty()) {
        // Searches in the opposite direction to DisplayText: finds the list record by its result
        // field and returns its key. A null result is taken as "no such record", which is why
        // empty text is handled apart.
        key = lookupSet->Lookup(field->LookupResultField(), TVariant(text), field->LookupKeyFields());
        if (key.IsNull()) throw EInvalidOperation("'" + text + "' is not a value of the list");
      }
      // WriteValue would write to the look-up field itself, but the value belongs in the key
      // field. Its steps are therefore repeated here in the same order, with keys[0] as the
      // target.
      String t = text;
      TVariant v = key;
      bool useText = false, handled = false;
      if (OnUpdateData) OnUpdateData(this, t, v, useText, handled);
      if (handled) return;
      if (dataSet->State() == TDataSetState::dsBrowse) dataSet->Edit();
      if (useText)
        keys[0]->SetText(t);
      else
        keys[0]->SetValue(v);
      return;
    }
    default:
      return WriteValue(text, TVariant(text), true);
  }
}

// The text form is there for OnUpdateData; the field receives the variant unless the handler turns
// useText on.
void TAxisBarOx::SetValueAsVariant(const TVariant& value) { WriteValue(value.AsString(), value, false); }

void TAxisBarOx::ClearValue() { WriteValue(String(), TVariant::Null(), false); }

// The position in the key list comes first, then the position in the pick list, and only without
// either list is a numeric value itself the index.
int TAxisBarOx::GetImageIndex() const {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return -1;
  TField* field = Field();
  int index;
  if (keyList_.Count() > 0)
    index = ExactIndexOf(keyList_, FieldText());
  else if (pickList_.Count() > 0)
    index = ExactIndexOf(pickList_, FieldText());
  else if (IsNumericFieldType(field->DataType()))
    index = CheckedImageIndex(*field);
  else
    index = -1;
  TImageList* images = ImageList();
  // Without an image list there is no upper bound, so only negative indexes are refused.
  auto inList = [&](int i) { return i >= 0 && (!images || i < images->Count()); };
  // With 5 images, a value of 7 and notInKeyListIndex_ 4, the result is 4. The substitute is
  // checked as well: if it is 9 or -1, no image is shown.
  if (!inList(index)) index = notInKeyListIndex_;
  return inList(index) ? index : -1;
}

// An empty key list lets boolean and numeric fields speak for themselves. Otherwise entry 0 lists
// the texts for checked and entry 1 those for unchecked, and any other text is grayed.
TCheckBoxState TAxisBarOx::CheckboxState() const {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return TCheckBoxState::cbUnchecked;
  TField* field = Field();
  if (keyList_.Count() == 0) {
    if (field->DataType() == TFieldType::ftBoolean) {
      if (field->IsNull()) return TCheckBoxState::cbGrayed;
      return field->AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    }
    if (IsNumericFieldType(field->DataType())) {
      TVariant v = field->Value();
      if (v.IsNull()) return TCheckBoxState::cbGrayed;
      // Only 1 counts as checked; 0, 2 and -1 are all unchecked.
      return VarSameValue(v, TVariant(1)) ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    }
  }
  String text = FieldText();
  // Entry 0 is tried first, so a text listed in both entries counts as checked. With "N;" as entry
  // 1, empty text reads as unchecked rather than grayed.
  if (keyList_.Count() > 0 && MatchesAlternatives(keyList_[0], text)) return TCheckBoxState::cbChecked;
  if (keyList_.Count() > 1 && MatchesAlternatives(keyList_[1], text)) return TCheckBoxState::cbUnchecked;
  return TCheckBoxState::cbGrayed;
}

void TAxisBarOx::SetCheckboxState(TCheckBoxState state) {
  TField* field = Field();
  if (!field || !ActiveDataSet()) return WriteValue(String(), TVariant::Null(), false);  // raises
  // Grayed is stored as null, whatever the key list holds.
  if (state == TCheckBoxState::cbGrayed) return WriteValue(String(), TVariant::Null(), false);
  bool checked = state == TCheckBoxState::cbChecked;
  if (keyList_.Count() == 0) {
    if (field->DataType() == TFieldType::ftBoolean) return WriteValue(checked ? "True" : "False", TVariant(checked), false);
    if (IsNumericFieldType(field->DataType())) return WriteValue(checked ? "1" : "0", TVariant(checked ? 1 : 0), false);
  }
  int entry = checked ? 0 : 1;
  // Of several alternatives the first is stored: "Y;Yes" writes "Y", which CheckboxState reads
  // back as checked.
  String text = entry < keyList_.Count() ? FirstAlternative(keyList_[entry]) : String();
  WriteValue(text, TVariant(text), true);
}

// Grayed turns into checked, so toggling moves between two states and does not return to grayed.
void TAxisBarOx::ToggleCheckbox() {
  SetCheckboxState(CheckboxState() == TCheckBoxState::cbChecked ? TCheckBoxState::cbUnchecked
                                                                  : TCheckBoxState::cbChecked);
}

void TAxisBarOx::FillColCellParams(TColCellParamsOx& params) const {
  params.SetText(DisplayText());
  params.SetImageIndex(GetImageIndex());
  params.SetCheckboxState(CheckboxState());
  params.SetAlignment(Alignment());
  params.SetTextEditing(TextEditing());
  params.SetReadOnly(!CanModify());
  // The image link takes precedence: when the image is the link, the text is not marked as one.
  params.SetTextIsLink(GetCellDataIsLink() && !GetCellImageIsLink());
  params.SetImageIsLink(GetCellImageIsLink());
}

// Copies the editing text, not the formatted display, so that PasteValueFromClipboard can hand the
// same text to SetValueAsText. For a key/pick column this is the caption, not the key.
void TAxisBarOx::CopyValueToClipboard() const { Clipboard().SetAsText(EditText()); }

void TAxisBarOx::CutValueToClipboard() {
  if (!CanModify()) return ClearValue();  // raises the usual error before the clipboard changes
  CopyValueToClipboard();
  ClearValue();
}

void TAxisBarOx::PasteValueFromClipboard() { SetValueAsText(Clipboard().AsText()); }

// Without word wrap, or without a canvas to measure on, a row is one line plus the margin. A line
// of 13, a margin of 4 and text wrapped to a height of 39 give 43; empty text still gives 17.
int TAxisBarOx::CalcRowHeight() const {
  IColumnsOwnerOx* grid = Grid();
  const int margin = grid ? grid->DataRowMargin() : 4;
  const int line = grid ? grid->TextLineHeight() : 13;
  TCanvas* c = grid ? grid->MeasureCanvas() : nullptr;
  if (!c || !WordWrap()) return line + margin;
  // The canvas is the grid's and not this column's, so its font is put back after measuring.
  const TFontData saved = c->Font().Data();
  c->Font().Assign(Font());
  const auto* column = dynamic_cast<const TColumnOx*>(this);
  // Both the layout width and its fallback of 64 lose 4, and the result is kept at 1 or more for
  // very narrow columns.
  const int w = std::max(1, (column ? column->Width() : 64) - 4);
  const int h = c->LayoutText({0, 0, w, 0}, DisplayText(), {TTextFormatFlag::tfWordBreak}).Extent.cy;
  c->Font().SetData(saved);
  return std::max(line, h) + margin;
}

// True when the text is taller than one line, so a height of exactly one line does not count as
// wrapped.
bool TAxisBarOx::CurLineWordWrap(int textHeight) const {
  IColumnsOwnerOx* grid = Grid();
  return WordWrap() && (grid ? grid->TextLineHeight() : 13) < textHeight;
}

// The mark is for a required field that is still null while its record is being edited or
// inserted.
bool TAxisBarOx::RequiredMarkShown() const {
  if (!HighlightRequired()) return false;
  TDataSet* ds = ActiveDataSet();
  TField* f = Field();
  bool draw = ds && f && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) &&
              f->Required() && f->IsNull();
  // The handler has the last word and can turn the mark on or off. It is also called without a
  // data set or field, but not when HighlightRequired is off. The const_cast is there because the
  // event takes a non-const sender.
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(const_cast<TAxisBarOx*>(this), draw);
  return draw;
}

void TAxisBarOx::DropDown() { throw EInvalidOperation("Drop-down lists of grid columns are not yet supported"); }

}  // namespace ox
