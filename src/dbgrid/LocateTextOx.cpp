#include "orvex/dbgrid/LocateTextOx.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTreeListOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {

using LTO = TLocateTextOptionOx;
using ST = TDBGridOxSelectionType;

// The records a search visits, one at a time.
class RowWalk {
 public:
  virtual ~RowWalk() = default;
  // To the first (last) record; false when there is none.
  virtual bool ToEnd(bool first) = 0;
  // One record on (back); false past the end.
  virtual bool Step(int dir) = 0;
  // Whether the record is inside the selection (when the search keeps to it).
  virtual bool Allowed() = 0;
  // False when the search starts between records (on a group row): no rest of a record to test.
  virtual bool OnRecord() const { return true; }
  // Runs `fn` with the record readable through the fields.
  virtual void Read(const std::function<void()>& fn) = 0;
  virtual void Found() = 0;
  virtual void NotFound() = 0;
};

// A memory table's view, read in place: the cursor moves only to the hit.
class ViewWalk final : public RowWalk {
 public:
  ViewWalk(TCustomMemTableOx& table, TCustomDBGridOx& grid, bool insideSelection) : table_(table) {
    n_ = table.RecordsView()->ViewItemsCount();
    row_ = n_ > 0 && !table.IsEmpty() ? table.InstantReadIndexOfBookmark(table.GetBookmark()) : -1;
    if (row_ < 0 && n_ > 0) row_ = 0;
    if (!insideSelection) return;
    const TDBGridOxSelection& sel = grid.Selection();
    if (sel.SelectionType() == ST::gstRecordBookmarks) {
      restricted_ = true;
      for (int i = 0; i < sel.Rows().Count(); ++i)
        if (table.BookmarkValid(sel.Rows().Items(i))) rows_.insert(table.InstantReadIndexOfBookmark(sel.Rows().Items(i)));
    } else if (sel.SelectionType() == ST::gstRectangle) {
      const TDBGridOxSelectionRect& r = sel.Rect();
      if (table.BookmarkValid(r.TopRow()) && table.BookmarkValid(r.BottomRow())) {
        from_ = table.InstantReadIndexOfBookmark(r.TopRow());
        to_ = table.InstantReadIndexOfBookmark(r.BottomRow());
        if (from_ > to_) std::swap(from_, to_);
      }
    }
  }
  bool Current() const { return row_ >= 0; }
  bool ToEnd(bool first) override {
    row_ = first ? 0 : n_ - 1;
    return n_ > 0;
  }
  bool Step(int dir) override {
    row_ += dir;
    return row_ >= 0 && row_ < n_;
  }
  bool Allowed() override {
    if (restricted_) return rows_.count(row_) > 0;
    return row_ >= from_ && row_ <= to_;
  }
  void Read(const std::function<void()>& fn) override {
    TInstantReadScopeOx scope(table_, row_);
    fn();
  }
  void Found() override { table_.GotoRec(table_.RecordsView()->GetViewRecord(row_)); }
  void NotFound() override {}

 private:
  TCustomMemTableOx& table_;
  int n_ = 0;
  int row_ = -1;
  bool restricted_ = false;
  std::unordered_set<int> rows_;
  int from_ = 0, to_ = 1 << 30;
};

// Runs `fn` with a record of the table readable through its fields.
void ReadRecord(TCustomMemTableOx& table, TMemoryRecordOx* record, const std::function<void()>& fn) {
  table.InstantReadEnter(record, -1);
  try {
    fn();
  } catch (...) {
    table.InstantReadLeave();
    throw;
  }
  table.InstantReadLeave();
}

// Nodes of a memory table in tree mode, in tree order, collapsed branches included: every node,
// the current node's siblings, or the current node with its subtree. The hit is located through
// the tree, which expands its ancestors.
class TreeWalk final : public RowWalk {
 public:
  TreeWalk(TCustomMemTableOx& table, TLocateTreeFindRangeOx range)
      : table_(table), tree_(*table.TreeList().MemTreeList()) {
    const int row = table.IsEmpty() ? -1 : table.InstantReadIndexOfBookmark(table.GetBookmark());
    TMemTreeNodeOx* current = row >= 0 ? tree_.RowTreeNode(row) : nullptr;
    if (range == TLocateTreeFindRangeOx::lttrInCurrentLevelOx && current && current->Parent()) {
      siblings_ = current->Parent();
      hi_ = siblings_->VisibleCount() - 1;
      index_ = current->VisibleIndex();
      return;
    }
    const int n = tree_.AccountableCount();
    index_ = current ? tree_.AccountableIndexOf(current) : -1;
    hi_ = n - 1;
    if (range == TLocateTreeFindRangeOx::lttrInCurrentNodeOx && index_ >= 0) {
      // The subtree follows its top in the depth-first list, down to the next node no deeper.
      lo_ = index_;
      const int level = current->Level();
      hi_ = index_;
      while (hi_ + 1 < n && tree_.AccountableTreeNode(hi_ + 1)->Level() > level) ++hi_;
    }
    if (index_ < 0 && n > 0) index_ = 0;
  }
  bool ToEnd(bool first) override {
    index_ = first ? lo_ : hi_;
    return hi_ >= lo_;
  }
  bool Step(int dir) override {
    index_ += dir;
    return index_ >= lo_ && index_ <= hi_;
  }
  bool Allowed() override { return true; }
  void Read(const std::function<void()>& fn) override { ReadRecord(table_, Node()->Rec(), fn); }
  void Found() override {
    const String& keyField = table_.TreeList().KeyFieldName();
    TVariant key;
    Read([&] { key = table_.FieldByName(keyField)->Value(); });
    table_.TreeList().Locate(keyField, key, {});
  }
  void NotFound() override {}

 private:
  TMemTreeNodeOx* Node() const {
    if (siblings_) return static_cast<TMemTreeNodeOx*>(siblings_->VisibleItems(index_));
    return tree_.AccountableTreeNode(index_);
  }

  TCustomMemTableOx& table_;
  TMemoryTreeListOx& tree_;
  // Set for the current level: the parent whose visible children are walked.
  TBaseTreeNodeOx* siblings_ = nullptr;
  int lo_ = 0, hi_ = -1;
  int index_ = -1;
};

// The records of a grouped grid in the order its rows show them, collapsed groups included; the
// group and footer rows are not records. A hit opens its groups. On a group row the search starts
// just before the group's first record, on a footer row just after its last.
class GroupWalk final : public RowWalk {
 public:
  GroupWalk(TCustomMemTableOx& table, TCustomDBGridOx& grid, bool insideSelection)
      : table_(table), groups_(grid.DataGrouping()), tree_(groups_.Tree()) {
    const TGroupRowOx row = groups_.Row(groups_.CurrentDataRow());
    if (row.Node && (row.Footer >= 0 || row.Node->Type() == TGroupDataTreeNodeTypeOx::dntDataGroupOx)) {
      between_ = row.Footer >= 0 ? 1 : -1;
      node_ = Edge(*row.Node, between_ < 0);
    } else {
      node_ = groups_.CursorRecordNode();
    }
    if (!node_) {
      between_ = 0;
      node_ = tree_.EdgeRecord(true);
    }
    if (!insideSelection) return;
    const TDBGridOxSelection& sel = grid.Selection();
    TRecordsViewOx* view = table.RecordsView();
    auto recOf = [&](const TBookmark& b) -> const TMemoryRecordOx* {
      return table.BookmarkValid(b) ? view->GetViewRecord(table.InstantReadIndexOfBookmark(b)) : nullptr;
    };
    if (sel.SelectionType() == ST::gstRecordBookmarks) {
      restricted_ = true;
      for (int i = 0; i < sel.Rows().Count(); ++i)
        if (const TMemoryRecordOx* r = recOf(sel.Rows().Items(i))) rows_.insert(r);
    } else if (sel.SelectionType() == ST::gstRectangle) {
      const TMemoryRecordOx* top = recOf(sel.Rect().TopRow());
      const TMemoryRecordOx* bottom = recOf(sel.Rect().BottomRow());
      const TGroupNodeOx* a = top ? tree_.FindRecord(top->HashCode()) : nullptr;
      const TGroupNodeOx* b = bottom ? tree_.FindRecord(bottom->HashCode()) : nullptr;
      if (a && b) {
        from_ = tree_.RowOf(*a);
        to_ = tree_.RowOf(*b);
        if (from_ > to_) std::swap(from_, to_);
        byRow_ = true;
      }
    }
  }
  bool OnRecord() const override { return between_ == 0 && node_; }
  bool ToEnd(bool first) override {
    between_ = 0;
    node_ = tree_.EdgeRecord(first);
    return node_ != nullptr;
  }
  bool Step(int dir) override {
    if (!node_) return false;
    // Between records: one side of the gap is the anchor itself.
    if (between_ != 0 && (between_ < 0) == (dir > 0)) {
      between_ = 0;
      return true;
    }
    between_ = 0;
    node_ = tree_.NextRecord(*node_, dir);
    return node_ != nullptr;
  }
  bool Allowed() override {
    if (!node_->Tag()) return false;  // the record being inserted
    if (restricted_) return rows_.count(static_cast<const TMemoryRecordOx*>(node_->Tag())) > 0;
    if (!byRow_) return true;
    const int row = tree_.RowOf(*node_);
    return row >= from_ && row <= to_;
  }
  void Read(const std::function<void()>& fn) override {
    ReadRecord(table_, static_cast<TMemoryRecordOx*>(node_->Tag()), fn);
  }
  void Found() override { groups_.ShowRecord(*node_); }
  void NotFound() override {}

 private:
  // The first (last) record below a group.
  TGroupNodeOx* Edge(TGroupNodeOx& group, bool first) const {
    TGroupNodeOx* n = &group;
    while (n && n->Type() == TGroupDataTreeNodeTypeOx::dntDataGroupOx) n = first ? tree_.FirstChild(*n) : tree_.LastChild(*n);
    return n;
  }

  TCustomMemTableOx& table_;
  TDBGridOxDataGroupsOx& groups_;
  TGroupDataTreeOx& tree_;
  TGroupNodeOx* node_ = nullptr;
  // -1: just before node_, 1: just after it, 0: on it.
  int between_ = 0;
  bool restricted_ = false;
  std::unordered_set<const TMemoryRecordOx*> rows_;
  bool byRow_ = false;
  int from_ = 0, to_ = 0;
};

// Any other dataset: the cursor walks with the controls disabled and comes back on no hit.
class CursorWalk final : public RowWalk {
 public:
  CursorWalk(TDataSet& ds, TCustomDBGridOx& grid, bool insideSelection)
      : ds_(ds), grid_(grid), insideSelection_(insideSelection) {
    start_ = ds.GetBookmark();
    ds.DisableControls();
  }
  ~CursorWalk() override { ds_.EnableControls(); }
  bool ToEnd(bool first) override {
    first ? ds_.First() : ds_.Last();
    return !ds_.IsEmpty();
  }
  bool Step(int dir) override {
    dir > 0 ? ds_.Next() : ds_.Prior();
    return dir > 0 ? !ds_.Eof() : !ds_.Bof();
  }
  bool Allowed() override {
    if (!insideSelection_ || grid_.Selection().SelectionType() != ST::gstRecordBookmarks) return true;
    return grid_.Selection().Rows().CurrentRowSelected();
  }
  void Read(const std::function<void()>& fn) override { fn(); }
  void Found() override {}
  void NotFound() override {
    if (!start_.IsEmpty()) ds_.GotoBookmark(start_);
  }

 private:
  TDataSet& ds_;
  TCustomDBGridOx& grid_;
  bool insideSelection_;
  TBookmark start_;
};

TColumnsOxList SearchedColumns(TCustomDBGridOx& grid, const TLocateTextRequestOx& rq) {
  TColumnsOxList all = grid.VisibleColumns();
  std::erase_if(all, [](TColumnOx* c) { return c->Field() == nullptr; });
  if (rq.Options.Contains(LTO::ltoInsideSelectionOx)) {
    const ST type = grid.Selection().SelectionType();
    if (type == ST::gstRectangle || type == ST::gstColumns) {
      TColumnsOxList sel = grid.SelectionColumns();
      std::erase_if(sel, [](TColumnOx* c) { return c->Field() == nullptr; });
      if (rq.Options.Contains(LTO::ltoAllFieldsOx) || type == ST::gstColumns) return sel;
    }
  }
  if (rq.Options.Contains(LTO::ltoAllFieldsOx)) return all;
  TColumnOx* only = nullptr;
  if (!rq.FieldName.empty()) {
    for (TColumnOx* c : all)
      if (SameText(c->FieldName(), rq.FieldName)) {
        only = c;
        break;
      }
  } else {
    only = grid.SelectedColumn();
  }
  if (only && std::find(all.begin(), all.end(), only) != all.end()) return {only};
  return {};
}

}  // namespace

bool LocateTextMatches(const String& cell, const String& text, TLocateTextMatchingOx matching, bool caseInsensitive) {
  const String c = caseInsensitive ? AnsiUpperCase(cell) : cell;
  const String t = caseInsensitive ? AnsiUpperCase(text) : text;
  switch (matching) {
    case TLocateTextMatchingOx::ltmWholeOx: return c == t;
    case TLocateTextMatchingOx::ltmFromBegingOx: return c.starts_with(t);
    case TLocateTextMatchingOx::ltmAnyPartOx: return c.find(t) != String::npos;
  }
  return false;
}

TLocateTextOutcomeOx LocateText(TCustomDBGridOx& grid, const TLocateTextRequestOx& rq) {
  TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return TLocateTextOutcomeOx::ltrNotFoundOx;
  const TColumnsOxList cols = SearchedColumns(grid, rq);
  if (cols.empty()) return TLocateTextOutcomeOx::ltrNotFoundOx;
  const int nc = static_cast<int>(cols.size());
  const bool matchFormat = rq.Options.Contains(LTO::ltoMatchFormatOx) || rq.Check;
  const bool caseless = rq.Options.Contains(LTO::ltoCaseInsensitiveOx);
  const bool insideSel = rq.Options.Contains(LTO::ltoInsideSelectionOx);

  // The column the search stands on.
  int startCol = -1;
  const int lastHit = rq.FoundColumnIndex ? *rq.FoundColumnIndex : -1;
  for (int i = 0; i < nc; ++i)
    if (cols[i]->Index() == lastHit) startCol = i;
  if (startCol < 0)
    for (int i = 0; i < nc; ++i)
      if (cols[i] == grid.SelectedColumn()) startCol = i;
  if (startCol < 0) startCol = 0;

  std::unique_ptr<RowWalk> walk;
  auto* table = dynamic_cast<TCustomMemTableOx*>(ds);
  if (table && rq.TreeFindRange != TLocateTreeFindRangeOx::lttrInExpandedNodesOx && table->TreeList().InTreeMode()) {
    walk = std::make_unique<TreeWalk>(*table, rq.TreeFindRange);
  } else if (table && grid.Grouped()) {
    walk = std::make_unique<GroupWalk>(*table, grid, insideSel);
  } else if (table) {
    walk = std::make_unique<ViewWalk>(*table, grid, insideSel);
  } else {
    walk = std::make_unique<CursorWalk>(*ds, grid, insideSel);
  }

  const std::int64_t started = TickCount();
  // Peeking at the input queue runs the toolkit's event loop, so it happens once at first and
  // then at most every kPeekMs.
  constexpr std::int64_t kPeekMs = 25;
  std::int64_t lastPeek = -kPeekMs;
  auto stopRequested = [&] {
    const std::int64_t now = TickCount();
    if (rq.TimeOut > 0 && now - started >= rq.TimeOut) return true;
    if (now - started - lastPeek < kPeekMs) return false;
    lastPeek = now - started;
    if (rq.Options.Contains(LTO::ltoStopOnEscapeOx) && Platform().PeekInput(TInputKind::ikKey, VK_ESCAPE, true))
      return true;
    return rq.Options.Contains(LTO::ltoStopKeyMessageOx) && Platform().PeekInput(TInputKind::ikKey, 0, false);
  };
  // Tests columns [from, to] of the record in direction dir; the hit's position or -1.
  auto testRow = [&](int from, int to, int dir) {
    int hit = -1;
    if (!walk->Allowed()) return hit;
    walk->Read([&] {
      for (int i = from; dir > 0 ? i <= to : i >= to; i += dir) {
        TColumnOx& c = *cols[static_cast<std::size_t>(i)];
        const String text = matchFormat ? c.DisplayText() : (c.Field() ? c.Field()->AsString() : String());
        const bool ok = rq.Check ? rq.Check(c, text) : LocateTextMatches(text, rq.Text, rq.Matching, caseless);
        if (ok) {
          hit = i;
          return;
        }
      }
    });
    return hit;
  };

  const bool all = rq.Direction == TLocateTextDirectionOx::ltdAllOx;
  const int dir = rq.Direction == TLocateTextDirectionOx::ltdUpOx ? -1 : 1;
  const int firstCol = dir > 0 ? 0 : nc - 1, lastCol = dir > 0 ? nc - 1 : 0;
  int hit = -1;
  bool stopped = false;
  bool onRecord;
  if (all) {
    onRecord = walk->ToEnd(true);
    if (onRecord) hit = testRow(firstCol, lastCol, dir);
  } else {
    // The rest of the current record, then the next ones.
    onRecord = true;
    if (walk->OnRecord() && startCol + dir >= 0 && startCol + dir < nc) hit = testRow(startCol + dir, lastCol, dir);
  }
  bool wrapped = all;  // a search from the first record has nothing to wrap to
  std::int64_t visited = 0;
  while (hit < 0 && onRecord) {
    if ((++visited & 63) == 0 && stopRequested()) {
      stopped = true;
      break;
    }
    if (!walk->Step(dir)) {
      if (wrapped || !rq.Options.Contains(LTO::ltoRestartAfterLastHitOx)) break;
      wrapped = true;
      if (!walk->ToEnd(dir > 0)) break;
    }
    hit = testRow(firstCol, lastCol, dir);
  }
  if (hit < 0) {
    walk->NotFound();
    walk.reset();
    return stopped ? TLocateTextOutcomeOx::ltrStoppedOx : TLocateTextOutcomeOx::ltrNotFoundOx;
  }
  walk->Found();
  walk.reset();
  TColumnOx* column = cols[static_cast<std::size_t>(hit)];
  if (rq.FoundColumnIndex) *rq.FoundColumnIndex = column->Index();
  grid.SetSelectedIndex(column->Index());
  return TLocateTextOutcomeOx::ltrFoundOx;
}

}  // namespace ox
