// TfrMainGrid: the first page. The vendors, their parts and the order items of those parts from
// DBTest, read through an SQL data driver on the main window's DBTest provider into a memory
// table and shown in a data grid with the page's column titles and record numbers. The grid
// edits in place (Enter posts to the table in memory, Esc cancels) and copies its selection with
// Ctrl+C. With OX_DEMO_SHOW_EDITING=1 in the environment the page opens with a rectangle
// selected and the editor open, for a screenshot of both:
//   OX_DEMO_SHOW_EDITING=1 ./run demo --screenshot editing.png
// The grid's search panel shows above the titles (Ctrl+F enters it); with OX_DEMO_SEARCH_TEXT in
// the environment the page opens with that text typed, for a screenshot of the highlights:
//   OX_DEMO_SEARCH_TEXT=pump ./run demo --page 1 --screenshot search.png
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TLabel;
class TDBDataDriverOx;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrMainGrid : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrMainGrid)
  TfrMainGrid(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtQuery1() const { return mtQuery1_; }
  // mtQuery1's driver: the page's select on the DBTest provider, its filter macro open to the
  // grid's filter as a further condition.
  TDBDataDriverOx* ADODataDriverOx1() const { return driver_; }
  TDataSource* DataSource1() const { return dataSource1_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  // Why the data could not be read; empty when it was.
  const String& LoadError() const { return loadError_; }
  // Reopens mtQuery1: the driver runs the page's select again, with the filter it holds.
  void LoadData();
  void SettingsChanged() override;
  // Selects a rectangle and opens the editor with text in it (see OX_DEMO_SHOW_EDITING above).
  void ShowEditingState();

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* mtQuery1_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* dataSource1_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TLabel* errorLabel_ = nullptr;
  String loadError_;
};

}  // namespace ox::demo
