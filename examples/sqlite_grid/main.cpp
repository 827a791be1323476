// The smallest program built on the installed library: a SQLite table read through the SQL data
// driver into a memory table, sorted and filtered there, shown in a data grid and saved as a PNG.
// Without a display the toolkit runs headless (QT_QPA_PLATFORM=offscreen).
//   orvex_sqlite_grid DATABASE PICTURE.png
// The database is made afresh each run. Prints the records the grid shows, in its order.
#include <cstdio>
#include <exception>
#include <filesystem>

#include <orvex/data/MemTableOx.h>
#include <orvex/data/drivers/SQLDataDriverOx.h>
#include <orvex/dbgrid/DBGridOx.h>
#include <orvex/platform/db/DataSource.h>
#include <orvex/platform/db/Field.h>
#include <orvex/platform/db/SQLConnection.h>
#include <orvex/platform/gui/Application.h>
#include <orvex/platform/gui/Bitmap.h>
#include <orvex/platform/gui/Control.h>

namespace {

void MakeDatabase(const ox::String& path) {
  std::filesystem::remove(path);
  ox::TSQLConnection db;
  db.SetConnectionString("sqlite:" + path + "?create=1");
  db.Open();
  db.ExecuteDirect("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER, price REAL)");
  const struct {
    const char* name;
    int qty;
    double price;
  } rows[] = {{"Apple", 12, 0.40}, {"Banana", 3, 0.25}, {"Cherry", 40, 0.05},
              {"Damson", 7, 0.30}, {"Elderberry", 0, 1.10}, {"Fig", 9, 0.90}};
  db.StartTransaction();
  for (const auto& r : rows)
    db.ExecuteSQL("INSERT INTO fruit (name, qty, price) VALUES (:name, :qty, :price)",
                  {ox::TVariant(ox::String(r.name)), ox::TVariant(r.qty), ox::TVariant(r.price)});
  db.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvex_sqlite_grid DATABASE PICTURE.png\n");
    return 2;
  }
  try {
    ox::Platform();  // starts the toolkit
    MakeDatabase(argv[1]);

    ox::TDBDataDriverOx driver;
    driver.SetConnectionString(ox::String("sqlite:") + argv[1]);
    driver.SetSelectSQL("select id, name, qty, price from fruit");
    ox::TMemTableOx table;
    table.SetDataDriver(&driver);
    table.SetFetchAllOnOpen(true);  // sorting and filtering work on the records read so far
    table.Open();
    table.SetSortOrder("price DESC");
    table.SetFilter("qty > 5");
    table.SetFiltered(true);

    ox::TDataSource source;
    source.SetDataSet(&table);
    ox::TForm form;
    form.SetClientSize(360, 200);
    auto* grid = new ox::TDBGridOx(&form);  // owned by the form
    grid->SetParent(&form);
    grid->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
    grid->SetDataSource(&source);

    ox::TBitmap picture(grid->ClientWidth(), grid->ClientHeight());
    ox::TControlDispatch::Paint(*grid, picture.Canvas(), grid->ClientRect());
    picture.ReleaseCanvas();
    picture.SaveToFile(argv[2]);
    bool drawn = false;
    for (int y = 0; y < picture.Height() && !drawn; ++y)
      for (int x = 1; x < picture.Width() && !drawn; ++x) drawn = picture.PixelARGB(x, y) != picture.PixelARGB(0, 0);
    if (!drawn) throw ox::Exception("the grid drew nothing");

    std::printf("%d x %d, %d records\n", picture.Width(), picture.Height(), table.RecordCount());
    for (table.First(); !table.Eof(); table.Next())
      std::printf("%s %s %s\n", table.FieldByName("id")->AsString().c_str(), table.FieldByName("name")->AsString().c_str(),
                  table.FieldByName("qty")->AsString().c_str());
    grid->SetDataSource(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvex_sqlite_grid: %s\n", e.what());
    return 1;
  }
}
