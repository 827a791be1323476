/*
 * Shows a list record's text for the key in the master fields, and turns typing, stepping, a
 * choice in the list or written text into a new key. Those paths meet in SetKeyValue, which puts
 * the dataset into edit, writes the key, shows the text and raises the change event. LookupText
 * goes from key to text and FindText from text to key; both take the dataset and field names from
 * the same helpers, where a look-up field wins over the component's own settings. DropDownSize
 * fills the popup's rows and listKeys_ together, so a row number leads straight to its key.
 */
#include "orvex/editors/LookupComboboxOx.h"

#include <algorithm>

#include "orvex/editors/ListScanOx.h"
#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {

// The added ";" closes the last part, so even an empty string yields one (empty) element. Empty
// parts are kept, because callers pick a part by its position: "a;;c" gives "a", "" and "c".
std::vector<String> Split(const String& names) {
  std::vector<String> out;
  String part;
  for (char ch : names + ";") {
    if (ch != ';') {
      part += ch;
      continue;
    }
    const auto b = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
    out.push_back(b == String::npos ? String() : part.substr(b, e - b + 1));
    part.clear();
  }
  return out;
}

// Selection positions are counted in code points, while String sizes are bytes; Length and Head
// convert between the two.
int Length(const String& s) { return static_cast<int>(Utf8Length(s)); }

// The first `n` code points of s.
String Head(const String& s, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at < s.size(); ++i) NextCodePoint(s, at);
  return s.substr(0, at);
}

}  // namespace

// ---- settings ----

String TSpecRowOx::CellText(int index) const {
  const std::vector<String> parts = Split(cellsText_);
  return index >= 0 && index < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(index)] : String();
}

void TSpecRowOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TSpecRowOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  cellsText_ = src->cellsText_;
  value_ = src->value_;
  visible_ = src->visible_;
  showIfNotInKeyList_ = src->showIfNotInKeyList_;
  shortCut_ = src->shortCut_;
}

void TLookupComboboxDropDownBoxOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TLookupComboboxDropDownBoxOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  align_ = src->align_;
  autoDrop_ = src->autoDrop_;
  rows_ = src->rows_;
  width_ = src->width_;
  specRow_.Assign(src->specRow_);
}

// ---- the combo ----

TCustomDBLookupComboboxOx::TCustomDBLookupComboboxOx(TComponent* owner) : TCustomDBEditOx(owner) {
  // Several master fields come as one ";"-separated DataField.
  DataLink().SetMultiFields(true);
  EditButton().SetVisible(true);
  EditButton().SetShortCut(kAltDownShortCutOx);
  // The button opens the list on its press; its short cut (a click without a press) toggles it.
  auto pressed = std::make_shared<bool>(false);
  ButtonsBox().DefaultDown = [this, pressed](TEditButtonOx* b) {
    if (b != &EditButton()) return;
    *pressed = true;
    ListVisible() ? CloseUp(false) : DropDown();
  };
  ButtonsBox().DefaultClick = [this, pressed](TEditButtonOx* b) {
    if (b != &EditButton()) return false;
    if (*pressed) {
      *pressed = false;
      return true;
    }
    ListVisible() ? CloseUp(true) : DropDown();
    return true;
  };
  UpdateButtons();
}

TCustomDBLookupComboboxOx::~TCustomDBLookupComboboxOx() = default;

void TCustomDBLookupComboboxOx::SetKeyField(const String& names) {
  keyField_ = names;
  ResetDisplayText();
}

void TCustomDBLookupComboboxOx::SetListField(const String& names) {
  listField_ = names;
  ResetDisplayText();
}

void TCustomDBLookupComboboxOx::SetListFieldIndex(int index) {
  // The upper limit depends on ListField, which may be set later, so ShownListFieldName applies
  // it.
  listFieldIndex_ = std::max(0, index);
  ResetDisplayText();
}

TDataSource* TCustomDBLookupComboboxOx::ListSource() const { return static_cast<TDataSource*>(listSource_.Get()); }

void TCustomDBLookupComboboxOx::SetListSource(TDataSource* source) {
  listSource_ = TWeakRef(source);
  ResetDisplayText();
}

namespace {
// The look-up field DataField names, if it names one.
TField* LookupFieldOf(const TCustomDBLookupComboboxOx& c) {
  TField* f = c.DataLink().FieldsCount() == 1 ? c.Field() : nullptr;
  return f && f->Lookup() ? f : nullptr;
}
}  // namespace

TDataSet* TCustomDBLookupComboboxOx::ListDataSet() const {
  if (TField* f = LookupFieldOf(*this)) return f->LookupDataSet();
  TDataSource* s = ListSource();
  return s ? s->DataSet() : nullptr;
}

String TCustomDBLookupComboboxOx::ListKeyFieldNames() const {
  if (TField* f = LookupFieldOf(*this)) return f->LookupKeyFields();
  return keyField_;
}

String TCustomDBLookupComboboxOx::ShownListFieldName() const {
  if (TField* f = LookupFieldOf(*this)) return f->LookupResultField();
  // The index is cut to the last name: with "Name;City" and index 5 the field is City. With no
  // list field, or an empty first name, the key fields serve as the text.
  const std::vector<String> names = Split(listField_);
  if (names.empty() || names.front().empty()) return keyField_;
  return names[static_cast<std::size_t>(std::min<int>(listFieldIndex_, static_cast<int>(names.size()) - 1))];
}

std::vector<TField*> TCustomDBLookupComboboxOx::MasterFields() const {
  // A look-up field holds no key itself; the key is in the fields of its own dataset that
  // KeyFields names.
  if (TField* f = LookupFieldOf(*this)) return f->DataSet()->GetFieldList(f->KeyFields());
  std::vector<TField*> out;
  for (int i = 0; i < DataLink().FieldsCount(); ++i) out.push_back(DataLink().GetFieldsField(i));
  return out;
}

TVariant TCustomDBLookupComboboxOx::KeyValue() const {
  const std::vector<TField*> masters = MasterFields();
  // Null here also covers a link that is configured but has no field, where ownKey_ must not show
  // through.
  if (masters.empty()) return DataLink().IsDataIndepended() ? ownKey_ : TVariant::Null();
  if (masters.size() == 1) return masters.front()->Value();
  std::vector<TVariant> items;
  for (TField* f : masters) items.push_back(f->Value());
  return TVariant::FromArray(std::move(items));
}

bool TCustomDBLookupComboboxOx::CanChangeKey() const {
  if (ReadOnly()) return false;
  const std::vector<TField*> masters = MasterFields();
  if (masters.empty()) return DataLink().IsDataIndepended();
  TDataSet* ds = masters.front()->DataSet();
  if (!ds || !ds->Active() || !ds->CanModify()) return false;
  return std::all_of(masters.begin(), masters.end(), [](TField* f) { return f->CanModify(); });
}

// The old key is read before anything is written, and compared at the end with what the fields
// then hold, so the event is raised for a real change and not for writing the same key again.
void TCustomDBLookupComboboxOx::SetKeyValue(const TVariant& key) {
  const TVariant old = KeyValue();
  const std::vector<TField*> masters = MasterFields();
  if (!masters.empty()) {
    TVariant k = key;
    // A one-item array is unwrapped, since a single field takes a plain value.
    if (masters.size() == 1 && k.IsArray() && k.ArrayCount() == 1) k = k.ArrayItems()[0];
    // Tested before Edit, so a key of the wrong shape leaves the dataset's state and fields as
    // they were. Null is let through and clears all the fields.
    if (masters.size() > 1 && !k.IsNull() && (!k.IsArray() || k.ArrayCount() != static_cast<int>(masters.size())))
      throw EInvalidOperation("The key of '" + Name() + "' needs one value for each of its " +
                              std::to_string(masters.size()) + " fields");
    TDataSet* ds = masters.front()->DataSet();
    if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
    if (masters.size() == 1) {
      masters.front()->SetValue(k);
    } else {
      for (std::size_t i = 0; i < masters.size(); ++i)
        masters[i]->SetValue(k.IsNull() ? TVariant::Null() : k.ArrayItems()[i]);
    }
  } else if (DataLink().IsDataIndepended()) {
    ownKey_ = key;
  } else {
    return;  // configured but unbound: nothing to hold a key
  }
  ShowText(LookupText());
  if (!SameListKey(old, KeyValue()) && OnKeyValueChanged) OnKeyValueChanged(this);
}

// Leaves the list dataset's cursor on the record found, which SelectNextValue relies on. KeyInList
// and LookupText ask through Lookup instead.
bool TCustomDBLookupComboboxOx::LocateKey(const TVariant& key) {
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || key.IsNull()) return false;
  return list->Locate(ListKeyFieldNames(), key, {});
}

bool TCustomDBLookupComboboxOx::KeyInList(const TVariant& key) const {
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || key.IsNull()) return false;
  try {
    return !list->Lookup(ListKeyFieldNames(), key, ListKeyFieldNames()).IsNull();
  } catch (const Exception&) {
    return false;  // a key of another kind is not in the list
  }
}

String TCustomDBLookupComboboxOx::LookupText() const {
  const TVariant key = KeyValue();
  const TSpecRowOx& spec = dropDownBox_.SpecRow();
  // The extra row is considered before the list. KeyInList is false for null and for a closed
  // list, so with ShowIfNotInKeyList on, a null key shows this row's text even when the row stands
  // for another value, such as 0.
  if (spec.Visible() && (SameListKey(key, spec.Value()) || (spec.ShowIfNotInKeyList() && !KeyInList(key))))
    return spec.CellText(listFieldIndex_);
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || key.IsNull()) {
    // A control of its own holding a text shows the text.
    if (MasterFields().empty() && key.IsText()) return key.AsString();
    return String();
  }
  try {
    const TVariant shown = list->Lookup(ListKeyFieldNames(), key, ShownListFieldName());
    if (!shown.IsNull()) return shown.AsString();
  } catch (const Exception&) {
    // Shown as not found; only writing reports a failing list.
  }
  // Reached when the record is missing, its shown field is null or the look-up failed. A text key
  // of the control's own then stands for itself; a key in master fields shows as empty.
  if (MasterFields().empty() && key.IsText()) return key.AsString();
  return String();
}

String TCustomDBLookupComboboxOx::FieldText() const {
  if (OnGetFieldData) return TCustomDBEditOx::FieldText();
  return LookupText();
}

void TCustomDBLookupComboboxOx::ResetDisplayText() { ShowText(LookupText()); }

// The first pass compares exactly, the second in upper case, so a match in the same case wins over
// an earlier record. With "Ann" before "anna", the prefix "an" finds "anna"; "AN" fails the first
// pass and finds "Ann" in the second. Empty text finds nothing, since as a prefix it would match
// the first record.
std::optional<TCustomDBLookupComboboxOx::Match> TCustomDBLookupComboboxOx::FindText(const String& text, bool exact) const {
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || text.empty()) return std::nullopt;
  TField* shown = list->FindField(ShownListFieldName());
  if (!shown) return std::nullopt;
  const String keys = ListKeyFieldNames();
  for (int pass = 0; pass < (caseInsensitive_ ? 2 : 1); ++pass) {
    const String wanted = pass == 0 ? text : AnsiUpperCase(text);
    // Each pass has its own scan. The Match is built before the scan's destructor moves the cursor
    // back, so it holds the matching record's values.
    TListScanOx scan(*list);
    for (list->First(); !list->Eof(); list->Next()) {
      const String t = pass == 0 ? shown->AsString() : AnsiUpperCase(shown->AsString());
      if (exact ? t == wanted : t.compare(0, wanted.size(), wanted) == 0)
        return Match{list->GetFieldValue(keys), shown->AsString()};
    }
  }
  return std::nullopt;
}

// Chooses the first record starting with the prefix and selects the part not typed. For "an" and
// "anna" the selection starts at 2 with length 2, so the next character replaces "na" and
// UserEdited arrives at a prefix of three. With no match, the key and the text stay.
void TCustomDBLookupComboboxOx::TypePrefix(const String& prefix) {
  if (!CanChangeKey()) {
    Platform().Beep();
    return;
  }
  std::optional<Match> m;
  try {
    m = FindText(prefix, false);
  } catch (...) {
    // A failing list is reported; the key stays as it was.
    Application().HandleException(this);
    return;
  }
  if (!m) {
    Platform().Beep();
    return;
  }
  SetKeyValue(m->Key);
  // SetKeyValue shows the text for the key, which may be the extra row's. The matched text is put
  // back so that the selection below fits it.
  ShowText(m->Text);
  const int typed = Length(prefix);
  SetSel(typed, Length(m->Text) - typed);
}

void TCustomDBLookupComboboxOx::UserEdited(const String& shownText, const String& newText) {
  // A copy: the text shown (which the caller may pass) changes below.
  const String oldText = shownText;
  // Both styles use this as the selection in the old text, so it is read before the text changes.
  const int selStart = SelStart(), selLength = SelLength();
  if (style_ == TLookupComboboxStyleOx::csDropDownOx) {
    TCustomDBEditOx::UserEdited(oldText, newText);
    // A character typed at the end is completed from the list; the key follows when written.
    if (Text() == newText && newText.size() > oldText.size() && newText.compare(0, oldText.size(), oldText) == 0 &&
        selStart + selLength >= Length(oldText)) {
      std::optional<Match> m;
      try {
        m = FindText(newText, false);
      } catch (const Exception&) {
        // No completion; writing the text reports what is wrong with the list.
      }
      // A match no longer than the typed text has nothing to complete. Otherwise the list's own
      // spelling replaces the typed one and the added rest is selected.
      if (m && m->Text.size() > newText.size()) {
        ShowText(m->Text);
        SetSel(Length(newText), Length(m->Text) - Length(newText));
      }
    }
    return;
  }
  // Only list values: the widget's change is undone, and what was typed chooses a record.
  ShowText(oldText);
  SetSel(selStart, selLength);
  // What the widget put in place of the selection.
  const String head = Head(oldText, selStart);
  const String tail = oldText.substr(Head(oldText, selStart + selLength).size());
  String inserted;
  // If the text around the old selection is unchanged, what lies between is the input. With "Anna"
  // shown, "nna" selected and "n" typed, newText is "An": head is "A", tail is empty, inserted is
  // "n", and the prefix searched is "An".
  if (newText.size() >= head.size() + tail.size() && newText.compare(0, head.size(), head) == 0 &&
      newText.compare(newText.size() - tail.size(), tail.size(), tail) == 0) {
    inserted = newText.substr(head.size(), newText.size() - head.size() - tail.size());
  } else {
    // Otherwise the input is what remains between the common start and the common end of both
    // texts.
    std::size_t p = 0;
    while (p < oldText.size() && p < newText.size() && oldText[p] == newText[p]) ++p;
    std::size_t s = 0;
    // The limits keep the common end from overlapping the common start. From "aa" to "aaa" the
    // start takes 2, which leaves no room for an end, so inserted is "a"; without them the same
    // letters would be counted twice.
    while (s < oldText.size() - p && s < newText.size() - p &&
           oldText[oldText.size() - 1 - s] == newText[newText.size() - 1 - s])
      ++s;
    inserted = newText.substr(p, newText.size() - p - s);
  }
  if (inserted.empty()) return;  // deleting goes through KeyDown
  if (dropDownBox_.AutoDrop() && !ListVisible()) DropDown();
  TypePrefix(head + inserted);
}

void TCustomDBLookupComboboxOx::WriteValue() {
  if (style_ == TLookupComboboxStyleOx::csDropDownListOx) return;  // written when chosen
  const String text = Text();
  if (text.empty()) return SetKeyValue(TVariant::Null());
  // A list that fails throws from here, before the key is touched.
  std::optional<Match> m = FindText(text, true);
  if (!m && OnNotInList) {
    bool recheck = false;
    OnNotInList(this, text, recheck);
    // The handler may have added the record, so the list is searched again when it asks for that.
    // A text still not found writes a null key.
    if (recheck) m = FindText(text, true);
  }
  SetKeyValue(m ? m->Key : TVariant::Null());
}

// Steps from the record of the current key, not from where the list's cursor happens to be. With
// keys 10, 20 and 30 and the key at 20, Down writes 30; a key not in the list starts at the first
// record, or at the last for Up.
void TCustomDBLookupComboboxOx::SelectNextValue(bool isPrior) {
  if (!CanChangeKey()) {
    Platform().Beep();
    return;
  }
  TDataSet* list = ListDataSet();
  if (!list || !list->Active() || list->IsEmpty()) return;
  if (!LocateKey(KeyValue())) {
    isPrior ? list->Last() : list->First();
  } else if (isPrior) {
    list->Prior();
    // Stepping past the first record leaves the cursor on it, so the key is still the current one
    // and nothing is written. The Eof test below does the same at the other end.
    if (list->Bof() && SameListKey(list->GetFieldValue(ListKeyFieldNames()), KeyValue())) return;
  } else {
    list->Next();
    if (list->Eof() && SameListKey(list->GetFieldValue(ListKeyFieldNames()), KeyValue())) return;
  }
  SetKeyValue(list->GetFieldValue(ListKeyFieldNames()));
  SelectAll();
}

// The order of the tests decides who gets a key: the open list first, then the extra row's short
// cut, then stepping and the list style's editing keys, and the base class last. Setting key to 0
// marks it as used.
void TCustomDBLookupComboboxOx::KeyDown(Word& key, TShiftState shift) {
  const bool alt = shift.Contains(TShiftStateItem::ssAlt);
  const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  const TSpecRowOx& spec = dropDownBox_.SpecRow();
  if (ListVisible()) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      CloseUp(key == VK_RETURN);
      key = 0;
      return;
    }
    if (!alt && (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                 (ctrl && (key == VK_HOME || key == VK_END)))) {
      // The list gets a copy and an empty shift state, so Ctrl+Home reaches it as plain Home.
      Word k = key;
      list_->KeyDown(k, {});
      key = 0;
      return;
    }
  }
  if (spec.Visible() && !spec.ShortCut().Empty() && spec.ShortCut() == TShortCutOx{key, shift}) {
    key = 0;
    if (!CanChangeKey()) return Platform().Beep();
    SetKeyValue(spec.Value());
    ShowText(spec.CellText(listFieldIndex_));
    SelectAll();
    return;
  }
  if (!alt && !ctrl && (key == VK_UP || key == VK_DOWN)) {
    const bool prior = key == VK_UP;
    key = 0;
    SelectNextValue(prior);
    return;
  }
  if (style_ == TLookupComboboxStyleOx::csDropDownListOx && !ctrl && !alt) {
    if (key == VK_BACK) {
      // The typed prefix gets shorter; the record stays.
      const int start = std::max(0, SelStart() - 1);
      SetSel(start, Length(Text()) - start);
      key = 0;
      return;
    }
    if (key == VK_DELETE) {
      // Delete clears the key only when the whole text is selected. Otherwise it is swallowed, as
      // part of a list value cannot be removed.
      const bool all = Length(Text()) > 0 && SelStart() == 0 && SelLength() == Length(Text());
      key = 0;
      if (!all) return;
      if (!CanChangeKey()) return Platform().Beep();
      SetKeyValue(TVariant::Null());
      ShowText(LookupText());
      return;
    }
  }
  TCustomDBEditOx::KeyDown(key, shift);
}

// ---- the drop-down list ----

bool TCustomDBLookupComboboxOx::ListVisible() const { return list_ && list_->IsOpen(); }

// Creates the popup on first use and rereads the list dataset on each call, so the rows and keys
// match the records at that moment.
TSize TCustomDBLookupComboboxOx::DropDownSize() {
  if (!list_) {
    list_ = new TPopupListBoxOx(this);
    list_->OnCloseUp = [this](TPopupListBoxOx* l, bool accept) {
      const int i = l->ItemIndex();
      // The item index is -1 when no row is current, and then the key stays. OnCloseUp is raised
      // either way, after the key has been set.
      if (accept && i >= 0 && static_cast<std::size_t>(i) < listKeys_.size()) {
        if (CanChangeKey()) {
          SetKeyValue(listKeys_[static_cast<std::size_t>(i)]);
          SelectAll();
        } else {
          Platform().Beep();
        }
      }
      if (OnCloseUp) OnCloseUp(this, accept);
    };
  }
  std::vector<String> items;
  listKeys_.clear();
  const TSpecRowOx& spec = dropDownBox_.SpecRow();
  // The extra row goes first in both lists, which shifts the records down by one in each.
  if (spec.Visible()) {
    items.push_back(spec.CellText(listFieldIndex_));
    listKeys_.push_back(spec.Value());
  }
  int records = 0;
  if (TDataSet* list = ListDataSet(); list && list->Active()) {
    TField* shown = list->FindField(ShownListFieldName());
    const String keys = ListKeyFieldNames();
    TListScanOx scan(*list);
    for (list->First(); !list->Eof(); list->Next(), ++records) {
      // A missing shown field still adds an empty row, because items and listKeys_ must keep the
      // same length and order.
      items.push_back(shown ? shown->DisplayText() : String());
      listKeys_.push_back(list->GetFieldValue(keys));
    }
  }
  list_->Font().Assign(Font());
  int width = dropDownBox_.Width() > 0 ? dropDownBox_.Width() : Width();
  // Measured in the control's font, with 8 added to each text. In a control 120 wide, a widest
  // text of 150 gives 158, while one of 90 gives 98 and is raised to 120 below.
  if (dropDownBox_.Width() == -1) {
    TCanvas& c = Platform().MeasureCanvas();
    c.Font().Assign(Font());
    width = 0;
    for (const String& t : items) width = std::max(width, c.TextWidth(t) + 8);
  }
  width = std::max(width, Width());
  list_->SetItems(std::move(items));
  // Fewer rows when the list has fewer records.
  list_->SetRows(records > 0 ? std::min(dropDownBox_.Rows(), records + (spec.Visible() ? 1 : 0)) : dropDownBox_.Rows());
  return list_->SizeFor(width);
}

void TCustomDBLookupComboboxOx::DropDown() {
  if (ListVisible()) return;
  if (OnDropDown) OnDropDown(this);
  // Must come before the search below: it creates list_ and fills listKeys_. OnDropDown runs
  // earlier still, so changes it makes to the list records are picked up.
  const TSize size = DropDownSize();
  const TVariant key = KeyValue();
  int current = -1;
  for (std::size_t i = 0; i < listKeys_.size() && current < 0; ++i)
    if (SameListKey(listKeys_[i], key)) current = static_cast<int>(i);
  // The first row with the current key becomes current, which is the extra row if it stands for
  // that key; -1 means none.
  list_->SetItemIndex(current);
  const TPoint p = ClientToScreen(TPoint{0, 0});
  const TRect screen{p.X, p.Y, p.X + Width(), p.Y + Height()};
  list_->Open(PlacePopup(Platform().WorkAreaAt(p), screen, size, dropDownBox_.Align()).Bounds);
}

void TCustomDBLookupComboboxOx::CloseUp(bool accept) {
  // The key is changed by the popup's OnCloseUp handler set in DropDownSize. With the list closed
  // this does nothing.
  if (ListVisible()) list_->CloseUp(accept);
}

}  // namespace ox
