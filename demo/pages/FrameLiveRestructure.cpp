#include "pages/FrameLiveRestructure.h"

#include <exception>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// The records the page keeps: a number and its name.
const char* const kStoredNames[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};

// The width a new text field gets.
constexpr int kNewFieldSize = 20;

}  // namespace

String NextFreeFieldName(const std::function<bool(const String&)>& taken) {
  for (int n = 1;; ++n) {
    String name = "StringField" + std::to_string(n);
    if (!taken(name)) return name;
  }
}

TfrLiveRestructure::TfrLiveRestructure(TComponent* owner, IDemoShell& shell) : TDemoPage(owner, shell, "Main Grid") {
  table_ = new TMemTableOx(this);
  table_->SetName("MemTableOx1");
  table_->FieldDefs().Add("IntField", TFieldType::ftInteger, 0);
  table_->FieldDefs().Add("StringField", TFieldType::ftString, kNewFieldSize);
  table_->CreateDataSet();
  table_->DisableControls();
  int number = 1;
  for (const char* name : kStoredNames) table_->AppendRecord({TVariant(number++), TVariant(String(name))});
  table_->First();
  table_->EnableControls();
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_, {});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  addField_ = MakeButton("Add New Field", [this] { AddNewField(); });
}

String TfrLiveRestructure::AddNewField() {
  TMemTableDataOx& data = *table_->MemTableData();
  TMTDataStructOx* structure = data.BeginRestruct();
  try {
    const String name =
        NextFreeFieldName([structure](const String& n) { return structure->FindField(n) != nullptr; });
    structure->BuildDataFieldForDef(name, TFieldType::ftString, 0, kNewFieldSize);
    data.CommitRestruct();
    return name;
  } catch (...) {
    if (data.RestructMode()) data.CancelRestruct();
    throw;
  }
}

void TfrLiveRestructure::LayoutContent(const TRect& area) {
  if (!grid_) return;
  // Laid out at 96 ppi and scaled to the screen's.
  addField_->SetBounds(area.Left + Scaled(8), area.Top + Scaled(6), Scaled(130), Scaled(24));
  const int top = area.Top + Scaled(36);
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo
