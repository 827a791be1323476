#include "pages/FrameFishFact.h"

#include <exception>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/db/DataSource.h"

namespace ox::demo {

namespace {

// Lines of text a fish row is high: room for the picture and a few lines of notes.
constexpr int kFishRowLines = 5;

}  // namespace

TfrFishFact::TfrFishFact(TComponent* owner, IDemoShell& shell) : TDemoPage(owner, shell, "Fish Fact") {
  table_ = new TMemTableOx(this);
  table_->SetName("mtBiolife");
  table_->SetFetchAllOnOpen(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetSelectSQL(DemoQuerySql("TfrFishFact", "mtBiolife"));
  table_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_,
                         {{"Graphic", "Picture", 130, {}},
                          {"Category", "", 85, {}},
                          {"CommonName", "Common Name", 115, {}},
                          {"SpeciesName", "Species Name", 130, {}},
                          {"LengthCm", "Length (cm)", 70, "0.#"},
                          {"LengthIn", "Length (in)", 70, "0.#"},
                          {"Notes", "", 230, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  grid_->SetRowLines(kFishRowLines);
  grid_->SetDrawGraphicData(true);
  grid_->SetDrawMemoText(true);
  for (const char* wrapped : {"CommonName", "SpeciesName", "Notes"})
    if (TDBGridColumnOx* c = grid_->Columns().FindFieldColumn(wrapped)) c->SetWordWrap(true);
  try {
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbBioLife));
    table_->Open();
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
}

void TfrFishFact::LayoutContent(const TRect& area) {
  if (!grid_) return;
  grid_->SetBounds(area.Left, area.Top, std::max(area.Width(), 0), std::max(area.Height(), 0));
}

}  // namespace ox::demo
