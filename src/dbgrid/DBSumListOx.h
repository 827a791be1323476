// Footer summaries: fixed-point aggregates (TDBSum) over a dataset, kept by a summary producer
// (TDBSumListProducer) that computes them in one pass when the data as a whole may have changed
// and then corrects them record by record, so that one edit never walks the dataset again.
//
// Two ways of following the data:
// - any dataset: the producer chains the dataset's single-slot handlers (the application's own
//   handlers keep running, in a fixed order) and corrects the sums on edit, insert, post, delete;
// - a memory table: the producer listens to the records view's row events and keeps what every
//   view row contributes, so that changes made outside Edit/Post (refresh, revert, values read
//   back after applying updates, writes to the store) and a posted record that leaves the filter
//   keep the sums right too.
//
// Values are counted in ten-thousandths, rounded to nearest with ties to even; the sums are kept
// in 128 bits and a value or result beyond the 64-bit range marks the aggregate as overflowed
// instead of wrapping.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/IMemTableOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

class TCustomMemTableOx;
class TDBSumListProducer;
class TDBSumRowSharesOx;
class TField;

enum class TGroupOperation { goSum, goAvg, goCount };

// What one record adds to one aggregate: a raw value in ten-thousandths, or null, or a value too
// large for the fixed-point range.
struct TDBSumContribOx {
  static constexpr std::int64_t kNull = INT64_MIN;
  static constexpr std::int64_t kOverflow = INT64_MIN + 1;
  std::int64_t Raw = kNull;
  bool IsNull() const { return Raw == kNull; }
};

// round(v * 10 000) with ties to even; kOverflow outside the 64-bit range (or not finite).
// Inline and free of floor/fmod calls: the full pass makes one per value.
inline std::int64_t DBSumRawOfDouble(double v) {
  const double scaled = v * 10000.0;
  if (!(scaled < 9.2233720368547758e18 && scaled > -9.2233720368547758e18)) return TDBSumContribOx::kOverflow;
  // From 2^52 on every double is a whole number; below it the fraction is exact.
  if (!(scaled < 4503599627370496.0 && scaled > -4503599627370496.0)) {
    const auto whole = static_cast<std::int64_t>(scaled);
    return whole <= TDBSumContribOx::kOverflow ? TDBSumContribOx::kOverflow : whole;
  }
  auto r = static_cast<std::int64_t>(scaled);  // toward zero
  if (static_cast<double>(r) > scaled) --r;    // now the floor
  const double frac = scaled - static_cast<double>(r);
  // Ties to even whatever the caller's rounding mode.
  if (frac > 0.5 || (frac == 0.5 && (r & 1) != 0)) ++r;
  return r;
}

class TDBSum {
 public:
  explicit TDBSum(TDBSumListProducer* producer = nullptr) : producer_(producer) {}

  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& value);
  TGroupOperation GroupOperation() const { return operation_; }
  void SetGroupOperation(TGroupOperation value);
  // Takes part in the walk: counts, or names a field.
  bool Participates() const { return operation_ == TGroupOperation::goCount || !fieldName_.empty(); }

  // The result; 0 while overflowed (see Overflowed) and for the average of no values.
  TCurrency SumValue() const;
  // The result as a variant: currency, or null for an average of no values or an overflow.
  TVariant SumVariant() const;
  bool Overflowed() const;
  // Averages: the records whose field is not null.
  std::int64_t NotNullRecordCount() const { return notNull_; }
  // With ExternalRecalc the application sets the results itself.
  void SetSumValue(TCurrency value);

  // Adds (sign +1) or removes (sign -1) one record's contribution.
  void Apply(TDBSumContribOx c, int sign);
  void Clear();
  void Assign(const TDBSum& source);

  // What the current record contributed when editing or inserting began.
  TDBSumContribOx Snapshot;

 private:
  TDBSumListProducer* producer_;
  String fieldName_;
  TGroupOperation operation_ = TGroupOperation::goSum;
  __int128 sum_ = 0;
  std::int64_t notNull_ = 0;
  std::int64_t overflowValues_ = 0;
  bool external_ = false;
  std::int64_t externalValue_ = 0;
};

class TDBSumCollection {
 public:
  explicit TDBSumCollection(TDBSumListProducer* owner) : owner_(owner) {}
  TDBSumListProducer* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TDBSum* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  TDBSum* Add();
  void Delete(int index);
  void Remove(TDBSum* item);
  void Clear();
  // The first item with this operation whose field name equals `fieldName` ignoring case.
  TDBSum* GetSumByOpAndFName(TGroupOperation operation, const String& fieldName) const;
  // Changes inside a bracket run one full pass at its end.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  void Changed();

 private:
  TDBSumListProducer* owner_;
  std::vector<std::unique_ptr<TDBSum>> items_;
  int updating_ = 0;
  bool pending_ = false;
};

using TNotifyEventOx = std::function<void(TObject* sender)>;

class TDBSumListProducer : public TComponent, public IMTEventReceiverOx {
 public:
  OX_CLASS_NAME(TDBSumListProducer)
  // `owner` is the component the producer works for (the grid); it does not own the producer.
  explicit TDBSumListProducer(TComponent* owner);
  ~TDBSumListProducer() override;

  TComponent* OwnerComponent() const { return owner_; }
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);
  bool Active() const { return active_; }
  void SetActive(bool value);
  void Activate(bool recalcAll);
  void Deactivate(bool clearSumValues);
  bool ExternalRecalc() const { return externalRecalc_; }
  void SetExternalRecalc(bool value);
  bool DesignTimeWork() const { return designTimeWork_; }
  void SetDesignTimeWork(bool value) { designTimeWork_ = value; }
  bool RecalcAllSilently() const { return recalcAllSilently_; }
  void SetRecalcAllSilently(bool value) { recalcAllSilently_ = value; }
  // A full pass is walking the dataset.
  bool Changing() const { return changing_; }
  bool EventsOverloaded() const { return eventsOverloaded_; }
  // The memory table whose view events the producer follows; nullptr on the generic path.
  TCustomMemTableOx* FollowedMemTable() const { return followed_; }

  TDBSumCollection& SumCollection() { return *sums_; }
  const TDBSumCollection& SumCollection() const { return *sums_; }

  virtual void RecalcAll();
  void ClearSumValues();
  virtual int RecordCount() const;
  virtual bool IsSequenced() const;
  bool BookmarkInVisibleView(const TBookmark& bookmark) const;

  // Record numbers for a dataset that has none: every full pass lists the records' bookmarks in
  // dataset order, posted inserts are placed in order and deletes leave it, and RecNo and
  // RecordCount read the list. A sequenced dataset keeps its own numbers. Turning it on runs a
  // full pass.
  bool VirtualRecords() const { return virtualRecords_; }
  void SetVirtualRecords(bool value);
  // The current record's number (1-based, 0 when it is not in the list), or the dataset's.
  virtual int RecNo() const;
  // Goes to record `value` (1-based); EDatabaseError "Record not found" outside the list.
  virtual void SetRecNo(int value);
  // The list index of `bookmark`, -1 when absent. Reads of neighbouring records cost one or two
  // comparisons (it starts where the last one was found), any other a binary search.
  virtual int IndexOfVirtualRecord(const TBookmark& bookmark) const;
  int VirtualRecordCount() const { return static_cast<int>(virtualList_.size()); }

  TNotifyEventOx SumListChanged;
  TNotifyEventOx OnRecalcAll;
  TNotifyEventOx OnAfterRecalcAll;

  void Assign(const TDBSumListProducer& source);

  void MTViewEvent(int rowNum, TMTViewEventTypeOx event, int oldRowNum) override;

 protected:
  virtual void SetDataSetEvents();
  virtual void ResetDataSetEvents();
  // The owner loads, or is in design mode and design-time work is off: settings are only kept.
  bool OwnerQuiet() const;
  void SetEventsOverloaded(bool on) { eventsOverloaded_ = on; }
  void Notification(TComponent* component, TOperation operation) override;

  virtual void DataSetAfterCancel(TDataSet* ds);
  virtual void DataSetAfterClose(TDataSet* ds);
  virtual void DataSetAfterEdit(TDataSet* ds);
  virtual void DataSetAfterInsert(TDataSet* ds);
  virtual void DataSetAfterOpen(TDataSet* ds);
  virtual void DataSetAfterPost(TDataSet* ds);
  virtual void DataSetAfterScroll(TDataSet* ds);
  virtual void DataSetBeforeDelete(TDataSet* ds);
  void DataSetAfterDelete(TDataSet* ds);
  void DataSetBeforeInsert(TDataSet* ds);
  void MasterDataSetAfterScroll(TDataSet* ds);

 private:
  struct TSavedHandlers {
    TDataSetNotifyEvent AfterCancel, AfterClose, AfterEdit, AfterInsert, AfterOpen, AfterPost, AfterScroll,
        BeforeDelete, AfterDelete, BeforeInsert;
  };

  void Changed();
  void RememberFilter();
  bool FilterChangedSinceRecalc() const;
  // Items that take part, with their fields resolved (raises for a missing field).
  void ResolveFields(std::vector<TField*>& fields) const;
  TDBSumContribOx ContribOfField(const TDBSum& item, TField* field) const;
  TDBSumContribOx ContribOfValue(const TDBSum& item, const TVariant& v) const;
  void SnapshotCurrent(bool zero);
  void ApplyCurrent(int sign);
  void WalkDataSet();

  // The virtual record list is in use: on, active, over a dataset without its own numbers.
  bool UsesVirtualList() const;
  // Where `bookmark` goes to keep the list in dataset order (a binary search).
  std::size_t VirtualInsertPoint(const TBookmark& bookmark) const;

  // Memory-table path: one slot per participating item and event row.
  bool MemTablePathUsable() const;
  void FollowMemTable(TCustomMemTableOx* table);
  void RebuildRowCache();
  void ReadViewRow(int viewRow, std::int64_t* out) const;
  void InsertRowSlot(int row, bool placeholder);
  void DeleteRowSlot(int row);
  void ChangeRowSlot(int row);
  void MoveRowSlot(int oldRow, int newRow);
  void ApplySlot(int row, int sign);
  void ApplyRecordCount(int sign);
  int ViewRowOf(int eventRow) const { return placeholderRow_ >= 0 && eventRow > placeholderRow_ ? eventRow - 1 : eventRow; }

  TComponent* owner_;
  TDataSet* dataSet_ = nullptr;
  TDataSet* master_ = nullptr;
  std::unique_ptr<TDBSumCollection> sums_;
  bool active_ = true;
  bool changing_ = false;
  bool designTimeWork_ = false;
  bool eventsOverloaded_ = false;
  bool externalRecalc_ = false;
  bool recalcAllSilently_ = false;
  bool dataSetChanging_ = false;
  String filter_;
  bool filtered_ = false;
  TSavedHandlers saved_;
  TDataSetNotifyEvent savedMasterAfterScroll_;
  bool snapshotValid_ = false;
  bool deletePending_ = false;
  std::vector<TDBSumContribOx> deleteSnapshot_;

  bool virtualRecords_ = false;
  std::vector<TBookmark> virtualList_;
  mutable int oldRecNo_ = -1;       // list index last found
  bool insertPending_ = false;      // an inserted record waits for its post to be listed
  int deleteIndex_ = -1;            // list index of the record being deleted

  TCustomMemTableOx* followed_ = nullptr;
  std::vector<int> cacheItems_;        // indexes of participating items with a field
  std::vector<int> cacheFieldIndex_;   // their store data index
  std::unique_ptr<TDBSumRowSharesOx> shares_;  // event rows x cacheItems_
  bool cacheValid_ = false;
  int placeholderRow_ = -1;
  bool expectPlaceholder_ = false;
};

}  // namespace ox
