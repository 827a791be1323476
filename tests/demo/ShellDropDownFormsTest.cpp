// Focus: the "DropDown Forms" page on the fake platform. The parts show their vendor as
// "Name (Address)"; F4 in a vendor cell drops the vendor form down on the part's vendor, and OK
// writes the chosen vendor's number and name back into the part; the form's Append, Change and
// Delete edit the vendors (Delete asks first); the notes open in a memo form.
#include <gtest/gtest.h>

#include <algorithm>

#include "MainForm.h"
#include "SampleDataKit.h"
#include "kit/FakePlatform.h"
#include "kit/TempDir.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/StdCtrls.h"
#include "pages/DDFVendors.h"
#include "pages/DropDownMemoEdit.h"
#include "pages/FrameDropDownForms.h"

namespace ox::demo {
namespace {

class DropDownFormsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    TDemoShellOptions o;
    o.ProgramFolder = dir.Path();
    o.DataDir = testing::GeneratedSampleData().Path();
    o.IniFileName = dir.Path() / "ox_demo.Ini";
    form = std::make_unique<TForm1>(o);
    form->Show();
    form->SelectMenuRow(8);
    page = dynamic_cast<TfrFrameDropDownForms*>(form->Frame());
    ASSERT_NE(page, nullptr);
    grid = page->DBGridOx1();
    parts = page->MemTableOx1();
    vendors = page->mtVendors();
    grid->SetFocus();
  }
  void TearDown() override {
    form.reset();
    EXPECT_TRUE(fake->Dialogs().Problems().empty()) << fake->Dialogs().Problems().front();
  }
  // Drops the vendor form down from the current part's vendor cell.
  TDDFVendors& DropVendors() {
    Application().ProcessMessages();
    auto& w = fake->Window(*grid);
    while (grid->SelectedColumn() != grid->Columns()[3]) w.KeyDown(VK_RIGHT);
    w.KeyDown(VK_F4);
    auto* ddf = dynamic_cast<TDDFVendors*>(grid->Columns()[3]->EditButton().DropDownFormParams().ResolveForm());
    if (!ddf) throw std::runtime_error("no vendor form");
    return *ddf;
  }
  int VendorCount() { return vendors->RecordCount(); }
  String Part(const char* field) { return parts->FieldByName(field)->AsString(); }

  testkit::FakePlatformScope fake;
  testkit::TempDir dir;
  std::unique_ptr<TForm1> form;
  TfrFrameDropDownForms* page = nullptr;
  TDemoGrid* grid = nullptr;
  TMemTableOx* parts = nullptr;
  TMemTableOx* vendors = nullptr;
};

TEST_F(DropDownFormsPage, TheVendorFormLocatesThePartsVendorAndOkWritesItBack) {
  EXPECT_EQ(page->Heading(), "DropDown Forms");
  EXPECT_EQ(Part("VendorName"), "J.W. Luscher Mfg. (65 Addams Street)");
  parts->Next();  // part 912, vendor 5
  TDDFVendors& ddf = DropVendors();
  ASSERT_TRUE(ddf.DropDownOpen());
  EXPECT_EQ(vendors->FieldByName("VendorNo")->AsInteger(), 5);
  EXPECT_TRUE(ddf.OkButton()->Enabled());
  auto& list = fake->Window(*ddf.Grid());
  list.KeyDown(VK_DOWN);
  list.KeyDown(VK_DOWN);
  list.KeyDown(VK_RETURN);  // OK
  EXPECT_FALSE(ddf.DropDownOpen());
  EXPECT_EQ(Part("PartNo"), "912");
  EXPECT_EQ(Part("VendorNo"), "7");
  EXPECT_EQ(Part("VendorName"), "Perry Scuba (3443 James Ave)");
  EXPECT_EQ(parts->State(), TDataSetState::dsBrowse);

  // Cancel (Esc) writes nothing.
  TDDFVendors& again = DropVendors();
  EXPECT_EQ(vendors->FieldByName("VendorNo")->AsInteger(), 7);
  fake->Window(*again.Grid()).KeyDown(VK_UP);
  fake->Window(*again.Grid()).KeyDown(VK_ESCAPE);
  EXPECT_FALSE(again.DropDownOpen());
  EXPECT_EQ(Part("VendorNo"), "7");
  EXPECT_TRUE(form->ReportedErrors().empty());
}

TEST_F(DropDownFormsPage, AppendChangeAndDeleteEditTheVendors) {
  TDDFVendors& ddf = DropVendors();
  ASSERT_EQ(VendorCount(), 8);
  String typed;
  fake->SetModalHandler([&](TControl& modal) {
    auto& editor = dynamic_cast<TfEditVendor&>(modal);
    // The city edit offers the vendors' cities; its caption stands at the form's margin.
    TDBEditOx& city = *editor.CityEdit();
    EXPECT_TRUE(city.MRUList().Active());
    EXPECT_FALSE(city.MRUList().Items().empty());
    EXPECT_TRUE(std::is_sorted(city.MRUList().Items().begin(), city.MRUList().Items().end()));
    EXPECT_EQ(city.ControlLabel().Left(), 12);
    EXPECT_EQ(city.ControlLabel().FocusControl(), &city);
    if (!typed.empty()) editor.NameEdit()->SetText(typed);
    editor.SetModalResult(TModalResult::mrOk);
  });
  typed = "Sea Gear";
  ddf.AppendButton()->Click();
  EXPECT_EQ(VendorCount(), 9);
  EXPECT_EQ(vendors->FieldByName("VendorName")->AsString(), "Sea Gear");
  EXPECT_EQ(vendors->FieldByName("VendorNo")->AsInteger(), 9);
  typed.clear();  // OK without typing anything: nothing is appended
  ddf.AppendButton()->Click();
  EXPECT_EQ(VendorCount(), 9);
  EXPECT_EQ(vendors->State(), TDataSetState::dsBrowse);

  typed = "Sea Gear Ltd.";
  ddf.ChangeButton()->Click();
  EXPECT_EQ(vendors->FieldByName("VendorName")->AsString(), "Sea Gear Ltd.");
  EXPECT_EQ(vendors->State(), TDataSetState::dsBrowse);

  fake->Dialogs().Expect("Delete record?", TModalResult::mrNo);
  ddf.DeleteButton()->Click();
  EXPECT_EQ(VendorCount(), 9);
  fake->Dialogs().Expect("Delete record?", TModalResult::mrYes);
  ddf.DeleteButton()->Click();
  EXPECT_EQ(VendorCount(), 8);
  EXPECT_TRUE(ddf.DropDownOpen());
  ddf.CloseDropDown(false);
}

TEST_F(DropDownFormsPage, TheNotesOpenInAMemoForm) {
  Application().ProcessMessages();
  auto& w = fake->Window(*grid);
  while (grid->SelectedColumn() != grid->Columns()[4]) w.KeyDown(VK_RIGHT);
  w.KeyDown(VK_F4);
  auto* memo = dynamic_cast<TDropDownMemoEdit*>(grid->Columns()[4]->EditButton().DropDownFormParams().ResolveForm());
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->DropDownOpen());
  EXPECT_EQ(memo->Memo()->Text(), "Two-seat, with dry hatches.");
  fake->Window(*memo->Memo()).UserEdit("Two-seat.");
  memo->OkButton()->Click();
  EXPECT_EQ(Part("Notes"), "Two-seat.");
  EXPECT_TRUE(form->ReportedErrors().empty());
}

}  // namespace
}  // namespace ox::demo
