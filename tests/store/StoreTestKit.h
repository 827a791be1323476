// Small helpers the record-store tests share: a store with typed fields built in one line,
// records added from value lists, a notificator that writes down every event it hears, and
// readers of a record's values and of an index's entries.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/RecordsListNotificatorOx.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

// Readable entries in assertion messages.
inline void PrintTo(const TIndexItemOx& item, std::ostream* os) {
  *os << "{" << (item.Value.IsNull() ? String("null") : IndexKeyText(item.Value)) << " @" << item.RecIndex << "}";
}

}  // namespace ox

namespace ox::testing {

inline const char* ActionName(TRecordsListNotification a) {
  switch (a) {
    case TRecordsListNotification::rlnRecAddingOx: return "Adding";
    case TRecordsListNotification::rlnRecAddedOx: return "Added";
    case TRecordsListNotification::rlnRecChangingOx: return "Changing";
    case TRecordsListNotification::rlnRecChangedOx: return "Changed";
    case TRecordsListNotification::rlnRecDeletingOx: return "Deleting";
    case TRecordsListNotification::rlnRecDeletedOx: return "Deleted";
    case TRecordsListNotification::rlnListChangingOx: return "ListChanging";
    case TRecordsListNotification::rlnListChangedOx: return "ListChanged";
    case TRecordsListNotification::rlnRecMarkingForDelOx: return "MarkingForDel";
    case TRecordsListNotification::rlnRecMarkedForDelOx: return "MarkedForDel";
  }
  return "?";
}

// Writes "Added 3" (action and index) for every data event, "Moved 1>4" for moves.
class TEventLog : public TRecordsListNotificatorOx {
 public:
  explicit TEventLog(TNotificatorHostOx* host) : TRecordsListNotificatorOx(nullptr) {
    OnDataEvent = [this](TRecordsListNotificatorOx*, TMemoryRecordOx*, int index, TRecordsListNotification a) {
      Events.push_back(String(ActionName(a)) + " " + std::to_string(index));
    };
    OnRecordMoved = [this](TRecordsListNotificatorOx*, TMemoryRecordOx*, int from, int to) {
      Events.push_back("Moved " + std::to_string(from) + ">" + std::to_string(to));
    };
    SetDataObject(host);
    Events.clear();
  }
  std::vector<String> Events;
};

// A store whose fields are made by `make` calls, e.g.
//   TStoreFixture fx; fx.Int("ID"); fx.Str("Name", 20);
class TStoreFixture {
 public:
  TStoreFixture() : store(std::make_unique<TMemTableDataOx>(nullptr)) {}

  TMTDataStructOx& Struct() { return *store->DataStruct(); }
  TRecordsListOx& List() { return *store->RecordsList(); }

  TMTNumericDataFieldOx* Int(const String& name, TFieldType type = TFieldType::ftInteger) {
    auto* f = Struct().CreateField<TMTNumericDataFieldOx>();
    f->SetFieldName(name);
    f->AssignDataType(type);
    return f;
  }
  TMTStringDataFieldOx* Str(const String& name, int size = 20) {
    auto* f = Struct().CreateField<TMTStringDataFieldOx>();
    f->SetFieldName(name);
    f->SetSize(size);
    return f;
  }

  // A posted record with these values, in field order.
  TMemoryRecordOx* Add(std::initializer_list<TVariant> values) {
    TMemoryRecordOx* r = List().NewRecord();
    int i = 0;
    for (const TVariant& v : values) r->SetDataValue(i++, TDataValueVersionOx::dvvValueOx, v);
    r->Post();
    return r;
  }
  TMemoryRecordOx* Fetch(std::initializer_list<TVariant> values) {
    TMemoryRecordOx* r = List().NewRecord();
    int i = 0;
    for (const TVariant& v : values) r->SetDataValue(i++, TDataValueVersionOx::dvvValueOx, v);
    List().FetchRecord(r);
    return r;
  }
  void Edit(int recIndex, int field, const TVariant& value) {
    TMemoryRecordOx* r = List().GetRec(recIndex);
    r->Edit();
    r->SetDataValue(field, TDataValueVersionOx::dvvValueOx, value);
    r->Post();
  }

  // Field `field` of every record, as text ("null" for null).
  std::vector<String> Column(int field) {
    std::vector<String> out;
    for (int i = 0; i < List().Count(); ++i) {
      const TVariant& v = List().GetValue(i, field);
      out.push_back(v.IsNull() ? "null" : v.AsString());
    }
    return out;
  }

  std::unique_ptr<TMemTableDataOx> store;
};

inline int LoggedCount(const TRecordsListOx& list) {
  int n = 0;
  for (auto* r : list.DeltaList()) n += r != nullptr;
  return n;
}

// The message of the exception `f` throws, or "(no exception)".
inline String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

}  // namespace ox::testing
