/*
 * Passes the data source's notifications on to the grid, dropping them when there is no grid, and
 * keeps the field map and the cursor's bookmark. On opening, closing and scrolling the bookmark is
 * renewed before the grid is told, so the grid's handlers already see the new one.
 */
#include "orvex/dbgrid/DBGridOxDataLink.h"

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

void TAxisGridDataLinkOx::AddMapping(TField* field) {
  // A null field still takes its place, which keeps map positions in step with columns. One such
  // entry marks the map sparse until ClearMapping.
  if (!field) sparse_ = true;
  fields_.push_back(field);
}

void TAxisGridDataLinkOx::ClearMapping() {
  fields_.clear();
  sparse_ = false;
}

bool TAxisGridDataLinkOx::DefaultFields() const {
  TDataSet* ds = DataSet();
  if (!ds) return true;
  return ds->DefaultFields() && !sparse_;
}

void TAxisGridDataLinkOx::RememberBookmark() {
  TDataSet* ds = DataSet();
  lastBookmark_ = Active() && ds ? ds->GetBookmark() : TBookmark();
}

void TAxisGridDataLinkOx::ActiveChanged() {
  RememberBookmark();
  if (grid_) grid_->LinkActiveChanged();
}

void TAxisGridDataLinkOx::CheckBrowseMode() {
  if (grid_) grid_->LinkCheckBrowseMode();
}

void TAxisGridDataLinkOx::DataSetChanged() {
  if (grid_) grid_->LinkDataSetChanged();
}

void TAxisGridDataLinkOx::DataSetScrolled(int distance) {
  RememberBookmark();
  if (grid_) grid_->LinkDataSetScrolled(distance);
}

void TAxisGridDataLinkOx::EditingChanged() {
  if (grid_) grid_->LinkEditingChanged();
}

void TAxisGridDataLinkOx::FocusControl(TField** field) {
  if (grid_) grid_->LinkFocusControl(field);
}

void TAxisGridDataLinkOx::LayoutChanged() {
  if (grid_) grid_->LinkLayoutChanged();
}

void TAxisGridDataLinkOx::RecordChanged(TField* field) {
  if (grid_) grid_->LinkRecordChanged(field);
}

void TAxisGridDataLinkOx::UpdateData() {
  if (grid_) grid_->LinkUpdateData();
}

}  // namespace ox
