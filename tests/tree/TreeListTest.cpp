// The generic tree list: structure and positions, the six attach modes for adding and moving,
// the reference-loop refusal, expand events and their refusal, visible children, the three
// depth-first walks, sibling sorting, node ownership through the node class, trees 100,000
// levels deep, and a randomised run against a plain reference model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>

#include "orvex/data/TreeListOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using M = TNodeAttachModeOx;
using W = TTreeWalkOx;

// "A(A1 A2) B": names of the children of `node`, each followed by its own children in brackets.
String Shape(const TBaseTreeNodeOx* node) {
  // Recurses once per level, so it suits only the small hand-written trees here. The starting
  // node's own name is left out, and a node without children gives an empty text.
  String out;
  for (const TBaseTreeNodeOx* child : node->Children()) {
    if (!out.empty()) out += " ";
    out += child->Text();
    if (child->HasChildren()) out += "(" + Shape(child) + ")";
  }
  return out;
}

String Names(const std::vector<TBaseTreeNodeOx*>& nodes) {
  String out;
  for (const TBaseTreeNodeOx* n : nodes) out += (out.empty() ? "" : " ") + n->Text();
  return out;
}

// With no `subtree` given the walk covers the whole tree. The root does not appear in the result,
// which is why the expected texts start at the top-level nodes.
String Walk(const TTreeListOx& tree, W walk, const TBaseTreeNodeOx* subtree = nullptr) {
  std::vector<TBaseTreeNodeOx*> nodes;
  tree.CollectNodes(walk, nodes, subtree);
  return Names(nodes);
}

// A tree built from a shape text; nodes found by name.
class NamedTree {
 public:
  // Text such as "A(A1 A2) B" is both the input here and the output of `Shape`, so a tree can be
  // built from a text and compared with the same text. Names must be unique, since the map keeps
  // one node per name.
  explicit NamedTree(const String& shape) { Build(shape); }
  TTreeListOx tree;
  // An unknown name throws from `at` instead of adding an empty entry. Deleting a node in the tree
  // does not take its name out of the map, so the name of a deleted node must not be looked up
  // again.
  TBaseTreeNodeOx* operator[](const String& name) const { return byName_.at(name); }
  // The name is recorded only after `AddNode` has returned. A refused add therefore throws before
  // the map changes.
  TBaseTreeNodeOx* Add(TBaseTreeNodeOx* dest, M mode, const String& name) {
    TBaseTreeNodeOx* n = tree.AddNode(dest, mode);
    n->SetText(name);
    byName_[name] = n;
    return n;
  }

 private:
  // The stack holds the node that receives the next name, with the root at the bottom. For "A(A1
  // A2) B": A goes under the root, "(" pushes A, A1 and A2 go under A, ")" pops back to the root
  // and B is added there.
  void Build(const String& shape) {
    std::vector<TBaseTreeNodeOx*> parents{tree.Root()};
    String name;
    auto flush = [&] {
      // The name is empty when two separators meet, as in ") B", where ")" has already flushed A2
      // and the space has nothing left to add.
      if (!name.empty()) Add(parents.back(), M::naAddChildOx, name);
      name.clear();
    };
    for (char c : shape) {
      if (c == ' ') {
        flush();
      } else if (c == '(') {
        flush();
        // The flush just before has appended the name as the last child of the current parent, so
        // `LastChild` is the node whose bracket opens here. Without that flush the bracket would
        // open under the previous sibling.
        parents.push_back(parents.back()->LastChild());
      } else if (c == ')') {
        flush();
        parents.pop_back();
      } else {
        name += c;
      }
    }
    // A text that ends in a name, such as the B in "A(A1) B", has no closing separator to flush
    // it.
    flush();
  }
  std::map<String, TBaseTreeNodeOx*> byName_;
};

// ---- structure ---------------------------------------------------------------------------------

TEST(TreeListTest, PositionsLevelsAndLinks) {
  NamedTree t("A(A1 A2(A21) A3) B");
  EXPECT_EQ(Shape(t.tree.Root()), "A(A1 A2(A21) A3) B");
  // The count leaves out the root: A, A1, A2, A21, A3 and B make six. The root is level 0, so
  // top-level nodes are level 1 and A21 is level 3.
  EXPECT_EQ(t.tree.NodeCount(), 6);
  EXPECT_EQ(t.tree.Root()->Level(), 0);
  EXPECT_EQ(t.tree.Root()->Index(), -1);
  EXPECT_TRUE(t.tree.Root()->IsRoot());
  EXPECT_EQ(t["A"]->Level(), 1);
  EXPECT_EQ(t["A21"]->Level(), 3);
  EXPECT_EQ(t.tree.MaxLevel(), 3);
  EXPECT_EQ(t["A3"]->Index(), 2);
  EXPECT_EQ(t["B"]->Index(), 1);
  EXPECT_EQ(t["A2"]->Parent(), t["A"]);
  EXPECT_EQ(t["A"]->Parent(), t.tree.Root());
  EXPECT_EQ(t["A21"]->Owner(), &t.tree);
  EXPECT_EQ(t["A2"]->NextSibling(), t["A3"]);
  EXPECT_EQ(t["A2"]->PrevSibling(), t["A1"]);
  EXPECT_EQ(t["A3"]->NextSibling(), nullptr);
  EXPECT_EQ(t["A1"]->PrevSibling(), nullptr);
  EXPECT_TRUE(t["A"]->IsAncestorOf(t["A21"]));
  EXPECT_FALSE(t["A21"]->IsAncestorOf(t["A"]));
  // Ancestry is strict: a node is not its own ancestor.
  EXPECT_FALSE(t["A"]->IsAncestorOf(t["A"]));
  EXPECT_TRUE(t["A2"]->HasChildren());
  EXPECT_FALSE(t["A1"]->HasChildren());
  EXPECT_EQ(t["A"]->Items(1), t["A2"]);
  // A has three children, so 2 is the last valid position and both 3 and -1 are range errors
  // rather than a null result.
  EXPECT_THROW(t["A"]->Items(3), EListError);
  EXPECT_THROW(t["A"]->Items(-1), EListError);

  int payload = 7;
  t["B"]->SetData(&payload);
  EXPECT_EQ(t["B"]->Data(), &payload);
  // This unnamed child of B stays in the tree and counts towards the total of 11 checked further
  // down.
  EXPECT_EQ(t.tree.AddNode(t["B"], M::naAddChildOx, &payload)->Data(), &payload);

  // Inserting at the front shifts every later position; the cached positions must follow.
  for (int i = 0; i < 5; ++i) t.Add(t["A"], M::naAddChildFirstOx, "F" + std::to_string(i));
  // Each F goes in front of the one before, giving F4 F3 F2 F1 F0 A1 A2 A3. Deleting F2 then moves
  // F0 from 4 to 3 and A3 from 7 to 6, while F4 stays at 0.
  EXPECT_EQ(t["A3"]->Index(), 7);
  EXPECT_EQ(t["F4"]->Index(), 0);
  EXPECT_EQ(t["F0"]->Index(), 4);
  t.tree.DeleteNode(t["F2"]);
  EXPECT_EQ(t["F0"]->Index(), 3);
  EXPECT_EQ(t["A3"]->Index(), 6);
  // Six nodes from the shape, one unnamed child of B and five F nodes make twelve, less the
  // deleted F2.
  EXPECT_EQ(t.tree.NodeCount(), 11);
  // Clearing removes everything below the root, but the root itself remains usable.
  t.tree.Clear();
  EXPECT_EQ(t.tree.NodeCount(), 0);
  EXPECT_EQ(t.tree.MaxLevel(), 0);
  EXPECT_EQ(Shape(t.tree.Root()), "");
}

// ---- attach modes ------------------------------------------------------------------------------

struct AttachCase {
  const char* node;  // the node to move, or "" to add a new node "X"
  const char* dest;  // "" for the root
  M mode;
  const char* shape;  // the tree afterwards, or the error message
};

TEST(TreeListTest, AttachModesForAddingAndMoving) {
  const char* start = "A(A1 A2 A3) B(B1)";
  // The position within the same parent is that of the list without the moved node. For A1
  // inserted before A3, taking A1 out leaves A2 at 0 and A3 at 1, so A1 lands at 1 and the result
  // is A2 A1 A3. Counting A3 at its old position 2 would put A1 last.
  const AttachCase cases[] = {
      // adding
      {"", "A2", M::naAddOx, "A(A1 A2 A3 X) B(B1)"},
      {"", "A2", M::naAddFirstOx, "A(X A1 A2 A3) B(B1)"},
      {"", "A2", M::naAddChildOx, "A(A1 A2(X) A3) B(B1)"},
      {"", "B", M::naAddChildOx, "A(A1 A2 A3) B(B1 X)"},
      {"", "B", M::naAddChildFirstOx, "A(A1 A2 A3) B(X B1)"},
      {"", "A2", M::naInsertOx, "A(A1 X A2 A3) B(B1)"},
      {"", "A2", M::naAddAfterOx, "A(A1 A2 X A3) B(B1)"},
      {"", "A3", M::naAddAfterOx, "A(A1 A2 A3 X) B(B1)"},
      {"", "", M::naAddChildOx, "A(A1 A2 A3) B(B1) X"},
      {"", "", M::naAddChildFirstOx, "X A(A1 A2 A3) B(B1)"},
      {"", "", M::naAddOx, "The root node has no siblings"},
      {"", "", M::naInsertOx, "The root node has no siblings"},
      // moving to another parent, with the subtree
      {"B", "A2", M::naAddChildOx, "A(A1 A2(B(B1)) A3)"},
      {"A1", "B1", M::naInsertOx, "A(A2 A3) B(A1 B1)"},
      {"B1", "A1", M::naAddAfterOx, "A(A1 B1 A2 A3) B"},
      {"A", "B1", M::naAddOx, "B(B1 A(A1 A2 A3))"},
      // moving among its own siblings: positions count after the node has left its place
      {"A1", "A3", M::naAddAfterOx, "A(A2 A3 A1) B(B1)"},
      {"A1", "A3", M::naInsertOx, "A(A2 A1 A3) B(B1)"},
      {"A3", "A1", M::naInsertOx, "A(A3 A1 A2) B(B1)"},
      {"A3", "A1", M::naAddAfterOx, "A(A1 A3 A2) B(B1)"},
      {"A1", "A2", M::naAddAfterOx, "A(A2 A1 A3) B(B1)"},
      {"A2", "A1", M::naAddAfterOx, "A(A1 A2 A3) B(B1)"},
      {"A1", "A1", M::naAddOx, "A(A2 A3 A1) B(B1)"},
      {"A3", "A3", M::naAddFirstOx, "A(A3 A1 A2) B(B1)"},
      {"A2", "A2", M::naInsertOx, "A(A1 A2 A3) B(B1)"},
      {"A2", "A2", M::naAddAfterOx, "A(A1 A2 A3) B(B1)"},
      {"A3", "A", M::naAddChildFirstOx, "A(A3 A1 A2) B(B1)"},
      {"A1", "A", M::naAddChildOx, "A(A2 A3 A1) B(B1)"},
      {"B", "A", M::naInsertOx, "B(B1) A(A1 A2 A3)"},
      {"A2", "", M::naAddChildOx, "A(A1 A3) B(B1) A2"},
      // refusals
      {"A", "A2", M::naAddChildOx, "Reference-loop found"},
      {"A", "A2", M::naAddOx, "Reference-loop found"},
      {"A", "A1", M::naInsertOx, "Reference-loop found"},
      {"A", "A", M::naAddChildOx, "Reference-loop found"},
      {"A", "A", M::naAddChildFirstOx, "Reference-loop found"},
  };
  for (const AttachCase& c : cases) {
    SCOPED_TRACE(String(c.node) + " -> " + c.dest + " mode " + std::to_string(static_cast<int>(c.mode)));
    // Every case starts from a fresh tree, so no case depends on what an earlier one moved.
    NamedTree t(start);
    // An empty `dest` becomes a null pointer, which the tree takes as its root: adding X as a
    // child of it makes X a top-level node.
    TBaseTreeNodeOx* dest = *c.dest ? t[c.dest] : nullptr;
    const bool adding = !*c.node;
    TBaseTreeNodeOx* node = adding ? nullptr : t[c.node];
    String result;
    try {
      if (!adding) {
        // The attach point has to be asked for before the move, because it describes the place the
        // node will have once it has left its old one. The checks after `MoveTo` hold the
        // prediction against the real parent and index.
        const TNodeAttachPointOx point = t.tree.AttachPoint(node, dest, c.mode);
        EXPECT_TRUE(t.tree.CanMoveTo(node, dest, c.mode));
        t.tree.MoveTo(node, dest, c.mode);
        EXPECT_EQ(node->Parent(), point.Parent);
        EXPECT_EQ(node->Index(), point.Index);
      } else {
        t.Add(dest, c.mode, "X");
      }
      result = Shape(t.tree.Root());
    } catch (const EInvalidOperation& e) {
      // The message goes into the same variable as the shape, so one comparison at the end covers
      // both kinds of case. A case that should be refused but is carried out fails by showing a
      // shape where a message was expected.
      result = e.what();
      // A refused move or add changes nothing.
      EXPECT_EQ(Shape(t.tree.Root()), start);
      // `CanMoveTo` needs an existing node, so only refused moves are checked against it. It has
      // to agree with `MoveTo` in both directions: true where the move works, false where it
      // throws.
      if (!adding) {
        EXPECT_FALSE(t.tree.CanMoveTo(node, dest, c.mode));
      }
    }
    EXPECT_EQ(result, c.shape);
    // Cached positions and levels agree with the structure after every move.
    for (const TBaseTreeNodeOx* n = t.tree.NextNode(t.tree.Root(), W::twAllOx); n; n = t.tree.NextNode(n, W::twAllOx)) {
      EXPECT_EQ(n->Parent()->Items(n->Index()), n);
      EXPECT_EQ(n->Level(), n->Parent()->Level() + 1);
    }
  }
}

TEST(TreeListTest, IndexAttachAndErrorsAcrossTrees) {
  NamedTree t("A(A1 A2) B");
  NamedTree other("Z");
  // With two children the valid insert positions are 0 to 2, where 2 appends. Position 3 would
  // leave a gap and is refused.
  EXPECT_THROW(t.tree.AddNodeAt(t["A"], 3, nullptr), EListError);
  EXPECT_THROW(t.tree.AddNodeAt(t["A"], -1, nullptr), EListError);
  t.tree.AddNodeAt(t["A"], 1, nullptr)->SetText("M");
  EXPECT_EQ(Shape(t.tree.Root()), "A(A1 M A2) B");
  // Moving within the same parent: the last position excludes the node itself.
  EXPECT_THROW(t.tree.MoveToAt(t["A1"], t["A"], 3), EListError);
  // A holds A1, M and A2. Without A1 two children remain, so 2 is the last allowed position and
  // puts A1 behind A2.
  t.tree.MoveToAt(t["A1"], t["A"], 2);
  EXPECT_EQ(Shape(t.tree.Root()), "A(M A2 A1) B");

  const char* foreign = "The node belongs to another tree";
  // Turns the outcome into text, so that a call that unexpectedly succeeds shows up as "no error"
  // in the comparison rather than passing unnoticed.
  auto message = [](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const Exception& e) {
      return String(e.what());
    }
    return String("no error");
  };
  EXPECT_EQ(message([&] { t.tree.MoveTo(other["Z"], t["A"], M::naAddChildOx); }), foreign);
  // Both ends are checked: a foreign node is refused just as a foreign destination is.
  EXPECT_EQ(message([&] { t.tree.MoveTo(t["B"], other["Z"], M::naAddChildOx); }), foreign);
  EXPECT_EQ(message([&] { t.tree.DeleteNode(other["Z"]); }), foreign);
  EXPECT_EQ(message([&] { t.tree.DeleteNode(t.tree.Root()); }), "The root node cannot be deleted");
  EXPECT_EQ(message([&] { t.tree.MoveTo(t.tree.Root(), t["A"], M::naAddChildOx); }), "The root node cannot be moved");
  // Attaching is for free nodes only. A node that is linked, even in this same tree, has to be
  // moved instead.
  EXPECT_EQ(message([&] { t.tree.AttachNode(t["B"], t["A"], M::naAddChildOx); }), "The node is already in a tree");
  EXPECT_EQ(message([&] { t.tree.MoveTo(nullptr, t["A"], M::naAddChildOx); }), "No tree node given");
  // The query answers false for a null node, where the move itself throws.
  EXPECT_FALSE(t.tree.CanMoveTo(nullptr, t["A"], M::naAddChildOx));
  EXPECT_EQ(Shape(t.tree.Root()), "A(M A2 A1) B");
  EXPECT_EQ(Shape(other.tree.Root()), "Z");
}

TEST(TreeListTest, ReferenceLoopLeavesEverythingAsItWas) {
  NamedTree t("A(A1(A11(A111)) A2) B");
  // Mixed states make the comparison stricter: a refusal that had unlinked A and put it back with
  // changed flags would alter the visible walk even if the shape came out right.
  t["A1"]->AssignExpanded(true);
  t["A11"]->SetVisible(false);
  const String shape = Shape(t.tree.Root());
  const String visible = Walk(t.tree, W::twVisibleOx);
  const int level = t["A111"]->Level();
  // Covers the node itself, its child and two deeper descendants, so the check has to climb the
  // whole parent chain and not just look at the direct parent.
  for (TBaseTreeNodeOx* target : {t["A"], t["A1"], t["A11"], t["A111"]}) {
    try {
      t.tree.MoveTo(t["A"], target, M::naAddChildOx);
      ADD_FAILURE() << "moved under " << target->Text();
    } catch (const EInvalidOperation& e) {
      EXPECT_STREQ(e.what(), "Reference-loop found");
    }
    // Position 0 is valid under every one of these targets, so the loop is the only reason left to
    // refuse.
    EXPECT_THROW(t.tree.MoveToAt(t["A"], target, 0), EInvalidOperation);
  }
  EXPECT_EQ(Shape(t.tree.Root()), shape);
  EXPECT_EQ(Walk(t.tree, W::twVisibleOx), visible);
  EXPECT_EQ(t["A111"]->Level(), level);
  EXPECT_EQ(t["A"]->Index(), 0);
  EXPECT_EQ(t.tree.NodeCount(), 6);
}

// ---- expanding ---------------------------------------------------------------------------------

TEST(TreeListTest, ExpandEventsAndRefusal) {
  NamedTree t("A(A1) B");
  std::vector<String> log;
  bool refuse = false;
  bool fail = false;
  // The handler runs before the state changes, so an opening node is still logged as "closed" here
  // and as "open" only in the changed event.
  t.tree.SetOnExpandedChanging([&](TTreeListOx* sender, TBaseTreeNodeOx* node, bool& allow) {
    EXPECT_EQ(sender, &t.tree);
    log.push_back("changing " + node->Text() + (node->Expanded() ? " open" : " closed"));
    if (fail) throw EAbort("stop");
    if (refuse) allow = false;
  });
  t.tree.SetOnExpandedChanged([&](TTreeListOx* sender, TBaseTreeNodeOx* node) {
    EXPECT_EQ(sender, &t.tree);
    log.push_back("changed " + node->Text() + (node->Expanded() ? " open" : " closed"));
  });

  t["A"]->SetExpanded(true);
  t["A"]->SetExpanded(true);  // no change, no events
  t["A"]->SetExpanded(false);
  EXPECT_EQ(log, (std::vector<String>{"changing A closed", "changed A open", "changing A open", "changed A closed"}));

  log.clear();
  refuse = true;
  t["A"]->SetExpanded(true);
  EXPECT_FALSE(t["A"]->Expanded());
  // A refusal stops after the first event: the changed event is not sent, because nothing has
  // changed.
  EXPECT_EQ(log, std::vector<String>{"changing A closed"});
  EXPECT_EQ(Walk(t.tree, W::twVisibleExpandedOx), "A B");

  log.clear();
  refuse = false;
  fail = true;
  // An exception from the handler reaches the caller, and the node stays closed just as with a
  // refusal.
  EXPECT_THROW(t["A"]->SetExpanded(true), EAbort);
  EXPECT_FALSE(t["A"]->Expanded());
  EXPECT_EQ(log, std::vector<String>{"changing A closed"});

  // Building and full expand or collapse set the state without asking anyone.
  log.clear();
  t["B"]->AssignExpanded(true);
  t.tree.FullExpand();
  EXPECT_TRUE(t["A"]->Expanded());
  // Full expand also marks nodes without children, so a child added to A1 later would show at
  // once.
  EXPECT_TRUE(t["A1"]->Expanded());
  EXPECT_EQ(Walk(t.tree, W::twVisibleExpandedOx), "A A1 B");
  t.tree.FullCollapse();
  EXPECT_FALSE(t["B"]->Expanded());
  EXPECT_EQ(Walk(t.tree, W::twVisibleExpandedOx), "A B");
  EXPECT_TRUE(log.empty());
  // The root always reads as expanded and ignores being set.
  t.tree.Root()->SetExpanded(false);
  EXPECT_TRUE(t.tree.Root()->Expanded());
  EXPECT_TRUE(log.empty());
}

// A descendant that turns expansion into its own rules, the way the memory table does.
TEST(TreeListTest, DescendantHooksReplaceTheEvents) {
  struct OnlyEven : TTreeListOx {
    std::vector<String> log;
    bool ExpandedChanging(TBaseTreeNodeOx* node) override { return node->Index() % 2 == 0; }
    void ExpandedChanged(TBaseTreeNodeOx* node) override { log.push_back(node->Text()); }
    void TreeChanged() override { log.push_back("tree"); }
  } tree;
  TBaseTreeNodeOx* a = tree.AddNode(nullptr, M::naAddChildOx);
  TBaseTreeNodeOx* b = tree.AddNode(nullptr, M::naAddChildOx);
  a->SetText("a");
  b->SetText("b");
  // Building the tree may already have logged entries through `TreeChanged`; only what follows is
  // to be compared.
  tree.log.clear();
  a->SetExpanded(true);
  // b is at index 1, so the override refuses it. The refusal is silent: b neither opens nor
  // appears in the log.
  b->SetExpanded(true);
  EXPECT_TRUE(a->Expanded());
  EXPECT_FALSE(b->Expanded());
  b->SetVisible(false);
  tree.MoveTo(b, a, M::naInsertOx);
  // Expanding logs only the node name and no "tree" entry. The two "tree" entries come from hiding
  // b and from moving it in front of a.
  EXPECT_EQ(tree.log, (std::vector<String>{"a", "tree", "tree"}));
}

// ---- visibility --------------------------------------------------------------------------------

TEST(TreeListTest, VisibleChildrenCountIndexAndList) {
  NamedTree t("P(C0 C1 C2 C3) Q");
  TBaseTreeNodeOx* p = t["P"];
  EXPECT_EQ(p->VisibleCount(), 4);
  EXPECT_TRUE(p->HasVisibleChildren());
  EXPECT_FALSE(t["Q"]->HasVisibleChildren());
  t["C1"]->SetVisible(false);
  t["C2"]->SetVisible(false);
  EXPECT_EQ(p->VisibleCount(), 2);
  EXPECT_EQ(p->VisibleItems(0), t["C0"]);
  EXPECT_EQ(p->VisibleItems(1), t["C3"]);
  EXPECT_THROW(p->VisibleItems(2), EListError);
  EXPECT_EQ(t["C3"]->VisibleIndex(), 1);
  // A hidden node has no visible position and reads -1, as the root does.
  EXPECT_EQ(t["C1"]->VisibleIndex(), -1);
  EXPECT_EQ(t.tree.Root()->VisibleIndex(), -1);

  // Moves and deletions keep the counts of both parents.
  t.tree.MoveTo(t["C3"], t["Q"], M::naAddChildOx);
  // C2 is still hidden when it goes in front of C3, so Q counts one visible child and C3 keeps
  // visible index 0. Showing C2 afterwards pushes C3 to 1.
  t.tree.MoveTo(t["C2"], t["Q"], M::naAddChildFirstOx);
  EXPECT_EQ(p->VisibleCount(), 1);
  EXPECT_EQ(t["Q"]->VisibleCount(), 1);
  EXPECT_EQ(t["C3"]->VisibleIndex(), 0);
  t["C2"]->SetVisible(true);
  EXPECT_EQ(t["C3"]->VisibleIndex(), 1);
  t.tree.DeleteNode(t["C0"]);
  EXPECT_EQ(p->VisibleCount(), 0);
  // C1 is still a child of P but hidden, so P has children without having visible ones.
  EXPECT_FALSE(p->HasVisibleChildren());

  // An application's mark holds until the visible children move between none and some.
  TBaseTreeNodeOx* lazy = t.Add(t["Q"], M::naAddChildOx, "L");
  // The mark can be set on a node without children, for instance to offer an expand button before
  // the children are loaded.
  lazy->SetHasVisibleChildren(true);
  EXPECT_TRUE(lazy->HasVisibleChildren());
  TBaseTreeNodeOx* kid = t.Add(lazy, M::naAddChildOx, "K");
  EXPECT_TRUE(lazy->HasVisibleChildren());
  kid->SetVisible(false);
  // Hiding K takes the visible children from one to none, which overrides the mark set by hand.
  EXPECT_FALSE(lazy->HasVisibleChildren());
  lazy->SetHasVisibleChildren(true);
  kid->SetVisible(true);
  lazy->SetHasVisibleChildren(false);  // the application may hide the button too
  EXPECT_FALSE(lazy->HasVisibleChildren());
  // The mark and the count are separate: hiding the button leaves K counted as a visible child.
  EXPECT_EQ(lazy->VisibleCount(), 1);
}

// ---- walks ---------------------------------------------------------------------------------------

TEST(TreeListTest, DepthFirstWalks) {
  NamedTree t("A(A1(A11 A12) A2(A21)) B(B1) C(C1)");
  t["A"]->AssignExpanded(true);
  t["A2"]->AssignExpanded(true);
  t["B"]->AssignExpanded(true);
  t["A12"]->SetVisible(false);
  t["B"]->SetVisible(false);
  EXPECT_EQ(Walk(t.tree, W::twAllOx), "A A1 A11 A12 A2 A21 B B1 C C1");
  // Hiding B leaves out B1 as well, although B1 itself is visible. A hidden node takes its whole
  // subtree out of the walk.
  EXPECT_EQ(Walk(t.tree, W::twVisibleOx), "A A1 A11 A2 A21 C C1");
  // A1 and C are closed, so they appear but their children do not. B is open, yet hidden, so it
  // gives nothing.
  EXPECT_EQ(Walk(t.tree, W::twVisibleExpandedOx), "A A1 A2 A21 C");
  // Inside a subtree, whose own node counts as open.
  EXPECT_EQ(Walk(t.tree, W::twAllOx, t["A1"]), "A11 A12");
  // A1 is closed, but as the start of the walk it counts as open, so A11 appears. A12 is still
  // left out because it is hidden.
  EXPECT_EQ(Walk(t.tree, W::twVisibleExpandedOx, t["A1"]), "A11");
  EXPECT_EQ(Walk(t.tree, W::twVisibleOx, t["B"]), "B1");
  EXPECT_EQ(Walk(t.tree, W::twAllOx, t["C1"]), "");
  // Stepping on from a node the walk skips.
  EXPECT_EQ(t.tree.NextNode(t["B"], W::twVisibleOx), t["C"]);
  // A12 is hidden and lies under the closed A1, so the step has to climb out to the next node the
  // walk does contain.
  EXPECT_EQ(t.tree.NextNode(t["A12"], W::twVisibleExpandedOx), t["A2"]);
  EXPECT_EQ(t.tree.NextNode(t["C1"], W::twAllOx), nullptr);
  int counted = 0;
  t.tree.ForEachNode(W::twVisibleOx, [&](TBaseTreeNodeOx*) { ++counted; });
  EXPECT_EQ(counted, 7);
}

// ---- sorting -------------------------------------------------------------------------------------

TEST(TreeListTest, SortsSiblingsStablyAndSurvivesAThrowingComparison) {
  NamedTree t("c2(z y x) a1(q p) b2 a2");
  // Only the first letter counts, so a1 and a2 compare as equal. The digits then show whether
  // equal siblings keep their order.
  auto byLetter = [](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) { return int(a->Text()[0]) - int(b->Text()[0]); };
  // Without recursion only the top level is ordered; z y x under c2 stays as it was until `Sort`
  // goes through all levels.
  t.tree.SortChildren(t.tree.Root(), byLetter, false);
  EXPECT_EQ(Shape(t.tree.Root()), "a1(q p) a2 b2 c2(z y x)");
  t.tree.Sort(byLetter);
  EXPECT_EQ(Shape(t.tree.Root()), "a1(p q) a2 b2 c2(x y z)");
  EXPECT_EQ(t["b2"]->Index(), 2);
  EXPECT_EQ(t["z"]->Index(), 2);
  t["a2"]->SetVisible(false);
  EXPECT_EQ(t["b2"]->VisibleIndex(), 1);
  auto descending = [&](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) { return -byLetter(a, b); };
  t.tree.SortChildren(t.tree.Root(), descending, false);
  // The order is now c2 b2 a1 a2, with a2 hidden. Visible positions must be worked out again after
  // a sort: b2 stays at 1 and a1 goes from 0 to 2.
  EXPECT_EQ(t["b2"]->VisibleIndex(), 1);
  EXPECT_EQ(t["a1"]->VisibleIndex(), 2);

  const String before = Shape(t.tree.Root());
  int calls = 0;
  auto failing = [&](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) {
    // Four siblings cannot be sorted with fewer than three comparisons, so the third call is sure
    // to happen and the throw comes in the middle of the work.
    if (++calls == 3) throw EInvalidOperation("cannot compare");
    return byLetter(a, b);
  };
  EXPECT_THROW(t.tree.SortChildren(t.tree.Root(), failing, false), EInvalidOperation);
  EXPECT_EQ(Shape(t.tree.Root()), before);
  // The cached index must match the old order too, not just the child list.
  EXPECT_EQ(t["a1"]->Index(), 2);
}

// ---- node class and ownership --------------------------------------------------------------------

struct CountedNode : TBaseTreeNodeOx {
  explicit CountedNode(int* alive) : alive(alive) { ++*alive; }
  ~CountedNode() override { --*alive; }
  int* alive;
};

TEST(TreeListTest, NodeClassMakesOwnedNodesAndAttachedOnesStayTheirMakers) {
  // Declared outside the block so that the tree's destructor can still count down, and the final
  // check can read the result.
  int alive = 0;
  {
    TTreeListOx tree([&] { return std::make_unique<CountedNode>(&alive); });
    EXPECT_NE(dynamic_cast<CountedNode*>(tree.Root()), nullptr);
    // The root is made by the node class as well, so one node is alive before anything is added.
    EXPECT_EQ(alive, 1);
    TBaseTreeNodeOx* a = tree.AddNode(nullptr, M::naAddChildOx);
    TBaseTreeNodeOx* a1 = tree.AddNode(a, M::naAddChildOx);
    EXPECT_NE(dynamic_cast<CountedNode*>(a1), nullptr);
    tree.AddNode(a1, M::naAddChildOx);

    // Attached nodes are linked, not owned: deleting their subtree leaves them alive and free.
    int external = 0;
    auto e1 = std::make_unique<CountedNode>(&external);
    auto e2 = std::make_unique<CountedNode>(&external);
    tree.AttachNode(e1.get(), a1, M::naAddOx);
    tree.AttachNode(e2.get(), e1.get(), M::naAddChildOx);
    TBaseTreeNodeOx* owned = tree.AddNode(e2.get(), M::naAddChildOx);
    owned->SetText("owned");
    // The root, a, a1, its child and the node under e2 come from the factory and make five. The
    // two attached nodes are counted in `external` and appear only in `NodeCount`, which leaves
    // out the root and so reads six.
    EXPECT_EQ(alive, 5);
    EXPECT_EQ(tree.NodeCount(), 6);
    tree.DeleteNode(e1.get());
    EXPECT_EQ(external, 2);
    EXPECT_EQ(alive, 4);  // the owned node under the attached ones went with them
    // After the deletion the attached nodes are free: no parent, no owner, no children. This is
    // what allows them to be attached again below.
    EXPECT_EQ(e1->Parent(), nullptr);
    EXPECT_EQ(e1->Owner(), nullptr);
    EXPECT_EQ(e1->Count(), 0);
    EXPECT_EQ(e2->Parent(), nullptr);
    EXPECT_EQ(tree.NodeCount(), 3);

    // An attached node its maker destroys while linked leaves the tree with its subtree.
    tree.AttachNode(e1.get(), a, M::naAddChildOx);
    tree.AttachNode(e2.get(), e1.get(), M::naAddChildOx);
    tree.AddNode(e1.get(), M::naAddChildOx);
    EXPECT_EQ(tree.NodeCount(), 6);
    // Destroying e1 while linked must do three things: unlink it from a, free the owned node under
    // it, and release e2, which belongs to its own pointer.
    e1.reset();
    EXPECT_EQ(external, 1);
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(e2->Owner(), nullptr);
    EXPECT_EQ(tree.NodeCount(), 3);
    EXPECT_EQ(a->Count(), 1);

    // The node class counts for later nodes only.
    tree.SetNodeClass({});
    EXPECT_EQ(dynamic_cast<CountedNode*>(tree.AddNode(nullptr, M::naAddChildOx)), nullptr);
    // Locals are destroyed in reverse order, so at the end of the block e2 goes first while still
    // linked, and the tree goes after it. The tree must not touch e2 then.
    tree.AttachNode(e2.get(), nullptr, M::naAddChildOx);
  }
  EXPECT_EQ(alive, 0);

  // The constructor needs a root from the factory, so a factory that returns nothing is refused at
  // once rather than at the first add.
  EXPECT_THROW(TTreeListOx([] { return std::unique_ptr<TBaseTreeNodeOx>(); }), EInvalidOperation);
}

// ---- depth ---------------------------------------------------------------------------------------

constexpr int kDeep = 100000;

// One chain with a single node per level. Any operation that called itself once per level would
// need 100,000 stack frames here and would likely run out of stack.
TEST(TreeListTest, HundredThousandLevelsWithoutRecursion) {
  auto tree = std::make_unique<TTreeListOx>();
  TBaseTreeNodeOx* top = nullptr;
  TBaseTreeNodeOx* last = tree->Root();
  for (int i = 0; i < kDeep; ++i) {
    last = tree->AddNode(last, M::naAddChildOx);
    if (!top) top = last;
  }
  EXPECT_EQ(last->Level(), kDeep);
  EXPECT_EQ(tree->MaxLevel(), kDeep);
  // Without this the chain is closed and the expanded walk would stop at the top node, as the
  // check after `FullCollapse` shows.
  tree->FullExpand();
  std::vector<TBaseTreeNodeOx*> nodes;
  tree->CollectNodes(W::twVisibleExpandedOx, nodes);
  EXPECT_EQ(nodes.size(), static_cast<std::size_t>(kDeep));
  EXPECT_EQ(nodes.back(), last);
  tree->FullCollapse();
  nodes.clear();
  tree->CollectNodes(W::twVisibleExpandedOx, nodes);
  EXPECT_EQ(nodes.size(), 1u);
  nodes.clear();
  tree->CollectNodes(W::twVisibleOx, nodes);
  EXPECT_EQ(nodes.size(), static_cast<std::size_t>(kDeep));

  // Lifting the chain below the top node to the top level lowers every level by one.
  TBaseTreeNodeOx* second = top->FirstChild();
  tree->MoveTo(second, top, M::naAddOx);
  EXPECT_EQ(last->Level(), kDeep - 1);
  EXPECT_EQ(tree->MaxLevel(), kDeep - 1);
  // `last` is at the far end of the chain below `second`, so finding the loop means climbing
  // almost 100,000 parents.
  EXPECT_FALSE(tree->CanMoveTo(second, last, M::naAddChildOx));
  // With a single child per node the order cannot change; the call is there to take the recursive
  // sort through the full depth.
  tree->Sort([](TBaseTreeNodeOx*, TBaseTreeNodeOx*) { return 0; });
  tree->DeleteNode(second);
  // Everything but the old top node hung below `second`.
  EXPECT_EQ(tree->NodeCount(), 1);

  // Teardown of a deep tree by the tree's destructor.
  last = tree->Root();
  for (int i = 0; i < kDeep; ++i) last = tree->AddNode(last, M::naAddChildOx);
  tree.reset();
}

// The test owns the nodes and the tree only links them. Each move takes the whole chain one level
// down, so step i shifts i nodes; rewriting every level on each move would add up to about five
// billion updates.
TEST(TreeListTest, DeepChainBuiltBottomUpAndDestroyedFromOutside) {
  // Each new node takes the chain so far as its child: the order a child-before-parent store
  // gives when parents adopt their waiting children.
  std::vector<std::unique_ptr<TBaseTreeNodeOx>> made;
  TTreeListOx tree;
  for (int i = 0; i < kDeep; ++i) {
    made.push_back(std::make_unique<TBaseTreeNodeOx>());
    TBaseTreeNodeOx* n = made.back().get();
    tree.AttachNode(n, nullptr, M::naAddChildOx);
    if (i > 0) tree.MoveTo(made[static_cast<std::size_t>(i) - 1].get(), n, M::naAddChildOx);
  }
  EXPECT_EQ(made.front()->Level(), kDeep);
  EXPECT_EQ(made.back()->Level(), 1);
  // Node i ends up at level kDeep - i: the first made is deepest, the last is at level 1, and the
  // one in the middle is at 50,000.
  EXPECT_EQ(made[kDeep / 2]->Level(), kDeep / 2);
  EXPECT_EQ(tree.MaxLevel(), kDeep);
  // The maker destroys the top node while it is linked: the whole chain leaves the tree.
  made.back().reset();
  EXPECT_EQ(tree.NodeCount(), 0);
  // The first node made was the deepest, so its missing parent shows that the links inside the
  // chain were cut too, not just the one at the top.
  EXPECT_EQ(made.front()->Parent(), nullptr);
  made.clear();
}

// ---- randomised run against a reference model --------------------------------------------------

// The model keeps ids with a parent and an ordered child list, and places a node by taking it
// out first and then finding the destination in what is left, which is how the modes read.
struct Model {
  // An id is an index into `nodes` and is never reused. Deleted nodes keep their entry with
  // `alive` false, so later ids do not shift.
  struct Node {
    int parent = -1;
    std::vector<int> children;
    bool expanded = false;
    bool visible = true;
    bool alive = false;
  };
  // The root starts expanded and visible and stays so, in line with the tree's root, which ignores
  // being set.
  std::vector<Node> nodes{Node{-1, {}, true, true, true}};  // 0 is the root

  // Starts at the parent of b, so a node is not its own ancestor. The root's parent of -1 ends the
  // climb.
  bool IsAncestor(int a, int b) const {
    for (int n = nodes[b].parent; n >= 0; n = nodes[n].parent)
      if (n == a) return true;
    return false;
  }
  int Level(int id) const {
    int level = 0;
    for (int n = id; n != 0; n = nodes[n].parent) ++level;
    return level;
  }
  // Where `dest` with `mode` puts a node; false for a sibling of the root.
  bool Target(int dest, M mode, int& parent, int& index) const {
    const bool child = mode == M::naAddChildOx || mode == M::naAddChildFirstOx;
    if (!child && dest == 0) return false;
    parent = child ? dest : nodes[dest].parent;
    const auto& list = nodes[parent].children;
    const int at = static_cast<int>(std::find(list.begin(), list.end(), dest) - list.begin());
    switch (mode) {
      case M::naAddOx:
      case M::naAddChildOx: index = static_cast<int>(list.size()); break;
      case M::naAddFirstOx:
      case M::naAddChildFirstOx: index = 0; break;
      case M::naInsertOx: index = at; break;
      case M::naAddAfterOx: index = at + 1; break;
    }
    return true;
  }
  // Where moving `moved` puts it, worked out on a copy with the node taken out first; false when
  // the move must be refused.
  bool PlanMove(int moved, int dest, M mode, int& parent, int& index) const {
    if (moved == 0) return false;
    const bool child = mode == M::naAddChildOx || mode == M::naAddChildFirstOx;
    if (!child && dest == 0) return false;
    const int newParent = child ? dest : nodes[dest].parent;
    // Covers a child of itself and, through `newParent`, also a sibling of one of its own
    // descendants. A sibling of itself is no loop, since the new parent is then the old one.
    if (newParent == moved || IsAncestor(moved, newParent)) return false;
    // Work goes on in a copy, so the model is unchanged if the caller finds that the tree refused
    // the move.
    Model rest = *this;
    const auto& list = nodes[newParent].children;
    const int at = static_cast<int>(std::find(list.begin(), list.end(), moved) - list.begin());
    rest.Detach(moved);
    // The node is already gone from `rest`, so `Target` could not find it there. `at` was
    // therefore taken from the full list beforehand: with {1, 2, 3}, inserting 2 before itself
    // keeps index 1, while naAddOx gives 2, the end of {1, 3}.
    if (dest == moved) {  // relative to itself: the sibling ends move it, the others keep it
      parent = newParent;
      index = mode == M::naAddOx ? static_cast<int>(rest.nodes[parent].children.size()) : mode == M::naAddFirstOx ? 0 : at;
      return true;
    }
    return rest.Target(dest, mode, parent, index);
  }
  // Removes the id from its parent's list only; its `parent` field and its children stay. It must
  // not be called for the root, which has no parent list.
  void Detach(int id) {
    auto& list = nodes[nodes[id].parent].children;
    list.erase(std::find(list.begin(), list.end(), id));
  }
  // Marks the whole subtree as dead but does not touch the parent's list, so `Detach` has to be
  // called as well.
  void Kill(int id) {
    std::vector<int> stack{id};
    while (!stack.empty()) {
      const int n = stack.back();
      stack.pop_back();
      nodes[n].alive = false;
      stack.insert(stack.end(), nodes[n].children.begin(), nodes[n].children.end());
    }
  }
  // `top` marks the start of the walk: it is not listed and its own flags are ignored. A hidden
  // node returns before being listed, a closed one after, so the closed node appears but its
  // children do not.
  void Walk(int id, W walk, bool top, std::vector<int>& out) const {
    if (!top) {
      if (walk != W::twAllOx && !nodes[id].visible) return;
      out.push_back(id);
      if (walk == W::twVisibleExpandedOx && !nodes[id].expanded) return;
    }
    for (int c : nodes[id].children) Walk(c, walk, false, out);
  }
};

TEST(TreeListTest, RandomisedAgainstReferenceModel) {
  int wideSteps = 0;  // steps with a parent wide enough to keep prefix sums over its children
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The generator's sequence is fixed by the standard, and the plain remainder keeps the choices
    // the same with any library, so a failing seed can be repeated. `n` must be above zero.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Model model;
    TTreeListOx tree;
    // Runs in step with `model.nodes`: both grow only when an add succeeds, so one id finds both
    // sides. Entries of deleted nodes still hold their old pointer and must not be used; going
    // through `living` keeps them out.
    std::vector<TBaseTreeNodeOx*> node{tree.Root()};
    // The id travels as the node's data pointer, which lets a walk result be turned back into
    // model ids without a lookup.
    auto idOf = [](const TBaseTreeNodeOx* n) { return static_cast<int>(reinterpret_cast<std::intptr_t>(n->Data())); };
    // The root is always alive, so the list is never empty and picking from it is well defined.
    auto living = [&] {
      std::vector<int> ids;
      for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i)
        if (model.nodes[i].alive) ids.push_back(i);
      return ids;
    };
    for (int step = 0; step < 1500; ++step) {
      const std::vector<int> ids = living();
      // Out of 100: 0 to 39 add, 40 to 69 move, 70 to 77 delete, 78 to 89 set expansion, 90 to 94
      // visibility, 95 and 96 expand or collapse all, and the rest sort.
      const int op = pick(100);
      // Some adds go under the root, so that wide parents come about.
      const int dest = op < 12 ? 0 : ids[pick(static_cast<int>(ids.size()))];
      // The cast relies on the six attach modes being numbered from 0 to 5 without gaps.
      const M mode = op < 12 ? M::naAddChildOx : static_cast<M>(pick(6));
      if (op < 40 || ids.size() < 4) {  // add
        int parent = 0, index = 0;
        // The model decides first, before either side changes. Both must then agree: an accepted
        // add needs `ok`, a refused one needs it false.
        const bool ok = model.Target(dest, mode, parent, index);
        const int id = static_cast<int>(model.nodes.size());
        try {
          TBaseTreeNodeOx* n = tree.AddNode(node[dest], mode, reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
          ASSERT_TRUE(ok);
          node.push_back(n);
          model.nodes.push_back(Model::Node{parent, {}, false, true, true});
          // This reference must be taken after `push_back`, which may move the whole vector and
          // leave an earlier reference dangling.
          auto& list = model.nodes[parent].children;
          list.insert(list.begin() + index, id);
        } catch (const EInvalidOperation&) {
          ASSERT_FALSE(ok);
        }
      } else if (op < 70) {  // move
        const int moved = ids[pick(static_cast<int>(ids.size()))];
        int parent = 0, index = 0;
        const bool ok = model.PlanMove(moved, dest, mode, parent, index);
        try {
          tree.MoveTo(node[moved], node[dest], mode);
          ASSERT_TRUE(ok) << "moved " << moved << " to " << dest;
          // The old parent is needed to find the list to remove from, so this comes before
          // `parent` is overwritten. It also comes before the insert, because `index` counts
          // positions without the node.
          model.Detach(moved);
          model.nodes[moved].parent = parent;
          auto& list = model.nodes[parent].children;
          list.insert(list.begin() + index, moved);
        } catch (const EInvalidOperation&) {
          ASSERT_FALSE(ok) << "refused " << moved << " to " << dest;
        }
      } else if (op < 78) {  // delete a subtree
        // The root cannot be deleted. Nothing has changed, so the checks for this step are skipped
        // too.
        if (dest == 0) continue;
        model.Detach(dest);
        model.Kill(dest);
        tree.DeleteNode(node[dest]);
      } else if (op < 90) {  // expand or collapse
        const bool value = pick(2) == 0;
        node[dest]->SetExpanded(value);
        // The tree's root ignores the call, so the model leaves its own root alone as well.
        if (dest != 0) model.nodes[dest].expanded = value;
      } else if (op < 95) {  // show or hide
        const bool value = pick(3) != 0;
        node[dest]->SetVisible(value);
        if (dest != 0) model.nodes[dest].visible = value;
      } else if (op < 97) {  // expand or collapse all
        const bool value = pick(2) == 0;
        if (value) tree.FullExpand();
        else tree.FullCollapse();
        for (int id : ids)
          if (id != 0) model.nodes[id].expanded = value;
      } else {  // sort by id, descending
        const bool recursive = pick(2) == 0;
        // A negative result puts a first, which happens when a has the larger id. Ids are unique,
        // so there are no ties and the model can use a sort that is not stable.
        tree.SortChildren(node[dest], [&](TBaseTreeNodeOx* a, TBaseTreeNodeOx* b) { return idOf(b) - idOf(a); },
                          recursive);
        std::vector<int> stack{dest};
        while (!stack.empty()) {
          const int n = stack.back();
          stack.pop_back();
          auto& kids = model.nodes[n].children;
          std::sort(kids.begin(), kids.end(), std::greater<int>());
          if (recursive) stack.insert(stack.end(), kids.begin(), kids.end());
        }
      }

      // The three walks, and per node its cached position, level and visible children.
      for (W walk : {W::twAllOx, W::twVisibleOx, W::twVisibleExpandedOx}) {
        std::vector<int> expected;
        model.Walk(0, walk, true, expected);
        std::vector<TBaseTreeNodeOx*> got;
        tree.CollectNodes(walk, got);
        std::vector<int> gotIds;
        for (TBaseTreeNodeOx* n : got) gotIds.push_back(idOf(n));
        ASSERT_EQ(gotIds, expected) << "walk " << static_cast<int>(walk) << " step " << step;
        // Stepping node by node meets the same nodes.
        std::vector<TBaseTreeNodeOx*> stepped;
        for (TBaseTreeNodeOx* n = tree.NextNode(tree.Root(), walk); n; n = tree.NextNode(n, walk)) stepped.push_back(n);
        ASSERT_EQ(stepped, got);
        std::vector<TBaseTreeNodeOx*> back;
        // Starts at the last node, since stepping back has to end with null after the first node
        // and not return the root.
        for (TBaseTreeNodeOx* n = got.empty() ? nullptr : got.back(); n; n = tree.PrevNode(n, walk)) back.push_back(n);
        ASSERT_EQ(std::vector<TBaseTreeNodeOx*>(back.rbegin(), back.rend()), got);
        // Positions through the counts: read out of order (a descent each), back to front
        // (stepping), and asked of every node, in the walk or not.
        const int count = static_cast<int>(got.size());
        ASSERT_EQ(tree.WalkCount(walk), count) << "walk " << static_cast<int>(walk) << " step " << step;
        for (int k = 0; k < count; ++k) {
          // Visits each position once in scattered order: 7919 is prime and larger than any count
          // reachable in 1500 steps. With count 7 the order is 5, 0, 2, 4, 6, 1, 3.
          const int i = (k * 7919 + 5) % count;
          ASSERT_EQ(tree.WalkNode(walk, i), got[static_cast<std::size_t>(i)]) << "walk " << static_cast<int>(walk) << " step " << step;
        }
        for (int i = count; i-- > 0;) ASSERT_EQ(tree.WalkNode(walk, i), got[static_cast<std::size_t>(i)]);
        // The count itself is one past the end. This also covers an empty walk, where position 0
        // is already out of range.
        EXPECT_THROW(tree.WalkNode(walk, count), EListError);
        // Nodes not in the walk keep -1, which is what the tree must answer for a hidden node or
        // one below a closed parent.
        std::vector<int> position(node.size(), -1);
        for (int i = 0; i < count; ++i) position[static_cast<std::size_t>(idOf(got[static_cast<std::size_t>(i)]))] = i;
        for (int id : living())
          if (id != 0) {
            ASSERT_EQ(tree.WalkIndexOf(node[id], walk), position[static_cast<std::size_t>(id)]) << "node " << id << " step " << step;
          }
      }
      // Adds one for each wide node, so a step with two such parents counts twice.
      for (int id : living()) wideSteps += node[id]->Count() >= 40;
      int alive = 0, deepest = 0;
      for (int id : living()) {
        if (id == 0) continue;
        ++alive;
        const Model::Node& m = model.nodes[id];
        const auto& siblings = model.nodes[m.parent].children;
        ASSERT_EQ(node[id]->Index(), std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
        ASSERT_EQ(node[id]->Level(), model.Level(id));
        deepest = std::max(deepest, model.Level(id));
        int visibleBefore = 0, visibleCount = 0;
        for (int c : m.children) visibleCount += model.nodes[c].visible;
        for (int s : siblings) {
          if (s == id) break;
          visibleBefore += model.nodes[s].visible;
        }
        ASSERT_EQ(node[id]->VisibleCount(), visibleCount);
        // Counts the visible siblings in front: with siblings shown, hidden, shown, the third has
        // visible index 1 and the second has -1.
        ASSERT_EQ(node[id]->VisibleIndex(), m.visible ? visibleBefore : -1);
        if (m.visible) {
          // Reading the parent's child at that visible position must lead back to the same node,
          // so the two lookups are checked as inverses.
          ASSERT_EQ(node[m.parent]->VisibleItems(visibleBefore), node[id]);
        }
      }
      ASSERT_EQ(tree.NodeCount(), alive);
      // With only the root left `deepest` stays 0, which matches the level of an empty tree.
      ASSERT_EQ(tree.MaxLevel(), deepest);
    }
  }
  // Guards the test itself: if the choice of operations were changed so that wide parents became
  // rare, the checks above would still pass without covering them.
  EXPECT_GT(wideSteps, 1000);
}

}  // namespace
}  // namespace ox::testing
