// TfrDataGrouping: the page "Data Grouping". One row per order item of DBTest with its order and
// customer, grouped in the data grid by the titles dragged to the grouping panel (by country and
// company when the page opens). Each level has its own colour, mixed from the inactive caption
// colour and the grid colour, and a bold font; group footers sum the quantities and amounts, and
// the grand totals show in the grid footer. "Footer in Row" draws the group footers inside the
// group rows.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TCheckBox;
class TDataSource;
class TDBDataDriverOx;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrDataGrouping : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrDataGrouping)
  TfrDataGrouping(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtGrouping() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TCheckBox* cbFooterInRow() const { return footerInRow_; }
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void LoadData();
  // Level i of n: the inactive caption colour mixed into the grid colour by (i + 1) / n, bold.
  void ColourLevels();

  TMemTableOx* table_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TCheckBox* footerInRow_ = nullptr;
  TLabel* errorLabel_ = nullptr;
};

}  // namespace ox::demo
