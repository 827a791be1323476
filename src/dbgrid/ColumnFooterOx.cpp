/*
 * Resolves the appearance of a footer cell and reports its changes to the grid. The assigned_ set
 * decides, per property, whether the footer's own value counts; if not, the getter asks the
 * column, the grid or the column defaults at each call, so a change there shows up by itself. The
 * setters of these properties store the value, mark it as assigned and call FooterChanged, which
 * reaches the grid through the column. Settings without an inherited default, such as the display
 * format, go through Store.
 */
#include "orvex/dbgrid/ColumnFooterOx.h"

#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"

namespace ox {

using columns_detail::Store;
using FV = TColumnFooterValue;

TColumnFooterOx::TColumnFooterOx(TCollection* collection, TColumnOx* column)
    : TCollectionItem(collection), column_(column) {
  // Runs when a caller edits the font in place through Font(), which makes the font the footer's
  // own. Changes made while font_ is quiet neither mark it as assigned nor notify.
  font_.Font().OnChange = [this](TObject*) {
    if (font_.Quiet()) return;
    assigned_ += FV::cvFooterFont;
    FooterChanged();
  };
}

TColumnFooterOx::~TColumnFooterOx() = default;

TColumnOx* TColumnFooterOx::Column() const {
  if (column_) return column_;
  // Items made by TColumnFootersOx get no column pointer and find it here through their
  // collection. A footer with neither yields null, which callers must expect.
  auto* footers = dynamic_cast<TColumnFootersOx*>(Collection());
  return footers ? footers->Column() : nullptr;
}

void TColumnFooterOx::FooterChanged() {
  if (TColumnOx* column = Column())
    if (IColumnsOwnerOx* grid = column->Grid()) grid->ColumnChanged(column);
}

TAlignment TColumnFooterOx::Alignment() const {
  if (assigned_.Contains(FV::cvFooterAlignment)) return alignment_;
  TColumnOx* column = Column();
  return column ? column->Alignment() : TAlignment::taLeftJustify;
}
void TColumnFooterOx::SetAlignment(TAlignment value) {
  // The assigned test matters: an unassigned footer holds taLeftJustify while it shows, say, the
  // right alignment of its column. Setting taLeftJustify then must still mark the value.
  if (assigned_.Contains(FV::cvFooterAlignment) && alignment_ == value) return;
  alignment_ = value;
  assigned_ += FV::cvFooterAlignment;
  FooterChanged();
}

TColor TColumnFooterOx::Color() const {
  // An assigned clDefault still means the grid's footer colour.
  if (assigned_.Contains(FV::cvFooterColor) && color_ != clDefault) return color_;
  TColumnOx* column = Column();
  IColumnsOwnerOx* grid = column ? column->Grid() : nullptr;
  return grid ? grid->GridFooterColor() : clWindow;
}
void TColumnFooterOx::SetColor(TColor value) {
  if (assigned_.Contains(FV::cvFooterColor) && color_ == value) return;
  color_ = value;
  assigned_ += FV::cvFooterColor;
  FooterChanged();
}

// Called on each Font() access, so an unassigned font picks up the grid's current one. An assigned
// font must be left alone, or following the grid would overwrite it.
void TColumnFooterOx::RefreshDefaultFont() const {
  if (assigned_.Contains(FV::cvFooterFont)) return;
  TColumnOx* column = Column();
  IColumnsOwnerOx* grid = column ? column->Grid() : nullptr;
  if (grid)
    font_.Follow(grid->GridFooterFont());
  else
    font_.Follow(TFontData{});
}
TFont& TColumnFooterOx::Font() {
  RefreshDefaultFont();
  return font_.Font();
}
const TFont& TColumnFooterOx::Font() const {
  RefreshDefaultFont();
  return font_.Font();
}
void TColumnFooterOx::SetFont(const TFont& font) {
  // Copied quietly so that the handler stays out and FooterChanged runs once, below.
  font_.AssignQuietly(font);
  assigned_ += FV::cvFooterFont;
  FooterChanged();
}

bool TColumnFooterOx::ToolTips() const {
  if (assigned_.Contains(FV::cvFooterToolTips)) return toolTips_;
  TColumnOx* column = Column();
  const TColumnDefValuesOx* defs = column ? column->DefValues() : nullptr;
  return defs ? defs->Footer().ToolTips() : false;
}
void TColumnFooterOx::SetToolTips(bool value) {
  if (assigned_.Contains(FV::cvFooterToolTips) && toolTips_ == value) return;
  toolTips_ = value;
  assigned_ += FV::cvFooterToolTips;
  FooterChanged();
}

void TColumnFooterOx::SetDisplayFormat(const String& value) {
  if (Store(displayFormat_, value)) FooterChanged();
}
void TColumnFooterOx::SetEndEllipsis(bool value) {
  if (Store(endEllipsis_, value)) FooterChanged();
}
void TColumnFooterOx::SetFieldName(const String& value) {
  if (Store(fieldName_, value)) FooterChanged();
}
void TColumnFooterOx::SetValue(const String& value) {
  if (Store(value_, value)) FooterChanged();
}
void TColumnFooterOx::SetValueType(TFooterValueType value) {
  if (Store(valueType_, value)) FooterChanged();
}
void TColumnFooterOx::SetWordWrap(bool value) {
  if (Store(wordWrap_, value)) FooterChanged();
}

void TColumnFooterOx::RestoreDefaults() {
  // Only the marks are cleared: the old values stay in their fields, but the getters no longer use
  // them. Settings without a mark, such as the field name, keep their values.
  assigned_.Clear();
  FooterChanged();
}

void TColumnFooterOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnFooterOx*>(&source);
  if (!src) return TCollectionItem::Assign(source);
  if (src == this) return;
  assigned_ = src->assigned_;
  alignment_ = src->alignment_;
  color_ = src->color_;
  // Quiet, because the handler would mark the font as assigned even where the source's is
  // inherited, and so spoil the assigned_ set copied above.
  font_.AssignQuietly(src->font_.Font());
  toolTips_ = src->toolTips_;
  displayFormat_ = src->displayFormat_;
  endEllipsis_ = src->endEllipsis_;
  fieldName_ = src->fieldName_;
  value_ = src->value_;
  valueType_ = src->valueType_;
  wordWrap_ = src->wordWrap_;
  sumValue_ = src->sumValue_;
  FooterChanged();
}

TColumnFootersOx::TColumnFootersOx(TColumnOx* column)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TColumnFooterOx(c); }, column),
      column_(column) {}

}  // namespace ox
