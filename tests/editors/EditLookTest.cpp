// What the text edit draws and does beyond the text: right-to-left buttons, the edit image and
// glyph buttons on the recording canvas, Undo, the flat look and the tooltip of a cut text.
#include <gtest/gtest.h>

#include "editors/EditorsTestKit.h"
#include "kit/RecordingCanvas.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox::editorstest {
namespace {

using EditLook = EditFixture;
using testkit::OpKind;

std::unique_ptr<testkit::RecordingCanvas> PaintOverlay(testkit::FakeWindow& win, const TRect& client) {
  auto canvas = std::make_unique<testkit::RecordingCanvas>();
  win.Overlay()->PaintOverlay(*canvas, client);
  return canvas;
}

TEST_F(EditLook, RightToLeftPutsTheButtonsAtTheLeftInMirroredOrder) {
  edit->SetBounds(0, 0, 200, 23);
  edit->EditButton().SetVisible(true);
  TVisibleEditButtonOx* b = edit->EditButtons().Add();
  b->SetStyle(TEditButtonStyleOx::ebsEllipsisOx);
  const TEditButtonsLayoutOx& l = edit->ButtonsBox().CurrentLayout();
  ASSERT_EQ(l.Buttons.size(), 2u);
  EXPECT_LT(l.Buttons[0].Left, l.Buttons[1].Left);  // own button first, from the left
  EXPECT_EQ(l.Box.Right, 198);
  EXPECT_EQ(win->State().TextMarginRight, l.Box.Width());
  EXPECT_EQ(win->State().TextMarginLeft, 0);

  edit->SetBiDiMode(TBiDiMode::bdRightToLeft);
  EXPECT_EQ(l.Box.Left, 2);
  EXPECT_GT(l.Buttons[0].Left, l.Buttons[1].Left);  // own button first, from the right
  EXPECT_EQ(l.Buttons[1].Left, 2);
  EXPECT_EQ(win->State().TextMarginLeft, l.Box.Width());
  EXPECT_EQ(win->State().TextMarginRight, 0);
  // Presses land on the mirrored buttons.
  int clicks = 0;
  b->OnClick = [&](TObject*, bool& handled) { ++clicks, handled = true; };
  const TRect r = l.Buttons[1];
  win->Overlay()->OverlayMouse(0, r.Left + 2, r.Top + 2);
  win->Overlay()->OverlayMouse(2, r.Left + 2, r.Top + 2);
  EXPECT_EQ(clicks, 1);
  // The placeholder keeps clear of them.
  edit->EmptyDataInfo().SetText("none");
  auto canvas = PaintOverlay(*win, TRect{0, 0, 200, 23});
  std::vector<const testkit::RecordedOp*> texts = canvas->OpsOfKind(OpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GE(texts[0]->Visible().Left, l.Box.Right);
}

TEST_F(EditLook, EditImageIsDrawnBeforeTheTextWithTheValuesIndex) {
  TImageList images;
  images.SetSize(16, 16);
  for (TColor c : {clRed, clGreen, clBlue}) images.AddColor(c);
  edit->SetBounds(0, 0, 200, 23);
  Bind("ID");
  edit->OnGetImageIndex = [](TObject*, int& index) { index = index / 10 - 1; };  // ID 10 -> 0
  edit->SetImages(&images);
  EXPECT_TRUE(edit->EditImage().Visible);
  EXPECT_EQ(win->State().TextMarginLeft, 18);
  auto images_drawn = [&] {
    auto canvas = PaintOverlay(*win, TRect{0, 0, 200, 23});
    std::vector<testkit::RecordedOp> out;
    for (const auto* op : canvas->OpsOfKind(OpKind::Image)) out.push_back(*op);
    return out;
  };
  auto ops = images_drawn();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].ImageIndex, 0);
  EXPECT_EQ(ops[0].Rect, (TRect{3, 3, 19, 19}));
  table.Next();  // ID 20
  ops = images_drawn();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].ImageIndex, 1);
  // Right to left: at the right end of the text area.
  edit->SetBiDiMode(TBiDiMode::bdRightToLeft);
  ops = images_drawn();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].Rect, (TRect{181, 3, 197, 19}));
  EXPECT_EQ(win->State().TextMarginRight, 18);
  edit->SetImages(nullptr);
  EXPECT_TRUE(images_drawn().empty());
  EXPECT_EQ(win->State().TextMarginRight, 0);
}

TEST_F(EditLook, GlyphButtonsDrawTheirStateImageOrGlyphCell) {
  TImageList normal, hot;
  normal.SetSize(8, 8);
  hot.SetSize(8, 8);
  normal.AddColor(clRed), normal.AddColor(clGreen);
  hot.AddColor(clBlue);
  TEditButtonOx b;
  b.SetStyle(TEditButtonStyleOx::ebsGlyphOx);
  TEditButtonImagesOx im;
  im.NormalImages = &normal;
  im.NormalIndex = 1;
  im.HotImages = &hot;
  b.SetImages(im);
  const TRect r{100, 0, 117, 21};
  struct Case {
    TEditButtonStateOx state;
    const TImageList* list;
    int index;
    bool enabled;
  } cases[] = {
      {TEditButtonStateOx::ebstNormalOx, &normal, 1, true},
      {TEditButtonStateOx::ebstHotOx, &hot, 0, true},
      {TEditButtonStateOx::ebstPressedOx, &normal, 1, true},  // no pressed list: the normal one
      {TEditButtonStateOx::ebstDisabledOx, &normal, 1, false},  // greyed
  };
  for (const Case& c : cases) {
    testkit::RecordingCanvas canvas;
    DrawEditButton(canvas, b.Style(), r, c.state, false, &b);
    auto ops = canvas.OpsOfKind(OpKind::Image);
    ASSERT_EQ(ops.size(), 1u) << static_cast<int>(c.state);
    EXPECT_EQ(ops[0]->ImageIndex, c.index);
    EXPECT_EQ(ops[0]->Enabled, c.enabled);
    EXPECT_EQ(ops[0]->Rect, (TRect{104, 6, 112, 14}));
    if (c.enabled) {
      EXPECT_EQ(ops[0]->Pixels->Pixel(0, 0), c.list->Image(c.index).Pixel(0, 0));
    }
  }
  // A glyph strip of three cells: the pressed state shows the third, under a clip of one cell.
  TEditButtonOx g;
  g.SetStyle(TEditButtonStyleOx::ebsGlyphOx);
  g.Glyph().SetSize(30, 10);
  g.SetNumGlyphs(3);
  for (const auto& [state, left] : {std::pair{TEditButtonStateOx::ebstNormalOx, 103},
                                    std::pair{TEditButtonStateOx::ebstDisabledOx, 93},
                                    std::pair{TEditButtonStateOx::ebstPressedOx, 83}}) {
    testkit::RecordingCanvas canvas;
    DrawEditButton(canvas, g.Style(), r, state, false, &g);
    auto ops = canvas.OpsOfKind(OpKind::Bitmap);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]->Rect.Left, left);
    EXPECT_EQ(ops[0]->Visible(), (TRect{103, 5, 113, 15}));
  }
  // Without a glyph nothing is drawn.
  TEditButtonOx none;
  none.SetStyle(TEditButtonStyleOx::ebsGlyphOx);
  testkit::RecordingCanvas canvas;
  DrawEditButton(canvas, none.Style(), r, TEditButtonStateOx::ebstNormalOx, false, &none);
  EXPECT_TRUE(canvas.Ops().empty());
}

TEST_F(EditLook, UndoRestoresTheTextBeforeEditing) {
  Bind("Name");
  Focus();
  win->KeyDown(VK_END);
  Type(U"ab");
  EXPECT_EQ(edit->Text(), "N1ab");
  EXPECT_EQ(win->KeyDown('Z', {TShiftStateItem::ssCtrl}), 0);
  EXPECT_EQ(edit->Text(), "N1");
  EXPECT_EQ(win->Text(), "N1");
  EXPECT_EQ(edit->SelLength(), 2);
  // Undo of an undone text changes nothing; typing again and leaving posts as usual.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "N1");
  win->KeyDown(VK_END);
  Type(U"c");
  Leave();
  EXPECT_EQ(table.FieldByName("Name")->AsString(), "N1c");
  // After the post, the text before editing is the posted one.
  Focus();
  win->KeyDown(VK_END);
  Type(U"d");
  edit->Undo();
  EXPECT_EQ(edit->Text(), "N1c");
  // A dataset that cannot edit keeps the text.
  Leave();
  table.SetReadOnly(true);
  Focus();
  edit->Undo();
  EXPECT_EQ(edit->Text(), "N1c");
}

TEST_F(EditLook, FlatLookAndTooltipOfACutText) {
  edit->SetBounds(0, 0, 100, 23);
  edit->EditButton().SetVisible(true);
  const int normalWidth = edit->ButtonsBox().CurrentLayout().Box.Width();
  edit->SetFlat(true);
  EXPECT_LT(edit->ButtonsBox().CurrentLayout().Box.Width(), normalWidth);
  EXPECT_EQ(win->State().TextMarginRight, edit->ButtonsBox().CurrentLayout().Box.Width());
  auto borderLines = [&] {
    auto canvas = PaintOverlay(*win, TRect{0, 0, 100, 23});
    int n = 0;
    for (const auto* op : canvas->OpsOfKind(OpKind::Fill))
      if (op->Color == ColorToRGB(clBtnShadow)) ++n;
    return n;
  };
  EXPECT_EQ(borderLines(), 0);  // not focused
  Focus();
  EXPECT_GT(borderLines(), 0);
  Leave();
  edit->SetAlwaysShowBorder(true);
  EXPECT_GT(borderLines(), 0);

  // 7 pixels a character with the fake metrics; the text area is about 80 wide here.
  edit->SetHint("own hint");
  edit->SetTooltips(true);
  edit->SetText("short");
  EXPECT_EQ(win->Hint(), "own hint");
  const String longText = "a text far too long for the area";
  edit->SetText(longText);
  EXPECT_EQ(win->Hint(), longText);
  edit->SetBounds(0, 0, 400, 23);
  EXPECT_EQ(win->Hint(), "own hint");
  edit->SetBounds(0, 0, 100, 23);
  edit->SetTooltips(false);
  EXPECT_EQ(win->Hint(), "own hint");
}

}  // namespace
}  // namespace ox::editorstest
