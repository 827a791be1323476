/*
 * Casts a dataset to its memory-table interface, confirming that the object supports it, and ties
 * one row's instant reading to an object's lifetime, swallowing errors on leaving.
 */
#include "orvex/dbgrid/DBGridOxViewReader.h"

#include "orvex/data/IMemTableOx.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

IMemTableOx* DBGridViewReaderOf(TDataSet* dataSet) {
  auto* mt = dynamic_cast<IMemTableOx*>(dataSet);
  return mt && mt->SupportsMemTableInterface() ? mt : nullptr;
}

TInstantReadScopeOx::TInstantReadScopeOx(IMemTableOx& reader, int row) : reader_(reader) {
  reader_.InstantReadEnter(row);
}

TInstantReadScopeOx::~TInstantReadScopeOx() {
  try {
    reader_.InstantReadLeave();
  } catch (...) {
  }
}

}  // namespace ox
