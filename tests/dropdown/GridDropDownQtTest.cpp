// Drop-downs on the real Qt window (offscreen): F4 opens the grid's list as a pop-up of its own
// that takes the keys, and Return writes the chosen entry; the calculator pop-up computes and
// accepts through the same key path; a drop-down form's window shows what it paints.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/editors/CalculatorOx.h"
#include "orvex/editors/DropDownFormOx.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {
namespace {

TEST(GridDropDownQt, F4OpensAPopupThatTakesTheKeys) {
  Platform();
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  TMemTableOx table;
  table.FieldDefs().Add("Size", TFieldType::ftString, 10);
  table.CreateDataSet();
  table.AppendRecord({TVariant(String("S"))});
  table.First();
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(300, 150);
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 150);
    TDBGridColumnOx* size = grid->Columns().Add();
    size->SetFieldName("Size");
    size->KeyList().SetText("S\nM\nL");
    size->PickList().SetText("Small\nMedium\nLarge");
    grid->SetDataSource(&source);
    form.Show();
    Application().ProcessMessages();
    grid->SetFocus();
    Application().ProcessMessages();
    Platform().SendKey(*grid, VK_F4, {}, 0);
    Application().ProcessMessages();
    ASSERT_TRUE(grid->DropDownOpen());
    TPopupListBoxOx* list = grid->DropDownList();
    EXPECT_TRUE(list->Visible());
    EXPECT_EQ(list->ItemIndex(), 0);
    Platform().SendKey(*list, VK_DOWN, {}, 0);
    Platform().SendKey(*list, VK_DOWN, {}, 0);
    Platform().SendKey(*list, VK_RETURN, {}, U'\r');
    Application().ProcessMessages();
    EXPECT_FALSE(grid->DropDownOpen());
    EXPECT_EQ(table.FieldByName("Size")->AsString(), "L");

    TPopupCalculatorFormOx calc(&form);
    bool accepted = false;
    calc.OnCloseUp = [&](TPopupCalculatorFormOx*, bool accept) { accepted = accept; };
    calc.SetValue(6);
    calc.Open(form.ClientToScreen({10, 10}));
    Application().ProcessMessages();
    for (char32_t ch : std::u32string_view(U"*7")) Platform().SendKey(calc, static_cast<Word>(ch), {}, ch);
    Platform().SendKey(calc, VK_RETURN, {}, U'\r');
    EXPECT_TRUE(calc.IsOpen());
    EXPECT_EQ(calc.Calculator().DisplayText(), "42");
    Platform().SendKey(calc, VK_RETURN, {}, U'\r');
    EXPECT_FALSE(calc.IsOpen());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(calc.Value(), 42.0);
  }
  source.SetDataSet(nullptr);
  Application().OnException = nullptr;
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

// A drop-down form is a window of its own: what it shows must reach the screen, not just a grab.
TEST(DropDownFormQt, TheOpenFormIsPaintedOnTheScreen) {
  Platform();
  TForm owner;
  owner.SetClientSize(300, 200);
  owner.Show();
  Application().ProcessMessages();
  TCustomDropDownFormOx form;
  form.SetBounds(0, 0, 160, 100);
  form.SetColor(TColor(0x00FF00));
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(0, 0, 40, 20);
  auto* grid = new TDBGridOx(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 20, 60, 40);
  TDynVarsOx params;
  const TPoint at = owner.ClientToScreen({10, 10});
  form.ExecuteNonModal(TRect{at.X, at.Y, at.X + 100, at.Y + 20}, TDropDownAlign::daLeft, params, {});
  for (int i = 0; i < 5; ++i) Application().ProcessMessages();
  TBitmap shown;
  ASSERT_TRUE(form.Peer()->GrabShownImage(shown));
  EXPECT_EQ(TCanvas::Resolve(shown.Pixel(80, 50)) & 0xFFFFFF, 0x00FF00u);
  form.CloseDropDown(false);
}

}  // namespace
}  // namespace ox
