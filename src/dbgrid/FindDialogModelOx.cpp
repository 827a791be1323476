/*
 * Turns the choices made in a find dialog into one search request for a grid and runs it. Execute
 * comes first: it fills the parallel caption and field name lists, which the setters and Request
 * then index. FindNext records the text, builds the request and passes it to LocateText. A
 * first-try flag ties these together: opening or changing the text, column, tree range or
 * direction raises it, a hit lowers it, and Request reads it to pick the direction.
 */
#include "orvex/dbgrid/FindDialogModelOx.h"

#include <algorithm>

#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {
using LTO = TLocateTextOptionOx;
using Dir = TFindDialogDirectionOx;

std::vector<String>& HistoryList() {
  static std::vector<String> h;
  return h;
}
}  // namespace

const std::vector<String>& TDBGridOxFindDialogModel::History() { return HistoryList(); }

TCustomDBGridOx* TDBGridOxFindDialogModel::Grid() const { return static_cast<TCustomDBGridOx*>(grid_.Get()); }

void TDBGridOxFindDialogModel::Execute(TCustomDBGridOx& grid, const String& text,
                                       std::vector<std::pair<String, TColumnOx*>> columnFields) {
  grid_ = TWeakRef(&grid);
  text_ = text;
  TDataSet* ds = grid.DataSet();
  auto* mt = ds ? dynamic_cast<IMemTableOx*>(ds) : nullptr;
  // Request passes on the tree range only when this is true; without an active table in tree mode
  // the request keeps its own default range.
  treeShown_ = ds && ds->Active() && mt && mt->SupportsMemTableInterface() && mt->MemTableIsTreeList();
  findIn_.clear();
  columnNames_.clear();
  if (columnFields.empty())
    for (TColumnOx* c : grid.VisibleColumns()) columnFields.emplace_back(c->Title().Caption(), c);
  for (auto& [caption, column] : columnFields) {
    findIn_.push_back(caption);
    columnNames_.push_back(column ? column->FieldName() : String());
  }
  // This last entry has no partner in columnNames_, so findIn_ is one longer. With 3 columns its
  // index is 3, equal to columnNames_.size(), which is what AllColumnsChosen tests.
  findIn_.push_back(OrvexLanguageConsts().FindItemNameAllOx());
  findInIndex_ = static_cast<int>(columnNames_.size());
  if (TColumnOx* selected = grid.SelectedColumn()) {
    const String caption = selected->Title().Caption();
    // Bounded by columnNames_ so that a column title is never matched against the all-columns
    // entry. Of several equal captions the first wins.
    for (std::size_t i = 0; i < columnNames_.size(); ++i)
      if (findIn_[i] == caption) {
        findInIndex_ = static_cast<int>(i);
        break;
      }
  }
  firstTry_ = true;
}

void TDBGridOxFindDialogModel::SetText(const String& text) {
  // An unchanged text must not raise firstTry_: the dialog writes its controls back before each
  // search, and All would otherwise never become Down.
  if (text == text_) return;
  text_ = text;
  firstTry_ = true;
}

void TDBGridOxFindDialogModel::SetFindInIndex(int index) {
  index = std::clamp(index, 0, static_cast<int>(findIn_.size()) - 1);
  if (index == findInIndex_) return;
  findInIndex_ = index;
  firstTry_ = true;
}

void TDBGridOxFindDialogModel::SetTreeRange(TLocateTreeFindRangeOx r) {
  if (r == treeRange_) return;
  treeRange_ = r;
  firstTry_ = true;
}

void TDBGridOxFindDialogModel::SetDirection(TFindDialogDirectionOx d) {
  if (d == direction_) return;
  direction_ = d;
  firstTry_ = true;
}

TLocateTextRequestOx TDBGridOxFindDialogModel::Request(bool ctrl) const {
  TLocateTextRequestOx rq;
  rq.Text = text_;
  rq.Matching = matching_;
  if (treeShown_) rq.TreeFindRange = treeRange_;
  if (!matchCase_) rq.Options += LTO::ltoCaseInsensitiveOx;
  if (matchFormat_) rq.Options += LTO::ltoMatchFormatOx;
  if (AllColumnsChosen()) {
    rq.Options += LTO::ltoAllFieldsOx;
  } else if (findInIndex_ >= 0 && findInIndex_ < static_cast<int>(columnNames_.size())) {
    rq.FieldName = columnNames_[static_cast<std::size_t>(findInIndex_)];
  }
  Dir d = direction_;
  // The reversal comes before the first-try rule, so with Ctrl the direction All becomes Up even
  // on a first try. Without Ctrl, All stays All until a hit and is Down after it.
  if (ctrl) d = d == Dir::fddUpOx ? Dir::fddDownOx : Dir::fddUpOx;
  if (d == Dir::fddAllOx && !firstTry_) d = Dir::fddDownOx;
  rq.Direction = d == Dir::fddUpOx ? TLocateTextDirectionOx::ltdUpOx
                                   : (d == Dir::fddDownOx ? TLocateTextDirectionOx::ltdDownOx
                                                          : TLocateTextDirectionOx::ltdAllOx);
  return rq;
}

TLocateTextOutcomeOx TDBGridOxFindDialogModel::FindNext(bool ctrl) {
  std::vector<String>& h = HistoryList();
  // Recorded before the grid is checked, so the text is kept even when no search can run.
  if (!text_.empty() && std::find(h.begin(), h.end(), text_) == h.end()) h.push_back(text_);
  TCustomDBGridOx* grid = Grid();
  if (!grid || !grid->DataSet() || !grid->DataSet()->Active()) return TLocateTextOutcomeOx::ltrNotFoundOx;
  const TLocateTextOutcomeOx out = LocateText(*grid, Request(ctrl));
  if (out == TLocateTextOutcomeOx::ltrFoundOx) firstTry_ = false;
  return out;
}

String TDBGridOxFindDialogModel::CaptionText() { return OrvexLanguageConsts().DBGridOxFindDlg_Caption(); }

std::vector<String> TDBGridOxFindDialogModel::MatchingItems() {
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  return {t.DBGridOxFindDlg_FromAnyPart(), t.DBGridOxFindDlg_WholeField(), t.DBGridOxFindDlg_FromBeging()};
}

std::vector<String> TDBGridOxFindDialogModel::TreeRangeItems() {
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  return {t.DBGridOxFindDlg_TreeRange_InAllNodes(), t.DBGridOxFindDlg_TreeRange_InExpandedNodes(),
          t.DBGridOxFindDlg_TreeRange_InCurrentLevel(), t.DBGridOxFindDlg_TreeRange_InCurrentNode()};
}

std::vector<String> TDBGridOxFindDialogModel::DirectionItems() {
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  // The order must follow TFindDialogDirectionOx, because the dialog casts the list index to that
  // enum: index 2 is All.
  return {t.DBGridOxFindDlg_Direction_Up(), t.DBGridOxFindDlg_Direction_Down(), t.DBGridOxFindDlg_Direction_All()};
}

}  // namespace ox
