// The data edit of the AT-SPI target window (see AtSpiTarget.cpp): captioned "Customer name",
// showing the Name field of the records the grid moves through.
#include "orvex/editors/DBEditOx.h"

namespace ox {

TWinControl* MakeCustomerEdit(TForm& form, TDataSource& source) {
  auto* edit = new TDBEditOx(&form);
  edit->SetName("CustomerEdit");
  edit->SetParent(&form);
  edit->SetBounds(140, 370, 200, 24);
  edit->ControlLabel().SetCaption("Customer name");
  edit->ControlLabel().Show();
  edit->SetDataSource(&source);
  edit->SetDataField("Name");
  return edit;
}

}  // namespace ox
