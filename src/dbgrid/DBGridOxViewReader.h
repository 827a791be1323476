// Reading a memory table's view rows without moving its cursor. The data grid's view mode reads
// each cell of view row r between InstantReadEnter(r) and InstantReadLeave; the scope below makes
// that pairing exception-safe, so a throwing cell handler can never leave the table reading
// another row than its cursor's.
#pragma once

namespace ox {

class IMemTableOx;
class TDataSet;

// The view interface of a dataset that has one (a memory table); nullptr for other datasets.
IMemTableOx* DBGridViewReaderOf(TDataSet* dataSet);

// Enters instant reading of one row for the scope and leaves it also on exceptions.
class TInstantReadScopeOx {
 public:
  TInstantReadScopeOx(IMemTableOx& reader, int row);
  ~TInstantReadScopeOx();
  TInstantReadScopeOx(const TInstantReadScopeOx&) = delete;
  TInstantReadScopeOx& operator=(const TInstantReadScopeOx&) = delete;

 private:
  IMemTableOx& reader_;
};

}  // namespace ox
