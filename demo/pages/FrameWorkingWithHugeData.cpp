/*
 * Loads one of two city tables into a single memory table in chunks and times the loading and the
 * sorting. OpenTable closes the table, puts the chosen name into the driver's macro, counts the
 * rows for the progress bar and then fetches until nothing more comes. Sorting works on the
 * records in memory, started by the button or by a title click through the grid's events. The
 * progress bar is shared by loading and title sorts, so each sets the range it needs.
 */
#include "pages/FrameWorkingWithHugeData.h"

#include <chrono>
#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// Both the page and the query name must match an entry of kDemoQueries; the first match gives the
// select text.
const char* CitiesSql() {
  for (const TDemoQuery& q : kDemoQueries)
    if (String(q.Page) == "TfrWorkingWithHugeData" && String(q.Name) == "mtCities") return q.Sql;
  return "";
}

// Milliseconds the call took.
template <class F>
long long TimedMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  // The cast drops fractions, so 1.9 ms counts as 1. When the call throws, no time is returned and
  // the caller's caption line is not reached.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Rows read between two steps of the progress bar.
constexpr int kFetchChunk = 10000;

}  // namespace

TfrWorkingWithHugeData::TfrWorkingWithHugeData(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, "Working With Huge Data") {
  mtCities_ = new TMemTableOx(this);
  mtCities_->SetName("mtCities");
  driver_ = new TDBDataDriverOx(this);
  driver_->SetName("DataDriver");
  driver_->SetSelectSQL(CitiesSql());
  driver_->MacroVars().SetSpecMacrosUsages(
      {TSpecMacrosUsageOx::smuUseFilterMacroOx, TSpecMacrosUsageOx::smuFilterWithANDPrecedingOx,
       TSpecMacrosUsageOx::smuUseSortOrderMacroOx, TSpecMacrosUsageOx::smuSortOrderAsOrderByClauseOx});
  // The macro is added here once; OpenTable looks it up by name and only changes its value.
  driver_->MacroVars().Macros().AddMacro(kTableNameMacro, kHugeDataSmallTable);
  driver_->SetKeyFields("geonameid");
  mtCities_->SetDataDriver(driver_);
  dataSource_ = new TDataSource(this);
  dataSource_->SetDataSet(mtCities_);
  grid_ = CreateDataGrid(this, dataSource_,
                         {{"geonameid", "", 70, {}}, {"name", "", 150, {}}, {"asciiname", "", 150, {}},
                          {"country_code", "", 60, {}}, {"population", "", 80, {}}, {"elevation", "", 60, {}},
                          {"timezone", "", 130, {}}, {"modification_date", "", 90, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  // Title clicks sort the records in memory (Ctrl+click adds columns), each sort timed.
  grid_->SetOptionsOx(grid_->OptionsOx() + TDBGridOxOption::dghAutoSortMarking + TDBGridOxOption::dghMultiSortMarking);
  grid_->SetSortLocal(true);
  grid_->OnSortMarkingChanged = [this](TObject*) {
    try {
      const long long ms = TimedMs([&] { grid_->DefaultApplySorting(); });
      sortTime_->SetCaption("Title sort: " + std::to_string(ms) + " ms");
    } catch (const EAbort&) {
      // A stopped sort replaces the last percent text, and the exception goes on so that the grid
      // learns of the stop too.
      sortTime_->SetCaption(ApplicationLanguageConsts().HugeDataSortCancelled());
      throw;
    }
  };
  // A long title sort fills the progress bar and can be stopped with Esc.
  grid_->OnSortProgress = [this](TObject*, int percent, bool&) {
    // OpenTable leaves the range at the row count, so the first progress report puts it back to
    // percent.
    if (progress_->Max() != 100) progress_->SetRange(0, 100);
    progress_->SetPosition(percent);
    sortTime_->SetCaption(ApplicationLanguageConsts().HugeDataSorting() + ": " + std::to_string(percent) + "%");
  };

  openSmall_ = MakeButton("Open Small Table", [this] { OpenTable(kHugeDataSmallTable); });
  openBig_ = MakeButton("Open Big Table", [this] { OpenTable(kHugeDataBigTable); });
  sortButton_ = MakeButton("Sort by [asciiname]", [this] { SortByAsciiName(); });
  // The labels and the bar must exist before the OpenTable call below, which writes to them.
  openTime_ = new TLabel(this);
  openTime_->SetParent(this);
  sortTime_ = new TLabel(this);
  sortTime_->SetParent(this);
  progress_ = new TProgressBar(this);
  progress_->SetParent(this);
  // A failed first open is reported and the page is still built, so the buttons can try again.
  try {
    OpenTable(kHugeDataSmallTable);
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
}

const String& TfrWorkingWithHugeData::OpenTimeText() const { return openTime_->Caption(); }
// The label is the only store of this text, so during a title sort it reads as the percent shown.
const String& TfrWorkingWithHugeData::SortTimeText() const { return sortTime_->Caption(); }

void TfrWorkingWithHugeData::OpenTable(const String& table) {
  // The name is joined into SQL text below, so only the two known names pass; others throw before
  // the open table is touched.
  if (table != kHugeDataSmallTable && table != kHugeDataBigTable) throw EInvalidArgument("Unknown table " + table);
  // The old table is closed and its sorting dropped before the macro changes, so the new records
  // start unsorted.
  mtCities_->Close();
  grid_->ClearSortMarkers();
  mtCities_->SetSortOrder(String());
  if (!provider_) {
    provider_ = new TDBConnectionProviderOx(this);
    provider_->InlineConnection().SetConnectionString("sqlite:" + Shell().DatabaseFile(TDemoDatabase::ddbCities));
  }
  TDBConnectionProviderOx& provider = *provider_;
  driver_->SetConnectionProvider(&provider);
  driver_->MacroVars().Macros().MacroByName(kTableNameMacro)->SetValue(table);
  std::int64_t total = 0;
  if (TSQLConnection* conn = provider.SQLConnection()) {
    // The name is one of the two fixed table names, never outside text.
    auto c = conn->OpenCursor("SELECT count(*) FROM " + table);
    if (c->Next()) total = c->Value(0).AsInt64();
  }
  // At least 1, so an empty table or a missing connection still gives the bar a range, 0 to 1.
  progress_->SetRange(0, static_cast<int>(std::max<std::int64_t>(total, 1)));
  progress_->SetPosition(0);
  const long long ms = TimedMs([&] {
    // With fetching on open switched off, the loop below reads in chunks and can move the bar
    // between them.
    mtCities_->SetFetchAllOnOpen(false);
    mtCities_->DisableControls();
    try {
      mtCities_->Open();
      while (mtCities_->FetchRecords(kFetchChunk) > 0) {
        progress_->SetPosition(mtCities_->RecordCount());
        // Lets the bar repaint between chunks while this call keeps the thread busy.
        Application().ProcessMessages();
      }
      mtCities_->First();
    } catch (...) {
      // Pairs with DisableControls on the error path; without it the grid would stay cut off from
      // the table.
      mtCities_->EnableControls();
      throw;
    }
    mtCities_->EnableControls();
  });
  progress_->SetPosition(progress_->Max());
  openTime_->SetCaption(table + ": " + std::to_string(mtCities_->RecordCount()) + " rows in " + std::to_string(ms) +
                        " ms");
}

void TfrWorkingWithHugeData::SortByAsciiName() {
  if (!mtCities_->Active()) return;
  grid_->ClearSortMarkers();
  const long long ms = TimedMs([&] {
    // The old order is dropped inside the timed call, so that work counts in the time shown.
    mtCities_->SetSortOrder(String());
    mtCities_->SortByFields("asciiname");
  });
  sortTime_->SetCaption("Sort by [asciiname]: " + std::to_string(ms) + " ms");
}

void TfrWorkingWithHugeData::LayoutContent(const TRect& area) {
  if (!grid_) return;
  // Laid out at 96 ppi and scaled to the screen's.
  int x = area.Left + Scaled(8);
  const int y = area.Top + Scaled(6);
  // At 96 ppi with area.Left 0 the buttons start at 8, 146 and 284, and the labels follow at 422.
  for (TButton* b : {openSmall_, openBig_, sortButton_}) {
    b->SetBounds(x, y, Scaled(130), Scaled(24));
    x += Scaled(138);
  }
  openTime_->SetBounds(x, y, Scaled(260), Scaled(12));
  sortTime_->SetBounds(x, y + Scaled(13), Scaled(260), Scaled(12));
  progress_->SetBounds(area.Left + Scaled(8), y + Scaled(30), std::max(area.Width() - Scaled(16), 0), Scaled(12));
  const int top = y + Scaled(48);
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo
