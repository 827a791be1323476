// Observers of a record store: TRecordsListNotificatorOx receives every change of the records
// (one action per notify step), moves, structure changes, and the requests to fetch records and
// to write changes back. TNotificatorHostOx is what notificators attach to: the store itself, or
// a records view over it that passes the events on. Hosts keep attach order and detach their
// notificators when they die; a notificator detaches itself when it dies.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/core/Component.h"

namespace ox {

class TMemoryRecordOx;
class TMemTableDataOx;
class TRecordsListNotificatorOx;

enum class TRecordsListNotification {
  rlnRecAddingOx,
  rlnRecAddedOx,
  rlnRecChangingOx,
  rlnRecChangedOx,
  rlnRecDeletingOx,
  rlnRecDeletedOx,
  rlnListChangingOx,
  rlnListChangedOx,
  rlnRecMarkingForDelOx,
  rlnRecMarkedForDelOx,
};

class TNotificatorHostOx {
 public:
  TNotificatorHostOx() = default;
  TNotificatorHostOx(const TNotificatorHostOx&) = delete;
  TNotificatorHostOx& operator=(const TNotificatorHostOx&) = delete;
  virtual ~TNotificatorHostOx();

  // Attaching sends the notificator rlnListChangingOx before and rlnListChangedOx after.
  void AttachNotificator(TRecordsListNotificatorOx* notificator);
  void DetachNotificator(TRecordsListNotificatorOx* notificator);
  int NotificatorCount() const;
  // In attach order; EListError "List index out of bounds (%d)".
  TRecordsListNotificatorOx* Notificators(int index) const;

  // Dispatch to every notificator in attach order. Notificators may detach (themselves or
  // others) while an event is delivered; those not yet reached are then skipped.
  void NotifyDataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action);
  void NotifyRecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex);
  void NotifyStructChanged();
  // The sum of what every notificator fetched.
  int NotifyFetchRecords(int count);
  // True when some notificator writes changes back.
  bool HasApplyUpdatesHandler() const;
  void NotifyApplyUpdates(TMemTableDataOx* changeLog);

 private:
  template <typename F>
  void ForEach(F&& f);

  std::vector<TRecordsListNotificatorOx*> notificators_;  // slots become nullptr during dispatch
  int dispatchDepth_ = 0;
  bool holes_ = false;
};

class TRecordsListNotificatorOx : public TComponent {
 public:
  OX_CLASS_NAME(TRecordsListNotificatorOx)
  explicit TRecordsListNotificatorOx(TComponent* owner = nullptr);
  ~TRecordsListNotificatorOx() override;

  // The observed object: a store or a records view; nullptr detaches.
  TNotificatorHostOx* DataObject() const { return dataObject_; }
  void SetDataObject(TNotificatorHostOx* host);

  std::function<void(TRecordsListNotificatorOx* sender, TMemoryRecordOx* record, int index,
                     TRecordsListNotification action)>
      OnDataEvent;
  std::function<void(TRecordsListNotificatorOx* sender, TMemoryRecordOx* record, int index,
                     TRecordsListNotification action)>
      OnAfterDataEvent;
  // Returns how many records were fetched.
  std::function<int(TRecordsListNotificatorOx* sender, int count)> OnFetchRecords;
  // Receives a store whose change log holds the changes to write.
  std::function<void(TRecordsListNotificatorOx* sender, TMemTableDataOx* changeLog)> OnApplyUpdates;
  std::function<void(TRecordsListNotificatorOx* sender, TMemoryRecordOx* record, int oldIndex, int newIndex)>
      OnRecordMoved;
  std::function<void(TRecordsListNotificatorOx* sender)> OnStructChanged;

  // One notify step: OnDataEvent, the notificator's own reaction, then OnAfterDataEvent.
  virtual void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action);
  virtual void RecordMoved(TMemoryRecordOx* record, int oldIndex, int newIndex);
  virtual void StructChanged();
  virtual int FetchRecords(int count);
  virtual bool HasApplyUpdates() const { return static_cast<bool>(OnApplyUpdates); }
  virtual void ApplyUpdates(TMemTableDataOx* changeLog);

 protected:
  // The own reactions of subclasses (a records view keeps its lists up to date here).
  virtual void RecordAdded(TMemoryRecordOx* record, int index) {}
  virtual void RecordChanged(TMemoryRecordOx* record, int index) {}
  virtual void RecordDeleted(TMemoryRecordOx* record, int index) {}
  virtual void ListChanged() {}

 private:
  friend class TNotificatorAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  TNotificatorHostOx* dataObject_ = nullptr;
};

}  // namespace ox
