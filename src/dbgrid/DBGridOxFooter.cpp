// The data grid's footer rows: its summary producer, the binding of summing footers to
// aggregates, footer text and the drawing of footer cells.
#include "orvex/dbgrid/DBGridOxFooter.h"

#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

namespace {

// Shown in place of a sum or average beyond the fixed-point range.
constexpr const char* kFooterOverflowText = "Overflow";

// Both uses are in GetFooterValue: deciding whether a sum may borrow the field's own display
// format, and whether a field value is formatted as a number. The BCD and large integer kinds
// count too, so their field values go through a double there.
bool IsNumericKind(TFieldType t) {
  using F = TFieldType;
  switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte: case F::ftExtended: case F::ftSingle:
    case F::ftFloat: case F::ftCurrency: case F::ftBCD: case F::ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// The currency flag is read from each of the three classes separately. A null field fails each
// cast and gives false.
bool ShowsAsMoney(const TField* f) {
  if (auto* x = dynamic_cast<const TFloatField*>(f)) return x->Currency();
  if (auto* x = dynamic_cast<const TBCDField*>(f)) return x->Currency();
  if (auto* x = dynamic_cast<const TFMTBCDField*>(f)) return x->Currency();
  return false;
}

// The lower end of a footer gradient: the background a fifth of the way away from the text
// colour, so that the text reads at least as well at every step as at the top.
TColor FooterGradientEnd(TColor rgb, TColor text) {
  // Dark text on a lighter background pushes the background towards white, light text pushes it
  // towards black. A channel of 200 becomes 200 + 55 / 5 = 211 in the first case and 200 - 200 / 5
  // = 160 in the second.
  const bool lighten = RelativeLuminance(text) < RelativeLuminance(rgb);
  auto step = [&](int v) { return lighten ? v + (255 - v) / 5 : v - v / 5; };
  return RGBColor(step(GetRValue(rgb)), step(GetGValue(rgb)), step(GetBValue(rgb)));
}

// Step 0 gives `a` and step == steps gives `b`. Going from 200 to 160, step 1 of 4 gives 200 +
// (-40) * 1 / 4 = 190. The guard avoids a division by zero for a footer one pixel high, which
// passes 0 steps.
TColor MixColors(TColor a, TColor b, int step, int steps) {
  if (steps <= 0) return a;
  auto mix = [&](int x, int y) { return x + (y - x) * step / steps; };
  return RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

}  // namespace

// ---- the grid's producer ----

TDBGridOxSumList::TDBGridOxSumList(TComponent* grid) : TDBSumListProducer(grid) {
  SetDesignTimeWork(true);
  SetActive(false);
}

// The pass is skipped while the owner is loading, when its columns and data links may be half
// read, and when the owner is no grid, which includes having none.
void TDBGridOxSumList::RecalcAll() {
  TComponent* o = OwnerComponent();
  if (!dynamic_cast<TCustomDBGridOx*>(o) || o->ComponentState().Contains(TComponentStateItem::csLoading)) return;
  TDBSumListProducer::RecalcAll();
}

bool TDBGridOxSumList::Designing() const {
  TComponent* o = OwnerComponent();
  return o && o->ComponentState().Contains(TComponentStateItem::csDesigning);
}

// At design time the events are just marked as overloaded and the base class's hooking is
// bypassed. ResetDataSetEvents tests the same condition, so the two must stay a pair.
void TDBGridOxSumList::SetDataSetEvents() {
  if (Designing())
    SetEventsOverloaded(true);
  else
    TDBSumListProducer::SetDataSetEvents();
}

void TDBGridOxSumList::ResetDataSetEvents() {
  if (Designing())
    SetEventsOverloaded(false);
  else
    TDBSumListProducer::ResetDataSetEvents();
}

// ---- the grid's side ----

void TCustomDBGridOx::CreateSumList() {
  sumList_ = std::make_unique<TDBGridOxSumList>(this);
  sumList_->SumListChanged = [this](TObject*) { SumListChanged(); };
  // The grid's handler is looked up when the event fires, not copied here, so one assigned or
  // cleared after the list was created takes effect.
  sumList_->OnRecalcAll = [this](TObject* sender) {
    if (OnSumListRecalcAll) OnSumListRecalcAll(sender);
  };
  sumList_->OnAfterRecalcAll = [this](TObject* sender) {
    if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(sender);
  };
}

void TCustomDBGridOx::SumListChanged() { InvalidateFooters(); }

// Passes null when the grid has no data source, so the sum list lets go of the previous dataset
// rather than going on summing it.
void TCustomDBGridOx::FollowSumListDataSet() {
  if (sumList_) sumList_->SetDataSet(DataLink().DataSource() ? DataLink().DataSource()->DataSet() : nullptr);
}

// A negative count is ignored, leaving the old one. Marking the sums stale makes the next
// GetFooterValue compare them with the footers again.
void TCustomDBGridOx::SetFooterRowCount(int value) {
  if (value < 0 || value == footerRowCount_) return;
  footerRowCount_ = value;
  footerSumsStale_ = true;
  LayoutChanged();
}

// Rows without an entry of their own, including those out of range, take the standard row height.
int TCustomDBGridOx::FooterRowHeight(int row) const {
  return row >= 0 && row < static_cast<int>(footerRowHeights_.size()) ? footerRowHeights_[row] : stdRowHeight_;
}

// Resolves the configured style to one that can be drawn now. A gradient turns solid without
// themes. The default style is solid unless the footer is 3D and themes are on; then it is a
// gradient in a flat grid and themed otherwise.
TCellFillStyleOx TCustomDBGridOx::ActualFooterFillStyle() const {
  using F = TCellFillStyleOx;
  const bool themes = StyleServices().Enabled();
  switch (footerParams_.FillStyle()) {
    case F::cfstDefaultOx:
      if (oxOptions_.Contains(TDBGridOxOption::dghFooter3D) && themes) return Flat() ? F::cfstGradientOx : F::cfstThemedOx;
      return F::cfstSolidOx;
    case F::cfstGradientOx:
      return themes ? F::cfstGradientOx : F::cfstSolidOx;
    default:
      return footerParams_.FillStyle();
  }
}

// The first colour that is set wins: the footer's own for this direction, then the dark colour of
// the grid lines, then the fixed cells' line colour.
TColor TCustomDBGridOx::FooterLineColor(bool vert) const {
  TColor c = vert ? footerParams_.VertLineColor() : footerParams_.HorzLineColor();
  if (c != clDefault) return c;
  TColor dark = const_cast<TCustomDBGridOx*>(this)->GridLineParams().DarkColor();
  return dark != clDefault ? dark : FixedLineColor();
}

void TCustomDBGridOx::UpdateFooterSums() {
  // Cleared before the work, so a pass that raises is not repeated for each cell painted
  // afterwards. It runs again once something marks the sums stale.
  footerSumsStale_ = false;
  struct TNeed {
    TGroupOperation Op;
    String Field;
  };
  // The aggregates wanted, in column order, with duplicates kept: two footers summing the same
  // field give two entries. The comparison below goes by position, so this order must be stable
  // from call to call.
  std::vector<TNeed> need;
  auto add = [&](TColumnOx& column, TColumnFooterOx& footer) {
    switch (footer.ValueType()) {
      case TFooterValueType::fvtSum:
      case TFooterValueType::fvtAvg: {
        TGroupOperation op =
            footer.ValueType() == TFooterValueType::fvtSum ? TGroupOperation::goSum : TGroupOperation::goAvg;
        // A footer without a field name sums its column's field. GetFooterValue applies the same
        // rule when it looks the sum up, and the two must agree or the sum is not found.
        need.push_back({op, footer.FieldName().empty() ? column.FieldName() : footer.FieldName()});
        break;
      }
      case TFooterValueType::fvtCount:
        need.push_back({TGroupOperation::goCount, String()});
        break;
      default:
        break;
    }
  };
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnOx& column = *columns_->Items(i);
    // The column's single footer is collected as well as its list, because GetFooterValue falls
    // back to it for rows the list does not reach.
    add(column, column.Footer());
    for (int j = 0; j < column.Footers().Count(); ++j) add(column, *column.Footers().Items(j));
  }
  TDBSumCollection& sums = sumList_->SumCollection();
  bool same = sums.Count() == static_cast<int>(need.size());
  for (std::size_t i = 0; same && i < need.size(); ++i) {
    TDBSum* s = sums.Items(static_cast<int>(i));
    same = s->GroupOperation() == need[i].Op && s->FieldName() == need[i].Field;
  }
  // When operations and fields match in number and order, the collection is left alone, which
  // keeps the totals it holds and avoids rebuilding it.
  if (same) return;
  sums.BeginUpdate();
  try {
    sums.Clear();
    for (const TNeed& n : need) {
      TDBSum* s = sums.Add();
      s->SetGroupOperation(n.Op);
      s->SetFieldName(n.Field);
    }
  } catch (...) {
    // Ends the update before passing the exception on, so the collection is not left locked. The
    // normal EndUpdate stands outside the try, so it cannot be called twice if it raises itself.
    sums.EndUpdate();
    throw;
  }
  sums.EndUpdate();
}

void TCustomDBGridOx::UpdateFooterSumsQuietly() {
  // A footer naming a field the dataset lacks makes the pass raise; its text shows 0.
  try {
    UpdateFooterSums();
  } catch (const Exception&) {
  }
}

String TCustomDBGridOx::GetFooterValue(int row, TColumnOx& column) {
  if (footerSumsStale_) UpdateFooterSumsQuietly();
  // A row beyond the column's footer list uses the single footer. With two listed footers, rows 0
  // and 1 use them and row 2 uses Footer().
  TColumnFooterOx* footer = column.Footers().Count() > row ? column.Footers().Items(row) : &column.Footer();
  TDataSet* ds = DataSet();
  const TDBSumCollection& sums = sumList_->SumCollection();
  switch (footer->ValueType()) {
    case TFooterValueType::fvtSum:
    case TFooterValueType::fvtAvg: {
      String name = footer->FieldName().empty() ? column.FieldName() : footer->FieldName();
      TField* field = ds ? ds->FindField(name) : nullptr;
      if (!field) return "0";
      bool sum = footer->ValueType() == TFooterValueType::fvtSum;
      const TDBSum* item = sums.GetSumByOpAndFName(sum ? TGroupOperation::goSum : TGroupOperation::goAvg, name);
      // Tested before the value is read, since an overflowed total has no meaningful number to
      // format.
      if (item && item->Overflowed()) return kFooterOverflowText;
      // An average of no values has no value (0 would read as one).
      if (item && !sum && item->SumVariant().IsNull()) return String();
      // With no matching aggregate the value is zero, and it still goes through the formatting
      // below.
      TCurrency value = item ? item->SumValue() : TCurrency{};
      String format = footer->DisplayFormat();
      // The footer's own format comes first, then the numeric field's. If both are empty, money
      // fields get the currency format and others plain text.
      if (format.empty() && IsNumericKind(field->DataType()))
        if (auto* nf = dynamic_cast<TNumericField*>(field)) format = nf->DisplayFormat();
      if (!format.empty()) return FormatFloat(format, value.ToDouble());
      if (ShowsAsMoney(field) || field->DataType() == TFieldType::ftCurrency)
        return CurrToStrF(value, TFloatFormat::ffCurrency, FormatSettings().CurrencyDecimals);
      return CurrToStr(value);
    }
    case TFooterValueType::fvtCount: {
      const TDBSum* item = sums.GetSumByOpAndFName(TGroupOperation::goCount, String());
      // The count is held as a scaled currency value, so 12 records are stored as 12 * kScale and
      // the division brings back 12.
      double count = item ? static_cast<double>(item->SumValue().Value / TCurrency::kScale) : 0.0;
      return footer->DisplayFormat().empty() ? FloatToStr(count) : FormatFloat(footer->DisplayFormat(), count);
    }
    case TFooterValueType::fvtFieldValue: {
      if (!ds || !ds->Active() || footer->FieldName().empty()) return String();
      TField* field = ds->FindField(footer->FieldName());
      if (!field) return String();
      // Comes before the null test, so without a footer format the field decides how its null is
      // shown; with one, a null gives empty text.
      if (footer->DisplayFormat().empty()) return field->DisplayText();
      if (field->IsNull()) return String();
      TFieldType t = field->DataType();
      if (IsNumericKind(t)) return FormatFloat(footer->DisplayFormat(), field->AsFloat());
      if (t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
          t == TFieldType::ftTimeStamp)
        return FormatDateTime(footer->DisplayFormat(), field->Value().AsDateTime());
      // A format has no meaning here for the remaining field types, such as text, so they show
      // nothing.
      return String();
    }
    case TFooterValueType::fvtStaticText:
      return footer->Value();
    default:
      return String();
  }
}

// Fills in the footer's settings as starting values. Callers then hand them to OnGetFooterParams,
// which can change them before anything is drawn.
void TCustomDBGridOx::FooterCellLook(int row, TColumnOx& column, TFont& font, TColor& background,
                                     TAlignment& alignment, String& text) {
  TColumnFooterOx* footer = column.Footers().Count() > row ? column.Footers().Items(row) : &column.Footer();
  font.Assign(footer->Font());
  background = footer->Color();
  alignment = footer->Alignment();
  text = GetFooterValue(row, column);
}

void TCustomDBGridOx::DrawFooterLook(TCanvas& canvas, const TRect& rect, TColumnOx& column, int row,
                                     TColor background, TAlignment alignment, const String& text) {
  TColumnFooterOx* footer = column.Footers().Count() > row ? column.Footers().Items(row) : &column.Footer();
  const bool frame3D = oxOptions_.Contains(TDBGridOxOption::dghFooter3D);
  // The colour the text is read against: the top of a gradient (its weakest end), the themed face.
  TColor readAgainst = background;
  switch (ActualFooterFillStyle()) {
    case TCellFillStyleOx::cfstThemedOx:
      canvas.DrawThemeElement(TThemedElement::teHeaderItem, {}, rect);
      readAgainst = clBtnFace;
      break;
    case TCellFillStyleOx::cfstGradientOx: {
      const TColor from = StyleServices().GetSystemColor(background);
      // The text colour is settled before the gradient's lower end, because that end is derived
      // from it.
      canvas.Font().SetColor(ReadableColor(canvas.Font().Color(), from));
      const TColor to = FooterGradientEnd(from, StyleServices().GetSystemColor(canvas.Font().Color()));
      const int h = std::max(1, rect.Height());
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      // Paints one-pixel strips. At a height of 5 the steps run from 0 to 4 of 4, so the last
      // strip has exactly the end colour.
      for (int y = 0; y < rect.Height(); ++y) {
        canvas.Brush().SetColor(MixColors(from, to, y, h - 1));
        canvas.FillRect({rect.Left, rect.Top + y, rect.Right, rect.Top + y + 1});
      }
      break;
    }
    default:
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(background);
      canvas.FillRect(rect);
      break;
  }
  TRect r = rect;
  int inset = 2;
  // The frame takes one pixel on each side and the inset drops to match, so text starts 2 pixels
  // in with or without it. In a flat grid it starts 1 pixel in either way.
  if (frame3D) {
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    inset = 1;
  }
  if (Flat()) inset = std::max(0, inset - 1);
  TRect textRect{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
  TTextFormat fmt;
  switch (column.Layout()) {
    case TTextLayoutOx::tlCenter: fmt.Include(TTextFormatFlag::tfVerticalCenter); break;
    case TTextLayoutOx::tlBottom: fmt.Include(TTextFormatFlag::tfBottom); break;
    default: fmt.Include(TTextFormatFlag::tfTop); break;
  }
  if (alignment == TAlignment::taRightJustify)
    fmt.Include(TTextFormatFlag::tfRight);
  else if (alignment == TAlignment::taCenter)
    fmt.Include(TTextFormatFlag::tfCenter);
  if (footer->WordWrap())
    fmt.Include(TTextFormatFlag::tfWordBreak);
  else
    fmt.Include(TTextFormatFlag::tfSingleLine);
  if (footer->EndEllipsis()) fmt.Include(TTextFormatFlag::tfEndEllipsis);
  // A clear brush lets the text go over the gradient or themed face without filling its own
  // background. It is set back to solid afterwards for whatever is drawn next.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // A footer colour chosen for one style (the grid's line colour, say) stays readable in all.
  canvas.Font().SetColor(ReadableColor(canvas.Font().Color(), readAgainst));
  canvas.TextRect(textRect, text, fmt);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // Drawn last and over the full rectangle, on the edge that the text rectangle left free.
  if (frame3D) Draw3DFrame(canvas, rect);
}

void TCustomDBGridOx::DefaultDrawFooterCell(TCanvas& canvas, const TRect& rect, int dataCol, int row,
                                            TColumnOx& column, TGridDrawStateOx state) {
  TFont font;
  TColor background = clWindow;
  TAlignment alignment = TAlignment::taLeftJustify;
  String text;
  FooterCellLook(row, column, font, background, alignment, text);
  if (OnGetFooterParams) OnGetFooterParams(this, dataCol, row, column, font, background, alignment, state, text);
  DrawFooterLook(canvas, rect, column, row, background, alignment, text);
}

void TCustomDBGridOx::PaintFooterCell(TCanvas& canvas, int dataCol, int row, TColumnOx& column, const TRect& rect,
                                      TGridDrawStateOx state) {
  TFont font;
  TColor background = clWindow;
  TAlignment alignment = TAlignment::taLeftJustify;
  String text;
  FooterCellLook(row, column, font, background, alignment, text);
  if (OnGetFooterParams) OnGetFooterParams(this, dataCol, row, column, font, background, alignment, state, text);
  if (DefaultDrawing()) {
    canvas.Font().Assign(font);
    DrawFooterLook(canvas, rect, column, row, background, alignment, text);
  }
  // Runs after the default drawing, so a handler paints over it. With default drawing off, the
  // handler is what paints the cell.
  if (OnDrawFooterCell) OnDrawFooterCell(this, dataCol, row, column, rect, state);
}

}  // namespace ox
