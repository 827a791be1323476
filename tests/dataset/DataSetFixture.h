// Shared fixtures of the dataset tests: a data link that records every notification it gets
// (with its info) and what its window shows, and array datasets with a few typed columns.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/db/ArrayDataSet.h"
#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/db/StringFields.h"

namespace ox {

// Readable failure output for values (gtest finds it by argument-dependent lookup).
inline void PrintTo(const TVariant& v, std::ostream* os) {
  try {
    *os << VarTypeName(v.VarType()) << "(" << (v.IsArray() ? String("array") : v.AsString()) << ")";
  } catch (const std::exception&) {
    *os << VarTypeName(v.VarType());
  }
}

}  // namespace ox

namespace ox::testing {

struct TLoggedEvent {
  TDataEvent Event;
  std::intptr_t Info;
};

class TRecordingLink : public TDataLink {
 public:
  std::vector<TLoggedEvent> Events;
  std::vector<int> Scrolled;  // distances given to DataSetScrolled
  int ActiveChanges = 0;
  int EditingChanges = 0;
  int UpdateDataCalls = 0;
  // Runs inside UpdateData, e.g. to write a control's pending text into a field.
  std::function<void()> OnUpdateData;
  std::vector<String>* SharedLog = nullptr;  // for ordering against hooks

  void DataEvent(TDataEvent event, std::intptr_t info) override {
    Events.push_back({event, info});
    if (SharedLog) SharedLog->push_back(DataEventName(event));
    TDataLink::DataEvent(event, info);
  }

  int Count(TDataEvent event) const {
    int n = 0;
    for (const auto& e : Events) n += e.Event == event;
    return n;
  }
  // Events other than the flush requests (deCheckBrowseMode) a move may send.
  std::vector<TLoggedEvent> Notifications() const {
    std::vector<TLoggedEvent> out;
    for (const auto& e : Events)
      if (e.Event != TDataEvent::deCheckBrowseMode) out.push_back(e);
    return out;
  }
  void Clear() {
    Events.clear();
    Scrolled.clear();
  }

  // The values of `fieldName` in every row of this link's window, read the way a grid paints.
  std::vector<TVariant> Window(const String& fieldName) {
    std::vector<TVariant> out;
    TField* f = DataSet()->FieldByName(fieldName);
    for (int row = 0; row < RecordCount(); ++row) {
      TActiveRecordScope scope(*this, row);
      out.push_back(f->Value());
    }
    return out;
  }

 protected:
  void ActiveChanged() override { ++ActiveChanges; }
  void EditingChanged() override { ++EditingChanges; }
  void DataSetScrolled(int distance) override { Scrolled.push_back(distance); }
  void UpdateData() override {
    ++UpdateDataCalls;
    if (OnUpdateData) OnUpdateData();
  }
};

// Settings every text test relies on: "." decimals, "," thousands, day/month/year dates.
inline TFormatSettings PinnedSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = ".";
  fs.ThousandSeparator = ",";
  fs.DateSeparator = "/";
  fs.TimeSeparator = ":";
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.ShortTimeFormat = "hh:nn";
  fs.CurrencyString = "$";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  fs.CurrencyDecimals = 2;
  return fs;
}

// Pins the process-wide settings for one test and restores them afterwards.
class TPinnedSettings {
 public:
  TPinnedSettings() : saved_(FormatSettings()) { SetFormatSettings(PinnedSettings()); }
  ~TPinnedSettings() { SetFormatSettings(saved_); }

 private:
  TFormatSettings saved_;
};

// ID (1..n), Name ("Name<i>"), Amount (i * 1.5): an open array dataset.
inline std::unique_ptr<TArrayDataSet> MakeNumbers(int count, TComponent* owner = nullptr) {
  auto ds = std::make_unique<TArrayDataSet>(owner);
  ds->FieldDefs().Add("ID", TFieldType::ftInteger);
  ds->FieldDefs().Add("Name", TFieldType::ftString, 20);
  ds->FieldDefs().Add("Amount", TFieldType::ftFloat);
  for (int i = 1; i <= count; ++i)
    ds->AppendRow({TVariant(i), TVariant("Name" + std::to_string(i)), TVariant(i * 1.5)});
  ds->Open();
  return ds;
}

// A dataset, a source and a recording link with `bufferCount` rows, wired together.
struct TLinked {
  std::unique_ptr<TArrayDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TRecordingLink> Link;

  explicit TLinked(int rows, int bufferCount = 1) : DataSet(MakeNumbers(rows)) {
    Source = std::make_unique<TDataSource>();
    Source->SetDataSet(DataSet.get());
    Link = std::make_unique<TRecordingLink>();
    Link->SetBufferCount(bufferCount);
    Link->SetDataSource(Source.get());
    Link->Clear();
  }
  ~TLinked() {
    Link.reset();
    Source.reset();
  }
  int Id() const { return DataSet->FieldByName("ID")->AsInteger(); }
};

}  // namespace ox::testing
