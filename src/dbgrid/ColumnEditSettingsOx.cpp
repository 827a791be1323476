/*
 * Stores a column's edit settings and reports changes to them. The look-up parameters, the
 * drop-down box and the special row share one pattern: a setter notifies when the stored value
 * changes, while Assign copies the fields and notifies once at the end. The look-up dataset and
 * the list source are held by weak reference, so the settings do not own them. Buttons are copied
 * through the setters of the edit button instead.
 */
#include "orvex/dbgrid/ColumnEditSettingsOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/editors/DropDownFormOx.h"

#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"

namespace ox {

using columns_detail::Store;

// ---- buttons ----

void TColumnButtonOx::Assign(const TPersistent& source) {
  // Tests for the base TEditButtonOx, so the button of an edit control can be copied into a column
  // as well.
  auto* src = dynamic_cast<const TEditButtonOx*>(&source);
  if (!src) return TCollectionItem::Assign(source);
  SetStyle(src->Style());
  SetEnabled(src->Enabled());
  SetWidth(src->Width());
  SetHint(src->Hint());
  SetShortCut(src->ShortCut());
  OnClick = src->OnClick;
  OnDown = src->OnDown;
  if (const TDropDownFormCallParamsOx* form = src->FindDropDownFormParams()) DropDownFormParams().Assign(*form);
  SetVisible(src->Visible());
}

TColumnButtonsOx::TColumnButtonsOx(TPersistent* owner)
    : TCollection(
          [](TCollection* c) -> TCollectionItem* {
            // Add runs this factory, so a new button is already visible when the caller gets it
            // and counts in VisibleWidth at once.
            auto* b = new TColumnButtonOx(c);
            b->SetVisible(true);
            return b;
          },
          owner) {}

// DrawnWidth supplies the default for a width of 0: visible buttons of 0 and 20 and a hidden one
// of 30 give 16 + 20 = 36. An empty collection gives 0.
int TColumnButtonsOx::VisibleWidth() const {
  int sum = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) sum += Items(i)->DrawnWidth();
  return sum;
}

// ---- look-up parameters ----

void TColumnLookupParamsOx::Notify() {
  if (OnChange) OnChange(this);
}
void TColumnLookupParamsOx::SetKeyFieldNames(const String& value) {
  if (Store(keyFieldNames_, value)) Notify();
}
TDataSet* TColumnLookupParamsOx::LookupDataSet() const {
  // The cast relies on SetLookupDataSet and Assign being the only writers of the reference, so
  // that it holds a TDataSet or nothing.
  return static_cast<TDataSet*>(lookupDataSet_.Get());
}
void TColumnLookupParamsOx::SetLookupDataSet(TDataSet* value) {
  if (LookupDataSet() == value) return;
  lookupDataSet_ = TWeakRef(value);
  Notify();
}
void TColumnLookupParamsOx::SetLookupKeyFieldNames(const String& value) {
  if (Store(lookupKeyFieldNames_, value)) Notify();
}
void TColumnLookupParamsOx::SetLookupDisplayFieldName(const String& value) {
  if (Store(lookupDisplayFieldName_, value)) Notify();
}
// Ask again at each use, since the destruction of the dataset turns the answer to false without a
// Notify. The test is that the names are filled in, not that such fields exist.
bool TColumnLookupParamsOx::Active() const {
  return !keyFieldNames_.empty() && LookupDataSet() != nullptr && !lookupKeyFieldNames_.empty() &&
         !lookupDisplayFieldName_.empty();
}
void TColumnLookupParamsOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnLookupParamsOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  keyFieldNames_ = src->keyFieldNames_;
  lookupDataSet_ = src->lookupDataSet_;
  lookupKeyFieldNames_ = src->lookupKeyFieldNames_;
  lookupDisplayFieldName_ = src->lookupDisplayFieldName_;
  Notify();
}

// ---- drop-down box ----

void TColumnDropDownBoxOx::Notify() {
  if (OnChange) OnChange(this);
}
TDataSource* TColumnDropDownBoxOx::ListSource() const {
  return static_cast<TDataSource*>(listSource_.Get());
}
void TColumnDropDownBoxOx::SetListSource(TDataSource* value) {
  if (ListSource() == value) return;
  listSource_ = TWeakRef(value);
  Notify();
}
void TColumnDropDownBoxOx::SetRows(int value) {
  // Clamped before the comparison: with 7 rows, -3 stores 1 and notifies, and a later 0 also
  // becomes 1 and stays silent.
  if (Store(rows_, value < 1 ? 1 : value)) Notify();
}
void TColumnDropDownBoxOx::SetWidth(int value) {
  // Negative widths become 0, which stands for the column's width.
  if (Store(width_, value < 0 ? 0 : value)) Notify();
}
void TColumnDropDownBoxOx::SetSizable(bool value) {
  if (Store(sizable_, value)) Notify();
}
void TColumnDropDownBoxOx::SetShowTitles(bool value) {
  if (Store(showTitles_, value)) Notify();
}
void TColumnDropDownBoxOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnDropDownBoxOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  listSource_ = src->listSource_;
  // Needs no clamping, as the source's own setter kept it at 1 or more.
  rows_ = src->rows_;
  width_ = src->width_;
  sizable_ = src->sizable_;
  showTitles_ = src->showTitles_;
  Notify();
}

// ---- special row ----

void TColumnDropDownSpecRowOx::Notify() {
  if (OnChange) OnChange(this);
}
void TColumnDropDownSpecRowOx::SetVisible(bool value) {
  if (Store(visible_, value)) Notify();
}
void TColumnDropDownSpecRowOx::SetValue(const TVariant& value) {
  // VarSameValue decides equality here in place of Store; an equal value leaves the handler
  // uncalled.
  if (VarSameValue(value_, value)) return;
  value_ = value;
  Notify();
}
void TColumnDropDownSpecRowOx::SetCellText(const String& value) {
  if (Store(cellText_, value)) Notify();
}
void TColumnDropDownSpecRowOx::SetShowIfNotInKeyList(bool value) {
  if (Store(showIfNotInKeyList_, value)) Notify();
}
// Notifies after the last field, so a handler does not meet the new value beside the old text.
void TColumnDropDownSpecRowOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnDropDownSpecRowOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  visible_ = src->visible_;
  value_ = src->value_;
  cellText_ = src->cellText_;
  showIfNotInKeyList_ = src->showIfNotInKeyList_;
  Notify();
}

}  // namespace ox
