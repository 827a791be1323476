// Notificators and their hosts; see RecordsListNotificatorOx.h. Detaching during a dispatch only
// empties the slot, and the list is packed once the outermost dispatch is over, so a callback
// can never make the loop skip past the end or reach a destroyed notificator.
#include "orvex/data/RecordsListNotificatorOx.h"

#include <algorithm>

#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

// The host doesn't own its notificators, so it only cuts their back links. A notificator that
// outlives the host then finds a null DataObject and doesn't call DetachNotificator on a host that
// is gone.
TNotificatorHostOx::~TNotificatorHostOx() {
  for (TRecordsListNotificatorOx* n : notificators_)
    if (n) TNotificatorAccessOx::SetDataObject(*n, nullptr);
}

// Moves a notificator here from whatever host it had. Attaching it again to the same host does
// nothing, so it never takes two slots or gets an event twice.
void TNotificatorHostOx::AttachNotificator(TRecordsListNotificatorOx* notificator) {
  if (!notificator) return;
  if (notificator->DataObject() == this) return;
  if (notificator->DataObject()) notificator->DataObject()->DetachNotificator(notificator);
  // At this point the notificator belongs to no host, so a handler that reads DataObject() sees
  // null now and this host in the second event.
  notificator->DataEvent(nullptr, -1, TRecordsListNotification::rlnListChangingOx);
  notificators_.push_back(notificator);
  TNotificatorAccessOx::SetDataObject(*notificator, this);
  notificator->DataEvent(nullptr, -1, TRecordsListNotification::rlnListChangedOx);
}

// A null pointer outside a dispatch, or a notificator of another host, isn't found and is ignored.
void TNotificatorHostOx::DetachNotificator(TRecordsListNotificatorOx* notificator) {
  auto it = std::find(notificators_.begin(), notificators_.end(), notificator);
  if (it == notificators_.end()) return;
  TNotificatorAccessOx::SetDataObject(*notificator, nullptr);
  // ForEach walks by position. With slots A, B, C and B detaching itself, an erase would move C
  // into slot 1 while the loop goes on to slot 2, and C would miss the event.
  if (dispatchDepth_ > 0) {
    *it = nullptr;
    holes_ = true;
  } else {
    notificators_.erase(it);
  }
}

int TNotificatorHostOx::NotificatorCount() const {
  return static_cast<int>(std::count_if(notificators_.begin(), notificators_.end(), [](auto* n) { return n; }));
}

// Counts live notificators only: with slots A, empty, C during a dispatch, index 1 gives C. A
// negative index matches nothing and ends in the exception too.
TRecordsListNotificatorOx* TNotificatorHostOx::Notificators(int index) const {
  int i = 0;
  for (TRecordsListNotificatorOx* n : notificators_) {
    if (!n) continue;
    if (i++ == index) return n;
  }
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

template <typename F>
void TNotificatorHostOx::ForEach(F&& f) {
  if (notificators_.empty()) return;
  ++dispatchDepth_;
  // A guard object, so that the depth is restored and the holes are packed even when a callback
  // throws. A nested dispatch leaves the depth above zero and packs nothing, because the outer
  // loop still relies on its positions.
  struct Guard {
    TNotificatorHostOx& host;
    ~Guard() {
      if (--host.dispatchDepth_ == 0 && host.holes_) {
        host.holes_ = false;
        auto& v = host.notificators_;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
      }
    }
  } guard{*this};
  // Notificators attached during the dispatch are not reached by it.
  const std::size_t count = notificators_.size();
  // Each slot is read afresh by index: an attach in a callback may reallocate the vector, which
  // would break an iterator, and a detach may have emptied a slot further on.
  for (std::size_t i = 0; i < count; ++i)
    if (TRecordsListNotificatorOx* n = notificators_[i]) f(n);
}

void TNotificatorHostOx::NotifyDataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  ForEach([&](TRecordsListNotificatorOx* n) { n->DataEvent(record, index, action); });
}

void TNotificatorHostOx::NotifyRecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) {
  ForEach([&](TRecordsListNotificatorOx* n) { n->RecordMoved(record, oldIndex, newIndex); });
}

void TNotificatorHostOx::NotifyStructChanged() {
  ForEach([&](TRecordsListNotificatorOx* n) { n->StructChanged(); });
}

// A notificator without a fetch handler adds 0 unless its class overrides FetchRecords.
int TNotificatorHostOx::NotifyFetchRecords(int count) {
  int total = 0;
  ForEach([&](TRecordsListNotificatorOx* n) { total += n->FetchRecords(count); });
  return total;
}

bool TNotificatorHostOx::HasApplyUpdatesHandler() const {
  return std::any_of(notificators_.begin(), notificators_.end(), [](auto* n) { return n && n->HasApplyUpdates(); });
}

// Handlers all receive the same change log store, one after another, so a later one sees what an
// earlier one did to it.
void TNotificatorHostOx::NotifyApplyUpdates(TMemTableDataOx* changeLog) {
  ForEach([&](TRecordsListNotificatorOx* n) {
    if (n->HasApplyUpdates()) n->ApplyUpdates(changeLog);
  });
}

// ---------------------------------------------------------------------------------------------

TRecordsListNotificatorOx::TRecordsListNotificatorOx(TComponent* owner) : TComponent(owner) {}

// Takes the pointer out of the host's list before the object is gone; in the middle of a dispatch
// this empties the slot, which the loop then skips.
TRecordsListNotificatorOx::~TRecordsListNotificatorOx() {
  if (dataObject_) dataObject_->DetachNotificator(this);
}

// Detaching first also covers a null host, and it leaves AttachNotificator with no old host to
// deal with.
void TRecordsListNotificatorOx::SetDataObject(TNotificatorHostOx* host) {
  if (host == dataObject_) return;
  if (dataObject_) dataObject_->DetachNotificator(this);
  if (host) host->AttachNotificator(this);
}

// The own reaction exists for four actions; the others, such as the changing and marking steps,
// reach the two handlers alone.
void TRecordsListNotificatorOx::DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) {
  if (OnDataEvent) OnDataEvent(this, record, index, action);
  switch (action) {
    case TRecordsListNotification::rlnRecAddedOx: RecordAdded(record, index); break;
    case TRecordsListNotification::rlnRecChangedOx: RecordChanged(record, index); break;
    case TRecordsListNotification::rlnRecDeletedOx: RecordDeleted(record, index); break;
    case TRecordsListNotification::rlnListChangedOx: ListChanged(); break;
    default: break;
  }
  if (OnAfterDataEvent) OnAfterDataEvent(this, record, index, action);
}

void TRecordsListNotificatorOx::RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex) {
  if (OnRecordMoved) OnRecordMoved(this, record, oldIndex, newIndex);
}

void TRecordsListNotificatorOx::StructChanged() {
  if (OnStructChanged) OnStructChanged(this);
}

int TRecordsListNotificatorOx::FetchRecords(int count) { return OnFetchRecords ? OnFetchRecords(this, count) : 0; }

void TRecordsListNotificatorOx::ApplyUpdates(TMemTableDataOx* changeLog) {
  if (OnApplyUpdates) OnApplyUpdates(this, changeLog);
}

}  // namespace ox
