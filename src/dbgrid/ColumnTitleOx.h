// TColumnTitleOx: the title of a column. Unassigned values come from ColumnDefValues.Title, the
// colour from the grid's fixed colour when the defaults keep clDefault, the font from the grid's
// TitleFont and the caption from the bound field. Which values are assigned is kept in the
// column's own assigned-value set (the cvTitle* members).
#pragma once
#include <functional>

#include "orvex/dbgrid/FollowingFontOx.h"
#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TAxisBarOx;
class TPopupMenu;

class TColumnTitleOx : public TPersistent {
 public:
  OX_CLASS_NAME(TColumnTitleOx)
  explicit TColumnTitleOx(TAxisBarOx& column);
  ~TColumnTitleOx() override;

  TAxisBarOx& Column() const { return column_; }

  // May contain "|" to build a multi-level header. Unassigned: the field's display name, else
  // the column's FieldName.
  String Caption() const;
  void SetCaption(const String& value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  // Never clDefault: an assigned clDefault reads the inherited colour.
  TColor Color() const;
  void SetColor(TColor value);
  // The grid's TitleFont until the font is changed through this reference.
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& font);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool value);
  bool ToolTips() const;
  void SetToolTips(bool value);
  bool TitleButton() const;
  void SetTitleButton(bool value);
  TTextOrientationOx Orientation() const;
  void SetOrientation(TTextOrientationOx value);
  bool ShowImageAndText() const;
  void SetShowImageAndText(bool value);

  const String& Hint() const { return hint_; }
  void SetHint(const String& value);
  // Index into the grid's TitleImages; -1 = none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);
  TSortMarkerOx SortMarker() const { return sortMarker_; }
  void SetSortMarker(TSortMarkerOx value);
  // 0 = not in the sort.
  int SortIndex() const { return sortIndex_; }
  void SetSortIndex(int value);

  // Both at once without the grid's bookkeeping (for the bookkeeping itself and for loading).
  void StoreSortState(TSortMarkerOx marker, int index);

  // The inherited values, whatever is assigned.
  String DefaultCaption() const;
  TAlignment DefaultAlignment() const;
  TColor DefaultColor() const;

  // Forgets every assigned title value.
  void RestoreDefaults();
  void Assign(const TPersistent& source) override;

 private:
  friend class TAxisBarOx;
  void Changed();
  void RefreshDefaultFont() const;

  TAxisBarOx& column_;
  String caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor color_ = clDefault;
  TFollowingFontOx font_;
  bool endEllipsis_ = false;
  bool toolTips_ = false;
  bool titleButton_ = false;
  TTextOrientationOx orientation_ = TTextOrientationOx::tohHorizontal;
  bool showImageAndText_ = false;
  String hint_;
  int imageIndex_ = -1;
  TWeakRef popupMenu_;
  TSortMarkerOx sortMarker_ = TSortMarkerOx::smNoneOx;
  int sortIndex_ = 0;
};

}  // namespace ox
