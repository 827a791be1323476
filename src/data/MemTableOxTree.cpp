// TCustomMemTableOx in tree mode: the TreeList settings and when the view runs as a tree, the
// tree queries of IMemTableOx, expanding and collapsing with their events and the cursor kept on
// a shown row, locating in the tree, the reference-loop check before posting, and drag moves
// (MoveRecord) between rows of the tree.
#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTableInstantReadOxInt.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/data/MemTableTreeCursorOxInt.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

constexpr const char* kReferenceLoop = "Reference-loop found";

// Brings the keys into one value per field. For a single field a one-element array is unwrapped
// and anything else is taken as the value itself. For several fields the counts must agree: a
// plain value given for 2 fields counts as 1 and raises the error.
std::vector<TVariant> TreeKeyValues(std::size_t fieldCount, const TVariant& keyValues) {
  if (fieldCount == 1) {
    if (keyValues.IsArray() && keyValues.ArrayCount() == 1) return {keyValues.ArrayItems()[0]};
    return {keyValues};
  }
  const int given = keyValues.IsArray() ? keyValues.ArrayCount() : 1;
  if (given != static_cast<int>(fieldCount))
    throw EDatabaseError(Format("%d key values given for %d key fields", {given, static_cast<int>(fieldCount)}));
  return keyValues.ArrayItems();
}

bool TreeTextMatches(String fieldText, const String& keyText, TLocateOptions options) {
  // The field text is cut to the key's length before either comparison, so "Berlin" searched with
  // "BER" becomes "Ber" and matches once case is ignored as well.
  if (options.Contains(TLocateOption::loPartialKey)) fieldText = Utf8Truncate(fieldText, Utf8Length(keyText));
  if (fieldText == keyText) return true;
  return options.Contains(TLocateOption::loCaseInsensitive) ? AnsiSameText(fieldText, keyText)
                                                            : AnsiCompareStr(fieldText, keyText) == 0;
}

}  // namespace

// ---- settings --------------------------------------------------------------------------------

TMemTableTreeListOx::TMemTableTreeListOx(TCustomMemTableOx* table)
    : table_(table), tree_(std::make_unique<TMemoryTreeListOx>(table->RecordsView())) {
  tree_->SetOnExpandedChanging([this](TTreeListOx*, TBaseTreeNodeOx* n, bool& allow) {
    table_->TreeExpanding(static_cast<TMemTreeNodeOx*>(n), allow);
  });
  tree_->SetOnExpandedChanged(
      [this](TTreeListOx*, TBaseTreeNodeOx* n) { table_->TreeExpanded(static_cast<TMemTreeNodeOx*>(n)); });
}

TMemTableTreeListOx::~TMemTableTreeListOx() = default;

// Tells what the view does now, whereas active_ is what was asked for; the two can differ while
// the table is closed or loading.
bool TMemTableTreeListOx::InTreeMode() const {
  const TRecordsViewOx* view = table_->RecordsView();
  return view->Tree() == tree_.get() && view->ViewAsTreeList();
}

void TMemTableTreeListOx::SetActive(bool value) {
  if (value == active_) return;
  // Apply reads active_, so the new value is stored first and put back if Apply throws. The early
  // return above makes !value the old value.
  active_ = value;
  try {
    Apply();
  } catch (...) {
    active_ = !value;
    throw;
  }
}

void TMemTableTreeListOx::SetKeyFieldName(const String& value) {
  if (value == keyFieldName_) return;
  String old = keyFieldName_;
  keyFieldName_ = value;
  try {
    if (active_) Apply();
  } catch (...) {
    keyFieldName_ = old;
    throw;
  }
}

void TMemTableTreeListOx::SetRefParentFieldName(const String& value) {
  if (value == refParentFieldName_) return;
  String old = refParentFieldName_;
  refParentFieldName_ = value;
  try {
    if (active_) Apply();
  } catch (...) {
    refParentFieldName_ = old;
    throw;
  }
}

void TMemTableTreeListOx::SetFullBuildCheck(bool value) {
  if (value == tree_->FullBuildCheck) return;
  tree_->FullBuildCheck = value;
  if (InTreeMode()) Apply();
}

void TMemTableTreeListOx::SetFilterNodeIfParentVisible(bool value) {
  if (value == tree_->FilterNodeIfParentVisible()) return;
  tree_->SetFilterNodeIfParentVisible(value);
  if (InTreeMode()) Apply();
}

// Brings the view in line with the settings: turns tree mode on or rebuilds it when active on an
// open table, turns it off when the view still has it, and otherwise changes nothing. The setters
// rely on its exceptions to restore their old values.
void TMemTableTreeListOx::Apply() {
  TCustomMemTableOx& t = *table_;
  if (t.ComponentState().Contains(TComponentStateItem::csLoading)) return;  // Loaded applies it
  TRecordsViewOx* view = t.RecordsView();
  const bool open = t.cursorOpen_;
  if (active_ && open) {
    const TMTDataStructOx* st = t.MemTableData()->DataStruct();
    std::vector<int> keys = st->FieldsIndex(keyFieldName_);
    std::vector<int> refs = st->FieldsIndex(refParentFieldName_);
    if (keys.empty() || refs.empty())
      throw EDatabaseError("Tree mode needs KeyFieldName and RefParentFieldName");
    if (t.Active()) t.CheckBrowseMode();
    tree_->SetFields(std::move(keys), std::move(refs));
    TLevelScope scope(t.internalOps_);
    // Asked before SetTree, which can change the answer. A view already showing this tree is
    // rebuilt; one showing plain rows is switched over.
    const bool had = InTreeMode();
    view->SetTree(tree_.get());
    if (had)
      view->RefreshFilteredRecsTreeList();
    else if (!view->ViewAsTreeList())
      view->SetViewAsTreeList(true);
  } else if (view->Tree() == tree_.get() || view->ViewAsTreeList()) {
    if (t.Active()) t.CheckBrowseMode();
    TLevelScope scope(t.internalOps_);
    // The view lets go of the tree before Drop, so it does not use nodes that are being discarded.
    view->SetViewAsTreeList(false);
    view->SetTree(nullptr);
    tree_->Drop();
  } else {
    return;
  }
  if (t.Active()) {
    t.cursor_ = -1;
    t.CursorPosChanged();
    t.First();
  }
}

void TMemTableTreeListOx::FullExpand() {
  if (!InTreeMode()) return;
  TCustomMemTableOx& t = *table_;
  if (t.Active()) t.CheckBrowseMode();
  TMemTreeNodeOx* cur = t.CursorTreeNode();
  tree_->FullExpand();
  if (!t.Active()) return;
  t.FollowTreeCursor(cur, !t.ViewEventsHeld());
  t.SendViewEvent(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
}

void TMemTableTreeListOx::FullCollapse() {
  if (!InTreeMode()) return;
  TCustomMemTableOx& t = *table_;
  if (t.Active()) t.CheckBrowseMode();
  TMemTreeNodeOx* cur = t.CursorTreeNode();
  tree_->FullCollapse();
  if (!t.Active()) return;
  const bool show = !t.ViewEventsHeld();
  // The cursor's node may now lie inside a closed branch, in which case FollowTreeCursor puts the
  // cursor on another row; the scroll notification follows for that reason.
  t.FollowTreeCursor(cur, show);
  if (show) t.DoAfterScroll();
  t.SendViewEvent(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
}

// Searches the tree's nodes in order, including ones in collapsed branches, and makes the first
// match the current row after opening its ancestors. Without a match the cursor stays where it was
// and the result is false. Outside tree mode it is the table's ordinary Locate.
bool TMemTableTreeListOx::Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) {
  TCustomMemTableOx& t = *table_;
  if (!InTreeMode()) return t.Locate(keyFields, keyValues, options);
  t.CheckBrowseMode();
  std::vector<TField*> keys = t.GetFieldList(keyFields);
  std::vector<TVariant> values = TreeKeyValues(keys.size(), keyValues);
  const bool textMode = !options.Empty() && keys.size() == 1;
  bool stored = !textMode;
  for (const TField* f : keys) stored = stored && f->FieldKind() == TFieldKind::fkData && f->FieldNo() > 0;
  auto matches = [&](TMemTreeNodeOx* node) {
    if (stored) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        // FieldNo counts from 1 and record values from 0, so field number 3 reads value 2.
        const auto at = static_cast<std::size_t>(keys[i]->FieldNo() - 1);
        const TMemoryRecordOx* rec = node->Rec();
        if (at >= rec->ValueCount() || !TreeKeysEqual(rec->Value(at), values[i])) return false;
      }
      return true;
    }
    // Calculated fields and texts are read through the fields.
    t.InstantReadEnter(node->Rec(), -1);
    bool match = true;
    try {
      for (std::size_t i = 0; match && i < keys.size(); ++i) {
        TField* f = keys[i];
        const TVariant& key = values[i];
        if (textMode) {
          // A null field or a null or empty key matches nothing in text mode, whereas the
          // comparison below treats an empty key as Null.
          match = !f->IsNull() && !key.IsNull() && !key.IsEmpty() && TreeTextMatches(f->AsString(), key.AsString(), options);
        } else {
          match = TreeKeysEqual(f->Value(), key.IsEmpty() ? TVariant::Null() : key);
        }
      }
    } catch (...) {
      t.InstantReadLeave();
      throw;
    }
    t.InstantReadLeave();
    return match;
  };
  const int n = tree_->AccountableCount();
  for (int i = 0; i < n; ++i) {
    TMemTreeNodeOx* node = tree_->AccountableTreeNode(i);
    if (!matches(node)) continue;
    // The ancestors are opened before the row is asked for, since a node in a closed branch has no
    // row.
    t.ExpandTo(node);
    const int row = tree_->RowOfTreeNode(node);
    t.DoBeforeScroll();
    t.cursor_ = row;
    t.CursorPosChanged();
    t.ResyncWindow({});
    t.DoAfterScroll();
    t.SendViewEvent(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
    return true;
  }
  return false;
}

// ---- the table's side ------------------------------------------------------------------------

void TCustomMemTableOx::Loaded() {
  TDataSet::Loaded();
  // Apply returns at once while the component is loading, so a tree mode read from the stream is
  // put into effect here, before the table may be opened.
  if (treeList_->Active()) treeList_->Apply();
  if (!streamedActive_) return;
  streamedActive_ = false;
  // A table over a driver opens when the driver's connection is ready (maybe later, once the
  // components it waits for have been loaded); one with stored definitions is created from them.
  if (driver_)
    driver_->AddPostponedActivationDataSet(this);
  else if (!externalMemData_ && MemTableData()->IsEmpty() && FieldDefs().Count() > 0)
    CreateDataSet();
  else
    Open();
}

// Null when the view is not running as a tree; the tree queries below use that as their test for
// tree mode.
TMemoryTreeListOx* TCustomMemTableOx::Tree() const {
  return treeList_ && treeList_->InTreeMode() ? treeList_->MemTreeList() : nullptr;
}

TMemTreeNodeOx* TCustomMemTableOx::RowTreeNode(int row) const {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || row < 0 || row >= tree->RowCount()) return nullptr;
  return tree->RowTreeNode(row);
}

TMemTreeNodeOx* TCustomMemTableOx::CursorTreeNode() {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || !Active()) return nullptr;
  TRecordBuffer* b = ActiveBuffer();
  if (!b || b->BookmarkFlag != TBookmarkFlag::bfCurrent) return nullptr;
  int row = -1;
  TMemoryRecordOx* rec = ResolveBookmark(b->Bookmark, &row);
  if (!rec) return nullptr;
  // The row is the quick way to the node, but it counts just when that node holds the same record;
  // otherwise the tree is searched by record.
  if (TMemTreeNodeOx* n = RowTreeNode(row); n && n->Rec() == rec) return n;
  return tree->NodeOfRec(rec);
}

TMemTreeNodeOx* TCustomMemTableOx::CurrentTreeNode() {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || !Active()) return nullptr;
  // During instant reading the row being read decides the node, not the cursor, so tree queries
  // made from a handler answer for the row that handler was given.
  if (!instant_->Active()) return CursorTreeNode();
  TMemoryRecordOx* rec = Rec();
  if (!rec) return nullptr;
  if (TMemTreeNodeOx* n = RowTreeNode(instant_->Row()); n && n->Rec() == rec) return n;
  return tree->NodeOfRec(rec);
}

TMemTreeNodeOx* TCustomMemTableOx::TreeNode() { return CurrentTreeNode(); }

// A record being inserted has no node in the tree yet, so its expanded and button states live in
// the edit buffer. A null result tells callers to use the current node instead.
TCustomMemTableOx::TBuf* TCustomMemTableOx::NewTreeNodeBuffer() const {
  if (!Tree() || State() != TDataSetState::dsInsert) return nullptr;
  // While reading rows, only the insert row reads the new record.
  if (instant_->Active() && (insertRow_ < 0 || instant_->Row() != insertRow_)) return nullptr;
  return Buf(ActiveBuffer());
}

void TCustomMemTableOx::ApplyNewTreeNodeState(TMemoryRecordOx* record, const TBuf& buffer) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree) return;
  // The tree found the node's place by the record and keeps the record map while it does.
  TMemTreeNodeOx* n = tree->NodeOfRec(record);
  if (!n) return;
  n->AssignExpanded(buffer.NewTreeNodeExpanded);
  // Once it has children the button follows them.
  if (!n->HasChildren()) n->SetHasVisibleChildren(buffer.NewTreeNodeHasChildren);
}

bool TCustomMemTableOx::TreeNodeExpanded() {
  if (const TBuf* b = NewTreeNodeBuffer()) return b->NewTreeNodeExpanded;
  TMemTreeNodeOx* n = CurrentTreeNode();
  return n && n->Expanded();
}

void TCustomMemTableOx::SetTreeNodeExpanded(bool value) {
  if (TBuf* b = NewTreeNodeBuffer()) {
    b->NewTreeNodeExpanded = value;
    return;
  }
  TMemTreeNodeOx* n = CurrentTreeNode();
  if (!n) return;
  CheckBrowseMode();
  n->SetExpanded(value);
}

bool TCustomMemTableOx::TreeNodeHasChildren() {
  TMemTreeNodeOx* n = CurrentTreeNode();
  return n && n->HasChildren();
}

bool TCustomMemTableOx::TreeNodeHasVisibleChildren() {
  if (const TBuf* b = NewTreeNodeBuffer()) return b->NewTreeNodeHasChildren;
  TMemTreeNodeOx* n = CurrentTreeNode();
  return n && n->HasVisibleChildren();
}

void TCustomMemTableOx::SetTreeNodeHasVisibleChildren(bool value) {
  if (TBuf* b = NewTreeNodeBuffer()) {
    b->NewTreeNodeHasChildren = value;
    return;
  }
  TMemTreeNodeOx* n = CurrentTreeNode();
  if (!n || n->HasVisibleChildren() == value) return;
  n->SetHasVisibleChildren(value);
  const int row = Tree()->RowOfTreeNode(n);
  if (row >= 0) SendViewEvent(row, TMTViewEventTypeOx::mtRowChangedOx, -1);
}

int TCustomMemTableOx::TreeNodeChildCount() {
  TMemTreeNodeOx* n = CurrentTreeNode();
  return n ? n->Count() : 0;
}

int TCustomMemTableOx::TreeNodeLevel() {
  TMemTreeNodeOx* n = CurrentTreeNode();
  return n ? n->Level() : -1;
}

int TCustomMemTableOx::PrevRowTreeNodeLevel() {
  if (!Tree()) return -1;
  TMemTreeNodeOx* n = CurrentTreeNode();
  const int row = n ? Tree()->RowOfTreeNode(n) : -1;
  TMemTreeNodeOx* prev = row > 0 ? RowTreeNode(row - 1) : nullptr;
  return prev ? prev->Level() : -1;
}

int TCustomMemTableOx::NextRowTreeNodeLevel() {
  if (!Tree()) return -1;
  TMemTreeNodeOx* n = CurrentTreeNode();
  const int row = n ? Tree()->RowOfTreeNode(n) : -1;
  TMemTreeNodeOx* next = row >= 0 ? RowTreeNode(row + 1) : nullptr;
  return next ? next->Level() : -1;
}

namespace {

// Climbs from n to its ancestor, or n itself, at the given level: from level 3 with level 1 asked
// it goes two steps up. A node shallower than the level, the root and null all give null.
const TBaseTreeNodeOx* AncestorAt(const TBaseTreeNodeOx* n, int level) {
  while (n && !n->IsRoot() && n->Level() > level) n = n->Parent();
  return n && !n->IsRoot() && n->Level() == level ? n : nullptr;
}

}  // namespace

bool TCustomMemTableOx::TreeNodeHasNextSibling(int level) {
  if (Tree()) Tree()->RowCount();  // visibility as of now
  const TBaseTreeNodeOx* a = AncestorAt(CurrentTreeNode(), level);
  if (!a || !a->Visible()) return false;
  const int vi = a->VisibleIndex();
  return vi >= 0 && vi + 1 < a->Parent()->VisibleCount();
}

bool TCustomMemTableOx::TreeNodeHasPrevSibling(int level) {
  if (Tree()) Tree()->RowCount();
  const TBaseTreeNodeOx* a = AncestorAt(CurrentTreeNode(), level);
  if (!a || !a->Visible()) return false;
  return a->VisibleIndex() > 0;
}

// Returns the row the cursor was moved to by the change, or -1 when it kept its node or nothing
// changed.
int TCustomMemTableOx::SetTreeNodeExpandedAtRow(int row, bool expanded) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree) return -1;
  TMemTreeNodeOx* node = tree->RowTreeNode(row);  // EListError outside the rows
  if (node->Expanded() == expanded) return -1;
  CheckBrowseMode();
  // Must come before SetExpanded, whose callbacks run TreeExpanding and TreeExpanded; the latter
  // records the move that MovedRow then returns.
  treeCursor_->WatchMoves();
  node->SetExpanded(expanded);
  return treeCursor_->MovedRow();
}

void TCustomMemTableOx::TreeExpanding(TMemTreeNodeOx* node, bool& allow) {
  // Rows still are those before the change: remember where the cursor is.
  treeCursor_->ExpansionBegins(CursorTreeNode());
  if (node->Expanded()) return;  // collapsing asks nobody
  if (OnRecordsViewTreeNodeExpanding) OnRecordsViewTreeNodeExpanding(this, node, allow);
  if (!allow || !OnTreeNodeExpanding) return;
  TMemoryTreeListOx* tree = Tree();
  const int row = tree ? tree->RowOfTreeNode(node) : -1;
  // Handlers get row numbers from 1, so row 4 is passed as 5 and a node without a row as 0. The
  // cursor's own node needs no preparation, as the fields read it already.
  if (!Active() || node == treeCursor_->BeforeExpansion()) {
    OnTreeNodeExpanding(this, row + 1, allow);
    return;
  }
  // Another node's row is made readable for the handler.
  InstantReadEnter(node->Rec(), row);
  try {
    OnTreeNodeExpanding(this, row + 1, allow);
  } catch (...) {
    InstantReadLeave();
    throw;
  }
  InstantReadLeave();
}

void TCustomMemTableOx::TreeExpanded(TMemTreeNodeOx* node) {
  TMemTreeNodeOx* cur = treeCursor_->ExpansionEnds();
  if (Active() && Tree()) {
    const bool show = !ViewEventsHeld() && State() == TDataSetState::dsBrowse;
    // The cursor and the window are settled before the handlers below run, so they see the rows as
    // they are after the change. The row found is kept for SetTreeNodeExpandedAtRow.
    treeCursor_->Moved(FollowTreeCursor(cur, show));
    if (show) DoAfterScroll();
    SendViewEvent(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
  }
  if (node->Expanded()) {
    if (OnRecordsViewTreeNodeExpanded) OnRecordsViewTreeNodeExpanded(this, node);
  } else if (OnRecordsViewTreeNodeCollapsed) {
    OnRecordsViewTreeNodeCollapsed(this, node);
  }
}

// Puts the cursor on the row of cursorNode after the rows changed. The result is the new row when
// the cursor had to go to another node, otherwise -1.
int TCustomMemTableOx::FollowTreeCursor(TMemTreeNodeOx* cursorNode, bool resync) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree) return -1;
  int moved = -1;
  if (cursorNode) {
    bool elsewhere = false;
    const int row = TMemTableTreeCursorOx::RowFor(*tree, cursorNode, elsewhere);
    if (elsewhere) moved = row;
    cursor_ = row;
  } else {
    // With no node to follow, the number is kept between before-first and after-last: a cursor at
    // 9 with 5 rows left becomes 5.
    cursor_ = std::clamp(cursor_, -1, tree->RowCount());
  }
  CursorPosChanged();
  if (resync) ResyncWindow({});
  return moved;
}

void TCustomMemTableOx::ExpandTo(TMemTreeNodeOx* node) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || !node) return;
  // Bottom up, so each expansion carries its rows only as far as the next collapsed ancestor.
  for (TBaseTreeNodeOx* a = node->Parent(); a && !a->IsRoot(); a = a->Parent())
    if (!a->Expanded()) a->AssignExpanded(true);
}

namespace {

// The last node of `node`'s subtree in the walk over visible nodes (expanded or not).
const TBaseTreeNodeOx* LastVisibleDescendant(const TBaseTreeNodeOx* node) {
  while (node->VisibleCount() > 0) node = node->VisibleItems(node->VisibleCount() - 1);
  return node;
}

}  // namespace

// Counts the records between the two rows, both included, taking in the whole branch below the
// last row even when it is collapsed. If the first node has accountable index 4 and the last
// descendant 9, the result is 6. Both rows must exist unless from is greater than to.
int TCustomMemTableOx::TreeRecordCountInRows(int from, int to) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || from > to) return 0;
  const TMemTreeNodeOx* first = tree->RowTreeNode(from);
  const auto* last = static_cast<const TMemTreeNodeOx*>(LastVisibleDescendant(tree->RowTreeNode(to)));
  return tree->AccountableIndexOf(last) - tree->AccountableIndexOf(first) + 1;
}

void TCustomMemTableOx::ForEachTreeRecordInRows(int from, int to,
                                                const std::function<void(const TMemoryRecordOx*)>& visit) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree || from > to) return;
  const TBaseTreeNodeOx* last = LastVisibleDescendant(tree->RowTreeNode(to));
  for (const TBaseTreeNodeOx* n = tree->RowTreeNode(from); n; n = tree->NextNode(n, TTreeWalkOx::twVisibleOx)) {
    visit(static_cast<const TMemTreeNodeOx*>(n)->Rec());
    if (n == last) break;
  }
}

void TCustomMemTableOx::CheckTreeLoop(TMemoryRecordOx* record, const TRecDataValues& values) {
  TMemoryTreeListOx* tree = Tree();
  if (!tree) return;
  // Keys and references are taken from the values about to be posted, not from the record, so the
  // check sees the tree as it would become.
  tree->CheckReferenceLoop(record, tree->ValuesOf(values, tree->KeyFields()), tree->ValuesOf(values, tree->RefFields()));
}

// ---- drag moves ------------------------------------------------------------------------------

bool TCustomMemTableOx::MoveTreeRecord(int fromIndex, int toIndex, bool checkOnly, int treeLevel) {
  TMemoryTreeListOx* tree = Tree();
  const int n = tree->RowCount();
  TMemTreeNodeOx* src = tree->RowTreeNode(fromIndex);
  // The rows around the drop point.
  int aboveRow = toIndex > fromIndex ? std::min(toIndex, n - 1) : toIndex - 1;
  int belowRow = aboveRow + 1;
  // Applies when a row is dropped on its own place: moving row 4 to 4 gives above 3 and below 4,
  // and the latter becomes 5. Moving 2 to 5 gives 5 and 6, moving 5 to 2 gives 1 and 2.
  if (belowRow == fromIndex) ++belowRow;
  TMemTreeNodeOx* above = aboveRow >= 0 ? tree->RowTreeNode(aboveRow) : nullptr;
  TMemTreeNodeOx* below = belowRow < n ? tree->RowTreeNode(belowRow) : nullptr;

  TMemTreeNodeOx* anchor = nullptr;  // the new sibling
  bool after = true;
  TMemTreeNodeOx* parent = nullptr;
  TVariant ref;
  // The requested level picks the new place. A neighbour at that level becomes the sibling, the
  // one above being preferred; a shallower row above becomes the parent; a deeper row above stands
  // for its ancestor at that level.
  if (above && above->Level() == treeLevel) {
    anchor = above;
  } else if (below && below->Level() == treeLevel) {
    anchor = below;
    after = false;
  } else if (above && above->Level() < treeLevel) {
    parent = above;
    ref = above->Key();
  } else if (above && above->Level() > treeLevel) {
    const TBaseTreeNodeOx* a = AncestorAt(above, treeLevel);
    if (!a) return true;  // no ancestor at that level: nothing to do
    anchor = static_cast<TMemTreeNodeOx*>(const_cast<TBaseTreeNodeOx*>(a));
  } else {
    return true;
  }
  TRecordsListOx* list = MemTableData()->RecordsList();
  TMemoryRecordOx* rec = src->Rec();
  // Stays -1 when the row becomes a child of the row above: then the reference may change but the
  // store order does not.
  int storeTarget = -1;
  int appointedIndex = 0;
  if (anchor) {
    parent = static_cast<TMemTreeNodeOx*>(anchor->Parent());
    ref = tree->RefOf(anchor->Rec());
    const int ri = rec->Index(), ai = anchor->Rec()->Index();
    // The index allows for the shift caused by taking the record out. Moving record 2 beside
    // anchor 5 gives 5 for after and 4 for before; moving record 5 beside anchor 2 gives 3 and 2.
    storeTarget = after ? (ri < ai ? ai : ai + 1) : (ri < ai ? ai - 1 : ai);
    appointedIndex = storeTarget;
  }
  if (OnRecordsViewCheckMoveNode && !OnRecordsViewCheckMoveNode(this, src, parent, appointedIndex)) return false;
  // A row may not be its own sibling or parent, nor go below one of its descendants. WouldLoop
  // tests the key values as well, beyond the links between nodes.
  const bool loop = anchor == src || parent == src || src->IsAncestorOf(parent) || tree->WouldLoop(rec, src->Key(), ref);
  if (checkOnly) return !loop;
  if (loop) throw EDatabaseError(kReferenceLoop);
  CheckBrowseMode();
  TMemTreeNodeOx* cur = CursorTreeNode();
  {
    TLevelScope scope(internalOps_);
    if (!TreeKeysEqual(ref, tree->RefOf(rec))) {
      const std::vector<int>& fields = tree->RefFields();
      rec->Edit();
      try {
        for (std::size_t k = 0; k < fields.size(); ++k)
          rec->SetDataValue(fields[k], TDataValueVersionOx::dvvValueOx, fields.size() == 1 ? ref : ref.ArrayItems()[k]);
        rec->Post();
      } catch (...) {
        // Post may have ended the edit before failing, so the record is cancelled only while it is
        // still being edited.
        if (rec->EditState() == TRecordEditStateOx::resEditOx) rec->Cancel();
        throw;
      }
    }
    if (storeTarget >= 0 && rec->Index() != storeTarget) list->Move(rec->Index(), storeTarget);
  }
  FollowTreeCursor(cur, true);
  return true;
}

}  // namespace ox
