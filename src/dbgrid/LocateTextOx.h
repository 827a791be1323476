// Finding a text in the data grid's cells, cell by cell in visible column order and record by
// record: the search panel's Find next/prev and restart, and the find dialog, share it.
//
// On a memory table the rows of its view are read in place (instant reading) and the cursor
// moves once, to the hit; other datasets are walked with their controls disabled and the
// cursor goes back to where it was when nothing is found.
#pragma once
#include <functional>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Types.h"

namespace ox {

class TColumnOx;
class TCustomDBGridOx;

enum class TLocateTextMatchingOx { ltmAnyPartOx, ltmWholeOx, ltmFromBegingOx };
enum class TLocateTextDirectionOx { ltdUpOx, ltdDownOx, ltdAllOx };
enum class TLocateTextOptionOx {
  ltoCaseInsensitiveOx,
  ltoAllFieldsOx,
  // Compare the text the cell shows (display format, look-up value) rather than the field's.
  ltoMatchFormatOx,
  // Accepted for callers that pass it; ltdAllOx starts at the first record in any case.
  ltoIgnoteCurrentPosOx,
  ltoStopOnEscapeOx,
  ltoInsideSelectionOx,
  ltoRestartAfterLastHitOx,
  // Given on to the check callback's owner; the matching modes compare whole cells or parts.
  ltoWholeWordsOx,
  ltoStopKeyMessageOx
};
using TLocateTextOptionsOx = TSet<TLocateTextOptionOx, 16>;

// Whether the cell of `column` on the record being read matches; `text` is the cell's display
// text. Replaces the matching mode when given.
using TLocateTextCheckEventOx = std::function<bool(TColumnOx& column, const String& text)>;

enum class TLocateTextOutcomeOx { ltrFoundOx, ltrNotFoundOx, ltrStoppedOx };

// Which nodes of a memory table in tree mode are searched: every node, collapsed branches
// included (a hit expands its ancestors); the rows the tree shows now; the current node's
// siblings (itself among them); or the current node and its whole subtree.
enum class TLocateTreeFindRangeOx {
  lttrInAllNodesOx,
  lttrInExpandedNodesOx,
  lttrInCurrentLevelOx,
  lttrInCurrentNodeOx
};

struct TLocateTextRequestOx {
  String Text;
  // Without ltoAllFieldsOx: the column of this field, or the current column when empty.
  String FieldName;
  TLocateTextCheckEventOx Check;
  // Milliseconds from the start after which the search gives up (0: none).
  int TimeOut = 0;
  TLocateTextMatchingOx Matching = TLocateTextMatchingOx::ltmAnyPartOx;
  TLocateTextDirectionOx Direction = TLocateTextDirectionOx::ltdDownOx;
  TLocateTreeFindRangeOx TreeFindRange = TLocateTreeFindRangeOx::lttrInExpandedNodesOx;
  TLocateTextOptionsOx Options;
  // The search panel's last hit: the column (Index) the search continues from when >= 0, set to
  // the hit's column. Null: the grid's selected column.
  int* FoundColumnIndex = nullptr;
};

// On a hit the dataset stays on the record and the hit's column becomes the selected column
// (and *FoundColumnIndex); otherwise the record and column are as before.
TLocateTextOutcomeOx LocateText(TCustomDBGridOx& grid, const TLocateTextRequestOx& request);

// The default cell test of the matching modes.
bool LocateTextMatches(const String& cell, const String& text, TLocateTextMatchingOx matching, bool caseInsensitive);

}  // namespace ox
