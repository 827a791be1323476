// The settings a column keeps for pieces that the editing and drop-down layers build: the buttons
// of the in-place editor and of cells, look-up parameters, the drop-down list box and its special
// row. The column model reads only what decides a display kind, a cell text or a width; opening
// drop-downs and pressing buttons belongs to those layers.
#pragma once
#include <functional>
#include <vector>

#include "orvex/editors/EditButtonOx.h"
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

class TDataSet;
class TDataSource;
class TField;

// The styles are the edit controls' own: a column's buttons are edit buttons.
using TColumnButtonStyleOx = TEditButtonStyleOx;

// Width of a button whose Width is 0.
inline constexpr int kDefaultEditButtonWidth = 16;

// One button of an in-place editor or a cell: an edit button (its OnClick and OnDown run when the
// grid's button is clicked or pressed) with the grid's default width.
class TColumnButtonOx : public TEditButtonOx {
 public:
  OX_CLASS_NAME(TColumnButtonOx)
  explicit TColumnButtonOx(TCollection* collection = nullptr) : TEditButtonOx(collection) {}
  // 0 = kDefaultEditButtonWidth.
  int DrawnWidth() const { return Width() > 0 ? Width() : kDefaultEditButtonWidth; }
  void Assign(const TPersistent& source) override;
};

// Items added to the collection show, as the edit controls' EditButtons items do.
class TColumnButtonsOx : public TCollection {
 public:
  OX_CLASS_NAME(TColumnButtonsOx)
  explicit TColumnButtonsOx(TPersistent* owner = nullptr);
  TColumnButtonOx* Items(int index) const { return static_cast<TColumnButtonOx*>(TCollection::Items(index)); }
  TColumnButtonOx* Add() { return static_cast<TColumnButtonOx*>(TCollection::Add()); }
  // Sum of the widths of the visible buttons.
  int VisibleWidth() const;
};

// A column that shows a value looked up in another dataset: the key fields of this record find
// the record of LookupDataSet whose LookupKeyFieldNames match, and LookupDisplayFieldName of that
// record is shown.
class TColumnLookupParamsOx : public TPersistent {
 public:
  OX_CLASS_NAME(TColumnLookupParamsOx)
  const String& KeyFieldNames() const { return keyFieldNames_; }
  void SetKeyFieldNames(const String& value);
  TDataSet* LookupDataSet() const;
  void SetLookupDataSet(TDataSet* value);
  const String& LookupKeyFieldNames() const { return lookupKeyFieldNames_; }
  void SetLookupKeyFieldNames(const String& value);
  const String& LookupDisplayFieldName() const { return lookupDisplayFieldName_; }
  void SetLookupDisplayFieldName(const String& value);
  // Every part is given (and the look-up dataset still exists).
  bool Active() const;

  void Assign(const TPersistent& source) override;
  std::function<void(TPersistent* sender)> OnChange;

 private:
  void Notify();
  String keyFieldNames_;
  TWeakRef lookupDataSet_;
  String lookupKeyFieldNames_;
  String lookupDisplayFieldName_;
};

// What a look-up column reads and writes, from its look-up field or its LookupParams: the key
// fields of the edited record, the list dataset, the list's key fields and the field shown.
struct TColumnLookupDefOx {
  std::vector<TField*> KeyFields;
  TDataSet* ListDataSet = nullptr;
  String ListKeyFields;
  String ResultField;
};

class TColumnDropDownBoxOx : public TPersistent {
 public:
  OX_CLASS_NAME(TColumnDropDownBoxOx)
  // The list a data-list column drops down; the reference reads as nullptr once it is destroyed.
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* value);
  int Rows() const { return rows_; }
  void SetRows(int value);
  // 0 = the column's width.
  int Width() const { return width_; }
  void SetWidth(int value);
  bool Sizable() const { return sizable_; }
  void SetSizable(bool value);
  bool ShowTitles() const { return showTitles_; }
  void SetShowTitles(bool value);

  void Assign(const TPersistent& source) override;
  std::function<void(TPersistent* sender)> OnChange;

 private:
  void Notify();
  TWeakRef listSource_;
  int rows_ = 7;
  int width_ = 0;
  bool sizable_ = false;
  bool showTitles_ = false;
};

// An extra first row of a drop-down list standing for one value (typically null, "(none)").
class TColumnDropDownSpecRowOx : public TPersistent {
 public:
  OX_CLASS_NAME(TColumnDropDownSpecRowOx)
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  const TVariant& Value() const { return value_; }
  void SetValue(const TVariant& value);
  const String& CellText() const { return cellText_; }
  void SetCellText(const String& value);
  // The row's text also stands for a key that is not in the list.
  bool ShowIfNotInKeyList() const { return showIfNotInKeyList_; }
  void SetShowIfNotInKeyList(bool value);

  void Assign(const TPersistent& source) override;
  std::function<void(TPersistent* sender)> OnChange;

 private:
  void Notify();
  bool visible_ = false;
  TVariant value_ = TVariant::Null();
  String cellText_;
  bool showIfNotInKeyList_ = true;
};

}  // namespace ox
