#include "dbgrid/DBGridOxViewReader.h"

#include <utility>
#include <vector>

#include "platform/db/DataSet.h"

namespace ox {

namespace {
struct AdapterSlot {
  int id;
  TDBGridViewReaderAdapterOx fn;
};
std::vector<AdapterSlot>& Adapters() {
  static std::vector<AdapterSlot> list;
  return list;
}
int nextAdapterId = 1;
}  // namespace

IDBGridViewReaderOx* DBGridViewReaderOf(TDataSet* dataSet) {
  if (!dataSet) return nullptr;
  if (auto* r = dynamic_cast<IDBGridViewReaderOx*>(dataSet)) return r;
  for (const AdapterSlot& a : Adapters())
    if (IDBGridViewReaderOx* r = a.fn(dataSet)) return r;
  return nullptr;
}

int RegisterDBGridViewReaderAdapter(TDBGridViewReaderAdapterOx adapter) {
  int id = nextAdapterId++;
  Adapters().push_back({id, std::move(adapter)});
  return id;
}

void UnregisterDBGridViewReaderAdapter(int id) {
  auto& list = Adapters();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->id == id) {
      list.erase(it);
      return;
    }
}

}  // namespace ox
