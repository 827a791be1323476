// The find dialog's state and its mapping onto the grid's LocateText, apart from any window: the
// text with the texts searched before, the column (or every column), the matching mode, the
// direction, case and format, and the "first try" rule that turns "All" into "Down" once a search
// has hit, so that the next press goes on from the found cell.
#pragma once
#include <utility>
#include <vector>

#include "orvex/dbgrid/LocateTextOx.h"
#include "orvex/platform/core/Object.h"

namespace ox {

class TColumnOx;
class TCustomDBGridOx;

enum class TFindDialogDirectionOx { fddUpOx, fddDownOx, fddAllOx };

class TDBGridOxFindDialogModel {
 public:
  // Opens on a grid: the column list is the given (caption, column) pairs, or every visible
  // column's title, then "<All>"; the selected column's caption is chosen ("<All>" when none
  // matches). The grid is watched: once it is gone Find next does nothing.
  void Execute(TCustomDBGridOx& grid, const String& text,
               std::vector<std::pair<String, TColumnOx*>> columnFields = {});
  TCustomDBGridOx* Grid() const;

  const String& Text() const { return text_; }
  void SetText(const String& text);
  // Texts searched since the program started, oldest first, each once.
  static const std::vector<String>& History();

  const std::vector<String>& FindInItems() const { return findIn_; }
  int FindInIndex() const { return findInIndex_; }
  void SetFindInIndex(int index);
  bool AllColumnsChosen() const { return findInIndex_ == static_cast<int>(columnNames_.size()); }

  TLocateTextMatchingOx Matching() const { return matching_; }
  void SetMatching(TLocateTextMatchingOx m) { matching_ = m; }
  TFindDialogDirectionOx Direction() const { return direction_; }
  void SetDirection(TFindDialogDirectionOx d);
  bool MatchCase() const { return matchCase_; }
  void SetMatchCase(bool on) { matchCase_ = on; }
  bool MatchFormat() const { return matchFormat_; }
  void SetMatchFormat(bool on) { matchFormat_ = on; }
  // True until a search hits after the text, direction or column changed or the dialog opened.
  bool IsFirstTry() const { return firstTry_; }
  // Whether the tree-range row is shown (the grid's table is in tree mode).
  bool TreeRangeShown() const { return treeShown_; }
  TLocateTreeFindRangeOx TreeRange() const { return treeRange_; }
  void SetTreeRange(TLocateTreeFindRangeOx r);

  // The search Find next runs now; with `ctrl` the direction turns round.
  TLocateTextRequestOx Request(bool ctrl) const;
  // Adds the text to the history and searches; a miss leaves the grid where it was and says
  // nothing.
  TLocateTextOutcomeOx FindNext(bool ctrl = false);

  // The texts of the dialog in the active language, list items in their order.
  static String CaptionText();
  static std::vector<String> MatchingItems();
  static std::vector<String> DirectionItems();
  // In the order of TLocateTreeFindRangeOx.
  static std::vector<String> TreeRangeItems();

 private:
  TWeakRef grid_;
  String text_;
  std::vector<String> findIn_;
  std::vector<String> columnNames_;  // the field of each offered column (columns may go; names stay)
  int findInIndex_ = 0;
  TLocateTextMatchingOx matching_ = TLocateTextMatchingOx::ltmAnyPartOx;
  TFindDialogDirectionOx direction_ = TFindDialogDirectionOx::fddAllOx;
  bool matchCase_ = false;
  bool matchFormat_ = false;
  bool firstTry_ = true;
  bool treeShown_ = false;
  TLocateTreeFindRangeOx treeRange_ = TLocateTreeFindRangeOx::lttrInAllNodesOx;
};

}  // namespace ox
