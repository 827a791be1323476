// TfrFrameDropDownForms: the page "DropDown Forms". Parts (MemTableOx1) and vendors (mtVendors)
// are stored in the page; the parts grid edits in place, and two of its columns open drop-down
// forms from their cells (button, Alt+Down or F4): the vendor column the vendor list
// (TDDFVendors), which writes VendorNo and VendorName back, and the notes column a memo
// (TDropDownMemoEdit). At creation every part's VendorName is rewritten as the vendor's name
// with the vendor's first address line in brackets. With OX_DEMO_SHOW_EDITING=1 the page opens
// with the vendor form dropped down from the second part.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrFrameDropDownForms : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrFrameDropDownForms)
  TfrFrameDropDownForms(TComponent* owner, IDemoShell& shell);
  ~TfrFrameDropDownForms() override;

  TMemTableOx* MemTableOx1() const { return parts_; }
  TMemTableOx* mtVendors() const { return vendors_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* parts_ = nullptr;
  TMemTableOx* vendors_ = nullptr;
  TDataSource* partsSource_ = nullptr;
  TDemoGrid* grid_ = nullptr;
};

}  // namespace ox::demo
