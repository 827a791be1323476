// The column collection of the data grid. TGridAxisBarsOx holds the link to the grid
// (IColumnsOwnerOx) and the layout lock: changes of visibility, order, width or field made while
// BeginLayout is held reach the grid as one layout change at the outermost EndLayout.
// TDBGridColumnsOx adds default columns from the dataset's fields, look-ups by field name, width
// fitting (auto-fit to a client width, scaling) and optimal widths measured over the records.
// Width fitting lives in DBGridColumnsOxWidths.cpp, streaming in DBGridColumnsOxStream.cpp.
#pragma once
#include <cstdint>
#include <vector>

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/core/Collection.h"

namespace ox {

class IColumnsOwnerOx;
class TStream;
class TStrings;

// Non-owning list of columns (visible columns, sort-marked columns, selections).
using TColumnsOxList = std::vector<TColumnOx*>;

class TGridAxisBarsOx : public TCollection {
 public:
  OX_CLASS_NAME(TGridAxisBarsOx)
  TGridAxisBarsOx(IColumnsOwnerOx* grid, TCollectionItemFactory factory);
  ~TGridAxisBarsOx() override;

  IColumnsOwnerOx* Grid() const { return grid_; }

  // Nestable; the outermost EndLayout sends the layout change collected meanwhile, once.
  void BeginLayout();
  void EndLayout();
  bool LayoutLocked() const { return layoutLock_ > 0; }
  // Tells the grid that the layout must be rebuilt, now or at the outermost EndLayout.
  void LayoutChanged();

 protected:
  // Items added, removed or moved: a layout change.
  void Update(TCollectionItem* item) override;

 private:
  IColumnsOwnerOx* grid_;
  int layoutLock_ = 0;
  bool layoutPending_ = false;
};

// What auto-fit needs to know of the grid at the moment it runs.
struct TAutoFitParamsOx {
  int ClientWidth = 0;      // usable width of the grid's client area
  int MinAutoFitWidth = 0;  // columns are fitted to at least this width
  int IndicatorWidth = 0;   // 0 when the indicator column is not shown
  bool ColLines = true;     // one pixel of grid line after each column
  int FirstColExtraWidth = 0;
};

class TDBGridColumnsOx : public TGridAxisBarsOx {
 public:
  OX_CLASS_NAME(TDBGridColumnsOx)
  explicit TDBGridColumnsOx(IColumnsOwnerOx* grid);
  ~TDBGridColumnsOx() override;

  TDBGridColumnOx* Items(int index) const { return static_cast<TDBGridColumnOx*>(TCollection::Items(index)); }
  TDBGridColumnOx* operator[](int index) const { return Items(index); }
  // A new stored column: the collection is customised from then on.
  TDBGridColumnOx* Add();

  // csCustomized exactly when the first column is stored. Setting csDefault replaces the
  // columns by default ones; setting csCustomized marks the present columns as stored.
  TDBGridBarsState State() const;
  void SetState(TDBGridBarsState state);

  // One stored column per field of the grid's dataset, in field order, after optionally
  // deleting the existing columns. Nothing is added without a dataset.
  void AddAllColumns(bool deleteExisting);
  void RebuildColumns() { AddAllColumns(true); }
  // For the grid in csDefault state: replaces the columns by unstored ones made from the
  // dataset's fields (a field's Visible gives the column's). Does nothing in csCustomized.
  void RebuildDefaultColumns();

  // The first column bound to `fieldName` (compared without case); nullptr when none.
  TDBGridColumnOx* FindColumnByName(const String& fieldName) const;
  TDBGridColumnOx* FindFieldColumn(const String& fieldName) const { return FindColumnByName(fieldName); }
  // Every column bound to the field; EInvalidArgument "Field name '%s' not found" when none is.
  TColumnsOxList GetFieldAxisBars(const String& fieldName) const;
  // The field names of the columns, in order.
  void GetColumnNames(TStrings& list) const;
  bool ExistFooterValueType(TFooterValueType valueType) const;
  TColumnsOxList VisibleColumns() const;

  // ---- keyboard navigation and areas (DBGridColumnsOxNavigation.cpp) ----
  // Over the visible columns in display order; nullptr past either end. The grid shows one line
  // of cells per record, so tab order is display order and no column lies above or below
  // another: the vertical queries answer with the column itself.
  TColumnOx* GetFirstTabColumn() const;
  TColumnOx* GetLastTabColumn() const;
  TColumnOx* GetNextTabColumn(const TColumnOx* column, bool backward = false) const;
  TColumnOx* GetNextHorzColumn(const TColumnOx* column, bool toLeft = false) const;
  TColumnOx* GetNextVertColumn(const TColumnOx* column, bool up = false) const;
  TColumnOx* GetTopColumn(const TColumnOx* column) const;
  TColumnOx* GetBottomColumn(const TColumnOx* column) const;
  // The first and last visible columns of the frozen area (pinned at the left), the scrolling
  // area and the contra area (pinned at the right), as the grid's layout divides the columns;
  // nullptr when an area has no visible column.
  TColumnOx* FirstFrozenVisibleColumn() const;
  TColumnOx* LastFrozenVisibleColumn() const;
  TColumnOx* FirstScrollVisibleColumn() const;
  TColumnOx* LastScrollVisibleColumn() const;
  TColumnOx* FirstContraVisibleColumn() const;
  TColumnOx* LastContraVisibleColumn() const;

  // ---- widths (DBGridColumnsOxWidths.cpp) ----
  // Fits the widths of the visible auto-fit columns into the client width: proportional to the
  // widths they had when fitting began, honouring MinWidth/MaxWidth, filling the width exactly
  // when no limit interferes. Sends no layout change: the grid calls it while laying out.
  void AutoFitColWidths(const TAutoFitParamsOx& params);
  // Forgets the widths auto-fit scales from (when auto-fit is switched on anew).
  void ResetAutoFitInitWidths();
  // Scales the widths of the visible columns so that they add up to `totalWidth`.
  void ScaleWidths(int totalWidth);
  // Sets each column to the width of its title and widest cell text. Reads at most
  // `checkRowCount` records when it is >= 0 and stops after `maxWaitingTime` ms when positive;
  // always stops at the end of the data. The cursor and the dataset's controls are restored
  // whatever happens, and a record being edited or inserted is neither posted nor cancelled:
  // then only that record is measured.
  void OptimizeColsWidth(const TColumnsOxList& columns, int checkRowCount = -1, int maxWaitingTime = 0);
  void OptimizeAllColsWidth(int checkRowCount = -1, int maxWaitingTime = 0);
  // The width a column's title needs (first step of optimal width).
  int TitleOptimalWidth(const TColumnOx& column) const;

  // ---- streaming (DBGridColumnsOxStream.cpp) ----
  // The columns' assigned and non-default values in our own line-based text form. Loading
  // parses the whole stream into a scratch collection first and changes this one only when that
  // succeeded; a damaged stream raises EReadError and leaves the columns as they were. Saving to
  // a file writes beside it and moves the result over it.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
  void SaveToFile(const String& fileName) const;
  void LoadFromFile(const String& fileName);

 protected:
  void Notify(TCollectionItem* item, bool added) override;
};

}  // namespace ox
