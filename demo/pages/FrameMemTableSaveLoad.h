// TfrMemTableSaveLoad: the page "MemTableOx > Safe/Load data to/from file". The countries stored
// in the page go to a table file in the text form ("Save to file", which then offers to open the
// file in the text editor), "Clear table" empties the table and "Load from file" reads a chosen
// file into it. A file that cannot be read leaves the table as it was and the error says why.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TDataSource;
class TMemTableOx;
class TOpenDialog;
class TSaveDialog;
}  // namespace ox

namespace ox::demo {

class TfrMemTableSaveLoad : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrMemTableSaveLoad)
  TfrMemTableSaveLoad(TComponent* owner, IDemoShell& shell);

  TMemTableOx* MemTableOx1() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TButton* SaveButton() const { return save_; }
  TButton* ClearButton() const { return clear_; }
  TButton* LoadButton() const { return load_; }
  TSaveDialog* SaveDialog1() const { return saveDialog_; }
  TOpenDialog* OpenDialog1() const { return openDialog_; }

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void SaveToFile();
  void LoadFromFile();

  TMemTableOx* table_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TButton* save_ = nullptr;
  TButton* clear_ = nullptr;
  TButton* load_ = nullptr;
  TSaveDialog* saveDialog_ = nullptr;
  TOpenDialog* openDialog_ = nullptr;
};

// The question asked after a save.
String TableSavedQuestion(const String& fileName);

}  // namespace ox::demo
