// The view-event receivers of a memory table (MemTableReceiversOxInt.h): registration, delivery
// that survives a receiver unregistering meanwhile, and the event kept while held back.
#include "orvex/data/MemTableReceiversOxInt.h"

#include <algorithm>

#include "orvex/platform/db/DataSet.h"

namespace ox {

void TMemTableReceiversOx::Register(IMTEventReceiverOx* receiver) {
  if (!receiver) return;
  for (const TEntry& e : receivers_)
    if (e.Receiver == receiver) return;
  auto* component = dynamic_cast<TComponent*>(receiver);
  receivers_.push_back({receiver, component});
  if (component) component->FreeNotification(&table_);
}

void TMemTableReceiversOx::Unregister(IMTEventReceiverOx* receiver) {
  std::erase_if(receivers_, [&](const TEntry& e) { return e.Receiver == receiver; });
}

void TMemTableReceiversOx::ComponentGone(const TComponent* component) {
  std::erase_if(receivers_, [&](const TEntry& e) { return e.Component == component; });
}

bool TMemTableReceiversOx::Held() const { return table_.ControlsDisabled() || holds_ > 0; }

void TMemTableReceiversOx::Deliver(int row, TMTViewEventTypeOx event, int oldRow) {
  // A receiver may unregister while we deliver; only those still registered hear the event.
  std::vector<TEntry> list = receivers_;
  for (const TEntry& e : list) {
    bool still = false;
    for (const TEntry& r : receivers_) still = still || r.Receiver == e.Receiver;
    if (still) e.Receiver->MTViewEvent(row, event, oldRow);
  }
}

void TMemTableReceiversOx::Send(int row, TMTViewEventTypeOx event, int oldRow) {
  if (Held()) {
    if (!kept_.Defined) {
      kept_ = {true, row, event, oldRow};
    } else {
      kept_ = {true, -1, TMTViewEventTypeOx::mtViewDataChangedOx, -1};
    }
    return;
  }
  DeliverKept();
  Deliver(row, event, oldRow);
}

void TMemTableReceiversOx::DeliverKept() {
  if (!kept_.Defined || Held()) return;
  TKept k = kept_;
  kept_ = TKept{};
  Deliver(k.Row, k.Event, k.OldRow);
}

void TMemTableReceiversOx::WholeViewChanged() {
  kept_ = TKept{};
  Deliver(-1, TMTViewEventTypeOx::mtViewDataChangedOx, -1);
}

}  // namespace ox
