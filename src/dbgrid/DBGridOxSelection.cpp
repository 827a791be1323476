// The selection kinds of the data grid and the aggregate of selected values. Only the grid's
// public surface is used: the dataset for bookmarks, and SelectionChanged for repaints and the
// change events.
#include "orvex/dbgrid/DBGridOxSelection.h"

#include <algorithm>
#include <cmath>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {
using ST = TDBGridOxSelectionType;

// A null or closed dataset makes every bookmark invalid, so the callers below need no checks of
// their own for those states.
bool Valid(TDataSet* ds, const TBookmark& b) { return ds && ds->Active() && !b.IsEmpty() && ds->BookmarkValid(b); }

// Bookmarks of one record may differ in their bytes (a row hint); the dataset decides.
bool SameRecord(TDataSet* ds, const TBookmark& a, const TBookmark& b) {
  // Equal bytes settle it without asking the dataset, so two empty bookmarks also count as one
  // record. Otherwise both must be valid before CompareBookmarks sees them.
  if (a == b) return true;
  return ds && Valid(ds, a) && Valid(ds, b) && ds->CompareBookmarks(a, b) == 0;
}
}  // namespace

// ---- TBookmarkListOx -----------------------------------------------------------------------

std::string TBookmarkListOx::Key(const TBookmark& b) const {
  // In an open memory table the key is the address of the record, taken as bytes, so two bookmarks
  // with different row hints give one key. Such a key holds only while the record exists, which is
  // why Delete computes it beforehand and DropStale rebuilds the set.
  if (auto* table = dynamic_cast<TCustomMemTableOx*>(grid_.DataSet()); table && table->Active()) {
    if (const TMemoryRecordOx* rec = table->BookmarkToRec(b))
      return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
  }
  // Other datasets, and bookmarks that resolve to no record, are keyed by their raw bytes.
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

bool TBookmarkListOx::Find(const TBookmark& bookmark) const { return keys_.count(Key(bookmark)) != 0; }

// Runs after items_ and keys_ have been altered. The item event fires first, while type_ still
// holds the previous kind; then the kind follows from whether rows are left, and the selection as
// a whole is notified.
void TBookmarkListOx::Changed(const TBookmark& item, TBookmarkListChangeOx action) {
  if (grid_.OnSelectedRowsItemChanged) grid_.OnSelectedRowsItemChanged(&grid_, item, action);
  TDBGridOxSelection& sel = grid_.Selection();
  sel.type_ = items_.empty() ? ST::gstNon : ST::gstRecordBookmarks;
  sel.Changed();
}

bool TBookmarkListOx::Add(const TBookmark& bookmark) {
  if (bookmark.IsEmpty()) return false;
  TDBGridOxSelection& sel = grid_.Selection();
  // Only one kind of selection exists at a time, so columns, a rectangle or "all" is dropped
  // before the first row goes in.
  if (sel.type_ != ST::gstRecordBookmarks && sel.type_ != ST::gstNon) sel.Become(ST::gstNon);
  // The key set refuses duplicates: a second bookmark of a selected record returns false here,
  // with no event and no repaint.
  if (!keys_.insert(Key(bookmark)).second) return false;
  items_.push_back(bookmark);
  Changed(bookmark, TBookmarkListChangeOx::blcAddedOx);
  return true;
}

bool TBookmarkListOx::Remove(const TBookmark& bookmark) {
  const std::string key = Key(bookmark);
  if (keys_.erase(key) == 0) return false;
  // The caller's bookmark may differ in bytes from the stored one, so the list is searched by key.
  // The event then receives the stored copy.
  auto it = std::find_if(items_.begin(), items_.end(), [&](const TBookmark& b) { return Key(b) == key; });
  TBookmark removed = it != items_.end() ? *it : bookmark;
  if (it != items_.end()) items_.erase(it);
  Changed(removed, TBookmarkListChangeOx::blcRemovedOx);
  return true;
}

bool TBookmarkListOx::CurrentRowSelected() const {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || !ds->BookmarkAvailable()) return false;
  return Find(ds->GetBookmark());
}

void TBookmarkListOx::SetCurrentRowSelected(bool selected) {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || !ds->BookmarkAvailable()) return;
  if (selected)
    Add(ds->GetBookmark());
  else
    Remove(ds->GetBookmark());
}

// Adds every record the dataset walks through and keeps rows already selected. It fills the
// containers directly instead of calling Add, so OnSelectedRowsItemChanged does not fire per row
// and one change is reported at the end.
void TBookmarkListOx::SelectAll() {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) return;
  TDBGridOxSelection& sel = grid_.Selection();
  sel.BeginUpdate();
  ds->DisableControls();
  try {
    // The walk moves the dataset's cursor, so the current record is remembered here and restored
    // after the loop if its bookmark is still valid.
    TBookmark back = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
    if (sel.type_ != ST::gstRecordBookmarks) sel.Become(ST::gstNon);
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TBookmark b = ds->GetBookmark();
      if (keys_.insert(Key(b)).second) items_.push_back(b);
    }
    if (!back.IsEmpty() && ds->BookmarkValid(back)) ds->GotoBookmark(back);
    sel.type_ = items_.empty() ? ST::gstNon : ST::gstRecordBookmarks;
    sel.Changed();
  } catch (...) {
    ds->EnableControls();
    sel.EndUpdate();
    throw;
  }
  ds->EnableControls();
  sel.EndUpdate();
}

void TBookmarkListOx::Clear() {
  if (items_.empty()) return;
  items_.clear();
  keys_.clear();
  TDBGridOxSelection& sel = grid_.Selection();
  if (sel.type_ == ST::gstRecordBookmarks) sel.type_ = ST::gstNon;
  sel.Changed();
}

// Returns how many bookmarks were removed; the selection is notified only when that is above zero.
// With no open dataset all bookmarks count as stale and the list empties.
int TBookmarkListOx::DropStale() {
  TDataSet* ds = grid_.DataSet();
  std::size_t before = items_.size();
  std::erase_if(items_, [&](const TBookmark& b) { return !Valid(ds, b); });
  // A stale bookmark's key may have been its record's: rebuild them from what is left.
  keys_.clear();
  for (const TBookmark& b : items_) keys_.insert(Key(b));
  int dropped = static_cast<int>(before - items_.size());
  if (dropped > 0) {
    TDBGridOxSelection& sel = grid_.Selection();
    if (items_.empty() && sel.type_ == ST::gstRecordBookmarks) sel.type_ = ST::gstNon;
    sel.Changed();
  }
  return dropped;
}

void TBookmarkListOx::Delete() {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) return;
  TDBGridOxSelection& sel = grid_.Selection();
  sel.BeginUpdate();
  ds->DisableControls();
  // Bookmarks leave the list as their records go, so that a refusal halfway leaves exactly the
  // records still there selected.
  auto finish = [&] {
    DropStale();
    ds->EnableControls();
    sel.EndUpdate();
  };
  try {
    // A copy is walked because items_ shrinks inside the loop.
    std::vector<TBookmark> todo = items_;
    for (const TBookmark& b : todo) {
      if (!Valid(ds, b)) continue;
      ds->GotoBookmark(b);
      // The key must be taken before the record goes: afterwards a memory table could no longer
      // resolve the bookmark to the address under which it was stored.
      const std::string key = Key(b);
      ds->Delete();
      keys_.erase(key);
      items_.erase(std::find(items_.begin(), items_.end(), b));
      // Inside the open update this only raises the version and marks a pending change; the grid
      // hears of it in EndUpdate.
      sel.Changed();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---- TDBGridOxSelectionRect ------------------------------------------------------------------

void TDBGridOxSelectionRect::Select(int col, const TBookmark& row, bool addSel) {
  TDBGridOxSelection& sel = grid_.Selection();
  // A one-cell rectangle reads as no selection but keeps its anchor for the next extension;
  // any other kind is dropped first.
  if (sel.type_ != ST::gstRectangle && sel.type_ != ST::gstNon) sel.Become(ST::gstNon);
  // Extending needs an anchor. If another kind was just dropped, Become has emptied it, so the
  // call starts a new rectangle even with addSel set.
  if (addSel && !anchor_.Row.IsEmpty()) {
    shift_ = {row, col};
  } else {
    anchor_ = {row, col};
    shift_ = anchor_;
  }
  // Select(2, A, false) puts both corners on one cell and gives gstNon; a following Select(4, C,
  // true) moves only the shift corner, so columns 2 to 4 and rows A to C become a rectangle.
  sel.type_ = anchor_.Col == shift_.Col && SameRecord(grid_.DataSet(), anchor_.Row, shift_.Row) ? ST::gstNon : ST::gstRectangle;
  sel.Changed();
}

TBookmark TDBGridOxSelectionRect::TopRow() const {
  TDataSet* ds = grid_.DataSet();
  if (!ds || Empty()) return anchor_.Row;
  // The anchor may lie below the shift corner after extending upwards, so dataset order decides
  // which is the top. On a tie TopRow gives the anchor and BottomRow the shift corner.
  return ds->CompareBookmarks(anchor_.Row, shift_.Row) <= 0 ? anchor_.Row : shift_.Row;
}

TBookmark TDBGridOxSelectionRect::BottomRow() const {
  TDataSet* ds = grid_.DataSet();
  if (!ds || Empty()) return shift_.Row;
  return ds->CompareBookmarks(anchor_.Row, shift_.Row) <= 0 ? shift_.Row : anchor_.Row;
}

bool TDBGridOxSelectionRect::CellSelected(int col, const TBookmark& row) const {
  TDataSet* ds = grid_.DataSet();
  // Asking without a live rectangle is a caller's error, not a "no"; DataCellSelected therefore
  // calls this only for the rectangle kind.
  if (Empty() || !ds || grid_.Selection().SelectionType() != ST::gstRectangle)
    throw EInvalidOperation("Error in function TDBGridOxSelectionRect.CellSelected");
  // The cheap column test comes first and spares the bookmark comparisons for cells outside the
  // range.
  if (col < LeftCol() || col > RightCol()) return false;
  return ds->CompareBookmarks(TopRow(), row) <= 0 && ds->CompareBookmarks(row, BottomRow()) <= 0;
}

void TDBGridOxSelectionRect::Clear() {
  anchor_ = {};
  shift_ = {};
}

// ---- TDBGridOxSelectionCols ------------------------------------------------------------------

bool TDBGridOxSelectionCols::Contains(int col) const { return std::binary_search(cols_.begin(), cols_.end(), col); }

// Keeps cols_ sorted and free of duplicates, as the binary searches require: adding 3 to {1, 4}
// finds the slot at 4 and gives {1, 3, 4}; adding 4 again changes nothing.
void TDBGridOxSelectionCols::Add(int col) {
  auto it = std::lower_bound(cols_.begin(), cols_.end(), col);
  if (it == cols_.end() || *it != col) cols_.insert(it, col);
}

void TDBGridOxSelectionCols::Select(int col, bool addSel) {
  TDBGridOxSelection& sel = grid_.Selection();
  // Become also empties cols_, so addSel can only extend a selection that already was of columns.
  if (sel.type_ != ST::gstColumns) sel.Become(ST::gstNon);
  if (!addSel) cols_.clear();
  Add(col);
  anchor_ = shift_ = col;
  sel.type_ = ST::gstColumns;
  sel.Changed();
}

void TDBGridOxSelectionCols::SelectShift(int col) {
  // An anchor of -1 means no column has been picked yet, so there is no range to span and the
  // click selects one column.
  if (anchor_ < 0) return Select(col, false);
  TDBGridOxSelection& sel = grid_.Selection();
  if (sel.type_ != ST::gstColumns) sel.Become(ST::gstNon);
  cols_.clear();
  for (int c = std::min(anchor_, col); c <= std::max(anchor_, col); ++c) cols_.push_back(c);
  shift_ = col;
  sel.type_ = ST::gstColumns;
  sel.Changed();
}

void TDBGridOxSelectionCols::InvertSelect(int col) {
  if (!Contains(col)) return Select(col, true);
  cols_.erase(std::lower_bound(cols_.begin(), cols_.end(), col));
  anchor_ = shift_ = col;
  TDBGridOxSelection& sel = grid_.Selection();
  if (cols_.empty()) sel.type_ = ST::gstNon;
  sel.Changed();
}

void TDBGridOxSelectionCols::Clear() {
  cols_.clear();
  anchor_ = shift_ = -1;
}

// ---- TDBGridOxSelection ----------------------------------------------------------------------

TDBGridOxSelection::TDBGridOxSelection(TCustomDBGridOx& grid)
    : grid_(grid), rows_(grid), rect_(grid), cols_(grid) {}

// Empties every kind without notifying. The row containers are cleared directly because
// rows_.Clear() would report a change midway; the caller sets the final state and then calls
// Changed.
void TDBGridOxSelection::Become(TDBGridOxSelectionType type) {
  rows_.items_.clear();
  rows_.keys_.clear();
  rect_.Clear();
  cols_.Clear();
  type_ = type;
}

// The version rises on every call, even while updates are held back, but the grid is told only
// outside an update. Two calls within one update followed by EndUpdate raise it by three and call
// SelectionChanged once.
void TDBGridOxSelection::Changed() {
  ++version_;
  if (updateCount_ > 0) {
    changed_ = true;
    return;
  }
  changed_ = false;
  grid_.SelectionChanged();
}

void TDBGridOxSelection::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && changed_) Changed();
}

void TDBGridOxSelection::Clear() {
  // The kind alone is not enough: a one-cell rectangle reads as gstNon yet still holds an anchor
  // that has to be cleared.
  if (type_ == ST::gstNon && rows_.items_.empty() && rect_.Empty() && cols_.cols_.empty()) return;
  Become(ST::gstNon);
  Changed();
}

void TDBGridOxSelection::SelectAll() {
  Become(ST::gstAll);
  Changed();
}

// Turns a kind that no longer selects anything into gstNon. Contents stay, so a rectangle shrunk
// to one cell keeps its anchor.
void TDBGridOxSelection::UpdateState() {
  TDBGridOxSelectionType was = type_;
  if ((type_ == ST::gstRecordBookmarks && rows_.items_.empty()) || (type_ == ST::gstColumns && cols_.cols_.empty()) ||
      (type_ == ST::gstRectangle &&
       (rect_.Empty() || (rect_.Anchor().Col == rect_.ShiftCell().Col &&
                          SameRecord(grid_.DataSet(), rect_.Anchor().Row, rect_.ShiftCell().Row)))))
    type_ = ST::gstNon;
  if (type_ != was) Changed();
}

void TDBGridOxSelection::Refresh() {
  rows_.DropStale();
  // A rectangle cannot survive the loss of either corner, whereas a row list merely loses its
  // stale entries.
  if (type_ == ST::gstRectangle && !(Valid(grid_.DataSet(), rect_.Anchor().Row) && Valid(grid_.DataSet(), rect_.ShiftCell().Row)))
    Become(ST::gstNon);
  UpdateState();
  // Notifies even when nothing was dropped.
  Changed();
}

// Row selection ignores the column and column selection ignores the row; only a rectangle looks at
// both.
bool TDBGridOxSelection::DataCellSelected(int dataCol, const TBookmark& row) const {
  switch (type_) {
    case ST::gstRecordBookmarks: return rows_.Find(row);
    case ST::gstRectangle: return rect_.CellSelected(dataCol, row);
    case ST::gstColumns: return cols_.Contains(dataCol);
    case ST::gstAll: return true;
    case ST::gstNon: return false;
  }
  return false;
}

// ---- aggregate -------------------------------------------------------------------------------

void TSelectionAggregatorOx::Add(const TVariant& v) {
  // Nulls and empty texts are left out of the count. Other non-numeric values raise count_ but
  // take no part in sum, average, minimum or maximum.
  if (v.IsNull() || v.IsEmpty()) return;
  if (const String* text = v.TextPtr(); text && text->empty()) return;
  ++count_;
  if (!v.IsNumeric()) return;
  ++numeric_;
  double d;
  switch (v.VarType()) {
    case TVarType::varCurrency: {
      TCurrency c = v.AsCurrency();
      // Sums are kept as whole currency ticks in 128 bits, so adding many amounts gathers no
      // binary rounding error.
      ticks_ += c.Value;
      d = c.ToDouble();
      break;
    }
    case TVarType::varSingle:
    case TVarType::varDouble: {
      d = v.AsDouble();
      long double scaled = std::nearbyint(static_cast<long double>(d) * TCurrency::kScale);
      // The limit lies just under the int64 maximum of about 9.223e18, keeping the cast below
      // defined. NaN needs the isfinite test, as it would compare false against any limit.
      if (!std::isfinite(d) || std::fabs(scaled) > 9.2e18L)
        overflow_ = true;
      else
        ticks_ += static_cast<__int128>(static_cast<std::int64_t>(scaled));
      break;
    }
    case TVarType::varFMTBcd: {
      TDecimal dec = v.AsDecimal();
      d = v.AsDouble();
      if (std::fabs(d) > 9.2e14)
        overflow_ = true;
      else
        ticks_ += dec.ToCurrency().Value;
      break;
    }
    default: {
      std::int64_t i = v.AsInt64();
      d = static_cast<double>(i);
      // Widening before the multiplication keeps a large int64 from overflowing when scaled.
      ticks_ += static_cast<__int128>(i) * TCurrency::kScale;
      break;
    }
  }
  // Runs beside the ticks even after an overflow, as Result then takes the average from it.
  floatSum_ += d;
  // Past 2^100 ticks the running sum could only be shown as out of range anyway.
  if (ticks_ > (static_cast<__int128>(1) << 100) || ticks_ < -(static_cast<__int128>(1) << 100)) {
    // The flag is never cleared here, so the zeroed ticks cannot pass for a real sum in Result.
    overflow_ = true;
    ticks_ = 0;
  }
  // The strict comparison keeps the first of equal values. The original variant is stored so that
  // it can be shown in its own type.
  if (!min_ || d < minValue_) {
    min_ = v;
    minValue_ = d;
  }
  if (!max_ || d > maxValue_) {
    max_ = v;
    maxValue_ = d;
  }
}

TSelectionAggregateOx TSelectionAggregatorOx::Result() const {
  TSelectionAggregateOx r;
  r.Count = count_;
  r.NumericCount = numeric_;
  // Without numbers only the counts are filled, which also avoids dividing by zero.
  if (numeric_ == 0) return r;
  const __int128 lo = INT64_MIN, hi = INT64_MAX;
  // The range is tested only at the end, so a running sum may leave int64 and return through
  // values of the opposite sign.
  bool fits = !overflow_ && ticks_ >= lo && ticks_ <= hi;
  if (fits) {
    r.Sum = TCurrency::FromRaw(static_cast<std::int64_t>(ticks_));
    r.Average = static_cast<double>(static_cast<long double>(ticks_) / TCurrency::kScale / numeric_);
  } else {
    // No sum is given when it does not fit, but an average still is.
    r.Average = floatSum_ / static_cast<double>(numeric_);
  }
  r.Min = min_;
  r.Max = max_;
  return r;
}

String SelectionAggregateText(const TSelectionAggregateOx& a) {
  const TFormatSettings& fs = FormatSettings();
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  std::vector<String> parts;
  auto part = [&](const String& caption, const String& value) { parts.push_back(" " + caption + ": " + value); };
  if (a.Sum) part(t.GridSelectionInfo_Sum(), CurrToStr(*a.Sum, fs));
  if (a.Count > 0) part(t.GridSelectionInfo_Cnt(), std::to_string(a.Count));
  if (a.Average) part(t.GridSelectionInfo_Evg(), FloatToStr(*a.Average, fs));
  if (a.Min) part(t.GridSelectionInfo_Min(), a.Min->AsString(fs));
  if (a.Max) part(t.GridSelectionInfo_Max(), a.Max->AsString(fs));
  String out;
  // Each part already begins with a space, so parts end up four spaces apart. Absent values leave
  // no gap, and an aggregate with nothing to show gives an empty text.
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "   " : "") + parts[i];
  return out;
}

}  // namespace ox
