// The way sorting and filtering code reaches the SQL text of a dataset without knowing its class:
// datasets read from a statement implement ISQLTextDataSet, and callers ask for it with
// SQLTextDataSetOf. The interface itself is declared beside TDataSet (DataSet.h), so any dataset
// can offer it; include this header to use it.
#pragma once
#include "orvex/platform/db/DataSet.h"

namespace ox {

// The dataset's SQL interface, or nullptr when its rows do not come from an SQL text.
inline ISQLTextDataSet* SQLTextDataSetOf(TDataSet* dataSet) { return dynamic_cast<ISQLTextDataSet*>(dataSet); }
inline const ISQLTextDataSet* SQLTextDataSetOf(const TDataSet* dataSet) {
  return dynamic_cast<const ISQLTextDataSet*>(dataSet);
}

}  // namespace ox
