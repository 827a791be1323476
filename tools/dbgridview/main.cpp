// ox_dbgridview: a data grid over a SQLite table of a million orders, loaded into a memory table
// through the database access layer, for a person to scroll by hand; headless it writes a PNG.
//   ox_dbgridview [--db FILE] [--rows N]                       shows it in a window
//   ox_dbgridview --screenshot FILE [--db FILE] [--rows N] [--top ROW] [--size WxH]
// The database is made once (in the temporary folder unless --db names one) and reused while it
// holds the asked number of rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

using namespace ox;

namespace {

const char* const kCustomers[] = {"Alpha Traders", "Borealis GmbH", "Cobalt & Sons", "Delta Foods", "Elm Street Co",
                                  "Fjord Fisheries", "Granite Works", "Harbour Lights", "Iris Optics", "Juniper Ltd"};

bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (!end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: ox_dbgridview [--db FILE] [--rows N] [--screenshot FILE [--top ROW] [--size WxH]]\n");
  return 2;
}

double Seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Makes the Orders table with `rows` rows unless it already has them. Values are bound, never
// spliced into the SQL text.
void EnsureDatabase(TSQLConnection& db, long long rows) {
  db.ExecuteDirect(
      "CREATE TABLE IF NOT EXISTS Orders (ID INTEGER PRIMARY KEY, Customer TEXT, Amount REAL, OrderDate REAL, "
      "Paid INTEGER, Qty INTEGER, Status INTEGER)");
  auto count = db.OpenCursor("SELECT COUNT(*) FROM Orders");
  long long have = count->Next() ? count->Value(0).AsInt64() : 0;
  count->Close();
  if (have == rows) return;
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
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* a = argv[i];
    const char* v = nullptr;
    if (std::strcmp(a, "--screenshot") == 0 && (v = next())) {
      shot = v;
    } else if (std::strcmp(a, "--db") == 0 && (v = next())) {
      dbFile = v;
    } else if (std::strcmp(a, "--rows") == 0 && (v = next())) {
      if (!ParseInt(v, 0, 50'000'000, rows)) return Usage();
    } else if (std::strcmp(a, "--top") == 0 && (v = next())) {
      if (!ParseInt(v, 0, 2'000'000'000, top)) return Usage();
    } else if (std::strcmp(a, "--size") == 0 && (v = next())) {
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 50 || h < 50 || w > 8000 || h > 8000) return Usage();
      width = w, height = h;
    } else {
      return Usage();
    }
  }
  try {
    Platform();  // starts the toolkit (headless when there is no display)
    auto t0 = std::chrono::steady_clock::now();
    TSQLConnection db;
    db.SetConnectionString("sqlite:" + dbFile + "?create=1");
    db.Open();
    EnsureDatabase(db, rows);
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
    if (top > 0) table.MoveBy(static_cast<int>(std::min<long long>(top, table.RecordCount())));
    if (!shot.empty()) {
      // The window's own picture holds the scroll bars, which are child windows a paint of the
      // grid alone leaves out; a backend without one gets the grid's paint.
      TBitmap picture;
      grid->HandleNeeded();
      if (!grid->Peer() || !grid->Peer()->GrabImage(picture)) {
        picture.SetSize(grid->ClientWidth(), grid->ClientHeight());
        TControlDispatch::Paint(*grid, picture.Canvas(), grid->ClientRect());
        picture.ReleaseCanvas();
      }
      picture.SaveToFile(shot);
      std::printf("%s: %d records, current record %d, %d x %d\n", shot.c_str(), table.RecordCount(), table.RecNo(),
                  grid->ClientWidth(), grid->ClientHeight());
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
