// Column footers: the settings of a column's footer cells (one TColumnFooterOx per footer row).
// Unassigned appearance comes from the grid's footer font and colour, the alignment from the
// column and the tool-tip switch from ColumnDefValues.Footer. The aggregate itself (SumValue) is
// computed by the footer summaries; here it is only held.
#pragma once
#include <functional>

#include "orvex/dbgrid/FollowingFontOx.h"
#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TColumnOx;

class TColumnFooterOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TColumnFooterOx)
  // `column` is the column the footer belongs to; a footer item of a column's Footers collection
  // finds it through the collection's owner.
  explicit TColumnFooterOx(TCollection* collection = nullptr, TColumnOx* column = nullptr);
  ~TColumnFooterOx() override;

  TColumnOx* Column() const;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  TColor Color() const;
  void SetColor(TColor value);
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& font);
  bool ToolTips() const;
  void SetToolTips(bool value);
  TColumnFooterValues AssignedValues() const { return assigned_; }

  const String& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const String& value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  // The field to aggregate; empty = the column's field.
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& value);
  // The text of a static footer.
  const String& Value() const { return value_; }
  void SetValue(const String& value);
  TFooterValueType ValueType() const { return valueType_; }
  void SetValueType(TFooterValueType value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // The current aggregate; null until the summaries compute one.
  const TVariant& SumValue() const { return sumValue_; }
  void SetSumValue(const TVariant& value) { sumValue_ = value; }

  void RestoreDefaults();
  void Assign(const TPersistent& source) override;

 private:
  void FooterChanged();
  void RefreshDefaultFont() const;

  TColumnOx* column_ = nullptr;
  TColumnFooterValues assigned_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor color_ = clDefault;
  TFollowingFontOx font_;
  bool toolTips_ = false;
  String displayFormat_;
  bool endEllipsis_ = false;
  String fieldName_;
  String value_;
  TFooterValueType valueType_ = TFooterValueType::fvtNon;
  bool wordWrap_ = false;
  TVariant sumValue_ = TVariant::Null();
};

class TColumnFootersOx : public TCollection {
 public:
  OX_CLASS_NAME(TColumnFootersOx)
  explicit TColumnFootersOx(TColumnOx* column);
  TColumnOx* Column() const { return column_; }
  TColumnFooterOx* Items(int index) const { return static_cast<TColumnFooterOx*>(TCollection::Items(index)); }
  TColumnFooterOx* Add() { return static_cast<TColumnFooterOx*>(TCollection::Add()); }

 private:
  TColumnOx* column_;
};

}  // namespace ox
