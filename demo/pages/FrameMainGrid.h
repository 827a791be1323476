// TfrMainGrid: the first page. The vendors, their parts and the order items of those parts from
// DBTest, in a data grid with the page's column titles and record numbers. The grid's further
// features on this page (title sorting, the search panel, footer sums) come with those features.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TDemoLabel;

class TfrMainGrid : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrMainGrid)
  TfrMainGrid(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtQuery1() const { return mtQuery1_; }
  TDataSource* DataSource1() const { return dataSource1_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  // Why the data could not be read; empty when it was.
  const String& LoadError() const { return loadError_; }
  // Reads the page's query again.
  void LoadData();
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* mtQuery1_ = nullptr;
  TDataSource* dataSource1_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TDemoLabel* errorLabel_ = nullptr;
  String loadError_;
};

}  // namespace ox::demo
