// The window the AT-SPI test reads beside the demonstration: a data grid over a memory table of
// a million rows (ID, Name "N<i>", Amount i * 0.5, Flag) and a data edit on the same records,
// captioned "Customer name". It runs until the window is closed or the process is ended.
#include <cstdio>
#include <exception>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"

// The data grid's and the edit's headers cannot meet in one file (each declares the edit-button
// draw time); the edit is made through this function of the other file.
namespace ox {
TWinControl* MakeCustomerEdit(TForm& form, TDataSource& source);
}

using namespace ox;

namespace {

// The same rows as the grid tests' table, written straight into the records list.
void FillTable(TMemTableOx& t, int rows) {
  t.FieldDefs().Add("ID", TFieldType::ftInteger);
  t.FieldDefs().Add("Name", TFieldType::ftString, 20);
  t.FieldDefs().Add("Amount", TFieldType::ftFloat);
  t.FieldDefs().Add("Flag", TFieldType::ftBoolean);
  t.CreateDataSet();
  TRecordsListOx* list = t.MemTableData()->RecordsList();
  list->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TMemoryRecordOx* r = list->NewRecord();
    r->SetDataValue(0, TDataValueVersionOx::dvvValueOx, TVariant(i));
    r->SetDataValue(1, TDataValueVersionOx::dvvValueOx, TVariant("N" + std::to_string(i)));
    r->SetDataValue(2, TDataValueVersionOx::dvvValueOx, TVariant(i * 0.5));
    r->SetDataValue(3, TDataValueVersionOx::dvvValueOx, TVariant(i % 2 == 0));
    list->FetchRecord(r);
  }
  list->EndUpdate();
  t.First();
}

}  // namespace

int main() {
  try {
    Platform();
    TMemTableOx table;
    FillTable(table, 1000000);
    table.FieldByName("Name")->SetRequired(true);
    TDataSource source;
    source.SetDataSet(&table);
    {
      TForm form;
      form.SetCaption("Accessibility target");
      form.SetClientSize(640, 420);
      auto* grid = new TDBGridOx(&form);
      grid->SetName("MillionRows");
      grid->SetParent(&form);
      grid->SetBounds(0, 0, 640, 340);
      grid->SetDataSource(&source);
      MakeCustomerEdit(form, source);
      Application().SetMainForm(&form);
      form.Show();
      grid->SetFocus();
      std::printf("ready\n");
      std::fflush(stdout);
      Application().Run();
    }
    source.SetDataSet(nullptr);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_a11y_target: %s\n", e.what());
    return 1;
  }
}
