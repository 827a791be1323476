// TDBGridOxCenter: the one program-wide object with the data grids' shared settings and default
// behaviours. An application replaces it with an instance of its own subclass to change those
// defaults for every grid at once.
#pragma once
#include <functional>
#include <memory>

#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/dbgrid/FilterRowConditionOx.h"
#include "orvex/platform/core/Object.h"

namespace ox {

class TColCellParamsOx;
class TColumnOx;
class TCustomDBGridOx;

enum class TSortOrderOx { soNoneOx, soAscOx, soDescOx };

class TDBGridOxCenter : public TObject {
 public:
  OX_CLASS_NAME(TDBGridOxCenter)
  TDBGridOxCenter() = default;
  ~TDBGridOxCenter() override = default;

  // View mode is used for datasets that offer a view reader only while this is on (and the
  // grid's own TryUseMemTableInt).
  bool TryUseViewScroll() const { return tryUseViewScroll_; }
  void SetTryUseViewScroll(bool v) { tryUseViewScroll_ = v; }
  // In view mode the vertical bar scrolls the view in pixels without moving the cursor.
  bool UseExtendedScrollingForMemTable() const { return useExtendedScrolling_; }
  void SetUseExtendedScrollingForMemTable(bool v) { useExtendedScrolling_ = v; }
  int ColWidthsOptimizationMaxWaitingTime() const { return optimizeWait_; }
  void SetColWidthsOptimizationMaxWaitingTime(int ms) { optimizeWait_ = ms; }

  // The hook every data cell passes through between the grid's and the column's
  // OnGetCellParams; empty by default.
  virtual void CellParamsHook(TCustomDBGridOx& grid, TColumnOx& column, TColCellParamsOx& params) {}

  // ---- title sorting (DBGridOxSorting.cpp) ----
  // smUpOx (ascending) for text and memo fields, smDownOx for every other field and for
  // columns without one.
  virtual TSortMarkerOx GetFirstSortMarkerState(TCustomDBGridOx& grid, TColumnOx& column);
  // EInvalidOperation "SortOrder for SortMarker None is not defined." for smNoneOx.
  virtual TSortOrderOx GetSortOrderForSortMarker(TCustomDBGridOx& grid, TColumnOx& column, TSortMarkerOx marker);
  // Columns without a field and fields whose values order (not binary, object or cursor types).
  virtual bool ColumnValueTypeIsComparable(TCustomDBGridOx& grid, TColumnOx& column);
  // OnApplySorting when assigned (set `processed` to skip the rest), else the features
  // registered for the dataset's class; nothing without either.
  virtual void DefaultApplySorting(TCustomDBGridOx& grid);
  std::function<void(TObject* sender, TCustomDBGridOx* grid, bool& processed)> OnApplySorting;

  // ---- filter row (DBGridOxFilterRow.cpp) ----
  // The operator a value typed alone gets, per expression type (all fdoAuto at first).
  TSTFilterDefaultOperatorOx STFilterDefaultStringOperator() const { return defaultOps_[0]; }
  void SetSTFilterDefaultStringOperator(TSTFilterDefaultOperatorOx v) { defaultOps_[0] = v; }
  TSTFilterDefaultOperatorOx STFilterDefaultNumberOperator() const { return defaultOps_[1]; }
  void SetSTFilterDefaultNumberOperator(TSTFilterDefaultOperatorOx v) { defaultOps_[1] = v; }
  TSTFilterDefaultOperatorOx STFilterDefaultDateTimeOperator() const { return defaultOps_[2]; }
  void SetSTFilterDefaultDateTimeOperator(TSTFilterDefaultOperatorOx v) { defaultOps_[2] = v; }
  TSTFilterDefaultOperatorOx STFilterDefaultBooleanOperator() const { return defaultOps_[3]; }
  void SetSTFilterDefaultBooleanOperator(TSTFilterDefaultOperatorOx v) { defaultOps_[3] = v; }
  // fdoEqual for look-up columns, else the setting of the column's expression type.
  virtual TSTFilterDefaultOperatorOx GetSTFilterDefaultOperator(TCustomDBGridOx& grid, TColumnOx& column);

 private:
  TSTFilterDefaultOperatorOx defaultOps_[4] = {};
  bool tryUseViewScroll_ = true;
  bool useExtendedScrolling_ = true;
  int optimizeWait_ = 2000;
};

// The installed centre (a TDBGridOxCenter until replaced).
TDBGridOxCenter& DBGridOxCenter();
// Installs `center` and returns the previous one; nullptr puts the default back.
std::unique_ptr<TDBGridOxCenter> SetDBGridOxCenter(std::unique_ptr<TDBGridOxCenter> center);

}  // namespace ox
