/*
 * Fills a memory table from a constant array, shows it in a grid and lets three buttons save,
 * empty or reload it. No driver or database is involved: the table's fields are declared in code,
 * and the rows live in memory until a save writes them out. Saving and loading each start with a
 * file dialog and stop there when it is cancelled. A load error is thrown on with the file's name
 * added.
 */
#include "pages/FrameMemTableSaveLoad.h"

#include <exception>

#include "DemoFiles.h"
#include "DemoFields.h"
#include "ShellOpen.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// One row of the built-in data; the constructor converts each member to a variant, in the order in
// which the table's fields are added.
struct TStoredCountry {
  const char* Name;
  const char* Capital;
  const char* Continent;
  double Area;        // km²
  double Population;
};

const TStoredCountry kCountries[] = {
    {"Argentina", "Buenos Aires", "South America", 2780400, 45376763},
    {"Australia", "Canberra", "Oceania", 7692024, 25687041},
    {"Brazil", "Brasília", "South America", 8515767, 212559409},
    {"Canada", "Ottawa", "North America", 9984670, 38005238},
    {"China", "Beijing", "Asia", 9596961, 1411100000},
    {"Egypt", "Cairo", "Africa", 1002450, 102334403},
    {"France", "Paris", "Europe", 643801, 67391582},
    {"Germany", "Berlin", "Europe", 357588, 83240525},
    {"India", "New Delhi", "Asia", 3287263, 1380004385},
    {"Japan", "Tokyo", "Asia", 377975, 125836021},
    {"Kenya", "Nairobi", "Africa", 580367, 53771300},
    {"Mexico", "Mexico City", "North America", 1964375, 128932753},
    {"New Zealand", "Wellington", "Oceania", 268021, 5084300},
    {"Norway", "Oslo", "Europe", 385207, 5379475},
    {"Peru", "Lima", "South America", 1285216, 32971846},
    {"Poland", "Warsaw", "Europe", 312696, 37950802},
    {"South Africa", "Pretoria", "Africa", 1221037, 59308690},
    {"Türkiye", "Ankara", "Asia", 783562, 84339067},
    {"Ukraine", "Kyiv", "Europe", 603550, 44134693},
    {"United States", "Washington", "North America", 9833520, 331449281},
};

// The text before the bar is what the dialog shows, the part after it is the mask; both dialogs
// share it.
const char* const kTableFilter = "Dfm|*.Dfm";

}  // namespace

// Stands outside the unnamed namespace because the header declares it for other callers.
String TableSavedQuestion(const String& fileName) {
  return "Table is saved.\nDo you want to open file \"" + fileName + "\" in the text editor";
}

TfrMemTableSaveLoad::TfrMemTableSaveLoad(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, "MemTableOx > Safe/Load data to/from file") {
  table_ = new TMemTableOx(this);
  table_->SetName("MemTableOx1");
  // The fields must exist before CreateDataSet, which builds the table from them. Their order
  // matters too, as AppendRecord below assigns its values by position.
  AddWideStringField(*table_, "Name", 24);
  AddWideStringField(*table_, "Capital", 24);
  AddWideStringField(*table_, "Continent", 16);
  AddFloatField(*table_, "Area", "#,##0");
  AddFloatField(*table_, "Population", "#,##0");
  table_->CreateDataSet();
  // Held notifications spare attached controls a refresh per row; each DisableControls needs its
  // matching EnableControls.
  table_->DisableControls();
  for (const TStoredCountry& c : kCountries)
    table_->AppendRecord({TVariant(String(c.Name)), TVariant(String(c.Capital)), TVariant(String(c.Continent)),
                          TVariant(c.Area), TVariant(c.Population)});
  // Appending leaves the cursor on the last row, so this brings it back to the first, Argentina.
  table_->First();
  table_->EnableControls();
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_,
                         {{"Name", "", 150, {}}, {"Capital", "", 130, {}}, {"Continent", "", 110, {}},
                          {"Area", "Area (km²)", 90, {}}, {"Population", "", 100, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);

  const String folder = ProgramFolder().string();
  saveDialog_ = new TSaveDialog(this);
  saveDialog_->SetFilter(kTableFilter);
  saveDialog_->SetDefaultExt("Dfm");
  saveDialog_->SetInitialDir(folder);
  openDialog_ = new TOpenDialog(this);
  openDialog_->SetFilter(kTableFilter);
  openDialog_->SetDefaultExt("Dfm");
  openDialog_->SetInitialDir(folder);

  save_ = MakeButton("Save to file", [this] { SaveToFile(); });
  clear_ = MakeButton("Clear table", [this] { table_->EmptyTable(); });
  load_ = MakeButton("Load from file", [this] { LoadFromFile(); });
}

void TfrMemTableSaveLoad::SaveToFile() {
  if (!saveDialog_->Execute()) return;
  const String file = saveDialog_->FileName();
  // If writing throws, the method ends here and the question below, which says the table is saved,
  // is not asked.
  table_->SaveToFile(file, TDfmStreamFormatOx::dfmTextOx);
  // Any answer but Yes leaves the file saved and unopened.
  if (MessageDlg(TableSavedQuestion(file), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
      TModalResult::mrYes)
    ShellOpen(file);
}

void TfrMemTableSaveLoad::LoadFromFile() {
  if (!openDialog_->Execute()) return;
  const String file = openDialog_->FileName();
  // The table refuses a file it cannot read as a whole and keeps what it held.
  try {
    table_->LoadFromFile(file);
  } catch (const std::exception& e) {
    // The new message keeps the original reason after the file name, as in: Cannot load "a.Dfm":
    // reason. The throw also skips the cursor move below, so a failed load does not jump to the
    // first row.
    throw EInvalidOperation("Cannot load \"" + file + "\": " + e.what());
  }
  table_->First();
}

void TfrMemTableSaveLoad::LayoutContent(const TRect& area) {
  if (!grid_) return;
  // Laid out at 96 ppi and scaled to the screen's.
  int x = area.Left + Scaled(8);
  // At 96 ppi the buttons start 8, 136 and 264 from the left edge: each is 120 wide with a gap of
  // 8.
  for (TButton* b : {save_, clear_, load_}) {
    b->SetBounds(x, area.Top + Scaled(6), Scaled(120), Scaled(24));
    x += Scaled(128);
  }
  // The buttons end at 30 (6 plus 24), which leaves 6 above the grid at 96 ppi.
  const int top = area.Top + Scaled(36);
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo
