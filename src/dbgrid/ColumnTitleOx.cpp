/*
 * Supplies the title settings of one grid column, each either set on the title or taken from a
 * default. The values are kept here, but the flags that say which of them are assigned live in the
 * owning column, so a getter asks the column first and then falls back to the column defaults, the
 * grid or the field. Setters store the value before they tell the column, which raises the flag.
 * Sort marker and index are different: with a grid present, changes to them are handed to the
 * grid.
 */
#include "orvex/dbgrid/ColumnTitleOx.h"

#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {

using columns_detail::Store;
using V = TAxisBarOxValue;

TColumnTitleOx::TColumnTitleOx(TAxisBarOx& column) : column_(column) {
  font_.Font().OnChange = [this](TObject*) {
    // Changes made while font_ is quiet do not count as an assignment. Any other edit, for example
    // through the reference Font() returns, marks the title font as assigned, and from then on it
    // no longer follows the grid.
    if (font_.Quiet()) return;
    column_.AssignValue(V::cvTitleFont);
  };
}

TColumnTitleOx::~TColumnTitleOx() = default;

void TColumnTitleOx::Changed() { column_.AppearanceChanged(); }

String TColumnTitleOx::DefaultCaption() const {
  if (TField* field = column_.Field()) return field->DisplayName();
  return column_.FieldName();
}

String TColumnTitleOx::Caption() const {
  return column_.IsAssigned(V::cvTitleCaption) ? caption_ : DefaultCaption();
}
void TColumnTitleOx::SetCaption(const String& value) {
  // Comparing the text alone is not enough: after RestoreDefaults caption_ still holds its old
  // value, and setting that same text again must assign it anew. The other setters pair the two
  // tests for the same reason.
  if (column_.IsAssigned(V::cvTitleCaption) && caption_ == value) return;
  caption_ = value;
  // The header's levels come from the captions, so a caption is part of the layout.
  column_.AssignValue(V::cvTitleCaption, true);
}

TAlignment TColumnTitleOx::DefaultAlignment() const {
  const TColumnDefValuesOx* defs = column_.DefValues();
  return defs ? defs->Title().Alignment() : TAlignment::taLeftJustify;
}
TAlignment TColumnTitleOx::Alignment() const {
  return column_.IsAssigned(V::cvTitleAlignment) ? alignment_ : DefaultAlignment();
}
void TColumnTitleOx::SetAlignment(TAlignment value) {
  if (column_.IsAssigned(V::cvTitleAlignment) && alignment_ == value) return;
  alignment_ = value;
  column_.AssignValue(V::cvTitleAlignment);
}

// clDefault in the column defaults means "no colour given" and passes the choice on to the grid's
// fixed colour, or to clBtnFace without a grid.
TColor TColumnTitleOx::DefaultColor() const {
  const TColumnDefValuesOx* defs = column_.DefValues();
  if (defs && defs->Title().Color() != clDefault) return defs->Title().Color();
  IColumnsOwnerOx* grid = column_.Grid();
  return grid ? grid->GridFixedColor() : clBtnFace;
}
TColor TColumnTitleOx::Color() const {
  // An assigned clDefault also reads as the default colour, although its flag stays set.
  if (column_.IsAssigned(V::cvTitleColor) && color_ != clDefault) return color_;
  return DefaultColor();
}
void TColumnTitleOx::SetColor(TColor value) {
  if (column_.IsAssigned(V::cvTitleColor) && color_ == value) return;
  color_ = value;
  column_.AssignValue(V::cvTitleColor);
}

// An unassigned font is brought up to date on each read rather than when the grid's title font
// changes, so both Font() overloads must call this before they return the reference.
void TColumnTitleOx::RefreshDefaultFont() const {
  if (column_.IsAssigned(V::cvTitleFont)) return;
  IColumnsOwnerOx* grid = column_.Grid();
  if (grid)
    font_.Follow(grid->GridTitleFont());
  else
    font_.Follow(TFontData{});
}
TFont& TColumnTitleOx::Font() {
  RefreshDefaultFont();
  return font_.Font();
}
const TFont& TColumnTitleOx::Font() const {
  RefreshDefaultFont();
  return font_.Font();
}
void TColumnTitleOx::SetFont(const TFont& font) {
  // The copy is made quietly, and the assignment is then reported once by the explicit call below.
  font_.AssignQuietly(font);
  column_.AssignValue(V::cvTitleFont);
}

// Title values that read ColumnDefValues.Title until assigned (`fallback` without a grid);
// `layout`: the value decides the title row's height.
#define OX_TITLE_DEFVALUE(Type, Name, Member, Flag, fallback, layout)  \
  Type TColumnTitleOx::Name() const {                                  \
    if (column_.IsAssigned(V::Flag)) return Member;                    \
    const TColumnDefValuesOx* defs = column_.DefValues();              \
    return defs ? defs->Title().Name() : fallback;                     \
  }                                                                    \
  void TColumnTitleOx::Set##Name(Type value) {                         \
    if (column_.IsAssigned(V::Flag) && Member == value) return;        \
    Member = value;                                                    \
    column_.AssignValue(V::Flag, layout);                              \
  }

// Of these five values, only Orientation passes true for `layout`.
OX_TITLE_DEFVALUE(bool, EndEllipsis, endEllipsis_, cvTitleEndEllipsis, false, false)
OX_TITLE_DEFVALUE(bool, ToolTips, toolTips_, cvTitleToolTips, false, false)
OX_TITLE_DEFVALUE(bool, TitleButton, titleButton_, cvTitleButton, false, false)
OX_TITLE_DEFVALUE(TTextOrientationOx, Orientation, orientation_, cvTitleOrientation, TTextOrientationOx::tohHorizontal, true)
OX_TITLE_DEFVALUE(bool, ShowImageAndText, showImageAndText_, cvTitleShowImageAndText, false, false)
#undef OX_TITLE_DEFVALUE

void TColumnTitleOx::SetHint(const String& value) { hint_ = value; }
// Anything below -1 is stored as -1, the value for no image, and the column is told only if the
// stored index really changes.
void TColumnTitleOx::SetImageIndex(int value) {
  if (Store(imageIndex_, value < -1 ? -1 : value)) Changed();
}
TPopupMenu* TColumnTitleOx::PopupMenu() const { return static_cast<TPopupMenu*>(popupMenu_.Get()); }
// Held through a weak reference, so the title does not own the menu.
void TColumnTitleOx::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = TWeakRef(menu); }
// With a grid nothing is stored here: the grid gets the request, as one column's marker can affect
// others. Without one the marker is stored directly and the index kept.
void TColumnTitleOx::SetSortMarker(TSortMarkerOx value) {
  if (IColumnsOwnerOx* grid = column_.Grid())
    grid->TitleSortMarkerAssigned(column_, value);
  else
    StoreSortState(value, sortIndex_);
}
void TColumnTitleOx::SetSortIndex(int value) {
  if (IColumnsOwnerOx* grid = column_.Grid())
    grid->TitleSortIndexAssigned(column_, value < 0 ? 0 : value);
  else
    StoreSortState(sortMarker_, value);
}
// Stores both values without consulting the grid and reports at most one change for the pair.
void TColumnTitleOx::StoreSortState(TSortMarkerOx marker, int index) {
  bool changed = Store(sortMarker_, marker);
  // Store has to stand on the left of ||. The other way round, a changed marker would
  // short-circuit the expression and the index would not be stored.
  changed = Store(sortIndex_, index < 0 ? 0 : index) || changed;
  if (changed) Changed();
}

// Clears the flags only. The members keep their old values, which the getters then pass over in
// favour of the defaults. Hint, image index, popup menu and sort state have no flag in this list
// and stay as they are.
void TColumnTitleOx::RestoreDefaults() {
  TAxisBarOxValues& set = column_.assigned_;
  for (V v : {V::cvTitleColor, V::cvTitleCaption, V::cvTitleAlignment, V::cvTitleFont, V::cvTitleButton,
              V::cvTitleEndEllipsis, V::cvTitleToolTips, V::cvTitleOrientation, V::cvTitleShowImageAndText})
    set -= v;
}

void TColumnTitleOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnTitleOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  if (src == this) return;
  // The assigned members travel with the column's set; the values themselves are copied here.
  caption_ = src->caption_;
  alignment_ = src->alignment_;
  color_ = src->color_;
  // Quiet, because a plain font change would reach OnChange and mark the title font as assigned
  // even when the source's font was only a default.
  font_.AssignQuietly(src->font_.Font());
  endEllipsis_ = src->endEllipsis_;
  toolTips_ = src->toolTips_;
  titleButton_ = src->titleButton_;
  orientation_ = src->orientation_;
  showImageAndText_ = src->showImageAndText_;
  hint_ = src->hint_;
  imageIndex_ = src->imageIndex_;
  popupMenu_ = src->popupMenu_;
  // The sort state is copied straight into the members, without passing through the grid as the
  // setters do.
  sortMarker_ = src->sortMarker_;
  sortIndex_ = src->sortIndex_;
  // One notification at the end covers all the values copied above.
  Changed();
}

}  // namespace ox
