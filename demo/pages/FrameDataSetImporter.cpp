/*
 * Fills a memory table with records read from a text file. The constructor borrows only the field
 * structure from a database query, creates an empty table from it and ties it to a grid, an
 * importer and an options panel. DoImport applies the options, adds the file's records to those
 * already there and reports how many came in.
 */
#include "pages/FrameDataSetImporter.h"

#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/impexp/DataSetTextImporterOx.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

TfrDataSetImporter::TfrDataSetImporter(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuImportFromTextFile()) {
  orders_ = new TMemTableOx(this);
  orders_->SetName("mtOrders");
  // The orders' structure without their rows, in a table of its own: imported records stay in
  // memory and never reach the database.
  try {
    // These two live only inside this block. Locals are destroyed in reverse order, the driver
    // first, so the table lets go of it at the end of the block.
    TMemTableOx structure;
    TDBDataDriverOx driver;
    driver.SetSelectSQL(DemoQuerySql("TfrDataSetImporter", "mtOrders"));
    driver.SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    structure.SetDataDriver(&driver);
    structure.Open();
    // Copies the name, type and size of each field, and no rows.
    for (TField* f : structure.Fields()) orders_->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
    structure.Close();
    structure.SetDataDriver(nullptr);
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
  // If the query failed before a field was copied, there is nothing to create and the table stays
  // closed.
  if (orders_->FieldDefs().Count() > 0) orders_->CreateDataSet();
  source_ = new TDataSource(this);
  source_->SetDataSet(orders_);
  grid_ = CreateDataGrid(this, source_, {});
  grid_->SetParent(this);
  importer_ = new TDataSetTextImporterOx(this);
  importer_->SetDataSet(orders_);
  options_ = std::make_unique<TTextFileOptions>(this, *orders_);
  import_ = new TButton(this);
  import_->SetCaption("Import");
  import_->SetParent(this);
  import_->OnClick = [this](TObject*) { DoImport(); };
  empty_ = new TButton(this);
  empty_->SetCaption("Empty table");
  empty_->SetParent(this);
  empty_->OnClick = [this](TObject*) {
    if (orders_->Active()) orders_->EmptyTable();
  };
  status_ = new TLabel(this);
  status_->SetParent(this);
}

TfrDataSetImporter::~TfrDataSetImporter() = default;

String TfrDataSetImporter::Status() const { return status_->Caption(); }

void TfrDataSetImporter::DoImport() {
  // Imports add to what is there, so the number reported is a difference: 12 records before and 20
  // after gives 8.
  const int before = orders_->RecordCount();
  try {
    options_->Apply(*importer_);
    importer_->ImportFromFile(options_->FileName());
    status_->SetCaption(Format("%d records read from %s", {orders_->RecordCount() - before, options_->FileName()}));
  } catch (const std::exception& e) {
    status_->SetCaption(e.what());
    Shell().ReportError(e.what());
  }
  // Runs after a failure too, so the grid goes back to the top either way.
  orders_->First();
}

void TfrDataSetImporter::LayoutContent(const TRect& area) {
  if (!options_) return;
  const int column = 330;
  options_->Layout(area.Left + 8, area.Top + 8, column - 16, std::max(area.Height() - 16, 0));
  const int x = area.Left + column;
  import_->SetBounds(x, area.Top + 8, 100, 26);
  empty_->SetBounds(x + 106, area.Top + 8, 100, 26);
  // The status starts after the two buttons and its width is cut so that it ends 8 pixels before
  // the right edge of the area.
  status_->SetBounds(x + 216, area.Top + 12, std::max(area.Right - x - 224, 0), 20);
  grid_->SetBounds(x, area.Top + 42, std::max(area.Right - x - 8, 0), std::max(area.Height() - 50, 0));
}

}  // namespace ox::demo
