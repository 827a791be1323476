// Tree mode of the memory table: building from key and parent fields in any store order,
// adoption of children stored before their parent, filtering that keeps the path to matches,
// re-parenting and the reference-loop refusal, deleting a parent, expand and collapse with their
// events and the cursor, sibling order, locating in the tree, drag moves, cyclic data, a chain
// 100,000 levels deep, and a randomised run whose incrementally kept tree and lists must equal
// one built from scratch after every step, with no step falling back to a pass over the whole
// tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTreeListOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {
namespace {

struct Row {
  int Id;
  std::optional<int> Parent;
  const char* Name;
};

TVariant Ref(std::optional<int> p) { return p ? TVariant(*p) : TVariant::Null(); }

std::unique_ptr<TMemTableOx> TreeTable(const std::vector<Row>& rows, bool activate = true,
                                       const std::function<void(TMemTableOx&)>& setup = {}) {
  auto t = std::make_unique<TMemTableOx>();
  t->FieldDefs().Add("ID", TFieldType::ftInteger);
  t->FieldDefs().Add("PARENT", TFieldType::ftInteger);
  t->FieldDefs().Add("NAME", TFieldType::ftString, 20);
  t->CreateDataSet();
  for (const Row& r : rows) t->AppendRecord({TVariant(r.Id), Ref(r.Parent), TVariant(r.Name)});
  t->TreeList().SetKeyFieldName("ID");
  t->TreeList().SetRefParentFieldName("PARENT");
  if (setup) setup(*t);
  if (activate) t->TreeList().SetActive(true);
  t->First();
  return t;
}

TMemoryTreeListOx& TreeOf(TMemTableOx& t) { return *t.TreeList().MemTreeList(); }

String NameOf(const TBaseTreeNodeOx* n) {
  return static_cast<const TMemTreeNodeOx*>(n)->Rec()->Data()[2].AsString();
}

// "A(B C(D)) E": every node by name, its children in brackets; hidden nodes marked with "~".
String Shape(const TBaseTreeNodeOx* node) {
  String out;
  for (const TBaseTreeNodeOx* child : node->Children()) {
    if (!out.empty()) out += " ";
    out += (child->Visible() ? "" : "~") + NameOf(child);
    if (child->HasChildren()) out += "(" + Shape(child) + ")";
  }
  return out;
}

String Shape(TMemTableOx& t) {
  TreeOf(t).RowCount();  // visibility as of now
  return Shape(TreeOf(t).Root());
}

// The rows the cursor walks, by name, read through the dataset.
String Rows(TMemTableOx& t) {
  String out;
  TBookmark keep = t.GetBookmark();
  t.DisableControls();
  t.First();
  while (!t.Eof()) {
    out += (out.empty() ? "" : " ") + t.FieldByName("NAME")->AsString();
    t.Next();
  }
  if (!keep.IsEmpty() && t.BookmarkValid(keep) && t.BookmarkInVisibleView(keep)) t.GotoBookmark(keep);
  t.EnableControls();
  return out;
}

String Current(TMemTableOx& t) { return t.FieldByName("NAME")->AsString(); }

void ExpectLoop(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no reference-loop error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Reference-loop found");
  }
}

const std::vector<Row> kFamily = {{1, std::nullopt, "A"}, {2, 1, "A1"}, {3, 2, "A1a"}, {4, 2, "A1b"},
                                  {5, 1, "A2"},            {6, std::nullopt, "B"}, {7, 6, "B1"}};

TEST(MemTree, AnyStoreOrderBuildsTheSameTree) {
  std::vector<Row> depthFirst = kFamily;
  std::vector<Row> reversed(kFamily.rbegin(), kFamily.rend());
  std::vector<Row> shuffled = kFamily;
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  // Siblings follow store order, so orders are compared with the store sorted back by id.
  for (const auto* rows : {&depthFirst, &reversed, &shuffled}) {
    auto t = TreeTable(*rows, true, [](TMemTableOx& m) { m.SetSortOrder("ID"); });
    EXPECT_EQ(Shape(*t), "A(A1(A1a A1b) A2) B(B1)");
    EXPECT_EQ(Rows(*t), "A B");  // collapsed by default
  }
  // Depth-first data finds every parent on the stack of recently added nodes.
  auto t = TreeTable(depthFirst);
  EXPECT_EQ(TreeOf(*t).Stats().LastBuildLookups, 2);  // only the tops A and B: no parent to find
  EXPECT_TRUE(t->MemTableIsTreeList());
}

TEST(MemTree, ChildStoredBeforeItsParent) {
  auto t = TreeTable({{2, 1, "kid"}, {3, std::nullopt, "other"}});
  EXPECT_EQ(Shape(*t), "kid other");
  t->AppendRecord({TVariant(1), TVariant::Null(), TVariant("parent")});
  EXPECT_EQ(Shape(*t), "other parent(kid)");
  // Without FullBuildCheck the child waits at the top, in building and afterwards.
  auto u = TreeTable({{2, 1, "kid"}, {1, std::nullopt, "parent"}}, true,
                     [](TMemTableOx& m) { m.TreeList().SetFullBuildCheck(false); });
  EXPECT_EQ(Shape(*u), "kid parent");
  u->AppendRecord({TVariant(3), TVariant(1), TVariant("late")});
  EXPECT_EQ(Shape(*u), "kid parent(late)");
}

TEST(MemTree, SelfReferenceAndUnknownParentGoToTheTop) {
  auto t = TreeTable({{1, 1, "self"}, {2, 99, "orphan"}, {3, 2, "kid"}});
  EXPECT_EQ(Shape(*t), "self orphan(kid)");
}

TEST(MemTree, ActiveSetWhileLoadingWaitsForLoaded) {
  auto t = TreeTable(kFamily, false);
  t->BeginLoading();
  t->TreeList().SetActive(true);
  EXPECT_FALSE(t->MemTableIsTreeList());
  t->EndLoading();
  EXPECT_TRUE(t->MemTableIsTreeList());
  EXPECT_EQ(Rows(*t), "A B");
  // Unknown fields are refused while open, and tree mode stays off.
  t->TreeList().SetActive(false);
  t->TreeList().SetKeyFieldName("NOPE");
  EXPECT_THROW(t->TreeList().SetActive(true), EDatabaseError);
  EXPECT_FALSE(t->MemTableIsTreeList());
  EXPECT_EQ(t->RecordCount(), 7);
}

TEST(MemTree, FilterKeepsThePathToMatches) {
  auto t = TreeTable(kFamily);
  t->TreeList().FullExpand();
  t->SetFilter("NAME = 'A1b'");
  t->SetFiltered(true);
  EXPECT_EQ(Shape(*t), "A(A1(~A1a A1b) ~A2) ~B(~B1)");
  EXPECT_EQ(Rows(*t), "A A1 A1b");
  t->TreeList().FullCollapse();
  EXPECT_EQ(Rows(*t), "A");
  // Aggregates and tree searches count the visible nodes, expanded or not.
  EXPECT_EQ(t->RecordsView()->AccountableItemsCount(), 3);

  t->TreeList().FullExpand();
  t->SetFilter("NAME = 'A1'");
  EXPECT_EQ(Rows(*t), "A A1");
  t->TreeList().SetFilterNodeIfParentVisible(false);
  t->TreeList().FullExpand();
  EXPECT_EQ(Rows(*t), "A A1 A1a A1b");
}

TEST(MemTree, ParentEditMovesTheSubtreeAndLoopsAreRefused) {
  auto t = TreeTable(kFamily);
  ASSERT_FALSE(t->Locate("NAME", TVariant("A1"), {}));  // the table's own Locate sees rows only
  ASSERT_TRUE(t->TreeList().Locate("NAME", TVariant("A1"), {}));
  t->Edit();
  t->FieldByName("PARENT")->SetAsInteger(6);
  t->Post();
  EXPECT_EQ(Shape(*t), "A(A2) B(A1(A1a A1b) B1)");
  EXPECT_EQ(Rows(*t), "A A2 B");  // A1 went under the collapsed B
  // A1 under its own child: refused, nothing changes.
  t->TreeList().FullExpand();
  ASSERT_TRUE(t->Locate("NAME", TVariant("A1"), {}));
  t->Edit();
  t->FieldByName("PARENT")->SetAsInteger(3);
  ExpectLoop([&] { t->Post(); });
  EXPECT_EQ(t->State(), TDataSetState::dsEdit);
  t->Cancel();
  EXPECT_EQ(t->FieldByName("PARENT")->AsInteger(), 6);
  EXPECT_EQ(Shape(*t), "A(A2) B(A1(A1a A1b) B1)");
  // A new record completing a loop with a waiting node is refused too: X(9) waits for 8.
  t->AppendRecord({TVariant(9), TVariant(8), TVariant("X")});
  t->AppendRecord({TVariant(10), TVariant(9), TVariant("Y")});
  ExpectLoop([&] { t->AppendRecord({TVariant(8), TVariant(10), TVariant("Z")}); });
  t->Cancel();
  EXPECT_EQ(t->MemTableData()->RecordsList()->Count(), 9);
  // A key edit that would make a waiting ancestor its child is refused as well.
  ASSERT_TRUE(t->TreeList().Locate("NAME", TVariant("Y"), {}));
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(8);
  ExpectLoop([&] { t->Post(); });
  t->Cancel();
  EXPECT_EQ(Shape(*t), "A(A2) B(A1(A1a A1b) B1) X(Y)");
}

TEST(MemTree, KeyEditsMoveChildrenWhereTheirReferencesLead) {
  auto t = TreeTable({{1, std::nullopt, "P"}, {2, 1, "C"}, {3, 5, "W"}});
  EXPECT_EQ(Shape(*t), "P(C) W");
  t->Edit();
  t->FieldByName("ID")->SetAsInteger(5);  // P now is what W waited for; C lost its parent
  t->Post();
  EXPECT_EQ(Shape(*t), "P(W) C");
}

TEST(MemTree, DeletingAParentMovesItsChildrenToTheTop) {
  for (bool cached : {false, true}) {
    auto t = TreeTable(kFamily, true, [&](TMemTableOx& m) { m.SetCachedUpdates(cached); });
    t->TreeList().FullExpand();
    ASSERT_TRUE(t->Locate("NAME", TVariant("A1"), {}));
    t->Delete();
    EXPECT_EQ(Shape(*t), "A(A2) A1a A1b B(B1)") << cached;
    EXPECT_EQ(Rows(*t), "A A2 A1a A1b B B1");
    if (cached) {
      // Shown again (with deleted records in the status filter) it takes its children back.
      t->SetStatusFilter({TUpdateStatus::usUnmodified, TUpdateStatus::usDeleted});
      EXPECT_EQ(Shape(*t), "A(A1(A1a A1b) A2) B(B1)");
    }
  }
}

TEST(MemTree, ExpandEventsAndRefusal) {
  auto t = TreeTable(kFamily);
  std::vector<std::string> log;
  bool refuse = false;
  t->OnRecordsViewTreeNodeExpanding = [&](TCustomMemTableOx*, TMemTreeNodeOx* n, bool& allow) {
    log.push_back("expanding " + NameOf(n));
    if (refuse) allow = false;
  };
  t->OnTreeNodeExpanding = [&](TCustomMemTableOx* s, int recNo, bool&) {
    // The row is readable for the handler even when it is not the cursor's.
    log.push_back("row " + std::to_string(recNo) + " " + s->FieldByName("NAME")->AsString());
  };
  t->OnRecordsViewTreeNodeExpanded = [&](TCustomMemTableOx*, TMemTreeNodeOx* n) { log.push_back("expanded " + NameOf(n)); };
  t->OnRecordsViewTreeNodeCollapsed = [&](TCustomMemTableOx*, TMemTreeNodeOx* n) { log.push_back("collapsed " + NameOf(n)); };
  EXPECT_EQ(t->SetTreeNodeExpandedAtRow(1, true), -1);  // B, the cursor is on A
  EXPECT_EQ(Current(*t), "A");
  EXPECT_EQ(Rows(*t), "A B B1");
  EXPECT_EQ(t->SetTreeNodeExpandedAtRow(1, false), -1);
  refuse = true;
  t->SetTreeNodeExpandedAtRow(0, true);
  EXPECT_FALSE(t->TreeNodeExpanded());
  EXPECT_EQ(Rows(*t), "A B");
  EXPECT_EQ(log, (std::vector<std::string>{"expanding B", "row 2 B", "expanded B", "collapsed B", "expanding A"}));
}

TEST(MemTree, CollapsingOverTheCursorMakesTheParentCurrent) {
  auto t = TreeTable(kFamily, true, [](TMemTableOx& m) { m.TreeList().SetDefaultNodeExpanded(true); });
  EXPECT_EQ(Rows(*t), "A A1 A1a A1b A2 B B1");
  ASSERT_TRUE(t->Locate("NAME", TVariant("A1b"), {}));
  EXPECT_EQ(t->TreeNodeLevel(), 3);
  EXPECT_EQ(t->PrevRowTreeNodeLevel(), 3);
  EXPECT_EQ(t->NextRowTreeNodeLevel(), 2);
  EXPECT_TRUE(t->TreeNodeHasPrevSibling(3));
  EXPECT_FALSE(t->TreeNodeHasNextSibling(3));
  EXPECT_TRUE(t->TreeNodeHasNextSibling(2));  // A1 has A2 after it
  TBookmark bm = t->GetBookmark();
  EXPECT_EQ(t->SetTreeNodeExpandedAtRow(0, false), 0);  // collapsing A: A takes the cursor
  EXPECT_EQ(Current(*t), "A");
  EXPECT_EQ(t->RecNo(), 1);
  // The collapsed record is still there, only not on a row.
  EXPECT_TRUE(t->BookmarkValid(bm));
  EXPECT_FALSE(t->BookmarkInVisibleView(bm));
  t->TreeList().FullExpand();
  ASSERT_TRUE(t->Locate("NAME", TVariant("A1a"), {}));
  t->TreeList().FullCollapse();
  EXPECT_EQ(Current(*t), "A");
  EXPECT_EQ(Rows(*t), "A B");
}

TEST(MemTree, SiblingsFollowTheSortOrder) {
  auto t = TreeTable(kFamily, true, [](TMemTableOx& m) {
    m.SetSortOrder("NAME DESC");
    m.TreeList().SetDefaultNodeExpanded(true);
  });
  EXPECT_EQ(Shape(*t), "B(B1) A(A2 A1(A1b A1a))");
  ASSERT_TRUE(t->Locate("NAME", TVariant("A1a"), {}));
  t->Edit();
  t->FieldByName("NAME")->SetAsString("A1z");
  t->Post();
  EXPECT_EQ(Shape(*t), "B(B1) A(A2 A1(A1z A1b))");
  EXPECT_EQ(Current(*t), "A1z");
  t->SetSortOrder("");
  EXPECT_EQ(Shape(*t), "A(A1(A1z A1b) A2) B(B1)");  // back to store order
}

TEST(MemTree, LocateFindsACollapsedNodeAndOpensItsPath) {
  auto t = TreeTable({{1, std::nullopt, "Root"}, {2, 1, "Child"}, {3, 2, "Grandchild"}, {4, std::nullopt, "Other"}});
  EXPECT_EQ(Rows(*t), "Root Other");
  EXPECT_TRUE(t->TreeList().Locate("NAME", TVariant("gra"), {TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive}));
  EXPECT_EQ(Current(*t), "Grandchild");
  EXPECT_EQ(Rows(*t), "Root Child Grandchild Other");
  EXPECT_FALSE(t->TreeList().Locate("NAME", TVariant("gra"), {TLocateOption::loPartialKey}));
  EXPECT_TRUE(t->TreeList().Locate("ID;PARENT", TVariant::FromArray({TVariant(4), TVariant::Null()}), {}));
  EXPECT_EQ(Current(*t), "Other");
}

TEST(MemTree, CyclicDataNeitherHangsNorThrows) {
  // A <-> B, and a ring of three with a tail hanging off it.
  auto t = TreeTable({{1, 2, "A"}, {2, 1, "B"}, {3, 5, "C"}, {4, 3, "D"}, {5, 4, "E"}, {6, 4, "T"}},
                     true, [](TMemTableOx& m) { m.TreeList().SetDefaultNodeExpanded(true); });
  EXPECT_EQ(Shape(*t), "A(B) C(D(E T))");
  EXPECT_EQ(Rows(*t), "A B C D E T");
  t->TreeList().FullCollapse();
  EXPECT_EQ(Rows(*t), "A C");
}

struct MoveCase {
  const char* Name;
  int From, To, Level;
  bool CheckOnly;
  bool Result;
  const char* Shape;  // after the move
};

TEST(MemTree, MoveRecordBetweenRows) {
  // Rows of the expanded tree: 0 A, 1 A1, 2 A1a, 3 A1b, 4 A2, 5 B, 6 B1.
  const char* const unchanged = "A(A1(A1a A1b) A2) B(B1)";
  const MoveCase cases[] = {
      {"after a sibling (a)", 6, 5, 2, false, true, "A(A1(A1a A1b) A2 B1) B"},
      {"after a sibling, moving down (a)", 1, 4, 2, false, true, "A(A2 A1(A1a A1b)) B(B1)"},
      {"before a sibling (b)", 6, 4, 2, false, true, "A(A1(A1a A1b) B1 A2) B"},
      {"before a sibling, moving up (b)", 4, 1, 2, false, true, "A(A2 A1(A1a A1b)) B(B1)"},
      {"into the row above (c)", 6, 5, 3, false, true, "A(A1(A1a A1b) A2(B1)) B"},
      {"into a leaf row above (c)", 4, 3, 4, false, true, "A(A1(A1a(A2) A1b)) B(B1)"},
      {"after an ancestor of the row above (d)", 6, 4, 1, false, true, "A(A1(A1a A1b) A2) B1 B"},
      {"to the top", 1, 0, 1, false, true, "A1(A1a A1b) A(A2) B(B1)"},
      {"check only", 6, 5, 3, true, true, unchanged},
      {"under its own child, check only", 1, 3, 3, true, false, unchanged},
  };
  for (const MoveCase& c : cases) {
    auto t = TreeTable(kFamily, true, [](TMemTableOx& m) { m.TreeList().SetDefaultNodeExpanded(true); });
    t->SetCachedUpdates(true);
    EXPECT_EQ(t->MoveRecord(c.From, c.To, c.CheckOnly, c.Level), c.Result) << c.Name;
    EXPECT_EQ(Shape(*t), c.Shape) << c.Name;
    if (c.CheckOnly) {
      EXPECT_FALSE(t->HasCachedChanges()) << c.Name;
    }
  }
  auto t = TreeTable(kFamily, true, [](TMemTableOx& m) { m.TreeList().SetDefaultNodeExpanded(true); });
  ExpectLoop([&] { t->MoveRecord(1, 3, false, 3); });
  EXPECT_EQ(Shape(*t), unchanged);
  int asked = 0;
  t->OnRecordsViewCheckMoveNode = [&](TCustomMemTableOx*, TMemTreeNodeOx* src, TMemTreeNodeOx* parent, int index) {
    ++asked;
    EXPECT_EQ(NameOf(src), "B1");
    EXPECT_EQ(NameOf(parent), "A2");
    EXPECT_EQ(index, 0);
    return false;
  };
  EXPECT_FALSE(t->MoveRecord(6, 5, true, 3));
  EXPECT_FALSE(t->MoveRecord(6, 5, false, 3));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Shape(*t), unchanged);
}

TEST(MemTree, AChainAHundredThousandLevelsDeep) {
  constexpr int kDepth = 100000;
  for (bool reversedStore : {false, true}) {
    TMemTableOx t;
    t.FieldDefs().Add("ID", TFieldType::ftInteger);
    t.FieldDefs().Add("PARENT", TFieldType::ftInteger);
    t.FieldDefs().Add("NAME", TFieldType::ftString, 20);
    t.CreateDataSet();
    TRecordsListOx* list = t.MemTableData()->RecordsList();
    list->BeginUpdate();
    for (int k = 0; k < kDepth; ++k) {
      const int i = reversedStore ? kDepth - 1 - k : k;
      TMemoryRecordOx* r = list->NewRecord();
      r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
      r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, i == 0 ? TVariant::Null() : TVariant(i - 1));
      r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant("n" + std::to_string(i)));
      list->AddRecord(r);
    }
    list->EndUpdate();
    t.TreeList().SetKeyFieldName("ID");
    t.TreeList().SetRefParentFieldName("PARENT");
    t.TreeList().SetActive(true);
    TMemoryTreeListOx& tree = TreeOf(t);
    EXPECT_EQ(tree.MaxLevel(), kDepth);
    EXPECT_EQ(t.RecordCount(), 1);
    t.TreeList().FullExpand();
    EXPECT_EQ(t.RecordCount(), kDepth);
    t.Last();
    EXPECT_EQ(t.TreeNodeLevel(), kDepth);
    EXPECT_EQ(t.SetTreeNodeExpandedAtRow(0, false), 0);
    EXPECT_EQ(t.RecordCount(), 1);
    // Filtering on the deepest record keeps the whole path.
    t.TreeList().FullExpand();
    t.SetFilter("ID = " + std::to_string(kDepth - 1));
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), kDepth);
    t.SetFiltered(false);
    // Deleting the top re-attaches its child; the rest hangs on.
    t.First();
    t.Delete();
    EXPECT_EQ(tree.MaxLevel(), kDepth - 1);
    EXPECT_EQ(t.RecordCount(), kDepth - 1);
    t.Close();
  }
}

// ---- the differential run --------------------------------------------------------------------

// The structure and the three lists of a tree, in depth-first order.
struct Snapshot {
  std::vector<std::pair<const TMemoryRecordOx*, const TMemoryRecordOx*>> Parents;
  std::vector<const TMemoryRecordOx*> Rows;
  std::vector<const TMemoryRecordOx*> Accountable;
  std::vector<const TMemoryRecordOx*> Flat;
  int Mismatches = 0;  // positions read out of order, or asked of a node, that disagree
  bool operator==(const Snapshot&) const = default;
  String Text() const {
    auto id = [](const TMemoryRecordOx* r) { return r ? r->Data()[0].AsString() : String("-"); };
    String out;
    for (auto& [r, p] : Parents) out += id(r) + "<" + id(p) + " ";
    out += "| rows";
    for (auto* r : Rows) out += " " + id(r);
    out += " | acc";
    for (auto* r : Accountable) out += " " + id(r);
    out += " | mismatches " + std::to_string(Mismatches);
    return out;
  }
};

// The live tree's lists as the table reads them: each read front to back, back to front and
// out of order, and every node asked for its position, so stepping along a list and descending
// through the counts both answer.
Snapshot Take(TMemoryTreeListOx& tree) {
  Snapshot s;
  std::vector<TMemTreeNodeOx*> all;
  tree.ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
    auto* p = n->Parent()->IsRoot() ? nullptr : static_cast<TMemTreeNodeOx*>(n->Parent())->Rec();
    s.Parents.emplace_back(static_cast<TMemTreeNodeOx*>(n)->Rec(), p);
    all.push_back(static_cast<TMemTreeNodeOx*>(n));
  });
  auto read = [&](int count, const std::function<TMemTreeNodeOx*(int)>& at,
                  const std::function<int(const TMemTreeNodeOx*)>& indexOf, std::vector<const TMemoryRecordOx*>& out) {
    std::vector<TMemTreeNodeOx*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(at(i));
    for (int i = count; i-- > 0;) s.Mismatches += at(i) != nodes[static_cast<std::size_t>(i)];
    for (int k = 0; k < count; ++k) {
      const int i = (k * 7919 + 3) % count;
      s.Mismatches += at(i) != nodes[static_cast<std::size_t>(i)];
    }
    std::map<const TMemTreeNodeOx*, int> pos;
    for (int i = 0; i < count; ++i) pos[nodes[static_cast<std::size_t>(i)]] = i;
    for (const TMemTreeNodeOx* n : all) s.Mismatches += indexOf(n) != (pos.count(n) ? pos[n] : -1);
    for (TMemTreeNodeOx* n : nodes) out.push_back(n->Rec());
  };
  read(tree.RowCount(), [&](int i) { return tree.RowTreeNode(i); }, [&](const TMemTreeNodeOx* n) { return tree.RowOfTreeNode(n); }, s.Rows);
  read(tree.AccountableCount(), [&](int i) { return tree.AccountableTreeNode(i); },
       [&](const TMemTreeNodeOx* n) { return tree.AccountableIndexOf(n); }, s.Accountable);
  read(tree.FlatCount(), [&](int i) { return tree.FlatNode(i); }, [&](const TMemTreeNodeOx* n) { return tree.FlatIndexOf(n); }, s.Flat);
  return s;
}

// A fresh build's lists by plain depth-first walks, with the expansion states of `t`'s tree.
Snapshot Rebuilt(TMemTableOx& t) {
  TMemoryTreeListOx& live = TreeOf(t);
  TMemoryTreeListOx fresh(t.RecordsView());
  fresh.SetFields(live.KeyFields(), live.RefFields());
  fresh.FullBuildCheck = live.FullBuildCheck;
  fresh.SetFilterNodeIfParentVisible(live.FilterNodeIfParentVisible());
  fresh.Rebuild();
  fresh.ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
    TMemTreeNodeOx* same = live.NodeOfRec(static_cast<TMemTreeNodeOx*>(n)->Rec());
    n->AssignExpanded(same && same->Expanded());
  });
  fresh.RowCount();  // visibility worked out
  Snapshot s;
  fresh.ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
    auto* p = n->Parent()->IsRoot() ? nullptr : static_cast<TMemTreeNodeOx*>(n->Parent())->Rec();
    s.Parents.emplace_back(static_cast<TMemTreeNodeOx*>(n)->Rec(), p);
  });
  auto collect = [&](TTreeWalkOx walk, std::vector<const TMemoryRecordOx*>& out) {
    fresh.ForEachNode(walk, [&](TBaseTreeNodeOx* n) { out.push_back(static_cast<TMemTreeNodeOx*>(n)->Rec()); });
  };
  collect(TTreeWalkOx::twVisibleExpandedOx, s.Rows);
  collect(TTreeWalkOx::twVisibleOx, s.Accountable);
  collect(TTreeWalkOx::twAllOx, s.Flat);
  return s;
}

struct DiffCase {
  const char* Name;
  const char* SortOrder;
  const char* Filter;
  bool CachedUpdates;
  bool Wide = false;  // most records under the root or three nodes: parents with many children
  bool FilterIfParentVisible = true;
};

TEST(MemTree, IncrementalTreeEqualsARebuildAfterEveryStep) {
  const DiffCase cases[] = {{"store order", "", "", false},
                            {"sorted by name", "NAME DESC", "", false},
                            {"filtered", "", "NAME <> 'c' AND NAME <> 'e'", false},
                            {"sorted, filtered, cached", "NAME", "NAME <> 'b'", true},
                            {"wide, filtered", "", "NAME <> 'c'", false, true},
                            {"wide, sorted, parents show their subtrees", "NAME", "NAME = 'a' OR NAME = 'b'", false, true, false}};
  for (const DiffCase& c : cases) {
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    std::vector<Row> start;
    const int records = c.Wide ? 150 : 30;
    for (int i = 1; i <= records; ++i) {
      std::optional<int> parent;
      if (c.Wide) {
        if (i > 3 && pick(3) != 0) parent = 1 + pick(3);
      } else if (i > 3) {
        parent = 1 + pick(i - 1);
      }
      start.push_back({i, parent, names[pick(6)]});
    }
    auto t = TreeTable(start, true, [&](TMemTableOx& m) {
      m.SetCachedUpdates(c.CachedUpdates);
      m.TreeList().SetFilterNodeIfParentVisible(c.FilterIfParentVisible);
      if (*c.SortOrder) m.SetSortOrder(c.SortOrder);
      if (*c.Filter) {
        m.SetFilter(c.Filter);
        m.SetFiltered(true);
      }
    });
    int nextKey = records + 1;
    std::vector<int> freed;  // keys of deleted records: reusing one adopts its old children
    auto liveKeys = [&] {
      std::vector<int> keys;
      TreeOf(*t).ForEachNode(TTreeWalkOx::twAllOx, [&](TBaseTreeNodeOx* n) {
        keys.push_back(static_cast<int>(static_cast<TMemTreeNodeOx*>(n)->Rec()->Data()[0].AsInt64()));
      });
      return keys;
    };
    int loops = 0;
    TreeOf(*t).RowCount();
    for (int step = 0; step < 400; ++step) {
      // Single changes must take the incremental path: no pass over the whole tree.
      const int passes = TreeOf(*t).Stats().FullPasses, recounts = TreeOf(*t).Stats().FullRecounts;
      const int rows = t->RecordCount();
      const int op = pick(10);
      std::vector<int> keys = liveKeys();
      try {
        if (op <= 1 || rows == 0) {
          int key = nextKey++;
          if (!freed.empty() && pick(2) == 0) {
            key = freed.back();
            freed.pop_back();
          }
          TVariant parent = keys.empty() || pick(5) == 0 ? TVariant::Null() : TVariant(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]);
          if (rows > 0 && pick(2) == 0) {
            t->RecNo();
            t->SetRecNo(1 + pick(rows));
            t->Insert();
          } else {
            t->Append();
          }
          t->FieldByName("ID")->SetAsInteger(key);
          t->FieldByName("PARENT")->SetValue(parent);
          t->FieldByName("NAME")->SetAsString(names[pick(6)]);
          try {
            t->Post();
          } catch (const EDatabaseError&) {
            t->Cancel();
            freed.push_back(key);
            throw;
          }
        } else if (op == 2) {
          t->SetRecNo(1 + pick(rows));
          int key = t->FieldByName("ID")->AsInteger();
          t->Delete();
          freed.push_back(key);
        } else if (op <= 4) {
          t->SetRecNo(1 + pick(rows));
          t->Edit();
          t->FieldByName("PARENT")->SetValue(pick(6) == 0 ? TVariant::Null() : TVariant(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]));
          try {
            t->Post();
          } catch (const EDatabaseError&) {
            t->Cancel();
            throw;
          }
        } else if (op == 5) {
          t->SetRecNo(1 + pick(rows));
          t->Edit();
          t->FieldByName("ID")->SetAsInteger(nextKey++);
          t->Post();
        } else if (op == 6) {
          t->SetRecNo(1 + pick(rows));
          t->Edit();
          t->FieldByName("NAME")->SetAsString(names[pick(6)]);
          t->Post();
        } else if (op == 7) {
          // A drag move between random rows at a random level.
          const int from = pick(rows), to = pick(rows + 1);
          const int level = 1 + pick(4);
          if (t->MoveRecord(from, to, true, level)) t->MoveRecord(from, to, false, level);
        } else {
          const int row = pick(rows);
          t->SetTreeNodeExpandedAtRow(row, pick(3) != 0);
        }
      } catch (const EDatabaseError& e) {
        ASSERT_STREQ(e.what(), "Reference-loop found") << c.Name << " step " << step;
        ++loops;
      }
      ASSERT_EQ(t->State(), TDataSetState::dsBrowse);
      Snapshot now = Take(TreeOf(*t));
      ASSERT_EQ(TreeOf(*t).Stats().FullPasses, passes) << c.Name << " step " << step << " op " << op;
      ASSERT_EQ(TreeOf(*t).Stats().FullRecounts, recounts) << c.Name << " step " << step << " op " << op;
      Snapshot again = Rebuilt(*t);
      ASSERT_TRUE(now == again) << c.Name << " step " << step << " op " << op << "\n" << now.Text() << "\n" << again.Text();
      // The cursor walks exactly the tree's rows.
      ASSERT_EQ(t->RecordCount(), static_cast<int>(now.Rows.size()));
    }
    EXPECT_GT(loops, 0) << c.Name;  // the run did meet refused loops
  }
}

// Without FilterNodeIfParentVisible a passing node shows its whole subtree: one record's verdict
// turning shows or hides hundreds of nodes at once, still without a pass over the whole tree.
TEST(MemTree, AVerdictTurningShowsAndHidesAWholeSubtreeInStep) {
  std::vector<Row> rows = {{1, std::nullopt, "top"}, {2, std::nullopt, "other"}};
  for (int i = 3; i < 300; ++i) rows.push_back({i, i < 20 ? 1 : 3 + (i % 17), i == 250 ? "x" : "leaf"});
  auto t = TreeTable(rows, true, [](TMemTableOx& m) {
    m.TreeList().SetFilterNodeIfParentVisible(false);
    m.TreeList().SetDefaultNodeExpanded(true);
    m.SetFilter("NAME = 'x'");
    m.SetFiltered(true);
  });
  TMemoryTreeListOx& tree = TreeOf(*t);
  auto expectInStep = [&](int shownRows) {
    Snapshot now = Take(tree);
    Snapshot again = Rebuilt(*t);
    EXPECT_TRUE(now == again) << now.Text() << "\n" << again.Text();
    EXPECT_EQ(static_cast<int>(now.Rows.size()), shownRows);
  };
  expectInStep(3);  // the match, its parent and "top"
  const int passes = tree.Stats().FullPasses, recounts = tree.Stats().FullRecounts;
  TRecordsListOx* store = t->MemTableData()->RecordsList();
  auto rename = [&](int index, const char* name) {
    TMemoryRecordOx* r = store->GetRec(index);
    r->Edit();
    r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(name));
    r->Post();
  };
  rename(249, "leaf");
  expectInStep(0);
  rename(0, "x");  // "top" passes: its 297 descendants show with it
  expectInStep(298);
  rename(249, "x");
  rename(0, "y");
  expectInStep(3);
  rename(249, "leaf");
  expectInStep(0);
  EXPECT_EQ(tree.Stats().FullPasses, passes);
  EXPECT_EQ(tree.Stats().FullRecounts, recounts);
}

}  // namespace
}  // namespace ox::testing
