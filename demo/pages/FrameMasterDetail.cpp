/*
 * Chains two memory tables, each fed by its own SQL driver and shown through a data source in an
 * editable grid. The items table takes the orders' data source as its master, so the orders'
 * cursor decides which items are read. All drivers, links and grids are set up before either table
 * opens, and the orders open first because the items need a current order number. A failure on the
 * way to the data goes to the shell's error report, and the page stays up.
 */
#include "pages/FrameMasterDetail.h"

#include <exception>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"

namespace ox::demo {

namespace {

using DO = TDynaSQLOptionOx;

// Inserts, updates and deletes of `table` written by the driver from the record's values.
void WriteThrough(TDBDataDriverOx& driver, const char* table, const char* key, const char* fields) {
  driver.DynaSQLParams().SetUpdateTable(table);
  driver.DynaSQLParams().SetKeyFields(key);
  driver.DynaSQLParams().SetUpdateFields(fields);
  driver.DynaSQLParams().SetOptions({DO::dsoDynamicSQLInsertOx, DO::dsoDynamicSQLUpdateOx, DO::dsoDynamicSQLDeleteOx});
  // The driver gets the same key as the statement settings above, so both identify a row by the
  // same field.
  driver.SetKeyFields(key);
}

void MakeEditable(TDemoGrid& grid) {
  grid.SetReadOnly(false);
  grid.SetOptions(grid.Options() + TDBGridOption::dgEditing + TDBGridOption::dgConfirmDelete);
  grid.HorzScrollBarExtraPanel().SetVisible(true);
}

}  // namespace

TfrMasterDetail::TfrMasterDetail(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, "Master/Detail relation") {
  orders_ = new TMemTableOx(this);
  orders_->SetName("mtTable1");
  orders_->SetFetchAllOnOpen(true);
  ordersDriver_ = new TDBDataDriverOx(this);
  ordersDriver_->SetSelectSQL(DemoQuerySql("TfrMasterDetail", "mtTable1"));
  WriteThrough(*ordersDriver_, "Orders", "OrderNo", "CustNo, SaleDate, ShipDate, ShipVIA, PaymentMethod, ItemsTotal, AmountPaid");
  orders_->SetDataDriver(ordersDriver_);
  ordersSource_ = new TDataSource(this);
  ordersSource_->SetDataSet(orders_);

  items_ = new TMemTableOx(this);
  items_->SetName("mtTable2");
  items_->SetFetchAllOnOpen(true);
  itemsDriver_ = new TDBDataDriverOx(this);
  itemsDriver_->SetSelectSQL(DemoQuerySql("TfrMasterDetail", "mtTable2"));
  // ItemID is the key but is left out of the written fields below, since its value comes from the
  // database's own numbering.
  itemsDriver_->SpecParams().Add("AUTO_INCREMENT_FIELD=ItemID");
  WriteThrough(*itemsDriver_, "Items", "ItemID", "OrderNo, ItemNo, PartNo, Qty, Discount");
  items_->SetDataDriver(itemsDriver_);
  // The items' select is run again by the driver with the order's number as its parameter.
  items_->SetMasterSource(ordersSource_);
  items_->SetMasterFields("OrderNo");
  items_->SetDetailFields("OrderNo");
  items_->SetMasterDetailSide(TMasterDetailSideOx::mdsOnProviderOx);
  // A new item belongs to the current order and comes after its items.
  items_->OnNewRecord = [this](TDataSet* ds) {
    // Without a current order there is no number to copy, so the new item starts without these
    // defaults.
    if (!orders_->Active() || orders_->IsEmpty()) return;
    ds->FieldByName("OrderNo")->SetAsInteger(orders_->FieldByName("OrderNo")->AsInteger());
    // The number follows from the count of loaded items: an order with three items gives the new
    // one number 4.
    ds->FieldByName("ItemNo")->SetAsInteger(ds->RecordCount() + 1);
    ds->FieldByName("Qty")->SetAsInteger(1);
  };
  itemsSource_ = new TDataSource(this);
  itemsSource_->SetDataSet(items_);

  ordersGrid_ = CreateDataGrid(this, ordersSource_,
                               {{"OrderNo", "", 70, {}},
                                {"CustNo", "", 70, {}},
                                {"SaleDate", "", 100, {}},
                                {"ShipVIA", "", 80, {}},
                                {"PaymentMethod", "", 100, {}},
                                {"ItemsTotal", "", 90, {}},
                                {"AmountPaid", "", 90, {}}});
  ordersGrid_->SetName("DBGridOx1");
  ordersGrid_->SetParent(this);
  itemsGrid_ = CreateDataGrid(this, itemsSource_,
                              {{"ItemNo", "", 60, {}},
                               {"PartNo", "", 70, {}},
                               {"Qty", "", 60, {}},
                               {"Discount", "", 80, {}},
                               {"ItemID", "", 70, {}}});
  itemsGrid_->SetName("DBGridOx2");
  itemsGrid_->SetParent(this);
  MakeEditable(*ordersGrid_);
  MakeEditable(*itemsGrid_);
  try {
    // Asking for the provider can itself throw, so it belongs inside the try; both drivers need it
    // before their tables open.
    TDBConnectionProviderOx& provider = Shell().DatabaseProvider(TDemoDatabase::ddbDBTest);
    ordersDriver_->SetConnectionProvider(&provider);
    itemsDriver_->SetConnectionProvider(&provider);
    orders_->Open();
    items_->Open();
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
}

void TfrMasterDetail::LayoutContent(const TRect& area) {
  // The lower grid is created after the upper one, so testing it covers both.
  if (!itemsGrid_) return;
  const int w = std::max(area.Width(), 0);
  // The upper grid takes 55 percent: a height of 400 gives it 220, and the lower one starts at 224
  // with the remaining 176. The clamps keep a tiny area from giving negative sizes.
  const int top = std::max(area.Height(), 0) * 55 / 100;
  ordersGrid_->SetBounds(area.Left, area.Top, w, top);
  itemsGrid_->SetBounds(area.Left, area.Top + top + 4, w, std::max(area.Height() - top - 4, 0));
}

}  // namespace ox::demo
