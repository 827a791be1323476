// What the dataset features' sorting and filtering paths share.
#pragma once
#include <functional>

namespace ox {

class TCustomMemTableOx;
class TCustomSQLDataDriverOx;
class TDataSet;
class TDatasetFeaturesOx;

// Closes `ds`, makes `change`, and reopens it when `reopen`; when reopening fails, `undo` puts
// the old state back, the dataset opens as before and the error goes on.
void ReopenWithChangeOx(TDataSet& ds, bool reopen, const std::function<void()>& change, const std::function<void()>& undo);

// How a memory table reaches its server: through its driver's provider dataset (with that
// dataset's features) or through its SQL driver. EInvalidOperation, naming `job` ("sort",
// "filter"), when it has no driver or neither way.
struct TMemTableServerRouteOx {
  TDataSet* Provider = nullptr;
  TDatasetFeaturesOx* ProviderFeatures = nullptr;
  TCustomSQLDataDriverOx* Sql = nullptr;
};
TMemTableServerRouteOx MemTableServerRouteOx(TCustomMemTableOx& table, const char* job);

}  // namespace ox
