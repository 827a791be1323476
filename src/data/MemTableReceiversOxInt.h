// The view-event receivers of a memory table (the grids showing it): who hears of view rows,
// and the one event kept while controls are disabled. Split off from MemTableOxEvents.cpp, which
// turns the view's notifications into these events; this object only holds and delivers them.
// Not part of the API: the table owns one and forwards IMemTableOx's receiver calls to it.
#pragma once
#include <vector>

#include "orvex/data/IMemTableOx.h"

namespace ox {

class TComponent;
class TDataSet;

class TMemTableReceiversOx {
 public:
  // `table` is asked whether its controls are disabled and hears of receivers' destruction.
  explicit TMemTableReceiversOx(TDataSet& table) : table_(table) {}

  // A receiver that is a component is forgotten when it is destroyed (ComponentGone).
  void Register(IMTEventReceiverOx* receiver);
  void Unregister(IMTEventReceiverOx* receiver);
  void ComponentGone(const TComponent* component);

  // Whether events are held back: the table's controls are disabled, or Hold is in force.
  bool Held() const;
  // While held, the first event is kept; a second makes the kept one "the whole view changed".
  void Send(int row, TMTViewEventTypeOx event, int oldRow);
  // Delivers the kept event once nothing holds it back.
  void DeliverKept();

  // The table's MTDisableControls/MTEnableControls count.
  void Hold() { ++holds_; }
  void Release() { --holds_; }
  int Holds() const { return holds_; }
  // Drops the kept event and tells every receiver that the whole view changed (the table's
  // last MTEnableControls, before it lets go of the hold).
  void WholeViewChanged();

 private:
  struct TEntry {
    IMTEventReceiverOx* Receiver;
    TComponent* Component;  // the receiver as a component, when it is one (free notification)
  };
  struct TKept {
    bool Defined = false;
    int Row = -1;
    TMTViewEventTypeOx Event = TMTViewEventTypeOx::mtViewDataChangedOx;
    int OldRow = -1;
  };

  void Deliver(int row, TMTViewEventTypeOx event, int oldRow);

  TDataSet& table_;
  std::vector<TEntry> receivers_;
  int holds_ = 0;
  TKept kept_;
};

}  // namespace ox
