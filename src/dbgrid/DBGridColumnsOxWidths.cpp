// Width fitting of the column collection: auto-fit to the grid's client width, scaling, and
// optimal widths measured over the records.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/data/IMemTableOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox {

using columns_detail::ClampWidth;
using columns_detail::TCanvasFontScope;
using columns_detail::TLayoutScope;

namespace {

// A width within the column's limits (0 = no limit); MaxWidth wins over a larger MinWidth.
int WithinLimits(const TColumnOx& c, std::int64_t w) {
  // The order of the two tests decides a conflict: with MinWidth 50 and MaxWidth 40, a width of 30
  // first rises to 50 and then drops to 40.
  if (c.MinWidth() > 0 && w < c.MinWidth()) w = c.MinWidth();
  if (c.MaxWidth() > 0 && w > c.MaxWidth()) w = c.MaxWidth();
  return ClampWidth(w);
}

// Judges the width after the step, not before it. A column already outside its limits by more than
// the step is therefore refused: at width 10 with MinWidth 20, a step of +1 gives 11, which is
// still too small.
bool CanTake(const TColumnOx& c, int w, int delta) {
  int n = w + delta;
  if (n < 0) return false;
  if (c.MinWidth() > 0 && n < c.MinWidth()) return false;
  if (c.MaxWidth() > 0 && n > c.MaxWidth()) return false;
  return true;
}

// Spreads `diff` pixels one at a time over the columns, last column first, skipping columns that
// would leave their limits; what no column can take is left over.
void SpreadDifference(std::vector<TColumnOx*>& cols, std::vector<int>& widths, std::int64_t diff) {
  int step = diff > 0 ? 1 : -1;
  while (diff != 0) {
    bool moved = false;
    // Testing diff here as well lets a round stop halfway. With three free columns and a diff of
    // 5, the last two columns gain 2 pixels each and the first gains 1.
    for (std::size_t k = cols.size(); k-- > 0 && diff != 0;) {
      if (!CanTake(*cols[k], widths[k], step)) continue;
      widths[k] += step;
      diff -= step;
      moved = true;
    }
    // A whole round without a taker means diff can no longer change, so without this exit the loop
    // would never end.
    if (!moved) break;
  }
}

// Width of the widest line of `text`.
int WidestLine(TCanvas& canvas, const String& text) {
  int widest = 0;
  std::size_t start = 0;
  for (;;) {
    // Each CR or LF ends a line by itself, so a CR LF pair adds an empty piece between them, which
    // cannot lower the maximum.
    std::size_t end = text.find_first_of("\r\n", start);
    std::string_view line(text.data() + start, (end == String::npos ? text.size() : end) - start);
    widest = std::max(widest, canvas.TextWidth(line));
    if (end == String::npos) break;
    start = end + 1;
  }
  return widest;
}

// Releases what optimal width took from the dataset on every way out: the record it started on
// and its controls.
class TCursorRestore {
 public:
  explicit TCursorRestore(TDataSet& ds) : ds_(ds) {
    ds_.DisableControls();
    if (ds_.BookmarkAvailable()) bookmark_ = ds_.GetBookmark();
    // The bookmark stays empty when the dataset offers none; the destructor then leaves the cursor
    // where the walk ended.
    hasBookmark_ = !bookmark_.IsEmpty();
  }
  // An exception leaving a destructor would end the program, so a failed return to the old record
  // is swallowed. EnableControls stands after the try block so that it balances DisableControls in
  // that case too, and only once the cursor has been put back.
  ~TCursorRestore() {
    try {
      if (hasBookmark_ && ds_.BookmarkValid(bookmark_)) ds_.GotoBookmark(bookmark_);
    } catch (...) {
    }
    ds_.EnableControls();
  }
  TCursorRestore(const TCursorRestore&) = delete;
  TCursorRestore& operator=(const TCursorRestore&) = delete;

 private:
  TDataSet& ds_;
  TBookmark bookmark_;
  bool hasBookmark_ = false;
};

}  // namespace

// ---- auto-fit ----

void TDBGridColumnsOx::AutoFitColWidths(const TAutoFitParamsOx& params) {
  TColumnsOxList visible = VisibleColumns();
  if (visible.empty()) return;
  for (TColumnOx* c : visible) {
    c->notInWidthRange_ = false;
    // The starting width is taken once and kept as the column's weight. Later fits share by these
    // weights rather than by widths already fitted, so rounding does not build up from one layout
    // to the next.
    if (c->autoFitColWidth_ && c->initWidth_ < 0) c->initWidth_ = c->Width();
  }

  // MinAutoFitWidth is a floor: in a narrower client area the columns are fitted to that minimum
  // instead.
  std::int64_t usable = std::max<std::int64_t>(params.MinAutoFitWidth, params.ClientWidth);
  std::int64_t lines = 0;
  if (params.ColLines) lines = static_cast<std::int64_t>(visible.size()) + (params.IndicatorWidth > 0 ? 1 : 0);

  // Every repeated pass takes at least one column out of the fit, so one pass per visible column
  // is enough.
  const std::size_t passes = visible.size();
  for (std::size_t pass = 0; pass < passes; ++pass) {
    std::int64_t fixed = 0, base = 0;
    std::vector<TColumnOx*> fit;
    for (TColumnOx* c : visible) {
      if (!c->autoFitColWidth_ || c->notInWidthRange_) {
        // Columns clamped in an earlier pass count here with the limit they were given, which
        // shrinks or enlarges what the others share.
        fixed += c->Width();
      } else {
        fit.push_back(c);
        base += std::max(0, c->initWidth_);
      }
    }
    // Nothing left to share out, or nothing to share it by: a zero base would divide by zero.
    if (fit.empty() || base <= 0) return;
    std::int64_t available = std::max<std::int64_t>(0, usable - fixed);
    available -= params.IndicatorWidth + lines + params.FirstColExtraWidth;
    if (available < 0) available = 0;

    std::vector<int> widths(fit.size());
    bool clamped = false;
    for (std::size_t k = 0; k < fit.size(); ++k) {
      // The product is formed in 64 bits and the division rounds down. Weights 100 and 200 sharing
      // 400 pixels get 133 and 266; SpreadDifference then hands the missing pixel to the last
      // column, making it 267.
      std::int64_t w = static_cast<std::int64_t>(std::max(0, fit[k]->initWidth_)) * available / base;
      int limited = WithinLimits(*fit[k], w);
      if (limited != w) {
        fit[k]->notInWidthRange_ = true;
        clamped = true;
      }
      widths[k] = limited;
    }
    if (clamped && pass + 1 < passes) {
      // The clamped columns keep their limit; the others are fitted again into what remains.
      for (std::size_t k = 0; k < fit.size(); ++k)
        if (fit[k]->notInWidthRange_) fit[k]->SetFittedWidth(widths[k]);
      continue;
    }
    std::int64_t sum = 0;
    for (int w : widths) sum += w;
    SpreadDifference(fit, widths, available - sum);
    for (std::size_t k = 0; k < fit.size(); ++k) fit[k]->SetFittedWidth(widths[k]);
    return;
  }
}

// A negative value means "not taken yet": the next fit adopts the current widths as weights.
// SetAutoFitColWidths calls this when fitting is switched on.
void TDBGridColumnsOx::ResetAutoFitInitWidths() {
  for (int i = 0; i < Count(); ++i) Items(i)->initWidth_ = -1;
}

void TDBGridColumnsOx::ScaleWidths(int totalWidth) {
  TColumnsOxList visible = VisibleColumns();
  if (visible.empty() || totalWidth < 0) return;
  std::int64_t base = 0;
  for (TColumnOx* c : visible) base += c->Width();
  if (base <= 0) return;
  std::vector<TColumnOx*> cols(visible.begin(), visible.end());
  std::vector<int> widths(cols.size());
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < cols.size(); ++k) {
    // Rounding down can lose pixels: three columns of 100 scaled to 200 get 66 each, and the
    // remaining 2 go to the last two columns.
    widths[k] = ClampWidth(static_cast<std::int64_t>(cols[k]->Width()) * totalWidth / base);
    sum += widths[k];
  }
  SpreadDifference(cols, widths, totalWidth - sum);
  for (std::size_t k = 0; k < cols.size(); ++k) cols[k]->SetFittedWidth(widths[k]);
}

// ---- optimal width ----

int TDBGridColumnsOx::TitleOptimalWidth(const TColumnOx& column) const {
  IColumnsOwnerOx* grid = Grid();
  TCanvas* canvas = grid ? grid->MeasureCanvas() : nullptr;
  if (!canvas) return column.Width();
  String caption = column.Title().Caption();
  if (grid->GridUseMultiTitle()) {
    // In a multi-title only the part after the last bar is the column's own caption, so
    // "Address|City" is measured as "City".
    std::size_t bar = caption.rfind('|');
    if (bar != String::npos) caption = caption.substr(bar + 1);
  }
  int text;
  {
    TCanvasFontScope scope(*canvas, column.Title().Font().Data());
    if (column.Title().Orientation() == TTextOrientationOx::tohVertical)
      text = canvas->TextHeight(caption.empty() ? String("Wg") : caption);
    else
      text = WidestLine(*canvas, caption);
  }
  int marker = column.Title().SortMarker() != TSortMarkerOx::smNoneOx ? grid->SortMarkerWidth() : 0;
  // A sort marker at least 3 wide adds its width plus 3, otherwise 5 is added: a text of 40 gives
  // 53 with a marker of 10 and 45 without one, before the filter button and image.
  std::int64_t w = static_cast<std::int64_t>(text) + (marker >= 3 ? marker + 3 : 5) + grid->TitleFilterButtonWidth();
  if (column.Title().ImageIndex() >= 0)
    if (TImageList* images = grid->TitleImages()) w += images->Width();
  return ClampWidth(w);
}

void TDBGridColumnsOx::OptimizeColsWidth(const TColumnsOxList& columns, int checkRowCount, int maxWaitingTime) {
  IColumnsOwnerOx* grid = Grid();
  TCanvas* canvas = grid ? grid->MeasureCanvas() : nullptr;
  if (!canvas || columns.empty()) return;

  // Widths are gathered here, starting from the titles, and reach the columns only after all
  // reading is done.
  std::vector<int> widths(columns.size());
  for (std::size_t k = 0; k < columns.size(); ++k) widths[k] = TitleOptimalWidth(*columns[k]);

  // A column without a MaxWidth is always below it, so a single such column keeps the reading
  // going until the rows, the row count or the time run out.
  auto below = [&](std::size_t k) { return columns[k]->MaxWidth() <= 0 || widths[k] < columns[k]->MaxWidth(); };
  auto allReached = [&] {
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (below(k)) return false;
    return true;
  };
  // Measures the current record; false once every column reached its MaxWidth.
  auto measureRecord = [&] {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (!below(k)) continue;
      TColumnOx& c = *columns[k];
      std::int64_t w = 5 + (c.Alignment() != TAlignment::taLeftJustify ? 1 : 0);
      if (c.AlwaysShowEditButton()) w += c.EditButtonsWidth();
      w += grid->ColumnDataIndent(c);
      TImageList* images = c.ImageList();
      switch (c.GetColumnType()) {
        case TAxisBarOxType::ctKeyImageList:
          w += images ? images->Width() : 0;
          break;
        case TAxisBarOxType::ctCheckboxes:
          w += canvas->ThemeElementSize(TThemedElement::teCheckBox).cx;
          break;
        default: {
          if (c.ShowImageAndText() && images) w += images->Width() + 4;
          String text = grid->MeasuredCellText(c);
          TCanvasFontScope scope(*canvas, c.Font().Data());
          w += WidestLine(*canvas, text);
          break;
        }
      }
      // A record can only widen a column, never narrow it below its title or an earlier record.
      widths[k] = std::max(widths[k], ClampWidth(w));
    }
    return !allReached();
  };

  TDataSet* ds = grid->ColumnsDataSet();
  if (ds && ds->Active() && !ds->IsEmpty() && !allReached()) {
    const std::int64_t start = grid->TickCountMs();
    // Zero or less means no time limit. The time is checked after a record has been measured, so a
    // short limit still lets one record count.
    auto timeUp = [&] { return maxWaitingTime > 0 && grid->TickCountMs() - start > maxWaitingTime; };
    // A negative checkRowCount reads without a row limit, and zero measures the titles alone.
    auto countReached = [&](int read) { return checkRowCount >= 0 && read >= checkRowCount; };
    if (IMemTableOx* reader = DBGridViewReaderOf(ds)) {
      // Rows are read in place: the cursor stays, and a record being edited shows its edits.
      int rows = reader->InstantReadRowCount();
      for (int row = 0, read = 0; row < rows && !countReached(read); ++row, ++read) {
        bool any;
        {
          TInstantReadScopeOx scope(*reader, row);
          any = measureRecord();
        }
        if (!any || timeUp()) break;
      }
    } else if (ds->State() != TDataSetState::dsBrowse) {
      // Moving the cursor would post or cancel the record being edited: measure only that one.
      if (!countReached(0)) measureRecord();
    } else {
      // Lives only in this branch, so the cursor is back and the controls are enabled before the
      // new widths are set below.
      TCursorRestore restore(*ds);
      ds->First();
      for (int read = 0; !ds->Eof() && !countReached(read); ++read) {
        if (!measureRecord() || timeUp()) break;
        ds->Next();
      }
    }
  }

  TLayoutScope layout(*this);
  // MinWidth is applied only here, and a measure that overshot MaxWidth is cut back: 300 measured
  // with a MaxWidth of 200 becomes 200.
  for (std::size_t k = 0; k < columns.size(); ++k) columns[k]->SetWidth(WithinLimits(*columns[k], widths[k]));
}

void TDBGridColumnsOx::OptimizeAllColsWidth(int checkRowCount, int maxWaitingTime) {
  TColumnsOxList visible = VisibleColumns();
  OptimizeColsWidth(visible, checkRowCount, maxWaitingTime);
}

// Passes no row limit, so on a large dataset the waiting time from DBGridOxCenter is what bounds
// the walk. A column in any other kind of collection is left unchanged.
void TColumnOx::OptimizeWidth() {
  if (auto* columns = dynamic_cast<TDBGridColumnsOx*>(Collection()))
    columns->OptimizeColsWidth({this}, -1, DBGridOxCenter().ColWidthsOptimizationMaxWaitingTime());
}

}  // namespace ox
