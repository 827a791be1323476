// How the data grid reads a dataset row by row without moving its cursor ("view mode"). A
// dataset that keeps all its rows in an ordered view (the memory table) offers this interface,
// directly or through a registered adapter; the grid then shows one rolling row per view row and
// reads a row's fields between InstantReadEnter and InstantReadLeave. Every other dataset is
// shown in record-buffer mode.
#pragma once
#include <functional>

#include "platform/db/Bookmark.h"

namespace ox {

class TDataSet;

class IDBGridViewReaderOx {
 public:
  virtual ~IDBGridViewReaderOx() = default;
  // Rows of the view (after filtering).
  virtual int InstantReadRowCount() = 0;
  // View row of the cursor's record; -1 when there is none (empty, inserting a new record).
  virtual int InstantReadCurRow() = 0;
  // Field reads return view row `row` until InstantReadLeave; the cursor does not move and no
  // dataset notification is sent.
  virtual void InstantReadEnter(int row) = 0;
  virtual void InstantReadLeave() = 0;
  // View row of a bookmarked record; -1 when it is not in the view.
  virtual int InstantReadIndexOfBookmark(const TBookmark& bookmark) = 0;
};

// Finds the view reader of a dataset: the dataset itself when it implements the interface, else
// what the registered adapters return (an adapter returns nullptr for datasets it does not
// know). The reader lives as long as the dataset.
IDBGridViewReaderOx* DBGridViewReaderOf(TDataSet* dataSet);
using TDBGridViewReaderAdapterOx = std::function<IDBGridViewReaderOx*(TDataSet*)>;
// Returns an id for UnregisterDBGridViewReaderAdapter.
int RegisterDBGridViewReaderAdapter(TDBGridViewReaderAdapterOx adapter);
void UnregisterDBGridViewReaderAdapter(int id);

// Enters instant reading of one row for the scope and leaves it also on exceptions.
class TInstantReadScopeOx {
 public:
  TInstantReadScopeOx(IDBGridViewReaderOx& reader, int row) : reader_(reader) { reader_.InstantReadEnter(row); }
  ~TInstantReadScopeOx() {
    try {
      reader_.InstantReadLeave();
    } catch (...) {
    }
  }
  TInstantReadScopeOx(const TInstantReadScopeOx&) = delete;
  TInstantReadScopeOx& operator=(const TInstantReadScopeOx&) = delete;

 private:
  IDBGridViewReaderOx& reader_;
};

}  // namespace ox
