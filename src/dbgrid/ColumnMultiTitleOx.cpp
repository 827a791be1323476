/*
 * Builds the tree of title cells from column captions in which "|" separates the levels. Build
 * makes one leaf per column under the root, then repeats JoinOnce, which puts a run of
 * neighbouring leaves with the same first level under a new super-title. "A|B|C", "A|B|D" and
 * "A|E" become A over B and E, with B over C and D. Texts and sizes are copied, so a changed
 * column needs another Build, which destroys the nodes handed out before.
 */
#include "orvex/dbgrid/ColumnMultiTitleOx.h"

#include <algorithm>

#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

using NT = TDBGridMultiTitleNodeTypeOx;

int TDBGridMultiTitleNodeOx::Depth() const {
  // Starting at -1 leaves the root out of the count: its direct child gives 0, a leaf under one
  // super-title gives 1.
  int depth = -1;
  for (const TDBGridMultiTitleNodeOx* p = Parent; p; p = p->Parent) ++depth;
  return depth;
}

TDBGridMultiTitleTreeListOx::TDBGridMultiTitleTreeListOx() { Clear(); }
TDBGridMultiTitleTreeListOx::~TDBGridMultiTitleTreeListOx() = default;

TDBGridMultiTitleNodeOx* TDBGridMultiTitleTreeListOx::NewNode() {
  // Each node has its own heap block, so the raw pointers in the tree stay valid when the vector
  // grows.
  nodes_.push_back(std::make_unique<TDBGridMultiTitleNodeOx>());
  return nodes_.back().get();
}

void TDBGridMultiTitleTreeListOx::Clear() {
  nodes_.clear();
  leaves_.clear();
  root_ = NewNode();
  root_->NodeType = NT::gmtnRootOx;
}

void TDBGridMultiTitleTreeListOx::Build(const TDBGridColumnsOx& columns, const TMultiTitleParamsOx& params) {
  Clear();
  params_ = params;
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnOx* column = columns.Items(i);
    TDBGridMultiTitleNodeOx* leaf = NewNode();
    leaf->NodeType = NT::gmtnColumnTitleOx;
    leaf->Column = column;
    leaf->Text = column->Title().Caption();
    leaf->Height = params.TitleHeight;
    // Hidden columns get a leaf too, sized so that Width plus LineWidth ends at 0: the -1 here
    // meets the 1 added below.
    leaf->Width = column->Visible() ? column->FullWidth() : (params.ColLines ? -1 : 0);
    if (column->Title().SortMarker() != TSortMarkerOx::smNoneOx) leaf->ReservedWidth = params.SortMarkerWidth;
    leaf->ReservedWidth += params.FilterButtonWidth;
    // A FullWidth of 64 becomes 64 + 1 (Width + LineWidth) with both kinds of line, 63 + 1 with
    // title lines alone and 65 + 0 with column lines alone.
    if (params.VertTitleLines) {
      leaf->LineWidth = 1;
      if (!params.ColLines) leaf->Width -= 1;
    } else if (params.ColLines) {
      leaf->Width += 1;
    }
    leaf->Parent = root_;
    root_->Children.push_back(leaf);
    leaves_.push_back(leaf);
  }
  // Every join strips one "|" from at least one leaf, so this ends.
  while (JoinOnce()) {
  }
}

namespace {
String FirstPart(const String& text) { return text.substr(0, text.find('|')); }
}  // namespace

bool TDBGridMultiTitleTreeListOx::JoinOnce() {
  auto first = std::find_if(leaves_.begin(), leaves_.end(),
                            [](const TDBGridMultiTitleNodeOx* n) { return n->Text.find('|') != String::npos; });
  if (first == leaves_.end()) return false;
  TDBGridMultiTitleNodeOx* head = *first;
  // Must be a copy, since the head's own text is cut in the loop below.
  const String group = FirstPart(head->Text);
  // The run: the following leaves under the same parent that still carry a level with the same
  // caption. Stopping at the parent keeps every run a set of siblings, so a join can never
  // tear leaves out of different super-titles (and no caption text is stripped before that is
  // known).
  std::vector<TDBGridMultiTitleNodeOx*> run{head};
  for (auto it = first + 1; it != leaves_.end(); ++it) {
    TDBGridMultiTitleNodeOx* n = *it;
    if (n->Parent != head->Parent || n->Text.find('|') == String::npos || FirstPart(n->Text) != group) break;
    run.push_back(n);
  }
  if (run.front()->Parent != run.back()->Parent) throw EInvalidOperation("ATo not in level");

  TDBGridMultiTitleNodeOx* parent = head->Parent;
  auto pos = std::find(parent->Children.begin(), parent->Children.end(), head);
  TDBGridMultiTitleNodeOx* super = NewNode();
  super->NodeType = NT::gmtnSuperTitleOx;
  super->Text = group;
  super->Height = params_.SuperTitleHeight;
  super->LineWidth = params_.VertTitleLines ? 1 : 0;
  super->Parent = parent;
  std::int64_t width = 0;
  for (TDBGridMultiTitleNodeOx* n : run) {
    // Removes the level and its bar: "Address|City" loses 7 + 1 characters and leaves "City".
    n->Text.erase(0, group.size() + 1);
    // A title row lower than its levels would give negative heights.
    n->Height = std::max(0, n->Height - params_.SuperTitleHeight);
    n->Parent = super;
    super->Children.push_back(n);
    width += n->Width + n->LineWidth;
  }
  // The super-title has its own LineWidth, so the last line inside is taken off: two leaves of 63
  // + 1 sum to 128 and give 127 + 1.
  width -= run.back()->LineWidth;
  super->Width = static_cast<int>(width);
  // Consecutive leaves with one parent are also neighbours in its Children, so erasing one range
  // removes exactly the run, and the super-title takes its place.
  pos = parent->Children.erase(pos, pos + static_cast<std::ptrdiff_t>(run.size()));
  parent->Children.insert(pos, super);
  return true;
}

// Gives null for a column that was not in the collection at the last Build.
TDBGridMultiTitleNodeOx* TDBGridMultiTitleTreeListOx::LeafOf(const TColumnOx* column) const {
  for (TDBGridMultiTitleNodeOx* leaf : leaves_)
    if (leaf->Column == column) return leaf;
  return nullptr;
}

// Equals the number of super-title levels above the deepest leaf; 0 without columns or without any
// "|". Looking at the leaves is enough, as each super-title has leaves below it.
int TDBGridMultiTitleTreeListOx::MaxDepth() const {
  int depth = 0;
  for (const TDBGridMultiTitleNodeOx* leaf : leaves_) depth = std::max(depth, leaf->Depth());
  return depth;
}

}  // namespace ox
