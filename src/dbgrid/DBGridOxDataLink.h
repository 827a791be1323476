// The data grid's data link: it maps columns to fields, remembers where the dataset's cursor was
// after each scroll, and hands every notification of the data source to its grid.
#pragma once
#include <vector>

#include "orvex/platform/db/Bookmark.h"
#include "orvex/platform/db/DataLink.h"

namespace ox {

class TCustomDBAxisGridOx;
class TField;

class TAxisGridDataLinkOx : public TDataLink {
 public:
  OX_CLASS_NAME(TAxisGridDataLinkOx)
  explicit TAxisGridDataLinkOx(TCustomDBAxisGridOx* grid) : grid_(grid) {}

  // Field-to-column mapping: AddMapping appends the field of one column (nullptr for a column
  // without a field, which makes the map sparse).
  void AddMapping(TField* field);
  void ClearMapping();
  const std::vector<TField*>& GetFields() const { return fields_; }
  // True without a dataset; else the dataset's own default-fields flag, and false in a sparse
  // map.
  bool DefaultFields() const;
  // The cursor's record after the last scroll notification.
  const TBookmark& LastBookmark() const { return lastBookmark_; }

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void RememberBookmark();
  TCustomDBAxisGridOx* grid_;
  std::vector<TField*> fields_;
  bool sparse_ = false;
  TBookmark lastBookmark_;
};

class TGridDataLinkOx : public TAxisGridDataLinkOx {
 public:
  OX_CLASS_NAME(TGridDataLinkOx)
  using TAxisGridDataLinkOx::TAxisGridDataLinkOx;
};

}  // namespace ox
