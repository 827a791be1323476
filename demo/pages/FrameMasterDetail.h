// TfrMasterDetail: the page "Master/Detail relation". The orders of DBTest in the upper grid and
// the items of the current order in the lower one, both read and written through SQL data
// drivers on the main window's DBTest provider. The items' select takes the order number as a
// bound parameter from the orders' cursor, so each move of the orders runs that one statement
// again with the new value. Both grids carry a navigator panel in their scroll-bar strips; what
// is posted there (inserts, edits, deletes) goes to DBTest.sqlite at once.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TDBDataDriverOx;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrMasterDetail : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrMasterDetail)
  TfrMasterDetail(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtTable1() const { return orders_; }
  TMemTableOx* mtTable2() const { return items_; }
  TDBDataDriverOx* OrdersDriver() const { return ordersDriver_; }
  TDBDataDriverOx* ItemsDriver() const { return itemsDriver_; }
  TDemoGrid* DBGridOx1() const { return ordersGrid_; }
  TDemoGrid* DBGridOx2() const { return itemsGrid_; }

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* orders_ = nullptr;
  TMemTableOx* items_ = nullptr;
  TDBDataDriverOx* ordersDriver_ = nullptr;
  TDBDataDriverOx* itemsDriver_ = nullptr;
  TDataSource* ordersSource_ = nullptr;
  TDataSource* itemsSource_ = nullptr;
  TDemoGrid* ordersGrid_ = nullptr;
  TDemoGrid* itemsGrid_ = nullptr;
};

}  // namespace ox::demo
