// The grid's grouping, its data side: levels and footers turned into the engine's configuration,
// the tree built from the memory table's view and kept in step with its row events, the mapping
// of data rows to view rows, and the texts of group and footer rows. Drawing and input are in
// DBGridOxGroupingPaint.cpp.
//
// Records are known by their serial number in the store, so a record the view moves keeps its
// node. Which record a delete took is known from the records of the view rows as of the last
// event (the deleted one can no longer be read); when that list and the view disagree after an
// event, the tree is rebuilt from the view rather than left wrong.
#include "orvex/dbgrid/DBGridOxGrouping.h"

#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemoryRecordOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColumnTitleOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {
// The record being inserted takes a place in the tree of its own until it is posted.
constexpr std::uint64_t kPlaceholderId = std::uint64_t{1} << 40;

// Gives the columns in level order. Rebuild compares this list with the one of the last build, by
// pointer, to see whether the groups still stand on the same columns.
std::vector<TColumnOx*> ColumnsOf(const std::vector<TDBGridOxDataGroupLevelOx*>& levels) {
  std::vector<TColumnOx*> out;
  for (auto* l : levels) out.push_back(l->Column());
  return out;
}
}  // namespace

// ---- levels ----

TDBGridOxDataGroupLevelOx::TDBGridOxDataGroupLevelOx(TDBGridOxDataGroupsOx& owner, TColumnOx* column)
    : owner_(owner), column_(column), fieldName_(column ? column->FieldName() : String()) {}

// The field name is kept beside the pointer so that FollowColumns can find a replacement column
// after this one is freed. A null column leaves the level in the list but takes it out of
// ActiveLevels.
void TDBGridOxDataGroupLevelOx::SetColumn(TColumnOx* column) {
  if (column == column_) return;
  column_ = column;
  fieldName_ = column ? column->FieldName() : String();
  owner_.StructureChanged();
}

void TDBGridOxDataGroupLevelOx::SetSortOrder(TSortOrderOx value) {
  // A level needs a direction, so "none" counts as ascending; on a level that is ascending already
  // it changes nothing.
  if (value == TSortOrderOx::soNoneOx) value = TSortOrderOx::soAscOx;
  if (value == sortOrder_) return;
  sortOrder_ = value;
  const auto active = owner_.ActiveLevels();
  const auto at = std::find(active.begin(), active.end(), this);
  // Tree levels are numbered over the levels that have a column, so the index comes from the
  // active list: with levels A (no column) and B, B is tree level 0. The shortcut is taken when
  // the tree is current and has as many levels; otherwise the new direction waits for the next
  // rebuild.
  if (at != active.end() && !owner_.stale_ && owner_.tree_.LevelCount() == static_cast<int>(active.size())) {
    owner_.tree_.SetLevelDescending(static_cast<int>(at - active.begin()), value == TSortOrderOx::soDescOx);
    owner_.AfterChange(nullptr);
    // StructureChanged, which raises this event elsewhere, is bypassed on this path, so the event
    // is raised here.
    if (owner_.OnActiveGroupingStructChanged) owner_.OnActiveGroupingStructChanged(&owner_.grid_);
  } else {
    owner_.StructureChanged();
  }
}

void TDBGridOxDataGroupLevelOx::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  owner_.grid_.Invalidate();
}

void TDBGridOxDataGroupLevelOx::SetFontBold(bool value) {
  if (value == bold_) return;
  bold_ = value;
  owner_.grid_.Invalidate();
}

void TDBGridOxDataGroupLevelOx::SetFontColor(TColor value) {
  if (value == fontColor_) return;
  fontColor_ = value;
  owner_.grid_.Invalidate();
}

// Unlike the colours and the bold flag, which need a repaint, this flag is part of the tree's
// configuration and takes a rebuild.
void TDBGridOxDataGroupLevelOx::SetFooterInGroupRow(bool value) {
  if (value == footerInGroupRow_) return;
  footerInGroupRow_ = value;
  owner_.StructureChanged();
}

void TDBGridOxDataGroupLevelOx::CollapseNodes() {
  const auto active = owner_.ActiveLevels();
  const auto at = std::find(active.begin(), active.end(), this);
  // A stale tree may have other levels than the active list, so the index could point at the wrong
  // one; the call then does nothing.
  if (at == active.end() || owner_.stale_) return;
  owner_.tree_.SetLevelExpanded(static_cast<int>(at - active.begin()), false);
  owner_.AfterChange(nullptr);
}

void TDBGridOxDataGroupLevelOx::ExpandNodes() {
  const auto active = owner_.ActiveLevels();
  const auto at = std::find(active.begin(), active.end(), this);
  if (at == active.end() || owner_.stale_) return;
  owner_.tree_.SetLevelExpanded(static_cast<int>(at - active.begin()), true);
  owner_.AfterChange(nullptr);
}

// ---- the grouping ----

TDBGridOxDataGroupsOx::TDBGridOxDataGroupsOx(TCustomDBGridOx& grid) : grid_(grid) {}

// The table holds this object as an event receiver, so it has to be unregistered before the object
// goes.
TDBGridOxDataGroupsOx::~TDBGridOxDataGroupsOx() { Unfollow(); }

void TDBGridOxDataGroupsOx::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  StructureChanged();
}

void TDBGridOxDataGroupsOx::SetDefaultStateExpanded(bool value) {
  if (value == defaultExpanded_) return;
  defaultExpanded_ = value;
  StructureChanged();
}

void TDBGridOxDataGroupsOx::SetShiftFolldataGroupRow(bool value) {
  if (value == shiftFold_) return;
  shiftFold_ = value;
  grid_.Invalidate();
}

// clDefault is resolved at each call, so a later change of the grid's footer colour shows here
// without another assignment.
TColor TDBGridOxDataGroupsOx::Color() const { return color_ == clDefault ? grid_.FooterColor() : color_; }

void TDBGridOxDataGroupsOx::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  grid_.Invalidate();
}

TDBGridOxDataGroupLevelOx& TDBGridOxDataGroupsOx::AddLevel(TColumnOx* column, int index) {
  auto level = std::make_unique<TDBGridOxDataGroupLevelOx>(*this, column);
  // The reference stays valid after the move below, because the vector takes over the pointer and
  // the level itself does not change its address.
  TDBGridOxDataGroupLevelOx& ref = *level;
  // An index outside 0..LevelCount, such as -1, appends.
  if (index < 0 || index > LevelCount()) index = LevelCount();
  levels_.insert(levels_.begin() + index, std::move(level));
  StructureChanged();
  return ref;
}

void TDBGridOxDataGroupsOx::RemoveLevel(int index) {
  if (index < 0 || index >= LevelCount()) return;
  levels_.erase(levels_.begin() + index);
  StructureChanged();
}

// The target is the position after the level has been taken out: with A, B, C, moving 0 to 2 gives
// B, C, A. A bad source index is ignored, while a bad target is clamped.
void TDBGridOxDataGroupsOx::MoveLevel(int from, int to) {
  if (from < 0 || from >= LevelCount()) return;
  to = std::clamp(to, 0, LevelCount() - 1);
  if (from == to) return;
  auto level = std::move(levels_[static_cast<std::size_t>(from)]);
  levels_.erase(levels_.begin() + from);
  levels_.insert(levels_.begin() + to, std::move(level));
  StructureChanged();
}

void TDBGridOxDataGroupsOx::ClearLevels() {
  if (levels_.empty()) return;
  levels_.clear();
  StructureChanged();
}

// The position in this list is the level's number in the tree and the place of its key in each
// record's Keys.
std::vector<TDBGridOxDataGroupLevelOx*> TDBGridOxDataGroupsOx::ActiveLevels() const {
  std::vector<TDBGridOxDataGroupLevelOx*> out;
  for (const auto& l : levels_)
    if (l->Column()) out.push_back(l.get());
  return out;
}

int TDBGridOxDataGroupsOx::IndexOfColumnLevel(const TColumnOx* column) const {
  for (int i = 0; i < LevelCount(); ++i)
    if (levels_[static_cast<std::size_t>(i)]->Column() == column) return i;
  return -1;
}

// Grouping needs the active flag, the grid's view mode, a memory table as the dataset and at least
// one level with a column. Follow lets go of the table as soon as one of these fails.
bool TDBGridOxDataGroupsOx::IsGroupingWorks() const {
  if (!active_ || !grid_.ViewMode() || !dynamic_cast<TCustomMemTableOx*>(grid_.DataSet())) return false;
  for (const auto& l : levels_)
    if (l->Column()) return true;
  return false;
}

// Nothing is rebuilt here: the flag makes the next Follow do it, so several changes in a row cost
// one rebuild. The current group is dropped because its key path belongs to the old levels.
void TDBGridOxDataGroupsOx::StructureChanged() {
  stale_ = true;
  currentGroup_.clear();
  grid_.LayoutChanged();
  if (OnActiveGroupingStructChanged) OnActiveGroupingStructChanged(&grid_);
}

void TDBGridOxDataGroupsOx::Unfollow() {
  if (followed_) followed_->UnregisterEventReceiver(this);
  followed_ = nullptr;
}

// Levels and footer items whose column is gone are tied to the first column with the same field
// name, compared without regard to case. If there is none the pointer becomes null, and a level
// then drops out of the grouping.
bool TDBGridOxDataGroupsOx::FollowColumns() {
  // Pointers are compared, never followed: a column that went is freed.
  std::vector<const TColumnOx*> live;
  const TDBGridColumnsOx& columns = grid_.Columns();
  for (int i = 0; i < columns.Count(); ++i) live.push_back(columns[i]);
  auto alive = [&](const TColumnOx* c) { return std::find(live.begin(), live.end(), c) != live.end(); };
  auto byField = [&](const String& field) -> TColumnOx* {
    if (field.empty()) return nullptr;
    for (int i = 0; i < columns.Count(); ++i)
      if (SameText(columns[i]->FieldName(), field)) return columns[i];
    return nullptr;
  };
  bool changed = false;
  for (auto& level : levels_)
    if (level->column_ && !alive(level->column_)) {
      level->column_ = byField(level->fieldName_);
      changed = true;
    }
  for (auto& footer : footers_)
    for (auto& item : footer.Items)
      if (item.Column && !alive(item.Column)) {
        item.Column = byField(item.FieldName);
        changed = true;
      }
  if (dragTitle_ && !alive(dragTitle_)) dragTitle_ = nullptr;
  if (changed) {
    stale_ = true;
    // Both caches lead to columns that may be freed. Until Rebuild fills them again, GroupRowText
    // returns an empty text and FooterValue finds no value column.
    valueColumns_.clear();
    active_levels_.clear();
  }
  return changed;
}

// Brings the object in line with the grid: columns first, since IsGroupingWorks looks at the
// levels' columns, then the table to listen to, and last the tree, if something made it stale.
void TDBGridOxDataGroupsOx::Follow() {
  FollowColumns();
  TCustomMemTableOx* mt = IsGroupingWorks() ? dynamic_cast<TCustomMemTableOx*>(grid_.DataSet()) : nullptr;
  if (mt != followed_) {
    Unfollow();
    followed_ = mt;
    if (followed_) followed_->RegisterEventReceiver(this);
    stale_ = true;
  }
  // With no table to follow, stale_ keeps its value, so a change made meanwhile is still picked up
  // when grouping works again.
  if (!followed_) {
    if (tree_.RecordCount() > 0) tree_.Clear();
    viewRecords_.clear();
    return;
  }
  // A new sort order reaches the tree through this comparison with the order it was built for,
  // even if no event told of it.
  if (followed_->RecordsView()->SortOrder() != builtOrder_) stale_ = true;
  if (stale_) Rebuild();
}

// The row of the record being inserted, or -1 when there is none. Insert state alone is not
// enough: the table must also show more rows than the view has items, since the unposted record is
// not in the view.
int TDBGridOxDataGroupsOx::PlaceholderRow() const {
  if (!followed_ || followed_->State() != TDataSetState::dsInsert) return -1;
  if (followed_->InstantReadRowCount() <= followed_->RecordsView()->ViewItemsCount()) return -1;
  return followed_->InstantReadCurRow();
}

// Event rows count the unposted record's row, view indexes do not. With that row at 3, event row 5
// is view index 4, while rows up to 3 stay as they are.
int TDBGridOxDataGroupsOx::ViewIndexOfEventRow(int row) const {
  const int p = PlaceholderRow();
  return p >= 0 && row > p ? row - 1 : row;
}

// Fills the record from the grid's fields while the table reads from the given row. Keys follow
// active_levels_, Values follow valueColumns_ and Order follows orderFields_, so these three must
// be set up before the first call, as Rebuild does. Returns false for an index outside the view.
bool TDBGridOxDataGroupsOx::ReadRecord(int viewIndex, TGroupRecordOx& out) const {
  TRecordsViewOx* view = followed_->RecordsView();
  if (viewIndex < 0 || viewIndex >= view->ViewItemsCount()) return false;
  TMemoryRecordOx* rec = view->GetViewRecord(viewIndex);
  const int p = PlaceholderRow();
  // The reverse shift of ViewIndexOfEventRow: with the unposted row at 3, view index 3 is read
  // from row 4 and index 2 from row 2.
  const int instantRow = p >= 0 && viewIndex >= p ? viewIndex + 1 : viewIndex;
  out.Id = rec->HashCode();
  out.Tag = rec;
  out.Keys.clear();
  out.Values.clear();
  out.Order.clear();
  TInstantReadScopeOx scope(*followed_, instantRow);
  for (TDBGridOxDataGroupLevelOx* level : active_levels_) {
    TField* f = level->Column()->Field();
    TVariant key = f ? f->AsVariant() : TVariant::Null();
    // The handler gets the field's value and what it leaves in key decides the group, so records
    // can be grouped by something other than the raw value.
    if (level->OnGetKeyValue) level->OnGetKeyValue(*level, key);
    out.Keys.push_back(std::move(key));
  }
  // A column without a field still adds a null, which keeps the values in step with valueColumns_.
  for (TColumnOx* c : valueColumns_) out.Values.push_back(c->Field() ? c->Field()->AsVariant() : TVariant::Null());
  for (TField* f : orderFields_) out.Order.push_back(f->AsVariant());
  return true;
}

// The unposted record has no store record behind it, so it gets the reserved id and no Tag or
// Order values. Code that uses a node's Tag has to check for this id or for a null Tag first.
bool TDBGridOxDataGroupsOx::ReadPlaceholder(TGroupRecordOx& out) const {
  const int p = PlaceholderRow();
  if (p < 0) return false;
  out = TGroupRecordOx();
  out.Id = kPlaceholderId;
  TInstantReadScopeOx scope(*followed_, p);
  for (TDBGridOxDataGroupLevelOx* level : active_levels_) {
    TField* f = level->Column()->Field();
    TVariant key = f ? f->AsVariant() : TVariant::Null();
    if (level->OnGetKeyValue) level->OnGetKeyValue(*level, key);
    out.Keys.push_back(std::move(key));
  }
  out.Values.assign(valueColumns_.size(), TVariant::Null());  // adds nothing until posted
  // While a record is being appended to a group, the group's keys replace those read from the
  // fields, so the row stays in that group whatever the fields hold. An empty or outdated key list
  // differs in length and is ignored.
  if (insertingKey_.size() == out.Keys.size()) out.Keys = insertingKey_;
  return true;
}

// Works when the current row is a group of the innermost level, the one that holds records
// directly; otherwise it returns false and leaves the table alone. The new row goes right after
// the group's last record.
bool TDBGridOxDataGroupsOx::AppendInCurrentGroup() {
  if (!followed_ || stale_) return false;
  const TGroupRowOx row = Row(CurrentDataRow());
  // TreeLevel counts from 1 for the outermost group, so the innermost level equals the number of
  // active levels.
  if (!row.Node || row.Node->Type() != TGroupDataTreeNodeTypeOx::dntDataGroupOx ||
      row.Node->TreeLevel() != static_cast<int>(active_levels_.size()))
    return false;
  const TGroupNodeOx* last = tree_.LastChild(*row.Node);
  auto* rec = last ? static_cast<TMemoryRecordOx*>(last->Tag()) : nullptr;
  if (!rec) return false;
  std::vector<TVariant> keys;
  // The walk goes from the inner group outwards and each key is put in front, which gives the
  // outermost key first, the order used in Keys.
  for (const TGroupNodeOx* a = row.Node; !a->IsRoot(); a = a->Parent()) keys.insert(keys.begin(), a->Key());
  const int viewRow = followed_->RecordsView()->IndexOfRec(rec);
  if (viewRow < 0) return false;
  // Set before the table is touched, because the calls below raise row events that read the
  // placeholder before the fields have their values. The local copy is still needed afterwards, as
  // those events may clear the member.
  insertingKey_ = keys;
  try {
    if (viewRow == followed_->RecordsView()->ViewItemsCount() - 1) {
      followed_->Append();
    } else {
      // Record numbers start at 1 and Insert puts the row before the current one. For a last
      // record at view row 4 the cursor goes to number 5, then on to 6, and the new row lands
      // between them.
      followed_->SetRecNo(viewRow + 1);
      followed_->Next();
      followed_->Insert();
    }
    for (std::size_t i = 0; i < active_levels_.size(); ++i) {
      TDBGridOxDataGroupLevelOx* level = active_levels_[i];
      TField* f = level->Column()->Field();
      // The key is written to plain, writable data fields. A key made by a handler need not be a
      // value of the field, so such a level is skipped.
      if (f && !level->OnGetKeyValue && f->FieldKind() == TFieldKind::fkData && !f->ReadOnly())
        f->SetAsVariant(keys[i]);
    }
  } catch (...) {
    // Left in place, the keys would pull the next inserted record into this group.
    insertingKey_.clear();
    throw;
  }
  TGroupRecordOx placeholder;
  // The row may have been announced before the table was in insert state, when ReadPlaceholder
  // still finds nothing, so the placeholder is put in the tree here. Change is used because an
  // event may have added it already.
  if (ReadPlaceholder(placeholder)) {
    tree_.Change(placeholder);
    tree_.ExpandPathTo(*tree_.FindRecord(kPlaceholderId));
  }
  // The user stood on the group row; without this CurrentDataRow could go on returning it instead
  // of the new record.
  currentGroup_.clear();
  AfterChange(nullptr);
  return true;
}

// Turns the view's sort text into two parallel lists, fields and directions: "A, B DESC" gives A,
// B and false, true. The text itself is kept for Follow to compare.
void TDBGridOxDataGroupsOx::ReadSortOrder() {
  orderFields_.clear();
  orderDescending_.clear();
  builtOrder_.clear();
  if (!followed_) return;
  builtOrder_ = followed_->RecordsView()->SortOrder();
  // "A, B DESC": fields by name; an element that names no field (an expression) is left out,
  // and identity keeps such records in their arrival order.
  const String& order = followed_->RecordsView()->SortOrder();  // the view tells of a new order before the table stores it
  std::size_t from = 0;
  // With the bound included, the last element is handled like the others, and from then passes the
  // end. An empty order makes one pass with an empty item, which is skipped.
  while (from <= order.size()) {
    std::size_t to = order.find(',', from);
    if (to == String::npos) to = order.size();
    String item = order.substr(from, to - from);
    from = to + 1;
    auto trim = [](String& t) {
      const auto b = t.find_first_not_of(" \t");
      const auto e = t.find_last_not_of(" \t");
      t = b == String::npos ? String() : t.substr(b, e - b + 1);
    };
    trim(item);
    bool desc = false;
    // The leading blank is part of the word, so a field called CODEDESC keeps its name. Case does
    // not matter: "Name desc" gives the field Name, descending.
    for (const char* word : {" DESC", " ASC"}) {
      const std::size_t n = std::char_traits<char>::length(word);
      if (item.size() > n && SameText(item.substr(item.size() - n), word)) {
        desc = word[1] == 'D';
        item.resize(item.size() - n);
        trim(item);
        break;
      }
    }
    if (item.empty()) continue;
    if (TField* f = followed_->FindField(item)) {
      orderFields_.push_back(f);
      orderDescending_.push_back(desc);
    }
  }
}

void TDBGridOxDataGroupsOx::Rebuild() {
  // Cleared first, so that a handler called during the build that changes the structure sets it
  // again and the next Follow rebuilds once more.
  stale_ = false;
  active_levels_ = ActiveLevels();
  valueColumns_.clear();
  TGroupTreeConfigOx config;
  for (TDBGridOxDataGroupLevelOx* level : active_levels_) {
    TGroupLevelDefOx def;
    def.Descending = level->SortOrder() == TSortOrderOx::soDescOx;
    def.FooterInGroupRow = level->FooterInGroupRow();
    config.Levels.push_back(def);
  }
  for (TDBGridOxGroupFooterOx& footer : footers_) {
    TGroupFooterDefOx def;
    def.Visible = footer.Visible;
    for (TDBGridOxGroupFooterItemOx& item : footer.Items) {
      // Refreshes the saved name from the live column, as FollowColumns will need it once that
      // column is freed.
      if (item.Column) item.FieldName = item.Column->FieldName();
      int column = -1;
      if (item.Column && item.Column->Field()) {
        // Items on the same column share one value slot: Sum of Price, Max of Qty and Avg of Price
        // get the slots 0, 1 and 0. An item without a column or field keeps -1.
        auto at = std::find(valueColumns_.begin(), valueColumns_.end(), item.Column);
        if (at == valueColumns_.end()) at = valueColumns_.insert(valueColumns_.end(), item.Column);
        column = static_cast<int>(at - valueColumns_.begin());
      }
      def.Items.push_back({item.ValueType, column, item.Text});
    }
    config.Footers.push_back(std::move(def));
  }
  config.ValueColumns = static_cast<int>(valueColumns_.size());
  // Must come before the configuration takes the directions and before Build, whose ReadRecord
  // calls use orderFields_.
  ReadSortOrder();
  config.OrderDescending = orderDescending_;
  config.DefaultStateExpanded = defaultExpanded_;

  // Build keeps the expand states of groups that still exist; a new shape starts afresh.
  const TGroupTreeConfigOx& old = tree_.Config();
  bool same = old.Levels.size() == config.Levels.size() && old.ValueColumns == config.ValueColumns &&
              old.Footers.size() == config.Footers.size() && old.OrderDescending == config.OrderDescending &&
              old.DefaultStateExpanded == config.DefaultStateExpanded;
  for (std::size_t i = 0; same && i < config.Levels.size(); ++i)
    same = old.Levels[i].Descending == config.Levels[i].Descending &&
           old.Levels[i].FooterInGroupRow == config.Levels[i].FooterInGroupRow;
  // The configuration knows directions but not columns: replacing one ascending column by another
  // leaves it equal, so the columns are compared separately.
  if (!same || levelColumns_ != ColumnsOf(active_levels_)) {
    // A new order inside the groups or new footers keep the open groups; new levels do not.
    bool sameLevels = levelColumns_ == ColumnsOf(active_levels_) && old.Levels.size() == config.Levels.size();
    for (std::size_t i = 0; sameLevels && i < config.Levels.size(); ++i)
      sameLevels = old.Levels[i].Descending == config.Levels[i].Descending;
    tree_.SetConfig(config, sameLevels);
  }
  // Stored after both comparisons above, which need the columns of the previous build.
  levelColumns_ = ColumnsOf(active_levels_);
  // A group's text is the display text of its column, read from a record of the group. It has to
  // be set before Build so that the groups made there can use it.
  tree_.OnGroupDisplayText = [this](int level, const TGroupRecordOx& record) -> String {
    TColumnOx* column = active_levels_[static_cast<std::size_t>(level)]->Column();
    auto* rec = static_cast<TMemoryRecordOx*>(record.Tag);
    // The placeholder has no store record to read from, so the key itself supplies the text, empty
    // for a null key.
    if (!rec || !followed_) return record.Keys[static_cast<std::size_t>(level)].IsNull()
                                       ? String()
                                       : record.Keys[static_cast<std::size_t>(level)].AsString();
    followed_->InstantReadEnter(rec, -1);
    String text;
    try {
      text = column->DisplayText();
    } catch (...) {
      // Enter and Leave must pair up on the error path too, or the table would go on reading from
      // this record.
      followed_->InstantReadLeave();
      throw;
    }
    followed_->InstantReadLeave();
    TDBGridOxDataGroupLevelOx* lv = active_levels_[static_cast<std::size_t>(level)];
    // Called after InstantReadLeave, so the handler works from the key and the text it is given,
    // not from fields placed on the group's record.
    if (lv->OnGetKeyValueAsText) lv->OnGetKeyValueAsText(*lv, record.Keys[static_cast<std::size_t>(level)], text);
    return text;
  };

  viewRecords_.clear();
  if (!followed_) return;
  TRecordsViewOx* view = followed_->RecordsView();
  const int n = view->ViewItemsCount();
  for (int i = 0; i < n; ++i) {
    TMemoryRecordOx* r = view->GetViewRecord(i);
    viewRecords_.push_back({r, r->HashCode()});
  }
  tree_.Build(n, [&](int i, TGroupRecordOx& r) { ReadRecord(i, r); });
  TGroupRecordOx placeholder;
  if (ReadPlaceholder(placeholder)) {
    // Build covers the records of the view; the unposted one is not among them and is added
    // afterwards, with its groups opened so that its row can be seen.
    tree_.Insert(placeholder);
    tree_.ExpandPathTo(*tree_.FindRecord(kPlaceholderId));
  }
}

void TDBGridOxDataGroupsOx::AfterChange(const TGroupNodeOx*) { grid_.LayoutChanged(); }

// Applies one row event to viewRecords_ and the tree together, which must describe the same
// records afterwards. An event that cannot be matched clears consistent, and the tree is then
// rebuilt from the view.
void TDBGridOxDataGroupsOx::MTViewEvent(int rowNum, TMTViewEventTypeOx event, int oldRowNum) {
  if (!followed_) return;
  // The tree is to be rebuilt anyway, and its levels may not fit the present ones, so the event is
  // not applied.
  if (stale_) {
    AfterChange(nullptr);
    return;
  }
  TRecordsViewOx* view = followed_->RecordsView();
  // Comparing the two counts tells what an insert or delete is about: if they are equal, the
  // view's items did not change in number and the event concerns the unposted record.
  const int n = view->ViewItemsCount();
  const int known = viewRecords_.size();
  TGroupRecordOx rec;
  bool consistent = true;
  // Confirms that the slot at this index holds the record the view shows there. An index outside
  // the view is not judged here; the size comparison at the end covers a differing count.
  auto check = [&](int at) {
    if (at >= 0 && at < n &&
        (at >= viewRecords_.size() || viewRecords_[at].Rec != view->GetViewRecord(at)))
      consistent = false;
  };
  switch (event) {
    case TMTViewEventTypeOx::mtRowInsertedOx: {
      if (n == known) {  // the new record's row: it has no place in the store yet
        if (ReadPlaceholder(rec)) {
          tree_.Change(rec);
          tree_.ExpandPathTo(*tree_.FindRecord(kPlaceholderId));
        }
        break;
      }
      int at = ViewIndexOfEventRow(rowNum);
      // A record that is in the tree already cannot be the new one, so the new one is looked for a
      // row higher: if the record at 5 is known, 4 is taken.
      if (at >= 0 && at < n && tree_.FindRecord(view->GetViewRecord(at)->HashCode()) && at > 0) --at;
      // An index beyond the known slots would leave a gap in viewRecords_.
      if (at < 0 || at >= n || at > known) {
        consistent = false;
        break;
      }
      TMemoryRecordOx* added = view->GetViewRecord(at);
      viewRecords_.insert(at, ViewSlot{added, added->HashCode()});
      if (ReadRecord(at, rec)) tree_.Insert(rec);
      check(at);
      break;
    }
    case TMTViewEventTypeOx::mtRowDeletedOx: {
      if (n == known) {
        // No view item went, so it was the unposted row that disappeared, and its held group keys
        // go with it.
        tree_.Remove(kPlaceholderId);
        insertingKey_.clear();
        break;
      }
      int at = ViewIndexOfEventRow(rowNum);
      // The event row may count the new record's row: the slot whose record is still shown
      // there was not the one deleted.
      if (at >= 0 && at < known && at < n && viewRecords_[at].Rec == view->GetViewRecord(at) &&
          at + 1 < known)
        ++at;
      if (at < 0 || at >= known) {
        consistent = false;
        break;
      }
      // The id comes from the slot, and is taken before the slot is erased.
      const std::uint64_t gone = viewRecords_[at].Id;
      viewRecords_.erase(at);
      if (!tree_.Remove(gone)) consistent = false;
      check(at);
      break;
    }
    case TMTViewEventTypeOx::mtRowChangedOx: {
      // PlaceholderRow counts rows as events do, so the event row is compared before it is
      // converted.
      if (rowNum >= 0 && rowNum == PlaceholderRow()) {
        if (ReadPlaceholder(rec)) tree_.Change(rec);
        break;
      }
      const int at = ViewIndexOfEventRow(rowNum);
      if (ReadRecord(at, rec)) tree_.Change(rec);
      check(at);
      break;
    }
    case TMTViewEventTypeOx::mtRowMovedOx: {
      const int from = ViewIndexOfEventRow(oldRowNum), to = ViewIndexOfEventRow(rowNum);
      if (from < 0 || from >= known || to < 0 || to >= known) {
        consistent = false;
        break;
      }
      // Copied because the erase destroys the slot. The target counts without the moved record:
      // taking B from 1 to 3 in A, B, C, D gives A, C, D, B.
      const ViewSlot moved = viewRecords_[from];
      viewRecords_.erase(from);
      viewRecords_.insert(to, moved);
      if (ReadRecord(to, rec)) tree_.Change(rec);
      check(to);
      break;
    }
    case TMTViewEventTypeOx::mtViewDataChangedOx:
      consistent = false;
      break;
  }
  // A new record's row is announced before the table is in insert state; any other event
  // outside that state means the new record was posted or cancelled.
  const bool announcing = event == TMTViewEventTypeOx::mtRowInsertedOx && n == known;
  // Done before a possible Rebuild, so that held keys of a finished insert cannot affect it.
  if (followed_->State() != TDataSetState::dsInsert && !announcing) {
    insertingKey_.clear();
    tree_.Remove(kPlaceholderId);
  }
  if (!consistent || viewRecords_.size() != n) Rebuild();
  AfterChange(nullptr);
}

// ---- rows ----

int TDBGridOxDataGroupsOx::ViewRowOfDataRow(int dataRow) const {
  // The result counts the unposted row: with that row at 3, the record at view index 3 is view row
  // 4. Group rows, footer rows and unknown rows give -1.
  if (!followed_) return -1;
  const TGroupRowOx row = tree_.Row(dataRow);
  if (!row.Node || row.Footer >= 0 || row.Node->Type() != TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) return -1;
  if (row.Node->RecordId() == kPlaceholderId) return PlaceholderRow();
  auto* rec = static_cast<TMemoryRecordOx*>(row.Node->Tag());
  const int at = followed_->RecordsView()->IndexOfRec(rec);
  if (at < 0) return -1;
  const int p = PlaceholderRow();
  return p >= 0 && at >= p ? at + 1 : at;
}

// The counterpart of ViewRowOfDataRow, except that a record hidden in a collapsed group gives the
// row of that group. Returns -1 when the view row has no node.
int TDBGridOxDataGroupsOx::DataRowOfViewRow(int viewRow) const {
  if (!followed_ || viewRow < 0) return -1;
  const TGroupNodeOx* node = nullptr;
  const int p = PlaceholderRow();
  if (viewRow == p) {
    node = tree_.FindRecord(kPlaceholderId);
  } else {
    const int at = p >= 0 && viewRow > p ? viewRow - 1 : viewRow;
    TRecordsViewOx* view = followed_->RecordsView();
    if (at >= view->ViewItemsCount()) return -1;
    node = tree_.FindRecord(view->GetViewRecord(at)->HashCode());
  }
  if (!node) return -1;
  // Hidden by a collapsed group: the outermost collapsed one shows.
  std::vector<const TGroupNodeOx*> path;
  for (const TGroupNodeOx* a = node->Parent(); a && !a->IsRoot(); a = a->Parent()) path.push_back(a);
  // The path is walked from the outside in: if a country and a city within it are both collapsed,
  // the country's row is the one on screen.
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    if (!(*it)->Expanded()) return tree_.RowOf(**it);
  return tree_.RowOf(*node);
}

TGroupNodeOx* TDBGridOxDataGroupsOx::CurrentNode() const {
  // The current group is kept as a key path, not as a node, so it can be found again after a
  // rebuild. It counts as long as the table stands on the record it had when the group was chosen;
  // once the cursor moves, the record's row is current again.
  if (currentGroup_.empty() || !followed_ || followed_->Rec() != currentGroupCursor_) return nullptr;
  TGroupNodeOx* g = tree_.FindGroup(currentGroup_);
  // A group inside a collapsed one has no row and cannot be current.
  return g && tree_.RowOf(*g) >= 0 ? g : nullptr;
}

int TDBGridOxDataGroupsOx::CurrentDataRow() const {
  if (!followed_) return 0;
  if (TGroupNodeOx* g = CurrentNode()) return tree_.RowOf(*g);
  // A missing row gives 0, so callers get no negative row.
  return std::max(0, DataRowOfViewRow(followed_->InstantReadCurRow()));
}

// A record row moves the table's cursor; a group or footer row leaves the cursor alone and stores
// the group's key path instead.
void TDBGridOxDataGroupsOx::SetCurrentDataRow(int dataRow) {
  if (!followed_) return;
  const TGroupRowOx row = tree_.Row(dataRow);
  if (!row.Node) return;
  if (row.Footer < 0 && row.Node->Type() == TGroupDataTreeNodeTypeOx::dntDataSetRecordOx) {
    currentGroup_.clear();
    const int viewRow = ViewRowOfDataRow(dataRow);
    // The cursor is moved in browse state alone, so choosing another row does not by itself end an
    // edit or insert.
    if (viewRow >= 0 && viewRow != followed_->InstantReadCurRow() && followed_->State() == TDataSetState::dsBrowse)
      followed_->SetRecNo(viewRow + 1);
    return;
  }
  currentGroup_.clear();
  // A footer row stands for the group it belongs to. For a footer of the root the path stays
  // empty, so no group becomes current.
  for (const TGroupNodeOx* a = row.Node; a && !a->IsRoot(); a = a->Parent()) currentGroup_.insert(currentGroup_.begin(), a->Key());
  currentGroupCursor_ = followed_->Rec();
}

TGroupNodeOx* TDBGridOxDataGroupsOx::CursorRecordNode() const {
  if (!followed_ || followed_->IsEmpty() || !followed_->Rec()) return nullptr;
  return tree_.FindRecord(followed_->Rec()->HashCode());
}

void TDBGridOxDataGroupsOx::ShowRecord(TGroupNodeOx& record) {
  if (!followed_ || record.Type() != TGroupDataTreeNodeTypeOx::dntDataSetRecordOx || record.RecordId() == kPlaceholderId)
    return;
  // A group row the user stood on gives way to the record, also when the cursor is on it already.
  currentGroup_.clear();
  // The groups are opened before the cursor moves, so that the record has a row of its own by
  // then; otherwise DataRowOfViewRow would answer with a collapsed group.
  tree_.ExpandPathTo(record);
  AfterChange(nullptr);
  followed_->GotoRec(static_cast<TMemoryRecordOx*>(record.Tag()));
}

// Each visible footer takes one grand total row, and there are none while grouping does not work.
int TDBGridOxDataGroupsOx::GrandTotalRowCount() const {
  if (!IsGroupingWorks()) return 0;
  int rows = 0;
  for (const auto& f : footers_)
    if (f.Visible) ++rows;
  return rows;
}

// ---- texts ----

String TDBGridOxDataGroupsOx::GroupRowText(const TGroupNodeOx& node) const {
  // The outermost group has TreeLevel 1 and index 0 here; the root gives -1 and so an empty text.
  const int level = node.TreeLevel() - 1;
  if (level < 0 || level >= static_cast<int>(active_levels_.size())) return {};
  TDBGridOxDataGroupLevelOx* lv = active_levels_[static_cast<std::size_t>(level)];
  String text;
  if (lv->Column()) text = lv->Column()->Title().Caption() + ": ";
  // The default text looks like "City: Paris (12)", with the number of records at the end.
  text += node.DisplayValue() + " (" + std::to_string(node.DataCount()) + ")";
  // The grid-wide handler runs first and the level's own after it, so the level has the last word
  // on the text.
  if (OnDataGroupGetRowText) OnDataGroupGetRowText(&grid_, node, text);
  if (lv->OnGetGroupRowText) lv->OnGetGroupRowText(*lv, node, text);
  return text;
}

TVariant TDBGridOxDataGroupsOx::FooterValue(const TGroupNodeOx& node, const TDBGridOxGroupFooterItemOx& item) const {
  TGroupFooterItemDefOx def{item.ValueType, -1, item.Text};
  // The slot numbers are those of the last Rebuild. A column that had none keeps -1, which tells
  // the tree that the item has no value column.
  auto at = std::find(valueColumns_.begin(), valueColumns_.end(), item.Column);
  if (at != valueColumns_.end()) def.ValueColumn = static_cast<int>(at - valueColumns_.begin());
  TVariant value = tree_.FooterValue(node, def);
  if (item.ValueType == TGroupFooterValueTypeOx::gfvCustomOx && OnDataGroupFooterCustomValue)
    OnDataGroupFooterCustomValue(&grid_, item, node, value);
  return value;
}

// Returns null for a column no footer item used at the last Rebuild. The pointer leads into the
// node, so it must not be kept after the node is gone.
const TGroupColumnStatsOx* TDBGridOxDataGroupsOx::StatsOf(const TGroupNodeOx& node, const TColumnOx* column) const {
  auto at = std::find(valueColumns_.begin(), valueColumns_.end(), column);
  if (at == valueColumns_.end()) return nullptr;
  return &node.Stats(static_cast<int>(at - valueColumns_.begin()));
}

String TDBGridOxDataGroupsOx::FooterText(const TGroupNodeOx& node, int footer, const TColumnOx& column) const {
  if (footer < 0 || footer >= static_cast<int>(footers_.size())) return {};
  const TDBGridOxGroupFooterOx& f = footers_[static_cast<std::size_t>(footer)];
  // The first item for the column decides the text; a second item on the same column in this
  // footer is not reached.
  for (const TDBGridOxGroupFooterItemOx& item : f.Items) {
    if (item.Column != &column) continue;
    const TVariant v = FooterValue(node, item);
    // A missing value leaves the cell empty: neither the function name nor the text handler is
    // applied.
    if (v.IsNull() || v.IsEmpty()) return {};
    using VT = TGroupFooterValueTypeOx;
    String text;
    const bool number = v.IsNumeric();
    // The order of the cases matters: a count is shown as a whole number even if the item has a
    // display format, and the format comes before the default for sums and averages. That default
    // shows 4 as "4" and 10/3 as "3.3333".
    if (number && item.ValueType == VT::gfvCountOx)
      text = std::to_string(v.AsInt64());
    else if (number && !item.DisplayFormat.empty())
      text = FormatFloat(item.DisplayFormat, v.AsDouble());
    else if (number && (item.ValueType == VT::gfvAvgOx || item.ValueType == VT::gfvSumOx))
      text = FormatFloat("0.####", v.AsDouble());
    else
      text = v.AsString();
    if (f.ShowFunctionName) {
      switch (item.ValueType) {
        case VT::gfvSumOx: text = OrvexLanguageConsts().DataGrouping_FuncSum() + text; break;
        case VT::gfvAvgOx: text = OrvexLanguageConsts().DataGrouping_FuncAvg() + text; break;
        case VT::gfvCountOx: text = OrvexLanguageConsts().DataGrouping_FuncCnt() + text; break;
        case VT::gfvMaxOx: text = OrvexLanguageConsts().DataGrouping_FuncMax() + text; break;
        case VT::gfvMinOx: text = OrvexLanguageConsts().DataGrouping_FuncMin() + text; break;
        default: break;
      }
    }
    // Runs last, so the handler gets the finished text, function name included, and can replace
    // it.
    if (OnDataGroupFooterToDisplayText) OnDataGroupFooterToDisplayText(&grid_, item, node, v, text);
    return text;
  }
  return {};
}

}  // namespace ox
