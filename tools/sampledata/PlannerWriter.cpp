// mtPlannerData.dfm: the planner page's items, a saved memory table in the text form (the record
// store "MemTableData" with its structure and records). Three weeks of a dive centre's January
// 2015: courses, boat dives, service jobs and meetings, each inside one day (an all-day item runs
// from its midnight to the next), for five resources numbered from 0 in the order of the
// page's resource rows. About one item in ten is not for the planner (InPlanner false).
#include <algorithm>

#include "SampleData.h"
#include "SampleDataInt.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Stream.h"

namespace ox::sampledata {

namespace {

struct TPlanKind {
  const char* Title;
  const char* Body;
  int MinHours, MaxHours;  // length of a timed item
};

const TPlanKind kKinds[] = {
    {"Boat dive: Blue Hole", "Two tanks, meet at the pier 30 minutes before departure.", 3, 5},
    {"Open Water course, pool session", "Skills 1-5; bring the logbooks.", 2, 3},
    {"Advanced course, deep dive", "Max. 30 m. Check the computers of all students.", 3, 4},
    {"Regulator service", "Annual service of the rental regulators, 6 sets.", 2, 4},
    {"Supplier visit", "New catalogue and prices for the season.", 1, 2},
    {"Staff meeting", "Schedule for February, holiday plans.", 1, 2},
    {"Night dive", "Torches charged? Briefing at 18:00.", 2, 3},
    {"Tauchkurs für Gäste aus München", "Gruppe Müller, 4 Personen, Leihausrüstung Größe M/L.", 2, 4},
    {"Plongée d'exploration", "Épave du « Saint-Laurent », niveau 2 minimum.", 3, 4},
    {"Погружение с аквалангом", "Группа из Москвы, 6 человек.", 3, 4},
    {"体験ダイビング", "初心者2名、午前中のみ。", 2, 3},
    {"Nitrox workshop", "Theory and analyser practice.", 2, 3},
};

const char* const kAllDay[] = {"Boat maintenance", "Dive trip to the outer reef", "Public holiday: shop closed",
                               "Trade fair"};

constexpr int kResources = 5;

template <class T>
T* Field(TMTDataStructOx& st, const char* name, TFieldType type) {
  auto* f = st.CreateField<T>();
  f->SetFieldName(name);
  f->AssignDataType(type);
  return f;
}

}  // namespace

void WritePlanner(const String& fileName, TSampleRandom rnd) {
  TMemTableDataOx store(nullptr);
  store.SetName("MemTableData");
  TMTDataStructOx& st = *store.DataStruct();
  Field<TMTNumericDataFieldOx>(st, "Id", TFieldType::ftAutoInc);
  Field<TMTDateTimeDataFieldOx>(st, "StartTime", TFieldType::ftDateTime);
  Field<TMTDateTimeDataFieldOx>(st, "EndTime", TFieldType::ftDateTime);
  Field<TMTStringDataFieldOx>(st, "Title", TFieldType::ftWideString)->SetSize(100);
  Field<TMTBlobDataFieldOx>(st, "Body", TFieldType::ftWideMemo);
  Field<TMTBooleanDataFieldOx>(st, "AllDay", TFieldType::ftBoolean);
  Field<TMTNumericDataFieldOx>(st, "ResourceID", TFieldType::ftInteger);
  Field<TMTBooleanDataFieldOx>(st, "InPlanner", TFieldType::ftBoolean);
  // Ids 1, 2, 3 ... as a database would give them, and new items continue from there.
  store.AutoIncrement().SetInitValue(1);
  store.AutoIncrement().SetStep(1);

  struct TItem {
    TDateTime Start, End;
    String Title, Body;
    bool AllDay;
    int Resource;
    bool InPlanner;
  };
  std::vector<TItem> items;
  const TDateTime firstDay = EncodeDate(2015, 1, 5);
  for (int i = 0; i < kPlannerItemCount; ++i) {
    TItem it;
    const TDateTime day = firstDay + rnd.Range(0, 20);
    it.Resource = rnd.Range(0, kResources - 1);
    it.AllDay = rnd.Chance(8);
    if (it.AllDay) {
      it.Start = day;
      it.End = day + 1;
      it.Title = rnd.Pick(kAllDay);
    } else {
      const TPlanKind& kind = rnd.Pick(kKinds);
      const int startHalfHours = rnd.Range(14, 36);  // 7:00 .. 18:00
      const int hours = rnd.Range(kind.MinHours, kind.MaxHours);
      // Never past midnight: a planner item stays within its day.
      const int endHalfHours = std::min(startHalfHours + 2 * hours, 47);
      it.Start = day + EncodeTime(startHalfHours / 2, 30 * (startHalfHours % 2), 0, 0);
      it.End = day + EncodeTime(endHalfHours / 2, 30 * (endHalfHours % 2), 0, 0);
      it.Title = kind.Title;
      if (!rnd.Chance(15)) it.Body = kind.Body;
    }
    it.InPlanner = !rnd.Chance(10);
    items.push_back(std::move(it));
  }
  // In time order, as the page's table shows them.
  std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Start < b.Start; });

  TRecordsListOx& list = *store.RecordsList();
  for (const TItem& it : items) {
    TMemoryRecordOx* r = list.NewRecord();
    using V = TDataValueVersionOx;
    r->SetDataValues("StartTime", V::dvvValueOx, TVariant::FromDateTime(it.Start));
    r->SetDataValues("EndTime", V::dvvValueOx, TVariant::FromDateTime(it.End));
    r->SetDataValues("Title", V::dvvValueOx, TVariant(it.Title));
    r->SetDataValues("Body", V::dvvValueOx, it.Body.empty() ? TVariant::Null() : TVariant(it.Body));
    r->SetDataValues("AllDay", V::dvvValueOx, TVariant(it.AllDay));
    r->SetDataValues("ResourceID", V::dvvValueOx, TVariant(it.Resource));
    r->SetDataValues("InPlanner", V::dvvValueOx, TVariant(it.InPlanner));
    r->Post();
  }

  TFileStream file(fileName, TFileMode::fmCreate);
  store.SaveToStream(file, true);
}

}  // namespace ox::sampledata
