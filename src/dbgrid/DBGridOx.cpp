// TCustomDBGridOx: construction, properties, the mapping of columns and records onto the axes,
// and the reactions to the data link. See DBGridOx.h.
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxInt.h"

#include <algorithm>

#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DBGridOxDropDownInt.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridOxPictureCache.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

using G = TGridOptionOx;
using O = TDBGridOption;
using OX = TDBGridOxOption;

namespace {
// Selects a font on a shared measuring canvas for the scope and puts the previous one back.
class TMeasureFontScope {
 public:
  TMeasureFontScope(TCanvas& canvas, const TFontData& font) : canvas_(canvas), saved_(canvas.Font().Data()) {
    canvas_.Font().SetData(font);
  }
  ~TMeasureFontScope() { canvas_.Font().SetData(saved_); }
  TMeasureFontScope(const TMeasureFontScope&) = delete;
  TMeasureFontScope& operator=(const TMeasureFontScope&) = delete;

 private:
  TCanvas& canvas_;
  TFontData saved_;
};

using dbgrid_detail::TLevel;
}  // namespace

// ---- TCustomDBAxisGridOx ----------------------------------------------------------------------

TCustomDBAxisGridOx::TCustomDBAxisGridOx(TComponent* owner)
    : TCustomGridOx(owner), dataLink_(std::make_unique<TGridDataLinkOx>(this)) {}

TCustomDBAxisGridOx::~TCustomDBAxisGridOx() {
  // The link must not call back into a grid that is half gone.
  dataLink_->SetDataSource(nullptr);
}

TDataSource* TCustomDBAxisGridOx::DataSource() const { return dataLink_->DataSource(); }

void TCustomDBAxisGridOx::SetDataSource(TDataSource* source) {
  if (source == dataLink_->DataSource()) return;
  if (TDataSource* old = dataLink_->DataSource()) old->RemoveFreeNotification(this);
  dataLink_->SetDataSource(source);
  if (source) source->FreeNotification(this);
}

TDataSet* TCustomDBAxisGridOx::DataSet() const { return dataLink_->DataSet(); }

void TCustomDBAxisGridOx::Notification(TComponent* component, TOperation operation) {
  TCustomGridOx::Notification(component, operation);
  if (operation == TOperation::opRemove && component == dataLink_->DataSource()) dataLink_->SetDataSource(nullptr);
}

// ---- TCustomDBGridOx: construction ------------------------------------------------------------

TCustomDBGridOx::TCustomDBGridOx(TComponent* owner) : TCustomDBAxisGridOx(owner) {
  TLevel building(inLayout_);
  multiTitle_ = std::make_unique<TDBGridMultiTitleTreeListOx>();
  pictureCache_ = std::make_unique<TDBGridPictureCacheOx>();
  cellButtons_ = std::make_unique<CellButtonsState>();
  dropDown_ = std::make_unique<DropDownState>(*this);
  columnDefValues_ = std::make_unique<TColumnDefValuesOx>();
  columns_ = std::make_unique<TDBGridColumnsOx>(this);
  stFilter_ = std::make_unique<TSTDBGridOxFilter>(*this);
  filterEditor_ = std::make_unique<TInplaceFilterEditOx>(*this);
  dbOptions_ = DefaultDBGridOptions();
  oxOptions_ = DefaultDBGridOxOptions();
  titleFont_.Assign(Font());
  footerFont_.Assign(Font());
  emptyDataInfo_.ParentFontChanged(Font());
  titleFont_.OnChange = [this](TObject*) {
    if (!syncingFonts_) titleFontAssigned_ = true;
    LayoutChanged();
  };
  footerFont_.OnChange = [this](TObject*) {
    if (!syncingFonts_) footerFontAssigned_ = true;
    // The footer rows' heights follow the footer font.
    LayoutChanged();
  };
  auto repaint = [this](TPersistent*) { InvalidateGrid(); };
  auto relayout = [this](TPersistent*) { LayoutChanged(); };
  indicatorParams_.OnChange = repaint;
  footerParams_.OnChange = relayout;
  indicatorTitle_.OnChange = repaint;
  emptyDataInfo_.OnChange = repaint;
  gridLineParams_.OnChange = repaint;
  selectionDrawParams_.OnChange = repaint;
  treeViewParams_ = std::make_unique<TGridTreeViewParamsOx>(this);
  treeViewParams_->OnChange = repaint;
  columnDefValues_->OnChange = relayout;
  ReplaceScrollBars(std::make_unique<THorzDBGridOxScrollBar>(*this), std::make_unique<TVertDBGridOxScrollBar>(*this));
  SetDefaultColWidth(64);
  SyncOptionsToBase();
  selection_ = std::make_unique<TDBGridOxSelection>(*this);
  searchTimer_ = new TTimer(this);
  searchTimer_->SetEnabled(false);
  searchTimer_->SetInterval(kIncSearchTimeout);
  searchTimer_->SetOnTimer([this](TObject*) { SearchTimerTick(); });
  hintTimer_ = new TTimer(this);
  hintTimer_->SetEnabled(false);
  hintTimer_->SetOnTimer([this](TObject*) { CellHintTick(); });
  autoScrollTimer_ = new TTimer(this);
  autoScrollTimer_->SetEnabled(false);
  autoScrollTimer_->SetInterval(kAutoScrollInterval);
  autoScrollTimer_->SetOnTimer([this](TObject*) { AutoScrollTick(); });
  CreateSumList();
  dataGrouping_ = std::make_unique<TDBGridOxDataGroupsOx>(*this);
}

TCustomDBGridOx::~TCustomDBGridOx() {
  // Leave the data source before the columns go: the link's last notification would lay them out.
  ++inLayout_;
  // The search filter leaves the dataset while the grid can still reach it.
  extraPanel_.reset();
  searchPanel_.reset();
  // The dataset gets its handlers back from the summaries first.
  sumList_->SetActive(false);
  dataGrouping_.reset();
  DataLink().SetDataSource(nullptr);
}

// ---- properties ------------------------------------------------------------------------------

void TCustomDBGridOx::SyncOptionsToBase() {
  TGridOptionsOx g{G::goContraVertBoundaryLineOx, G::goContraHorzBoundaryLineOx, G::goThumbTrackingOx};
  if (dbOptions_.Contains(O::dgColLines)) g += TGridOptionsOx{G::goFixedVertLineOx, G::goVertLineOx};
  if (dbOptions_.Contains(O::dgRowLines)) g += TGridOptionsOx{G::goFixedHorzLineOx, G::goHorzLineOx};
  if (dbOptions_.Contains(O::dgColumnResize) || oxOptions_.Contains(OX::dghColumnResize)) g += G::goColSizingOx;
  if (oxOptions_.Contains(OX::dghColumnMove)) g += G::goColMovingOx;
  if (dbOptions_.Contains(O::dgEditing)) g += G::goEditingOx;
  if (dbOptions_.Contains(O::dgTabs)) g += G::goTabsOx;
  if (dbOptions_.Contains(O::dgRowSelect)) g += G::goRowSelectOx;
  if (dbOptions_.Contains(O::dgAlwaysShowEditor)) g += G::goAlwaysShowEditorOx;
  if (oxOptions_.Contains(OX::dghExtendVertLines)) g += G::goExtendVertLinesOx;
  if (rowSizingAllowed_) g += G::goRowSizingOx;
  TCustomGridOx::SetOptions(g);
}

void TCustomDBGridOx::SetRowSizingAllowed(bool value) {
  if (value == rowSizingAllowed_) return;
  rowSizingAllowed_ = value;
  SyncOptionsToBase();
}

void TCustomDBGridOx::RowHeightsChanged() {
  TCustomDBAxisGridOx::RowHeightsChanged();
  // A row sized by the user: every data row takes its height.
  if (sizingRow_ < 0 || inLayout_ > 0) return;
  const std::int32_t row = sizingRow_;
  sizingRow_ = -1;
  if (row < VertAxis().CelCount()) SetRowHeight(RowHeights(row));
}

void TCustomDBGridOx::SetOptions(TDBGridOptions value) {
  if (value == dbOptions_) return;
  dbOptions_ = value;
  SyncOptionsToBase();
  LayoutChanged();
}

void TCustomDBGridOx::SetOptionsOx(TDBGridOxOptions value) {
  if (value == oxOptions_) return;
  oxOptions_ = value;
  SyncOptionsToBase();
  LayoutChanged();
}

void TCustomDBGridOx::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetRowHeight(int value) {
  value = std::max(0, value);
  if (value == rowHeight_) return;
  rowHeight_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetRowLines(int value) {
  value = std::clamp(value, 0, 1000);
  if (value == rowLines_) return;
  rowLines_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetEvenRowColor(TColor value) {
  if (value == evenRowColor_) return;
  evenRowColor_ = value;
  InvalidateGrid();
}

void TCustomDBGridOx::SetOddRowColor(TColor value) {
  if (value == oddRowColor_) return;
  oddRowColor_ = value;
  InvalidateGrid();
}

void TCustomDBGridOx::SetFooterParentFont(bool value) {
  if (value == FooterParentFont()) return;
  footerFontAssigned_ = !value;
  if (value) FontChanged();
}

void TCustomDBGridOx::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  InvalidateGrid();
}

void TCustomDBGridOx::SetDrawGraphicData(bool value) {
  if (value == drawGraphicData_) return;
  drawGraphicData_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetUseMultiTitle(bool value) {
  if (value == useMultiTitle_) return;
  useMultiTitle_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetDrawMemoText(bool value) {
  if (value == drawMemoText_) return;
  drawMemoText_ = value;
  InvalidateGrid();
}

void TCustomDBGridOx::SetFrozenCols(int value) {
  value = std::max(0, value);
  if (value == frozenCols_) return;
  frozenCols_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetContraColCount(int value) {
  value = std::max(0, value);
  if (value == contraCols_) return;
  contraCols_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetAutoFitColWidths(bool value) {
  if (value == autoFitColWidths_) return;
  autoFitColWidths_ = value;
  if (value) columns_->ResetAutoFitInitWidths();
  LayoutChanged();
}

void TCustomDBGridOx::SetMinAutoFitWidth(int value) {
  value = std::max(0, value);
  if (value == minAutoFitWidth_) return;
  minAutoFitWidth_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetTryUseMemTableInt(bool value) {
  if (value == tryUseMemTableInt_) return;
  tryUseMemTableInt_ = value;
  LayoutChanged();
}

void TCustomDBGridOx::SetIndicatorOptions(TDBGridOxIndicatorOptions value) {
  if (value == indicatorOptions_) return;
  indicatorOptions_ = value;
  LayoutChanged();
}

const TFont& TCustomDBGridOx::GridFont() const { return const_cast<TCustomDBGridOx*>(this)->Font(); }

void TCustomDBGridOx::FontChanged() {
  syncingFonts_ = true;
  try {
    if (!titleFontAssigned_) titleFont_.Assign(Font());
    if (!footerFontAssigned_) footerFont_.Assign(Font());
  } catch (...) {
    syncingFonts_ = false;
    throw;
  }
  syncingFonts_ = false;
  emptyDataInfo_.ParentFontChanged(Font());
  LayoutChanged();
}

void TCustomDBGridOx::ColumnChanged(TAxisBarOx*) {
  footerSumsStale_ = true;
  InvalidateGrid();
}

TCanvas* TCustomDBGridOx::MeasureCanvas() { return PlatformInstalled() ? &Platform().MeasureCanvas() : nullptr; }

String TCustomDBGridOx::MeasuredCellText(TColumnOx& column) {
  TColCellParamsOx params;
  FillDataCellParams(column, -1, {}, params);
  return params.Text();
}

// ---- layout ----------------------------------------------------------------------------------

void TCustomDBGridOx::BeginLayout() {
  ++layoutLock_;
  columns_->BeginLayout();
}

void TCustomDBGridOx::EndLayout() {
  if (layoutLock_ == 0) return;
  --layoutLock_;
  columns_->EndLayout();
  if (layoutLock_ == 0 && layoutPending_) LayoutChanged();
}

void TCustomDBGridOx::LayoutChanged() {
  if (layoutLock_ > 0 || ComponentState().Contains(TComponentStateItem::csLoading) ||
      ComponentState().Contains(TComponentStateItem::csDestroying)) {
    layoutPending_ = true;
    return;
  }
  if (inLayout_ > 0) return;
  InternalLayout();
}

void TCustomDBGridOx::UpdateViewReader() {
  IMemTableOx* reader = nullptr;
  if (DataLink().Active() && tryUseMemTableInt_ && DBGridOxCenter().TryUseViewScroll())
    reader = DBGridViewReaderOf(DataSet());
  viewReader_ = reader;
}

int TCustomDBGridOx::RecordCountForIndicator() const {
  TDataSet* ds = DataSet();
  if (!DataLink().Active() || !ds) return 0;
  return std::max(0, SequencedRecordCount());
}

bool TCustomDBGridOx::RecNoKnown() const {
  TDataSet* ds = DataSet();
  return DataLink().Active() && ds && RecordsSequenced();
}

// The producer answers for its own dataset only: a grid whose summaries follow another one (or
// none yet) reads its dataset directly.
bool TCustomDBGridOx::RecordsSequenced() const {
  TDataSet* ds = DataSet();
  if (!ds) return false;
  return sumList_->DataSet() == ds ? sumList_->IsSequenced() : ds->IsSequenced();
}

int TCustomDBGridOx::SequencedRecNo() const {
  TDataSet* ds = DataSet();
  if (!ds) return 0;
  return sumList_->DataSet() == ds ? sumList_->RecNo() : ds->RecNo();
}

int TCustomDBGridOx::SequencedRecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds) return 0;
  return sumList_->DataSet() == ds ? sumList_->RecordCount() : ds->RecordCount();
}

void TCustomDBGridOx::SetSequencedRecNo(int value) {
  TDataSet* ds = DataSet();
  if (!ds) return;
  if (sumList_->DataSet() == ds)
    sumList_->SetRecNo(value);
  else
    ds->SetRecNo(value);
}

void TCustomDBGridOx::ComputeMetrics() {
  TCanvas* c = MeasureCanvas();
  int h = 13, l = 13, titleH = 13, zero = 6, check = 13;
  if (c) {
    {
      TMeasureFontScope f(*c, Font().Data());
      h = c->TextHeight("Wg");
      TTextMetric m = c->TextMetrics();
      l = m.Height + m.ExternalLeading;
    }
    {
      TMeasureFontScope f(*c, titleFont_.Data());
      titleH = c->TextHeight("Wg");
    }
    // Record numbers are drawn in the grid's own font: a point smaller read as a different,
    // cramped font next to the cells.
    TMeasureFontScope f(*c, Font().Data());
    zero = c->TextWidth("0");
    check = c->ThemeElementSize(TThemedElement::teCheckBox).cx;
  }
  stdTextHeight_ = h;
  lineHeight_ = std::max(h, l);
  TDBGridRowHeightInputOx in;
  in.Flat = flat_;
  in.RowLines = dbOptions_.Contains(O::dgRowLines);
  in.GridLineWidth = GridLineWidth();
  in.RowHeight = rowHeight_;
  in.RowLines_ = rowLines_;
  in.FitToText = oxOptions_.Contains(OX::dghFitRowHeightToText);
  in.TextHeight = h;
  in.LineHeight = l;
  stdRowHeight_ = CalcStdDataRowHeightOx(in);
  titleRowHeight_ = titleH + DataRowMarginOx(flat_, dbOptions_.Contains(O::dgRowLines), GridLineWidth());
  // Vertical captions stand in the title row: it grows to the longest of them.
  if (c) titleRowHeight_ = std::max(titleRowHeight_, VerticalTitlesHeight(*c));

  TDBGridIndicatorInputOx ind;
  ind.Indicator = dbOptions_.Contains(O::dgIndicator);
  ind.ShowRecNo = oxOptions_.Contains(OX::dghShowRecNo) ||
                  indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRecNoOx);
  ind.RowCheckboxes = indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx);
  ind.RecordCount = RecordCountForIndicator();
  ind.ZeroWidth = zero;
  ind.CheckboxSize = check;
  indicatorOffset_ = IndicatorShownOx(ind) ? 1 : 0;
  indicatorWidth_ = CalcIndicatorWidthOx(ind);
  UpdateFooterRowHeights();
}

void TCustomDBGridOx::UpdateFooterRowHeights() {
  footerRowHeights_.assign(static_cast<std::size_t>(footerRowCount_), stdRowHeight_);
  TDBGridFooterRowHeightInputOx in;
  in.RowHeight = footerParams_.RowHeight();
  in.RowLines = footerParams_.RowLines();
  in.SameFontSize = footerFont_.Size() == Font().Size();
  in.Flat = Flat();
  in.StdDataRowHeight = stdRowHeight_;
  in.TextHeight = stdTextHeight_;
  in.LineHeight = lineHeight_;
  if (TCanvas* c = MeasureCanvas()) {
    TMeasureFontScope f(*c, footerFont_.Data());
    in.TextHeight = c->TextHeight("Wg");
    TTextMetric m = c->TextMetrics();
    in.LineHeight = m.Height + m.ExternalLeading;
  }
  std::fill(footerRowHeights_.begin(), footerRowHeights_.end(), CalcFooterRowHeightOx(in));
}

bool TCustomDBGridOx::CheckIndicatorWidth() {
  int before = indicatorWidth_;
  ComputeMetrics();
  return indicatorWidth_ != before;
}

void TCustomDBGridOx::LayoutColumns() {
  const int n = columns_->Count();
  const int line = dbOptions_.Contains(O::dgColLines) ? GridLineWidth() : 0;
  const bool noFrozen = !DataLink().Active() && columns_->State() == TDBGridBarsState::csDefault;
  TGridAxisCountsOx counts =
      CalcColumnAxisCountsOx(n, indicatorOffset_, noFrozen ? 0 : frozenCols_, noFrozen ? 0 : contraCols_);
  HorzAxis().SetCelCounts(counts);
  if (autoFitColWidths_ && !ComponentState().Contains(TComponentStateItem::csDesigning)) {
    TAutoFitParamsOx p;
    p.ClientWidth = GridClientWidth();
    p.MinAutoFitWidth = minAutoFitWidth_;
    p.IndicatorWidth = indicatorOffset_ ? indicatorWidth_ : 0;
    p.ColLines = line > 0;
    columns_->AutoFitColWidths(p);
  }
  if (indicatorOffset_) SetColWidths(0, indicatorWidth_ + line);
  if (n == 0) {
    // The stand-in rolling column of an empty model shows nothing.
    SetColWidths(indicatorOffset_, 0);
    return;
  }
  for (int i = 0; i < n; ++i) {
    TColumnOx* c = columns_->Items(i);
    SetColWidths(i + indicatorOffset_, c->Visible() ? std::max(0, c->Width()) + line : 0);
  }
}

// ---- per-row heights of view mode ----
//
// A row's own height (OnGetRowHeight, fitting to wrapped text) is asked for when the row comes
// into view, and for the last page, whose heights decide where the view ends; every other row
// has the standard height until it is shown. A layout forgets the measures (column widths may
// have changed) and measures only what shows, so its cost does not grow with the row count.

bool TCustomDBGridOx::PerRowHeightsWanted() const {
  return viewReader_ && !Grouped() && (OnGetRowHeight || oxOptions_.Contains(OX::dghAutoFitRowHeight));
}

void TCustomDBGridOx::ForgetRowMeasures() {
  measuredRows_.clear();
  if (perRowHeights_ && viewReader_)
    measuredRows_.assign((static_cast<std::size_t>(VertAxis().RolCelCount()) + 63) / 64, 0);
}

int TCustomDBGridOx::MeasureViewRow(int dataRow) {
  TCanvas* c = MeasureCanvas();
  int h = stdRowHeight_;
  TInstantReadScopeOx scope(*viewReader_, dataRow);
  if (oxOptions_.Contains(OX::dghAutoFitRowHeight) && c) {
    for (TColumnOx* col : VisibleColumns())
      if (col->WordWrap()) h = std::max(h, col->CalcRowHeight());
  }
  if (OnGetRowHeight) OnGetRowHeight(this, h);
  ++rowMeasures_;
  return std::clamp(h, 0, 1 << 20);
}

bool TCustomDBGridOx::EnsureRowsMeasured(int first, int last) {
  if (!perRowHeights_ || !viewReader_) return false;
  TGridAxisDataOx& v = VertAxis();
  const int count = std::min(v.RolCelCount(), viewReader_->InstantReadRowCount());
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (measuredRows_.size() * 64 < static_cast<std::size_t>(count)) ForgetRowMeasures();
  bool changed = false;
  for (int r = first; r <= last; ++r) {
    std::uint64_t& word = measuredRows_[static_cast<std::size_t>(r) / 64];
    const std::uint64_t bit = std::uint64_t(1) << (r % 64);
    if (word & bit) continue;
    const int h = MeasureViewRow(r);
    word |= bit;
    if (h != v.GetRolCelLens(r)) {
      v.SetRolCelLens(r, h);
      rowsVaried_ = true;
      changed = true;
    }
  }
  return changed;
}

void TCustomDBGridOx::MeasureLastPage() {
  if (!perRowHeights_ || !viewReader_) return;
  TGridAxisDataOx& v = VertAxis();
  const int count = std::min(v.RolCelCount(), viewReader_->InstantReadRowCount());
  std::int64_t filled = 0;
  const std::int64_t span = std::max(1, v.RolClientLen());
  for (int r = count - 1; r >= 0 && filled < span; --r) {
    EnsureRowsMeasured(r, r);
    filled += v.GetRolCelLens(r);
  }
}

bool TCustomDBGridOx::MeasureVisibleRows() {
  if (!perRowHeights_ || !viewReader_ || measuring_ > 0) return false;
  TLevel level(measuring_);
  TGridAxisDataOx& v = VertAxis();
  bool any = false;
  // Rows measured taller or shorter change which rows show; the view keeps its first row, so
  // a few rounds settle (each only measures rows that came in).
  for (int round = 0; round < 8; ++round) {
    BeginUpdateBoundaries();
    bool changed = false;
    try {
      changed = EnsureRowsMeasured(v.RolStartVisCel(), v.RolLastVisCel());
    } catch (...) {
      EndUpdateBoundaries();
      throw;
    }
    EndUpdateBoundaries();
    if (!changed) break;
    any = true;
  }
  if (any) InvalidateGrid();
  return any;
}

void TCustomDBGridOx::LayoutRows() {
  topDataOffset_ = dbOptions_.Contains(O::dgTitles) ? 1 : 0;
  if (stFilter_->Visible()) ++topDataOffset_;
  const int H = stdRowHeight_;
  SetDefaultRowHeight(H);
  TGridAxisDataOx& v = VertAxis();
  auto setRows = [&](int rows) {
    rows = std::max(1, rows);
    TGridAxisCountsOx c = CalcDataRowAxisCountsOx(topDataOffset_, false, FullFooterRowCount(), rows);
    // Heights measured before stay as estimates until their rows show again (they are measured
    // anew then): putting every row back to one length would cost a pass over all rows the
    // next time one differs.
    const bool keepMeasured = rowsVaried_ && perRowHeights_ && PerRowHeightsWanted() && assignedRowLen_ == H;
    if (keepMeasured || (assignedRowLen_ == H && assignedRows_ == v.RolCelCount() && !rowsVaried_)) {
      // The axis grows or shrinks at its end with cells of the default height.
      v.SetCelCounts(c);
    } else {
      // Back to one length without a per-row array: one cell of H, grown with cells of the
      // default height. The first row in view stays in view.
      const std::int32_t topCel = v.RolStartVisCel();
      const std::int32_t topOfs = v.RolStartVisCelOfst();
      v.SetCelCounts({c.Fixed, 1, c.Contra, c.Frozen});
      const std::int32_t one[] = {H};
      v.AssignRolCelLens(one);
      v.SetCelCounts(c);
      if (topCel > 0 && topCel < v.RolCelCount())
        v.SetRolStartVisPos(v.GetRolLocCelPosArr(topCel) + std::min(topOfs, H));
    }
    assignedRows_ = rows;
    assignedRowLen_ = H;
    rowsVaried_ = keepMeasured;
  };
  if (viewReader_) {
    DataLink().SetBufferCount(1);
    setRows(Grouped() ? dataGrouping_->RowCount() : viewReader_->InstantReadRowCount());
  } else {
    int recs = DataLink().Active() ? DataLink().RecordCount() : 0;
    setRows(recs);
  }
  for (int i = 0; i < topDataOffset_; ++i)
    v.SetFixedCelLens(i, i == FilterRowIndex() ? stFilter_->RowFullRowHeight() : TitleRowHeight());
  const int grand = FullFooterRowCount() - footerRowCount_;
  for (int i = 0; i < v.ContraCelCount(); ++i) v.SetContraCelLens(i, i < grand ? H : FooterRowHeight(i - grand));
  perRowHeights_ = PerRowHeightsWanted();
  ForgetRowMeasures();
}

void TCustomDBGridOx::InternalLayout() {
  if (inLayout_ > 0) return;
  TLevel level(inLayout_);
  layoutPending_ = false;
  UpdateViewReader();
  dataGrouping_->Follow();
  dataGrouping_->ApplyPanelIndent();
  if (footerSumsStale_) UpdateFooterSumsQuietly();
  ComputeMetrics();
  BeginUpdateBoundaries();
  try {
    LayoutColumns();
    BuildMultiTitle();
    LayoutRows();
  } catch (...) {
    EndUpdateBoundaries();
    throw;
  }
  EndUpdateBoundaries();
  if (!viewReader_ && DataLink().Active()) {
    // The buffer holds the records that fit, which is known only once the bars are placed.
    int want = CalcRecordBufferSizeOx(VertAxis(), stdRowHeight_);
    if (want != DataLink().BufferCount()) {
      DataLink().SetBufferCount(want);
      BeginUpdateBoundaries();
      try {
        LayoutRows();
      } catch (...) {
        EndUpdateBoundaries();
        throw;
      }
      EndUpdateBoundaries();
    }
  }
  if (autoFitColWidths_) {
    // The vertical bar may have come or gone with the rows: fit to the width that is left.
    BeginUpdateBoundaries();
    try {
      LayoutColumns();
      BuildMultiTitle();
    } catch (...) {
      EndUpdateBoundaries();
      throw;
    }
    EndUpdateBoundaries();
  }
  if (perRowHeights_) {
    BeginUpdateBoundaries();
    try {
      MeasureLastPage();
    } catch (...) {
      EndUpdateBoundaries();
      throw;
    }
    EndUpdateBoundaries();
  }
  // A view scrolled away from the cursor stays where it is while the cursor stays on the current
  // row: a dataset change that kept the cursor (controls disabled and enabled around a walk over
  // the records) does not pull the view back.
  SyncCurrentRow(!viewReader_ || DataSet() != layoutDataSet_ || CursorLeftCurrentRow());
  layoutDataSet_ = DataSet();
  MeasureVisibleRows();
  RefreshScrollBars();
  InvalidateGrid();
  markedRows_[0] = CurCell().Y;
  markedRows_[1] = DataLink().Active() ? topDataOffset_ + CurrentDataRow() : -1;
  NotifyAccessible(*this, TAccEvent::aeStructureChanged);
}

bool TCustomDBGridOx::MultiTitleShowing() const { return useMultiTitle_ && dbOptions_.Contains(O::dgTitles); }

int TCustomDBGridOx::DataRowMargin() const {
  return DataRowMarginOx(flat_, dbOptions_.Contains(O::dgRowLines), GridLineWidth());
}

int TCustomDBGridOx::TitleRowHeight() const {
  return titleRowHeight_ + titleLevels_ * TMultiTitleParamsOx{}.SuperTitleHeight;
}

void TCustomDBGridOx::BuildMultiTitle() {
  titleLevels_ = 0;
  if (!MultiTitleShowing() || columns_->Count() == 0) {
    multiTitle_->Clear();
    return;
  }
  TMultiTitleParamsOx p;
  p.ColLines = dbOptions_.Contains(O::dgColLines);
  p.VertTitleLines = p.ColLines;
  p.SortMarkerWidth = SortMarkerWidth();
  p.FilterButtonWidth = TitleFilterButtonWidth();
  p.TitleHeight = titleRowHeight_;
  multiTitle_->Build(*columns_, p);
  titleLevels_ = multiTitle_->MaxDepth();
  if (titleLevels_ > 0) {
    // Every level of titles above the leaves takes its own band; the leaves keep a line.
    p.TitleHeight = TitleRowHeight();
    multiTitle_->Build(*columns_, p);
  }
}

void TCustomDBGridOx::Resize() {
  TCustomDBAxisGridOx::Resize();
  if (searchPanel_) searchPanel_->GridResized();
  LayoutChanged();
}

void TCustomDBGridOx::ColWidthsChanged() {
  TCustomDBAxisGridOx::ColWidthsChanged();
  if (inLayout_ > 0) return;
  // A column edge dragged by the user: the column takes the new width.
  const int line = dbOptions_.Contains(O::dgColLines) ? GridLineWidth() : 0;
  TLevel level(inLayout_);
  columns_->BeginLayout();
  try {
    for (int i = 0; i < columns_->Count(); ++i) {
      TColumnOx* c = columns_->Items(i);
      std::int32_t col = i + indicatorOffset_;
      if (!c->Visible() || col >= HorzAxis().FullCelCount()) continue;
      int w = std::max(0, ColWidths(col) - line);
      if (w != c->Width()) c->SetWidth(w);
    }
  } catch (...) {
    columns_->EndLayout();
    throw;
  }
  columns_->EndLayout();
}

// ---- rows and records --------------------------------------------------------------------------

TColumnOx* TCustomDBGridOx::ColumnOfCol(std::int32_t col) const {
  int i = col - indicatorOffset_;
  if (i < 0 || i >= columns_->Count()) return nullptr;
  return columns_->Items(i);
}

std::int32_t TCustomDBGridOx::ColOfColumn(const TColumnOx* column) const {
  if (!column) return -1;
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i) == column) return i + indicatorOffset_;
  return -1;
}

int TCustomDBGridOx::DataRowOfRow(std::int32_t row) const {
  if (row < topDataOffset_ || row >= RowCount()) return -1;
  return row - topDataOffset_;
}

std::int32_t TCustomDBGridOx::CurrentDataRow() const {
  if (!DataLink().Active()) return 0;
  if (Grouped()) return dataGrouping_->CurrentDataRow();
  if (viewReader_) return std::max(0, viewReader_->InstantReadCurRow());
  return std::max(0, DataLink().ActiveRecord());
}

bool TCustomDBGridOx::CursorLeftCurrentRow() const {
  return !DataLink().Active() || topDataOffset_ + CurrentDataRow() != CurCell().Y;
}

void TCustomDBGridOx::SyncCurrentRow(bool scrollIntoView) {
  std::int32_t row = topDataOffset_ + CurrentDataRow();
  TLevel level(syncingCur_);
  // Scroll first, then move the current cell: the pixels are moved while nothing in them waits
  // for a repaint, and the cell's invalidations land where the rows are after the scroll. (In
  // record-buffer mode the axis does not scroll.)
  if (scrollIntoView && viewReader_) {
    if (perRowHeights_) {
      BeginUpdateBoundaries();
      try {
        EnsureRowsMeasured(row - topDataOffset_, row - topDataOffset_);
      } catch (...) {
        EndUpdateBoundaries();
        throw;
      }
      EndUpdateBoundaries();
    }
    ScrollCellIntoView(CurCell().X, row);
    // Rows measured on the way in may push the row out again: bring it back (a round or two).
    for (int i = 0; i < 3 && MeasureVisibleRows(); ++i) ScrollCellIntoView(CurCell().X, row);
  }
  SetCurCell(CurCell().X, row);
}

void TCustomDBGridOx::CurCellChanged() {
  TCustomDBAxisGridOx::CurCellChanged();
  // The base grid repaints the selection only: the indicator's marker and a highlighted row
  // leave the old row too.
  RemarkCurrentRows();
  NotifyAccessible(*this, TAccEvent::aeCurrentChanged);
  if (searchPanel_) searchPanel_->GridCellMoved();
  if (syncingCur_ > 0 || !DataLink().Active()) return;
  int want = CurCell().Y - topDataOffset_;
  int have = CurrentDataRow();
  if (Grouped()) {
    // Also when the row already shows the cursor: a group row over a folded record is one.
    if (want >= 0) dataGrouping_->SetCurrentDataRow(want);
    return;
  }
  if (want == have || want < 0) return;
  TDataSet* ds = DataSet();
  if (viewReader_ && ds->IsSequenced() && ds->State() == TDataSetState::dsBrowse) {
    ds->SetRecNo(want + 1);
  } else {
    MoveCursorBy(want - have);
  }
}

int TCustomDBGridOx::DataRowToRecNo(int dataRow) {
  if (!DataLink().Active()) return 0;
  if (viewReader_) return ViewRowOf(dataRow) + 1;
  if (dataRow < 0 || dataRow >= DataLink().RecordCount()) return 0;
  TActiveRecordScope scope(DataLink(), dataRow);
  return SequencedRecNo();
}

int TCustomDBGridOx::InstantReadRecordCount() {
  if (!DataLink().Active()) return 0;
  if (viewReader_) return viewReader_->InstantReadRowCount();
  return DataLink().RecordCount();
}

bool TCustomDBGridOx::Bof() const { return DataLink().Active() && DataLink().Bof(); }
bool TCustomDBGridOx::Eof() const { return DataLink().Active() && DataLink().Eof(); }

TGridRect TCustomDBGridOx::DataBox() const {
  return {indicatorOffset_, topDataOffset_, HorzAxis().FullCelCount() - 1, RowCount() - 1};
}

TRect TCustomDBGridOx::DataRect() const { return GridRectToClientRect(DataBox(), true); }

TColumnOx* TCustomDBGridOx::SelectedColumn() const { return ColumnOfCol(CurCell().X); }

TField* TCustomDBGridOx::SelectedField() const {
  TColumnOx* c = SelectedColumn();
  return c ? c->Field() : nullptr;
}

int TCustomDBGridOx::SelectedIndex() const {
  TColumnOx* c = SelectedColumn();
  return c ? c->Index() : -1;
}

void TCustomDBGridOx::SetSelectedIndex(int index) {
  if (index < 0 || index >= columns_->Count()) return;
  // The row is the cursor's: a current cell left behind by a change not yet laid out must not
  // move the cursor back to it.
  SetCurCell(index + indicatorOffset_, DataLink().Active() ? topDataOffset_ + CurrentDataRow() : CurCell().Y);
}

// ---- invalidation ----------------------------------------------------------------------------

void TCustomDBGridOx::InvalidateDataRow(int dataRow) {
  if (dataRow < 0 || topDataOffset_ + dataRow >= RowCount()) return;
  std::int32_t row = topDataOffset_ + dataRow;
  InvalidateGridRect({0, row, HorzAxis().FullCelCount() - 1, row});
}

void TCustomDBGridOx::RemarkCurrentRows() {
  const std::int32_t now[2] = {CurCell().Y, DataLink().Active() ? topDataOffset_ + CurrentDataRow() : -1};
  if (now[0] == markedRows_[0] && now[1] == markedRows_[1]) return;
  for (std::int32_t row : markedRows_) InvalidateDataRow(row - topDataOffset_);
  for (std::int32_t row : now)
    if (row != markedRows_[0] && row != markedRows_[1]) InvalidateDataRow(row - topDataOffset_);
  markedRows_[0] = now[0];
  markedRows_[1] = now[1];
}

void TCustomDBGridOx::ShiftMarkedRows(int rows) {
  for (std::int32_t& row : markedRows_) {
    if (row < 0) continue;
    row += rows;
    if (row < topDataOffset_ || row >= RowCount()) row = -1;  // moved out of the data rows
  }
}

void TCustomDBGridOx::InvalidateIndicatorOf(int dataRow) {
  if (!indicatorOffset_ || dataRow < 0 || topDataOffset_ + dataRow >= RowCount()) return;
  InvalidateCell(0, topDataOffset_ + dataRow);
}

void TCustomDBGridOx::InvalidateFooters() {
  const TGridAxisDataOx& v = VertAxis();
  if (v.ContraCelCount() == 0) return;
  InvalidateGridRect({0, v.CelCount(), HorzAxis().FullCelCount() - 1, v.FullCelCount() - 1});
}

void TCustomDBGridOx::DoEnter() {
  TCustomDBAxisGridOx::DoEnter();
  InvalidateDataRow(CurrentDataRow());
}

// ---- link reactions --------------------------------------------------------------------------

void TCustomDBGridOx::LinkActiveChanged() {
  FollowSumListDataSet();
  // Opened or closed: the next layout brings the cursor into view, whatever was scrolled before.
  layoutDataSet_ = nullptr;
  if (inLayout_ > 0) return;
  if (DataLink().Active() && columns_->State() == TDBGridBarsState::csDefault) {
    TLevel level(inLayout_);
    columns_->RebuildDefaultColumns();
  }
  if (!DataLink().Active()) {
    viewReader_ = nullptr;
    dataGrouping_->Follow();
    // Bookmarks of a closed dataset mean nothing to it when it opens again.
    selection_->Clear();
    StopInplaceSearch();
    HideEditor();
    editorMode_ = false;
  }
  AggregateChanged();
  assignedRows_ = -1;
  LayoutChanged();
}

void TCustomDBGridOx::LinkLayoutChanged() {
  if (inLayout_ > 0) return;
  if (DataLink().Active() && columns_->State() == TDBGridBarsState::csDefault) {
    TLevel level(inLayout_);
    columns_->RebuildDefaultColumns();
  }
  LayoutChanged();
}

void TCustomDBGridOx::LinkDataSetChanged() {
  FollowSumListDataSet();
  if (inLayout_ > 0) return;
  AggregateChanged();
  if (searchPanel_) searchPanel_->GridDataChanged();
  if (extraPanel_ && extraPanel_->Panel()) extraPanel_->Panel()->UpdateState();
  LayoutChanged();
  RefreshEditor();
}

void TCustomDBGridOx::LinkDataSetScrolled(int distance) {
  if (inLayout_ > 0) return;
  if (viewReader_) {
    // The marker in the indicator and the highlight leave the old row: repaint both rows whole,
    // after the scroll that brings the new one into view.
    const int oldRow = CurCell().Y - topDataOffset_;
    SyncCurrentRow(CursorLeftCurrentRow());
    InvalidateDataRow(oldRow);
    InvalidateDataRow(CurCell().Y - topDataOffset_);
    RemarkCurrentRows();
    if (indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRecNoOx) && CheckIndicatorWidth()) LayoutChanged();
    InvalidateFooters();
    RefreshEditor();
    return;
  }
  // Record-buffer mode: buffer row k keeps showing record first + k, so the rows that stay on
  // screen move by the rows the window moved; only the rows that came in, the old and the new
  // current row need painting.
  const int oldCur = CurCell().Y - topDataOffset_;
  const int recs = DataLink().RecordCount();
  if (std::max(1, recs) != DataRowCount()) {
    LayoutChanged();
    return;
  }
  if (indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRecNoOx) && CheckIndicatorWidth()) {
    LayoutChanged();
    return;
  }
  {
    TScrollParams p = ScrollBarParams(TScrollBarKind::sbVertical);
    bool need = VertScrollBar().VisibleMode() == TScrollBarVisibleModeOx::sbAlwaysShowOx ||
                (VertScrollBar().VisibleMode() == TScrollBarVisibleModeOx::sbAutoShowOx && p.Max > p.Min &&
                 p.Max - p.Min >= p.Page);
    if (need != ScrollBarShowing(TScrollBarKind::sbVertical)) {
      LayoutChanged();
      return;
    }
  }
  if (BackgroundShowing()) {
    InvalidateGrid();
  } else if (distance != 0) {
    const TGridAxisDataOx& v = VertAxis();
    TRect rows = LogicalToClient({HorzAxis().GridClientStart(), v.FixedBoundary(), HorzAxis().GridClientStop(),
                                  v.RolInClientBoundary()});
    // The distance the pixels travel is the rows' length on the axis, grid line included.
    std::int64_t dy = -static_cast<std::int64_t>(distance) * stdRowHeight_;
    if (std::abs(distance) >= recs || std::llabs(dy) >= rows.Height())
      InvalidateClientRect(rows);
    else
      ScrollClientPixels(rows, 0, static_cast<int>(dy));
    ShiftMarkedRows(-distance);
  }
  InvalidateDataRow(oldCur - distance);
  SyncCurrentRow(false);
  InvalidateDataRow(CurCell().Y - topDataOffset_);
  RemarkCurrentRows();
  RefreshScrollBars();
  InvalidateFooters();
  RefreshEditor();
}

void TCustomDBGridOx::LinkEditingChanged() {
  if (inLayout_ > 0) return;
  InvalidateIndicatorOf(CurrentDataRow());
}

void TCustomDBGridOx::LinkRecordChanged(TField*) {
  if (inLayout_ > 0) return;
  AggregateChanged();
  const int cur = CurrentDataRow();
  if (perRowHeights_ && viewReader_ && static_cast<std::size_t>(cur) / 64 < measuredRows_.size()) {
    // The record's own height may have changed with its values.
    measuredRows_[static_cast<std::size_t>(cur) / 64] &= ~(std::uint64_t(1) << (cur % 64));
    BeginUpdateBoundaries();
    bool changed = false;
    try {
      changed = EnsureRowsMeasured(cur, cur);
    } catch (...) {
      EndUpdateBoundaries();
      throw;
    }
    EndUpdateBoundaries();
    if (changed) {
      MeasureVisibleRows();
      InvalidateGrid();
    }
  }
  InvalidateDataRow(cur);
  RefreshEditor();
  // A repeated value hidden in the next row, or the line that joins it to the previous one,
  // depends on this record too.
  for (TColumnOx* c : VisibleColumns())
    if (c->HideDuplicates()) {
      InvalidateDataRow(cur - 1);
      InvalidateDataRow(cur + 1);
      break;
    }
  InvalidateFooters();
  NotifyAccessible(*this, TAccEvent::aeDataChanged);
}

void TCustomDBGridOx::GridScrollPositionChanged(std::int64_t horzPos, std::int64_t vertPos) {
  TCustomDBAxisGridOx::GridScrollPositionChanged(horzPos, vertPos);
  MeasureVisibleRows();
}

}  // namespace ox
