// Dataset features: what a data grid asks of the dataset class it shows when the user sorts by
// the titles. The grid never reorders records itself; it hands its marked columns to the
// features object registered for the dataset's class (or its nearest registered ancestor).
//
// Class identity: ClassName() alone has no ancestry, so the registry also keeps a table of
// class name -> parent name. The library's own dataset classes are in it from the start; an
// application adds its classes with RegisterDatasetClassParent.
#pragma once
#include <memory>
#include <vector>

#include "orvex/platform/core/Object.h"
#include "orvex/platform/core/Types.h"

namespace ox {

class TCustomDBGridOx;
class TDataSet;

class TDatasetFeaturesOx : public TObject {
 public:
  OX_CLASS_NAME(TDatasetFeaturesOx)
  // Orders the dataset by the grid's marked columns; the base sorts nothing.
  virtual void ApplySorting(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) {}
  // The marked columns as "[name]" items, " DESC" after each key of a descending one (a look-up
  // column names its key fields); "]" inside a name is written "]]".
  virtual String BuildSortingString(TCustomDBGridOx& grid, TDataSet& dataSet);
  // Filters the dataset by the grid's filter row (DatasetFeaturesOxFilter.cpp). The base filters
  // in memory: a memory table by its filter text, any other dataset through an OnFilterRecord
  // handler that runs the condition after the handler it replaces (put back when cleared).
  virtual void ApplyFilter(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen);
  // Opens the program's find dialog on the grid when `sender` is a data grid.
  virtual void ExecuteFindDialog(TObject* sender, const String& text, bool modal, const String& fieldName);
};

// Datasets with a query text (ISQLTextDataSet): the text is ordered through a wrapping
// SELECT * FROM (...) ORDER BY and the dataset reopened. Only a server sort is possible.
class TSQLDatasetFeaturesOx : public TDatasetFeaturesOx {
 public:
  OX_CLASS_NAME(TSQLDatasetFeaturesOx)
  void ApplySorting(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) override;
  // Without Local: the query's "/*FILTER*/" line takes the condition with bound parameters and
  // the dataset reopens; a query without that line raises.
  void ApplyFilter(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) override;
  bool SupportsLocalLike() const { return supportsLocalLike_; }
  void SetSupportsLocalLike(bool v) { supportsLocalLike_ = v; }

 protected:
  bool supportsLocalLike_ = false;
};

// Memory tables: a local sort through the table's own order (or its externally valued sort for
// columns whose shown text is not the stored value), or a server sort through the table's SQL
// data driver followed by a reopen that keeps the current record.
class TMTEDatasetFeaturesOx : public TSQLDatasetFeaturesOx {
 public:
  OX_CLASS_NAME(TMTEDatasetFeaturesOx)
  TMTEDatasetFeaturesOx() { supportsLocalLike_ = true; }
  void ApplySorting(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) override;
  // Without Local: through the provider dataset's features, or the SQL data driver's select
  // command's "/*FILTER*/" line, then the table reopens.
  void ApplyFilter(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) override;
};

// The order text of a local memory-table sort: the marked columns' field names, " DESC" after a
// descending one, joined by ","; a name with a blank, quote, comma, semicolon or bracket is put
// in "[...]" with "]" doubled.
String MemTableSortOrderTextOx(TCustomDBGridOx& grid);
// The marked columns as an ORDER BY list for a server: quoted names ("a""b"), look-up columns by
// their key fields, every key of a descending column DESC.
String SQLSortOrderListOx(TCustomDBGridOx& grid);
// `select` ordered by `orderList` without parsing it: the text (its trailing ";" and blanks
// removed) becomes a derived table, so a LIMIT, a subquery's ORDER BY or a comment stays inside.
// A text this function made before is unwrapped first, so sorting again does not nest.
String WrapSelectWithOrderByOx(const String& select, const String& orderList);
// The inner statement of a text WrapSelectWithOrderByOx made; the text itself otherwise.
String UnwrapSortedSelectOx(const String& select);
// `sql` with its first line that begins with "/*FILTER*/" (any case, after blanks) replaced by
// the marker and "(condition)", "(1=1)" for none; the marker must stand alone on its line.
// EInvalidOperation naming `dataSetName` when there is no such line.
String ReplaceSQLFilterMarkerOx(const String& sql, const String& condition, const String& dataSetName);

// When true (the default) a local sort sets the memory table's SortOrder, which keeps the view
// ordered as records change; when false the records are sorted once (SortByFields).
bool MTEUsePersistentSortOrder();
void SetMTEUsePersistentSortOrder(bool on);

// ---- the registry ----
// Registering a class again (names compared without case) replaces its features object.
void RegisterDatasetFeaturesClass(const String& dataSetClassName, std::unique_ptr<TDatasetFeaturesOx> features);
void UnregisterDatasetFeaturesClass(const String& dataSetClassName);
// Makes `parentName` the parent of `className` for the look-up below.
void RegisterDatasetClassParent(const String& className, const String& parentName);
// The features of the registered class nearest to `className` along its ancestors; nullptr when
// none is registered.
TDatasetFeaturesOx* GetDatasetFeaturesForClassName(const String& className);
TDatasetFeaturesOx* GetDatasetFeaturesForDataSet(const TDataSet& dataSet);

}  // namespace ox
