// TfrMainGrid: the first page. The vendors, their parts and the order items of those parts from
// DBTest, read through an SQL data driver on the main window's DBTest provider into a memory
// table and shown in a data grid with the page's column titles and record numbers. The grid's
// further features on this page (title sorting, the search panel, footer sums) come with those
// features.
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
