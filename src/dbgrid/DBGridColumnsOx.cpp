/*
 * Keeps a collection of columns in step with its grid and the dataset's fields. Layout changes
 * pass through a counted lock: while it is held they only set a pending flag, and the last
 * EndLayout turns that flag into one call to the grid. The stored mark of the first column decides
 * whether the collection is customised, and with it whether default columns may be rebuilt from
 * the fields. Bulk changes hold the layout lock around the collection's update lock, so what the
 * inner release reports is still collected by the outer one.
 */
#include "orvex/dbgrid/DBGridColumnsOx.h"

#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Strings.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Fields.h"

namespace ox {

using columns_detail::TLayoutScope;
using columns_detail::TUpdateScope;

// ---- TGridAxisBarsOx ----

TGridAxisBarsOx::TGridAxisBarsOx(IColumnsOwnerOx* grid, TCollectionItemFactory factory)
    : TCollection(std::move(factory)), grid_(grid) {}

TGridAxisBarsOx::~TGridAxisBarsOx() {
  // Columns dying with the collection must not report to a grid that is being destroyed too.
  grid_ = nullptr;
}

void TGridAxisBarsOx::BeginLayout() { ++layoutLock_; }

void TGridAxisBarsOx::EndLayout() {
  // An unmatched call is ignored, so the count cannot go below zero.
  if (layoutLock_ == 0) return;
  if (--layoutLock_ > 0 || !layoutPending_) return;
  // Cleared before the call, so a layout change requested from inside it is not wiped out
  // afterwards.
  layoutPending_ = false;
  if (grid_) grid_->ColumnsLayoutChanged();
}

void TGridAxisBarsOx::LayoutChanged() {
  if (layoutLock_ > 0) {
    layoutPending_ = true;
    return;
  }
  if (grid_) grid_->ColumnsLayoutChanged();
}

// A null item stands for a change to the whole collection and obeys the layout lock; a single item
// is reported to the grid at once, even while the lock is held.
void TGridAxisBarsOx::Update(TCollectionItem* item) {
  if (item == nullptr) {
    if (layoutLock_ > 0)
      layoutPending_ = true;
    else if (grid_) {
      layoutPending_ = false;
      grid_->ColumnsLayoutChanged();
    }
  } else if (grid_) {
    grid_->ColumnChanged(static_cast<TAxisBarOx*>(item));
  }
  TCollection::Update(item);
}

// ---- TDBGridColumnsOx ----

TDBGridColumnsOx::TDBGridColumnsOx(IColumnsOwnerOx* grid)
    : TGridAxisBarsOx(grid, [](TCollection* c) -> TCollectionItem* { return new TDBGridColumnOx(c); }) {}

TDBGridColumnsOx::~TDBGridColumnsOx() = default;

TDBGridColumnOx* TDBGridColumnsOx::Add() {
  // Existing default columns are marked stored before the new one is appended, since State looks
  // at the first column alone.
  if (State() == TDBGridBarsState::csDefault) SetState(TDBGridBarsState::csCustomized);
  auto* column = static_cast<TDBGridColumnOx*>(TCollection::Add());
  column->SetStored(true);
  return column;
}

TDBGridBarsState TDBGridColumnsOx::State() const {
  return Count() > 0 && Items(0)->Stored() ? TDBGridBarsState::csCustomized : TDBGridBarsState::csDefault;
}

void TDBGridColumnsOx::SetState(TDBGridBarsState state) {
  if (state == TDBGridBarsState::csCustomized) {
    for (int i = 0; i < Count(); ++i) Items(i)->SetStored(true);
    return;
  }
  // Unmark first so that the rebuild below is not refused as customised.
  for (int i = 0; i < Count(); ++i) Items(i)->SetStored(false);
  RebuildDefaultColumns();
}

void TDBGridColumnsOx::AddAllColumns(bool deleteExisting) {
  IColumnsOwnerOx* grid = Grid();
  TDataSet* dataSet = grid ? grid->ColumnsDataSet() : nullptr;
  TLayoutScope layout(*this);
  TUpdateScope update(*this);
  // Runs before the dataset check, so without a dataset the old columns still go.
  if (deleteExisting) Clear();
  if (!dataSet) return;
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    TField* field = dataSet->Fields()[i];
    auto* column = static_cast<TDBGridColumnOx*>(TCollection::Add());
    column->SetFieldName(field->FieldName());
    column->SetStored(true);
  }
}

void TDBGridColumnsOx::RebuildDefaultColumns() {
  if (State() == TDBGridBarsState::csCustomized) return;
  IColumnsOwnerOx* grid = Grid();
  TDataSet* dataSet = grid ? grid->ColumnsDataSet() : nullptr;
  TLayoutScope layout(*this);
  TUpdateScope update(*this);
  Clear();
  if (!dataSet) return;
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    TField* field = dataSet->Fields()[i];
    // Uses the inherited Add because the one above would mark the column stored and make the
    // collection customised.
    auto* column = static_cast<TDBGridColumnOx*>(TCollection::Add());
    column->SetStored(false);
    column->SetFieldName(field->FieldName());
    column->SetVisible(field->Visible());
  }
}

TDBGridColumnOx* TDBGridColumnsOx::FindColumnByName(const String& fieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFieldName(Items(i)->FieldName(), fieldName)) return Items(i);
  return nullptr;
}

TColumnsOxList TDBGridColumnsOx::GetFieldAxisBars(const String& fieldName) const {
  TColumnsOxList list;
  for (int i = 0; i < Count(); ++i)
    if (SameFieldName(Items(i)->FieldName(), fieldName)) list.push_back(Items(i));
  if (list.empty()) throw EInvalidArgument("Field name '" + fieldName + "' not found");
  return list;
}

void TDBGridColumnsOx::GetColumnNames(TStrings& list) const {
  list.BeginUpdate();
  list.Clear();
  // A column without a field adds an empty name, so there is one entry per column.
  for (int i = 0; i < Count(); ++i) list.Add(Items(i)->FieldName());
  list.EndUpdate();
}

bool TDBGridColumnsOx::ExistFooterValueType(TFooterValueType valueType) const {
  for (int i = 0; i < Count(); ++i) {
    TDBGridColumnOx* column = Items(i);
    // The single Footer counts only while Footers is empty; otherwise only the items of Footers
    // are searched.
    if (column->Footers().Count() == 0) {
      if (column->Footer().ValueType() == valueType) return true;
      continue;
    }
    for (int k = 0; k < column->Footers().Count(); ++k)
      if (column->Footers().Items(k)->ValueType() == valueType) return true;
  }
  return false;
}

TColumnsOxList TDBGridColumnsOx::VisibleColumns() const {
  TColumnsOxList list;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) list.push_back(Items(i));
  return list;
}

void TDBGridColumnsOx::Notify(TCollectionItem* item, bool added) { TGridAxisBarsOx::Notify(item, added); }

}  // namespace ox
