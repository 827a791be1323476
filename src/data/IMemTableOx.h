// IMemTableOx: what grids and other controls ask of a memory table to read view rows without
// moving the cursor, walk its tree lines and hear of view changes. Kept apart from MemTableOx.h
// so that a control reading views sees neither the record store nor the records view.
#pragma once
#include <memory>
#include <vector>

#include "orvex/data/MemTableFiltersOx.h"
#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Types.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/Bookmark.h"

namespace ox {

class TFieldValueListOx;
class TMemoryRecordOx;

enum class TMTViewEventTypeOx { mtRowInsertedOx, mtRowChangedOx, mtRowDeletedOx, mtRowMovedOx, mtViewDataChangedOx };

// A listener of a memory table's view rows (grids). Rows are view rows; -1 for the whole view.
class IMTEventReceiverOx {
 public:
  virtual ~IMTEventReceiverOx() = default;
  virtual void MTViewEvent(int rowNum, TMTViewEventTypeOx event, int oldRowNum) = 0;
};

enum class TAggrFunctionOx { agfSumOx, agfCountOx, agfAvg, agfMin, agfMax };
using TAggrFunctionsOx = TSet<TAggrFunctionOx>;

// The interface of a memory table for grids and other controls.
class IMemTableOx {
 public:
  virtual ~IMemTableOx() = default;
  virtual int FetchRecords(int count) = 0;
  virtual int InstantReadCurRow() = 0;
  virtual bool TreeNodeLineAtRow(int row) = 0;
  virtual bool TreeNodeExpanded() = 0;
  virtual bool TreeNodeHasVisibleChildren() = 0;
  virtual int TreeNodeLevel() = 0;
  virtual int PrevRowTreeNodeLevel() = 0;
  virtual int NextRowTreeNodeLevel() = 0;
  virtual TMemoryRecordOx* Rec() = 0;
  virtual int InstantReadIndexOfBookmark(const TBookmark& bookmark) = 0;
  virtual int InstantReadRowCount() = 0;
  virtual int InstantReadViewRow() = 0;
  virtual bool SupportsMemTableInterface() { return true; }
  virtual bool MemTableIsTreeList() = 0;
  virtual TMemTableFilterItemOx* AddExtraFilter(const String& expression, TMemTableFilterProcOx proc) = 0;
  // With sameProc the item keeps its procedure and only the filter runs again.
  virtual bool UpdateExtraFilter(TMemTableFilterItemOx* item, const String& expression, TMemTableFilterProcOx proc,
                                 bool sameProc = false) = 0;
  virtual bool RemoveExtraFilter(TMemTableFilterItemOx* item) = 0;
  virtual bool TreeNodeHasNextSibling(int level) = 0;
  virtual bool TreeNodeHasPrevSibling(int level) = 0;
  virtual bool GotoRec(TMemoryRecordOx* record) = 0;
  virtual int SetTreeNodeExpandedAtRow(int row, bool expanded) = 0;
  // The distinct values of a field (for a lookup field: of its result field in the lookup
  // table), for filter drop-downs; the list follows its store.
  virtual std::unique_ptr<TFieldValueListOx> CreateFieldValueList(const String& fieldName) = 0;
  virtual bool MoveRecords(std::vector<TBookmark>& bookmarks, int toRecNo, bool checkOnly, int treeLevel) = 0;
  virtual String LikeOneCharWildcard() { return "_"; }
  virtual String LikeManyCharsWildcard() { return "%"; }
  virtual bool BookmarkInVisibleView(const TBookmark& bookmark) = 0;
  virtual void GetAggregatedValuesForRange(const TBookmark& fromBM, const TBookmark& toBM, TAggrFunctionsOx funcs,
                                           TVariant (&result)[5], const String& fieldName) = 0;
  virtual void MTDisableControls() = 0;
  virtual void MTEnableControls(bool forceUpdateState) = 0;
  virtual void InstantReadEnter(int rowNum) = 0;
  virtual void InstantReadLeave() = 0;
  virtual void RegisterEventReceiver(IMTEventReceiverOx* receiver) = 0;
  virtual void UnregisterEventReceiver(IMTEventReceiverOx* receiver) = 0;
  virtual void AbortFilter() = 0;
};

}  // namespace ox
