// Shared pieces of the memory table tests: a table built from field definitions in one call, a
// fake data driver that counts what it reads and how often it opens a reader, and a receiver
// that writes down the view events it hears.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox::testing {

struct TFieldArg {
  const char* Name;
  TFieldType Type;
  int Size = 0;
};

// An open table with the given fields and rows (appended through the dataset).
inline std::unique_ptr<TMemTableOx> MakeTable(std::initializer_list<TFieldArg> fields,
                                             std::initializer_list<std::vector<TVariant>> rows = {}) {
  auto t = std::make_unique<TMemTableOx>();
  for (const TFieldArg& f : fields) t->FieldDefs().Add(f.Name, f.Type, f.Size);
  t->CreateDataSet();
  for (const auto& row : rows) t->AppendRecord(row);
  t->First();
  return t;
}

// The values of one field over the whole view, as text ("null" for null).
inline std::string Column(TDataSet& ds, const char* field) {
  std::string out;
  TBookmark keep = ds.GetBookmark();
  ds.DisableControls();
  ds.First();
  while (!ds.Eof()) {
    TField* f = ds.FieldByName(field);
    if (!out.empty()) out += ",";
    out += f->IsNull() ? std::string("null") : f->AsString();
    ds.Next();
  }
  if (!keep.IsEmpty() && ds.BookmarkValid(keep)) ds.GotoBookmark(keep);
  ds.EnableControls();
  return out;
}

// Serves rows {ID, Name, MasterID} one by one, counting the records it reads and the readers it
// opens. With a parameter taken from a master it serves only that master's rows.
class TCountingDriver : public TDataDriverOx {
 public:
  std::vector<std::vector<TVariant>> Rows;
  int Reads = 0;
  int Opens = 0;
  TVariant Param;
  bool UseParam = false;

  explicit TCountingDriver(int count = 0) {
    for (int i = 1; i <= count; ++i) Rows.push_back({TVariant(i), TVariant("n" + std::to_string(i)), TVariant(i % 3)});
    OnBuildDataStruct = [](TDataDriverOx*, TMTDataStructOx* st) {
      TFieldDefs defs(nullptr);
      defs.Add("ID", TFieldType::ftInteger);
      defs.Add("Name", TFieldType::ftString, 20);
      defs.Add("MasterID", TFieldType::ftInteger);
      st->BuildStructFromFieldDefs(defs);
    };
    OnReadRecord = [this](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* rec, bool& eof) {
      while (pos_ < Rows.size() && UseParam && !VarSameValue(Rows[pos_][2], Param)) ++pos_;
      if (pos_ >= Rows.size()) {
        eof = true;
        return;
      }
      ++Reads;
      for (int i = 0; i < 3; ++i) rec->SetDataValue(i, TDataValueVersionOx::dvvValueOx, Rows[pos_][static_cast<std::size_t>(i)]);
      ++pos_;
    };
  }
  void RefreshReader() override {
    TDataDriverOx::RefreshReader();
    pos_ = 0;
    ++Opens;
  }
  void SetReaderParamsFromCursor(TDataSet* master) override {
    Param = master->FieldByName("ID")->Value();
    UseParam = true;
  }
  bool RefreshReaderParamsFromCursor(TDataSet* master) override {
    return !VarSameValue(Param, master->FieldByName("ID")->Value());
  }

 private:
  std::size_t pos_ = 0;
};

inline const char* EventName(TMTViewEventTypeOx e) {
  switch (e) {
    case TMTViewEventTypeOx::mtRowInsertedOx: return "ins";
    case TMTViewEventTypeOx::mtRowChangedOx: return "chg";
    case TMTViewEventTypeOx::mtRowDeletedOx: return "del";
    case TMTViewEventTypeOx::mtRowMovedOx: return "mov";
    case TMTViewEventTypeOx::mtViewDataChangedOx: return "all";
  }
  return "?";
}

class TEventLog : public IMTEventReceiverOx {
 public:
  std::vector<std::string> Events;
  void MTViewEvent(int row, TMTViewEventTypeOx event, int oldRow) override {
    std::string s = std::string(EventName(event)) + " " + std::to_string(row);
    if (event == TMTViewEventTypeOx::mtRowMovedOx) s += "<" + std::to_string(oldRow);
    Events.push_back(s);
  }
  std::string Text() const {
    std::string out;
    for (const auto& e : Events) out += (out.empty() ? "" : "; ") + e;
    return out;
  }
};

}  // namespace ox::testing
