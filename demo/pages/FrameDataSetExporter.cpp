/*
 * Reads orders from the database into a memory table, shows them in a grid and writes them to a
 * text file on request. The options panel holds the file name and format; DoExport copies its
 * settings to the exporter just before writing, so the latest choices count. A failed load or
 * export is reported to the shell and leaves the page in place.
 */
#include "pages/FrameDataSetExporter.h"

#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

TfrDataSetExporter::TfrDataSetExporter(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuExportToTextFile()) {
  orders_ = new TMemTableOx(this);
  orders_->SetName("mtOrders");
  orders_->SetFetchAllOnOpen(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetSelectSQL(DemoQuerySql("TfrDataSetExporter", "mtOrders"));
  orders_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(orders_);
  // A failure here is only reported; the controls below are built either way.
  try {
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    orders_->Open();
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
  grid_ = CreateDataGrid(this, source_, {});
  grid_->SetParent(this);
  exporter_ = new TDataSetTextExporterOx(this);
  exporter_->SetDataSet(orders_);
  options_ = std::make_unique<TTextFileOptions>(this, *orders_);
  export_ = new TButton(this);
  export_->SetCaption("Export");
  export_->SetParent(this);
  export_->OnClick = [this](TObject*) { DoExport(); };
  status_ = new TLabel(this);
  status_->SetParent(this);
}

TfrDataSetExporter::~TfrDataSetExporter() = default;

String TfrDataSetExporter::Status() const { return status_->Caption(); }

// The steps share one try block, so a failure while applying the options or writing replaces the
// success text with the error message.
void TfrDataSetExporter::DoExport() {
  try {
    options_->Apply(*exporter_);
    exporter_->ExportToFile(options_->FileName());
    status_->SetCaption(Format("%d records written to %s", {orders_->RecordCount(), options_->FileName()}));
  } catch (const std::exception& e) {
    status_->SetCaption(e.what());
    Shell().ReportError(e.what());
  }
}

void TfrDataSetExporter::LayoutContent(const TRect& area) {
  if (!options_) return;
  // The left 330 pixels belong to the options, which use 314 of them with a margin of 8 on each
  // side. The button, status and grid share what remains.
  const int column = 330;
  options_->Layout(area.Left + 8, area.Top + 8, column - 16, std::max(area.Height() - 16, 0));
  const int x = area.Left + column;
  export_->SetBounds(x, area.Top + 8, 100, 26);
  status_->SetBounds(x + 110, area.Top + 12, std::max(area.Right - x - 118, 0), 20);
  grid_->SetBounds(x, area.Top + 42, std::max(area.Right - x - 8, 0), std::max(area.Height() - 50, 0));
}

}  // namespace ox::demo
