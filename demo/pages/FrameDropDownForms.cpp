/*
 * Shows a grid of parts in which two columns open a form from their edit button: one picks a
 * vendor, the other edits the notes. The constructor fills two memory tables from constants,
 * registers a factory for each form under a class name, and gives the columns those names. The
 * column settings also say what is passed to the form and which fields are written back. The
 * destructor closes an open form and removes the factories while the vendors table they use still
 * exists.
 */
#include "pages/FrameDropDownForms.h"

#include <cstdlib>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Platform.h"
#include "pages/DDFVendors.h"
#include "pages/DropDownMemoEdit.h"

namespace ox::demo {

namespace {

struct StoredVendor {
  int No;
  const char* Name;
  const char* Address;
  const char* City;
};
const StoredVendor kVendors[] = {
    {1, "Cacor Corporation", "161 Southfield Rd", "Southfield"},
    {2, "Underwater", "50 N 3rd Street", "Indianapolis"},
    {3, "J.W. Luscher Mfg.", "65 Addams Street", "Berkely"},
    {4, "Scuba Professionals", "3105 East Brace", "Rancho Dominguez"},
    {5, "Divers' Supply Shop", "5208 University Dr", "Macon"},
    {6, "Techniques", "52 Dolphin Drive", "Redwood City"},
    {7, "Perry Scuba", "3443 James Ave", "Hapeville"},
    {8, "Beauchat, Inc.", "45900 SW 2nd Ave", "Ft Lauderdale"},
};

struct StoredPart {
  int No;
  const char* Description;
  // The No of a row in kVendors; it is turned into a display name when the parts are loaded.
  int Vendor;
  const char* Notes;
};
const StoredPart kParts[] = {
    {900, "Dive kayak", 3, "Two-seat, with dry hatches."},
    {912, "Underwater Diver Vehicle", 5, "Battery runs about an hour at full speed."},
    {1313, "Regulator System", 2, ""},
    {1314, "Second Stage Regulator", 2, "Fits every first stage of the range."},
    {1316, "Regulator System", 4, ""},
    {1320, "Second Stage Regulator", 4, ""},
    {1328, "Regulator System", 6, "Serviced every spring."},
    {1330, "Alternate Inflation Regulator", 1, ""},
    {1364, "Second Stage Regulator", 7, ""},
    {1390, "First Stage Regulator", 8, "Cold-water version."},
};

}  // namespace

TfrFrameDropDownForms::TfrFrameDropDownForms(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuDropDownForms()) {
  vendors_ = new TMemTableOx(this);
  vendors_->SetName("mtVendors");
  vendors_->FieldDefs().Add("VendorNo", TFieldType::ftInteger);
  vendors_->FieldDefs().Add("VendorName", TFieldType::ftString, 30);
  vendors_->FieldDefs().Add("Address1", TFieldType::ftString, 30);
  vendors_->FieldDefs().Add("City", TFieldType::ftString, 20);
  vendors_->CreateDataSet();
  for (const StoredVendor& v : kVendors)
    vendors_->AppendRecord({TVariant(v.No), TVariant(String(v.Name)), TVariant(String(v.Address)), TVariant(String(v.City))});
  vendors_->First();

  parts_ = new TMemTableOx(this);
  parts_->SetName("MemTableOx1");
  parts_->FieldDefs().Add("PartNo", TFieldType::ftInteger);
  parts_->FieldDefs().Add("Description", TFieldType::ftString, 30);
  parts_->FieldDefs().Add("VendorNo", TFieldType::ftInteger);
  // Wider than the name in the vendors table, as it holds name and address together: 30 + 30
  // characters plus the brackets and space come to 63.
  parts_->FieldDefs().Add("VendorName", TFieldType::ftString, 70);
  parts_->FieldDefs().Add("Notes", TFieldType::ftString, 250);
  parts_->CreateDataSet();
  for (const StoredPart& p : kParts) {
    // The vendor as the parts show it: "Name (Address)".
    String vendorName;
    // Part 900 has vendor 3, so it gets the name and address of "J.W. Luscher Mfg.". A number that
    // is not in kVendors would leave the name empty.
    for (const StoredVendor& v : kVendors)
      if (v.No == p.Vendor) vendorName = VendorDisplayName(v.Name, v.Address);
    parts_->AppendRecord({TVariant(p.No), TVariant(String(p.Description)), TVariant(p.Vendor), TVariant(vendorName),
                          TVariant(String(p.Notes))});
  }
  parts_->First();

  // The factory holds a pointer to the table, not to the page, so it may be used only while the
  // table exists. The destructor sees to that by unregistering it.
  TMemTableOx* vendors = vendors_;
  RegisterDropDownFormClass("TDDFVendors", [vendors] { return std::make_unique<TDDFVendors>(*vendors); });
  RegisterDropDownFormClass("TDropDownMemoEdit", [] { return std::make_unique<TDropDownMemoEdit>(); });

  partsSource_ = new TDataSource(this);
  partsSource_->SetDataSet(parts_);
  const auto& t = ApplicationLanguageConsts();
  grid_ = CreateDataGrid(this, partsSource_,
                         {{"PartNo", t.DBGridOx1PartNo(), 70, {}},
                          {"Description", t.DBGridOx1PartDesc(), 190, {}},
                          {"VendorNo", t.DBGridOx1VendorNumber(), 70, {}},
                          {"VendorName", t.DBGridOx1VendorName(), 260, {}},
                          {"Notes", t.DropDownFormsNotes(), 220, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  grid_->SetReadOnly(false);
  // Both this option and the cleared read-only flag are set, as the notes are meant to be edited
  // in the grid.
  grid_->SetOptions(grid_->Options() + TDBGridOption::dgEditing);
  // The vendor comes from the list only; its number follows the name.
  grid_->Columns()[2]->SetReadOnly(true);
  // Typing is switched off and the button always shown, which leaves the form as the way to change
  // a vendor.
  TDBGridColumnOx* vendor = grid_->Columns()[3];
  vendor->SetButtonStyle(TCellButtonStyleOx::cbsEllipsis);
  vendor->SetTextEditing(false);
  vendor->SetAlwaysShowEditButton(true);
  TDropDownFormCallParamsOx& vendorForm = vendor->EditButton().DropDownFormParams();
  vendorForm.SetDropDownFormClassName("TDDFVendors");
  vendorForm.SetAlign(TDropDownAlign::daLeft);
  vendorForm.SetPassParams(TDropDownPassParamsOx::pspByFieldNamesOx);
  // The form is given the row's vendor number and hands back number and name together, so the two
  // fields stay in step. That is how the read-only number column still changes.
  vendorForm.SetPassFieldNames("VendorNo");
  vendorForm.SetAssignBackFieldNames("VendorNo;VendorName");
  TDBGridColumnOx* notes = grid_->Columns()[4];
  notes->SetButtonStyle(TCellButtonStyleOx::cbsEllipsis);
  TDropDownFormCallParamsOx& memoForm = notes->EditButton().DropDownFormParams();
  memoForm.SetDropDownFormClassName("TDropDownMemoEdit");
  memoForm.SetAlign(TDropDownAlign::daRight);
  // The memo works on the one cell it was opened from, so it gets that cell's value and no field
  // names.
  memoForm.SetPassParams(TDropDownPassParamsOx::pspFieldValueOx);

  // With the variable set to 1, the page starts on the second part, 912, with its vendor list
  // dropped down. Any other value, or none, leaves this out.
  if (const char* v = std::getenv("OX_DEMO_SHOW_EDITING"); v && String(v) == "1") {
    parts_->Next();
    // Once the page is laid out and shown.
    TWeakRef page(this);
    // The call runs later, when the page may already be gone. The weak reference then gives null
    // and nothing is done; the same goes for a grid that cannot take the focus.
    Platform().Post([page] {
      auto* self = static_cast<TfrFrameDropDownForms*>(page.Get());
      if (!self || !self->grid_->CanFocus()) return;
      self->grid_->SetFocus();
      self->grid_->ColumnDropDown(*self->grid_->Columns()[3]);
    });
  }
}

TfrFrameDropDownForms::~TfrFrameDropDownForms() {
  // The forms made from these classes go with the columns' parameters, before the vendors.
  if (grid_) grid_->CloseUp(false);
  // This body runs before the base class is torn down, so the factory goes before the table it
  // points to.
  UnregisterDropDownFormClass("TDDFVendors");
  UnregisterDropDownFormClass("TDropDownMemoEdit");
}

void TfrFrameDropDownForms::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuDropDownForms());
  // In the order of the grid's columns, because the loop below pairs title and column by index. A
  // new column needs an entry here and a higher loop limit.
  const String titles[] = {t.DBGridOx1PartNo(), t.DBGridOx1PartDesc(), t.DBGridOx1VendorNumber(),
                           t.DBGridOx1VendorName(), t.DropDownFormsNotes()};
  for (int i = 0; i < 5; ++i) SetGridColumnTitle(*grid_, i, titles[i]);
}

// The grid takes the whole area. Nothing happens before it is built, and negative sizes become 0.
void TfrFrameDropDownForms::LayoutContent(const TRect& area) {
  if (!grid_) return;
  grid_->SetBounds(area.Left, area.Top, std::max(area.Width(), 0), std::max(area.Height(), 0));
}

}  // namespace ox::demo
