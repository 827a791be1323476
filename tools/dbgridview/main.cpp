// ox_dbgridview: a data grid over a SQLite table of a million orders, loaded into a memory table
// through the database access layer, for a person to scroll by hand; headless it writes a PNG.
//   ox_dbgridview [--db FILE] [--rows N] [--top ROW] [--size WxH]   shows it in a window
//   ox_dbgridview --screenshot FILE [same options]                  writes its picture instead
// --png FILE is the same as --screenshot FILE. ROW counts the records above the first one shown.
// The database is made once and reused while it holds the asked number of rows; without --db it
// is ox-dbgridview.db in the temporary folder (about 39 MB for a million rows), and the program
// says where it is on every run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "viewer/ViewerCommon.h"

using namespace ox;

namespace {

const char* const kCustomers[] = {"Alpha Traders", "Borealis GmbH", "Cobalt & Sons", "Delta Foods", "Elm Street Co",
                                  "Fjord Fisheries", "Granite Works", "Harbour Lights", "Iris Optics", "Juniper Ltd"};

constexpr const char* kUsage =
    "usage: ox_dbgridview [--db FILE] [--rows N] [--top ROW] [--size WxH] [--screenshot FILE | --png FILE]\n";

double Seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Makes the Orders table with `rows` rows unless it already has them. Values are bound, never
// spliced into the SQL text.
// True when it wrote the rows, false when they were there.
bool EnsureDatabase(TSQLConnection& db, long long rows) {
  db.ExecuteDirect(
      "CREATE TABLE IF NOT EXISTS Orders (ID INTEGER PRIMARY KEY, Customer TEXT, Amount REAL, OrderDate REAL, "
      "Paid INTEGER, Qty INTEGER, Status INTEGER)");
  auto count = db.OpenCursor("SELECT COUNT(*) FROM Orders");
  long long have = count->Next() ? count->Value(0).AsInt64() : 0;
  count->Close();
  if (have == rows) return false;
  db.StartTransaction();
  try {
    db.ExecuteDirect("DELETE FROM Orders");
    for (long long i = 1; i <= rows; ++i) {
      db.ExecuteSQL("INSERT INTO Orders (ID, Customer, Amount, OrderDate, Paid, Qty, Status) VALUES (:id, :customer, :amount, :day, :paid, :qty, :status)",
                    {TVariant(static_cast<long long>(i)), TVariant(String(kCustomers[(i * 7) % 10])),
                     TVariant(static_cast<double>((i * 7919) % 100000) / 100.0), TVariant(44000.0 + (i % 3650)),
                     TVariant(static_cast<long long>(i % 3 == 0)), TVariant(static_cast<long long>(1 + i % 40)),
                     TVariant(static_cast<long long>(i % 3))});
    }
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
  return true;
}

void LoadTable(TSQLConnection& db, TMemTableOx& table) {
  table.FieldDefs().Clear();
  table.FieldDefs().Add("ID", TFieldType::ftInteger);
  table.FieldDefs().Add("Customer", TFieldType::ftString, 30);
  table.FieldDefs().Add("Amount", TFieldType::ftFloat);
  table.FieldDefs().Add("OrderDate", TFieldType::ftDate);
  table.FieldDefs().Add("Paid", TFieldType::ftBoolean);
  table.FieldDefs().Add("Qty", TFieldType::ftInteger);
  table.FieldDefs().Add("Status", TFieldType::ftInteger);
  table.CreateDataSet();
  auto cur = db.OpenCursor("SELECT ID, Customer, Amount, OrderDate, Paid, Qty, Status FROM Orders ORDER BY ID");
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  list->BeginUpdate();
  using V = TDataValueVersionOx;
  while (cur->Next()) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, V::dvvValueOx, TVariant(static_cast<int>(cur->Value(0).AsInt64())));
    r->SetDataValue(1, V::dvvValueOx, cur->Value(1));
    r->SetDataValue(2, V::dvvValueOx, TVariant(cur->Value(2).AsDouble()));
    r->SetDataValue(3, V::dvvValueOx, TVariant::FromDateTime(cur->Value(3).AsDouble()));
    r->SetDataValue(4, V::dvvValueOx, TVariant(cur->Value(4).AsInt64() != 0));
    r->SetDataValue(5, V::dvvValueOx, TVariant(static_cast<int>(cur->Value(5).AsInt64())));
    r->SetDataValue(6, V::dvvValueOx, TVariant(static_cast<int>(cur->Value(6).AsInt64())));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  cur->Close();
  table.First();
}

void SetUpColumns(TDBGridOx& grid) {
  grid.BeginLayout();
  TDBGridColumnsOx& cols = grid.Columns();
  cols.Clear();
  auto add = [&](const char* field, const char* caption, int width) {
    TDBGridColumnOx* c = cols.Add();
    c->SetFieldName(field);
    c->Title().SetCaption(caption);
    c->SetWidth(width);
    return c;
  };
  add("ID", "Order|No.", 70);
  add("Customer", "Order|Customer", 150);
  add("Amount", "Payment|Amount", 100)->SetDisplayFormat("#,##0.00");
  add("OrderDate", "Payment|Date", 100)->SetDisplayFormat("yyyy-mm-dd");
  add("Paid", "Payment|Paid", 50);
  add("Qty", "Qty", 50)->SetAlignment(TAlignment::taCenter);
  TDBGridColumnOx* status = add("Status", "Status", 90);
  status->SetAlignment(TAlignment::taLeftJustify);
  status->KeyList().SetText("0\n1\n2");
  status->PickList().SetText("New\nShipped\nClosed");
  grid.EndLayout();
}

}  // namespace

int main(int argc, char** argv) {
  String shot;
  String dbFile = (std::filesystem::temp_directory_path() / "ox-dbgridview.db").string();
  long long rows = 1'000'000, top = 0, width = 1000, height = 600;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool known = std::strcmp(a, "--png") == 0 || std::strcmp(a, "--screenshot") == 0 ||
                       std::strcmp(a, "--db") == 0 || std::strcmp(a, "--rows") == 0 ||
                       std::strcmp(a, "--top") == 0 || std::strcmp(a, "--size") == 0;
    if (!known) return viewer::BadOption("ox_dbgridview", "unknown option", a, kUsage);
    if (i + 1 >= argc) return viewer::BadOption("ox_dbgridview", "a value is missing after", a, kUsage);
    const char* v = argv[++i];
    bool ok = true;
    if (std::strcmp(a, "--png") == 0 || std::strcmp(a, "--screenshot") == 0) {
      shot = v;
      ok = !shot.empty();
    } else if (std::strcmp(a, "--db") == 0) {
      dbFile = v;
      ok = !dbFile.empty();
    } else if (std::strcmp(a, "--rows") == 0) {
      ok = viewer::ParseInt(v, 0, 50'000'000, rows);
    } else if (std::strcmp(a, "--top") == 0) {
      ok = viewer::ParseInt(v, 0, 2'000'000'000, top);
    } else {
      ok = viewer::ParseSize(v, width, height);
    }
    if (!ok) return viewer::BadOption("ox_dbgridview", (String("bad value for ") + a + ":").c_str(), v, kUsage);
  }
  if (shot.empty() && !viewer::WindowCanShow("ox_dbgridview")) return 1;
  try {
    Platform();  // starts the toolkit (headless when there is no display)
    auto t0 = std::chrono::steady_clock::now();
    TSQLConnection db;
    db.SetConnectionString("sqlite:" + dbFile + "?create=1");
    db.Open();
    const bool made = EnsureDatabase(db, rows);
    std::error_code noSize;
    const double kb = static_cast<double>(std::filesystem::file_size(dbFile, noSize)) / 1e3;
    if (noSize)  // not a file of its own (an in-memory database)
      std::fprintf(stderr, "database %s: %s %lld rows\n", dbFile.c_str(), made ? "made with" : "holds", rows);
    else
      std::fprintf(stderr, "database %s: %s %lld rows (%.*f %s); it stays for the next run, delete it when done\n",
                   dbFile.c_str(), made ? "made with" : "reused, holds", rows, kb < 1e3 ? 0 : 1,
                   kb < 1e3 ? kb : kb / 1e3, kb < 1e3 ? "kB" : "MB");
    auto t1 = std::chrono::steady_clock::now();
    TMemTableOx table;
    LoadTable(db, table);
    db.Close();
    std::fprintf(stderr, "database %.2f s, load %.2f s, %d records\n", Seconds(t0) - Seconds(t1), Seconds(t1),
                 table.RecordCount());
    TDataSource source;
    source.SetDataSet(&table);

    TForm form;
    form.SetCaption("Data grid viewer: " + std::to_string(table.RecordCount()) + " orders");
    form.SetClientSize(static_cast<int>(width), static_cast<int>(height));
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    grid->SetIndicatorOptions({TDBGridOxIndicatorOption::gioShowRowIndicatorOx, TDBGridOxIndicatorOption::gioShowRecNoOx});
    grid->SetOddRowColor(RGBColor(246, 248, 252));
    grid->SetUseMultiTitle(true);
    grid->EmptyDataInfo().SetActive(true);
    grid->SetOptions(grid->Options() + TDBGridOption::dgAlwaysShowSelection);
    SetUpColumns(*grid);
    grid->SetDataSource(&source);
    if (top > 0 && table.RecordCount() > 0) {
      // The record goes to the top of the view (as far as the end allows), and is current.
      const int first = static_cast<int>(std::min<long long>(top, table.RecordCount() - 1));
      table.MoveBy(first);
      grid->SetTopRow(grid->TopDataOffset() + first);
    }
    if (!shot.empty()) {
      viewer::SaveWindowPicture(*grid, shot);
      const int topRecord = grid->DataRowToRecNo(grid->TopRow() - grid->TopDataOffset());
      std::printf("%s: %d records, current record %d, top record %d, %d x %d\n", shot.c_str(), table.RecordCount(),
                  table.RecNo(), topRecord, grid->ClientWidth(), grid->ClientHeight());
      grid->SetDataSource(nullptr);
      return 0;
    }
    form.OnResize = [grid, &form](TObject*) { grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight()); };
    Application().SetMainForm(&form);
    form.Show();
    grid->SetFocus();
    Application().Run();
    grid->SetDataSource(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_dbgridview: %s\n", e.what());
    return 1;
  }
}
