// Helpers the records-view tests share: a store with a view over it, the view's rows as text,
// and a listener that writes down the view events and replays them onto its own copy of the
// rows, the way a grid follows a view without re-reading it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../store/StoreTestKit.h"
#include "orvex/data/RecordsViewOx.h"

namespace ox::testing {

inline String ValueText(const TVariant& v) { return v.IsNull() ? String("null") : v.AsString(); }

// Field `field` of every row of the view, in row order.
inline std::vector<String> ViewColumn(const TRecordsViewOx& view, int field) {
  std::vector<String> out;
  for (int r = 0; r < view.ViewItemsCount(); ++r) out.push_back(ValueText(view.GetValue(r, field)));
  return out;
}

inline std::vector<TMemoryRecordOx*> ViewRecords(const TRecordsViewOx& view) {
  std::vector<TMemoryRecordOx*> out;
  for (int r = 0; r < view.ViewItemsCount(); ++r) out.push_back(view.GetViewRecord(r));
  return out;
}

// Records the view's events ("Inserted 2", "Changed 0", "Deleted 1", "Moved 3>0", "List") and
// keeps a replayed copy of the rows.
class TViewEventLog {
 public:
  explicit TViewEventLog(TRecordsViewOx& view) : view_(view) {
    view.OnViewDataEvent = [this](TRecordsViewOx*, TMemoryRecordOx* record, int row, TRecordsListNotification e) {
      switch (e) {
        case TRecordsListNotification::rlnRecAddedOx:
          Events.push_back("Inserted " + std::to_string(row));
          if (row < 0 || row > static_cast<int>(Rows.size())) Broken = true;
          else Rows.insert(Rows.begin() + row, record);
          break;
        case TRecordsListNotification::rlnRecChangedOx:
          Events.push_back("Changed " + std::to_string(row));
          if (row < 0 || row >= static_cast<int>(Rows.size()) || Rows[static_cast<std::size_t>(row)] != record) Broken = true;
          break;
        case TRecordsListNotification::rlnRecDeletedOx:
          Events.push_back("Deleted " + std::to_string(row));
          if (row < 0 || row >= static_cast<int>(Rows.size()) || Rows[static_cast<std::size_t>(row)] != record) Broken = true;
          else Rows.erase(Rows.begin() + row);
          break;
        case TRecordsListNotification::rlnListChangedOx:
          Events.push_back("List");
          Rows = ViewRecords(view_);
          break;
        default: Events.push_back("Other"); break;
      }
    };
    view.OnViewRecordMovedEvent = [this](TRecordsViewOx*, TMemoryRecordOx* record, int from, int to) {
      Events.push_back("Moved " + std::to_string(from) + ">" + std::to_string(to));
      const int n = static_cast<int>(Rows.size());
      if (from < 0 || from >= n || to < 0 || to >= n || Rows[static_cast<std::size_t>(from)] != record) {
        Broken = true;
        return;
      }
      Rows.erase(Rows.begin() + from);
      Rows.insert(Rows.begin() + to, record);
    };
    Rows = ViewRecords(view);
  }
  void Clear() { Events.clear(); }

  std::vector<String> Events;
  std::vector<TMemoryRecordOx*> Rows;
  bool Broken = false;  // an event that did not fit the rows replayed so far

 private:
  TRecordsViewOx& view_;
};

// A store with ID (integer), Name and City (texts), Age (integer), and a view over it.
class TViewFixture : public TStoreFixture {
 public:
  enum { kID, kName, kCity, kAge };
  TViewFixture() {
    Int("ID");
    Str("Name");
    Str("City");
    Int("Age");
    view = std::make_unique<TRecordsViewOx>(nullptr);
    view->SetDataObject(store.get());
  }
  ~TViewFixture() { view.reset(); }

  TMemoryRecordOx* Add(int id, const TVariant& name, const TVariant& city = TVariant::Null(),
                       const TVariant& age = TVariant::Null()) {
    return TStoreFixture::Add({TVariant(id), name, city, age});
  }
  std::vector<String> Names() const { return ViewColumn(*view, kName); }
  std::vector<String> Ids() const { return ViewColumn(*view, kID); }
  // The rows a view built from scratch over the same store shows, with the same settings.
  std::vector<TMemoryRecordOx*> FreshRows() {
    TRecordsViewOx fresh(nullptr);
    fresh.SetSortOrderCaseInsensitive(view->SortOrderCaseInsensitive());
    fresh.SetStatusFilter(view->StatusFilter());
    if (view->OnFilterRecord)
      fresh.OnFilterRecord = [this](TRecordsViewOx*, TMemoryRecordOx* r, TMemRecViewOx* n) {
        return view->OnFilterRecord(view.get(), r, n);
      };
    fresh.SetDataObject(store.get());
    fresh.SetSortOrder(view->SortOrder());
    if (view->OnCompareRecords)
      fresh.SortData(view->ParamSort, [this](TRecordsViewOx*, TMemoryRecordOx* a, TMemoryRecordOx* b, std::intptr_t p) {
        return view->OnCompareRecords(view.get(), a, b, p);
      });
    return ViewRecords(fresh);
  }

  std::unique_ptr<TRecordsViewOx> view;
};

}  // namespace ox::testing
