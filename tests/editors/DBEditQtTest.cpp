// The text edit on the real Qt window (offscreen): keys typed into the toolkit's line edit reach
// the record when the focus moves on; a masked text left incomplete keeps the focus and the
// message reaches the application's handler.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

// Sends each character as one key press carrying a key code and the character itself. Letter keys
// are identified by their capital, so 'i' (105) goes as key 73 with the character 'i'; a digit's
// key code equals its character.
void SendText(TControl& c, std::u32string_view text) {
  for (char32_t ch : text) {
    Word key = ch >= U'a' && ch <= U'z' ? static_cast<Word>(ch - 32) : static_cast<Word>(ch);
    Platform().SendKey(c, key, {}, ch);
  }
}

TEST(DBEditQt, TypedTextReachesTheRecordAndAnIncompleteMaskKeepsTheFocus) {
  Platform();
  std::vector<String> errors;
  // The handler keeps a reference to the local vector, so it must not outlive this test; the last
  // line resets it for that reason.
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  TMemTableOx table;
  table.FieldDefs().Add("Name", TFieldType::ftString, 20);
  table.FieldDefs().Add("Phone", TFieldType::ftString, 10);
  table.CreateDataSet();
  table.Append();
  table.FieldByName("Name")->SetAsString("Ann");
  table.Post();
  TDataSource source;
  source.SetDataSet(&table);
  {
    // The block ends the form's life before the handler is reset below, so an exception reported
    // while the controls go down still finds the handler in place.
    TForm form;
    form.SetClientSize(300, 120);
    auto* name = new TDBEditOx(&form);
    name->SetParent(&form);
    name->SetBounds(10, 10, 200, 23);
    name->SetDataSource(&source);
    name->SetDataField("Name");
    auto* phone = new TDBEditOx(&form);
    phone->SetParent(&form);
    phone->SetBounds(10, 50, 200, 23);
    // The mask has three parts: the pattern, whether literals are stored (0 leaves the dash out of
    // the field) and the character shown for a blank position. The typed 123456 thus shows as
    // 123-456 but is stored without the dash.
    phone->SetEditMask("000-000;0;_");
    phone->SetDataSource(&source);
    phone->SetDataField("Phone");
    form.Show();
    Application().ProcessMessages();

    name->SetFocus();
    Application().ProcessMessages();
    ASSERT_TRUE(name->Focused());
    // Taking the focus selects the whole text, so End comes first: it drops the selection and puts
    // the caret after "Ann". Without it "ie" could replace the name instead of extending it.
    Platform().SendKey(*name, VK_END, {}, 0);
    SendText(*name, U"ie");
    EXPECT_EQ(name->WidgetState().Text, "Annie");
    Platform().SendKey(*name, VK_TAB, {}, U'\t');
    Application().ProcessMessages();
    // gtest evaluates the streamed part only when the check fails, so errors[0] is not touched
    // while the vector is empty.
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_TRUE(phone->Focused());
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Annie");
    EXPECT_EQ(name->WidgetState().Text, "Annie");

    // Two of the six required digits are filled, which leaves the mask incomplete. The move to the
    // other edit is then refused: the message arrives once and the focus is back on phone after
    // the messages are processed.
    SendText(*phone, U"12");
    EXPECT_EQ(phone->WidgetState().Text, "12_-___");
    name->SetFocus();
    Application().ProcessMessages();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Invalid input value. Use escape key to abandon changes");
    EXPECT_TRUE(phone->Focused());
    // Home returns the caret to the first position, so the six digits overwrite the "12" already
    // there and fill the mask. The error count staying at one shows that this time leaving raised
    // nothing.
    Platform().SendKey(*phone, VK_HOME, {}, 0);
    SendText(*phone, U"123456");
    Platform().SendKey(*phone, VK_TAB, {}, U'\t');
    Application().ProcessMessages();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(table.FieldByName("Phone")->AsString(), "123456");
  }
  Application().OnException = nullptr;
}

// Pixels of the part of two pictures of the same size that differ inside a rectangle.
int DifferingPixels(const TBitmap& a, const TBitmap& b, const TRect& r) {
  int n = 0;
  // Right and Bottom are exclusive: TRect{4, 15, 150, 21} covers columns 4 to 149 and rows 15 to
  // 20. An empty rectangle gives 0. Nothing is clipped here, so the rectangle has to lie inside
  // both pictures.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += a.PixelARGB(x, y) != b.PixelARGB(x, y);
  return n;
}

TEST(DBEditQt, ButtonsPlaceholderAndCaretShowOnTheWidget) {
  Platform();
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  {
    TForm form;
    form.SetClientSize(300, 200);
    // This edit has no extras and serves as the reference picture. The others have the same 200 by
    // 23 size, so pixels at equal coordinates can be compared.
    auto* plain = new TDBEditOx(&form);
    plain->SetParent(&form);
    plain->SetBounds(10, 10, 200, 23);
    auto* edit = new TDBEditOx(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 50, 200, 23);
    TVisibleEditButtonOx* ellipsis = edit->EditButtons().Add();
    ellipsis->SetStyle(TEditButtonStyleOx::ebsEllipsisOx);
    int clicks = 0;
    ellipsis->OnClick = [&](TObject*, bool& handled) { ++clicks, handled = true; };
    edit->EditButtons().Add();  // a drop-down button
    auto* hinted = new TDBEditOx(&form);
    hinted->SetParent(&form);
    hinted->SetBounds(10, 90, 200, 23);
    hinted->EmptyDataInfo().SetText("type a name");
    auto* masked = new TDBEditOx(&form);
    masked->SetParent(&form);
    masked->SetBounds(10, 125, 200, 23);
    masked->SetEditMask("000-000;0;_");
    auto* required = new TDBEditOx(&form);
    required->SetParent(&form);
    required->SetBounds(10, 160, 200, 23);
    required->SetHighlightRequired(true);
    form.Show();
    // The focused one draws its frame otherwise: the pictures compared must all be without it.
    masked->SetFocus();
    Application().ProcessMessages();

    TBitmap p, e, h, q;
    ASSERT_TRUE(plain->Peer()->GrabImage(p) && edit->Peer()->GrabImage(e) && hinted->Peer()->GrabImage(h) &&
                required->Peer()->GrabImage(q));
    // An empty value of its own shows the required mark along the bottom.
    ASSERT_TRUE(required->RequiredMarkShown());
    EXPECT_GT(DifferingPixels(p, q, TRect{4, 15, 150, 21}), 0);
    EXPECT_EQ(DifferingPixels(p, q, TRect{4, 2, 150, 14}), 0);
    const TEditButtonsLayoutOx& layout = edit->ButtonsBox().CurrentLayout();
    ASSERT_TRUE(layout.BoxVisible);
    ASSERT_EQ(layout.Buttons.size(), 3u);  // the own button (hidden) and the two
    // Index 0 is skipped because a hidden button keeps its place in the list with an empty
    // rectangle, which would fail the width check.
    for (std::size_t i = 1; i < 3; ++i) {
      const TRect& r = layout.Buttons[i];
      ASSERT_GT(r.Right, r.Left);
      EXPECT_GT(DifferingPixels(p, e, r), 0) << "button " << i << " is not drawn";
    }
    EXPECT_GT(edit->WidgetState().TextMarginRight, 0) << "the text runs under the buttons";
    EXPECT_EQ(DifferingPixels(p, e, TRect{4, 4, layout.Box.Left - 4, 19}), 0);
    // The placeholder is drawn in the empty text.
    EXPECT_GT(DifferingPixels(p, h, TRect{2, 2, 150, 21}), 0);

    const TRect& b = layout.Buttons[1];
    const TPoint at{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    Platform().SendMouse(*edit, TMouseAction::maDown, TMouseButton::mbLeft, {}, at);
    Platform().SendMouse(*edit, TMouseAction::maUp, TMouseButton::mbLeft, {}, at);
    Application().ProcessMessages();
    EXPECT_EQ(clicks, 1);

    // Typed digits skip the literal; the widget's caret is where the mask model put it.
    masked->SetFocus();
    Application().ProcessMessages();
    ASSERT_TRUE(masked->Focused());
    Platform().SendKey(*masked, VK_HOME, {}, 0);
    // The digits 1, 2 and 3 take positions 0 to 2; the 4 finds the dash at position 3, goes to 4
    // and leaves the caret at 5. Left then moves it to 4, so the 9 overwrites the 4 and the caret
    // is at 5 again.
    SendText(*masked, U"1234");
    EXPECT_EQ(masked->WidgetState().Text, "123-4__");
    EXPECT_EQ(masked->SelStart(), 5);
    EXPECT_EQ(masked->WidgetState().SelStart, 5);
    Platform().SendKey(*masked, VK_LEFT, {}, 0);
    EXPECT_EQ(masked->WidgetState().SelStart, 4);
    SendText(*masked, U"9");
    EXPECT_EQ(masked->WidgetState().Text, "123-9__");
    EXPECT_EQ(masked->WidgetState().SelStart, 5);
    EXPECT_TRUE(errors.empty()) << errors[0];
  }
  Application().OnException = nullptr;
}

// The caption label, the MRU pop-up, Undo and the edit image on the toolkit's widgets.
TEST(DBEditQt, CaptionClickMRUPopupUndoAndEditImage) {
  Platform();
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  {
    TForm form;
    form.SetClientSize(300, 160);
    auto* first = new TDBEditOx(&form);
    first->SetParent(&form);
    first->SetBounds(10, 10, 200, 23);
    auto* edit = new TDBEditOx(&form);
    edit->SetParent(&form);
    edit->SetBounds(80, 60, 200, 23);
    TControlLabelOx& label = edit->ControlLabel();
    label.SetCaption("City:");
    TControlLabelLocationOx loc;
    loc.Position = TLabelPositionOx::lpLeftCenterOx;
    edit->SetControlLabelLocation(loc);
    label.Show();
    edit->MRUList().SetActive(true);
    edit->MRUList().SetItems({"Berlin", "Bern", "Paris"});
    form.Show();
    first->SetFocus();
    Application().ProcessMessages();
    ASSERT_TRUE(first->Focused());

    const TPoint c{label.Width() / 2, label.Height() / 2};
    Platform().SendMouse(label, TMouseAction::maDown, TMouseButton::mbLeft, {}, c);
    Platform().SendMouse(label, TMouseAction::maUp, TMouseButton::mbLeft, {}, c);
    Application().ProcessMessages();
    EXPECT_TRUE(edit->Focused());

    // The list shows in its own window while the keys stay with the edit.
    SendText(*edit, U"Be");
    Application().ProcessMessages();
    TPopupListBoxOx* popup = edit->MRUListPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(edit->Focused());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(popup->Items(), (std::vector<String>{"Berlin", "Bern"}));
    const TPoint below = edit->ClientToScreen(TPoint{0, edit->Height()});
    EXPECT_EQ(popup->ClientToScreen(TPoint{0, 0}).Y, below.Y);
    // Both entries still start with "Ber", so the list stays as it was. The first Down picks
    // "Berlin", the second "Bern", and Return puts that entry in the text and closes the list.
    SendText(*edit, U"r");
    EXPECT_EQ(edit->WidgetState().Text, "Ber");
    Platform().SendKey(*edit, VK_DOWN, {}, 0);
    Platform().SendKey(*edit, VK_DOWN, {}, 0);
    Platform().SendKey(*edit, VK_RETURN, {}, U'\r');
    Application().ProcessMessages();
    EXPECT_EQ(edit->WidgetState().Text, "Bern");
    EXPECT_FALSE(popup->IsOpen());

    // Ctrl+Z puts back the text before editing, in the widget too.
    Platform().SendKey(*edit, 'Z', {TShiftStateItem::ssCtrl}, 0);
    Application().ProcessMessages();
    // The edit was empty before the typing began, so one undo takes back both the typed "Ber" and
    // the chosen "Bern".
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(edit->WidgetState().Text, "");

    // The edit image takes the text's left end.
    TBitmap before, after;
    ASSERT_TRUE(edit->Peer()->GrabImage(before));
    TImageList images;
    images.SetSize(16, 16);
    images.AddColor(clRed);
    edit->EditImage().ImageIndex = 0;
    edit->SetImages(&images);
    Application().ProcessMessages();
    ASSERT_TRUE(edit->Peer()->GrabImage(after));
    EXPECT_EQ(edit->WidgetState().TextMarginLeft, 18);
    // The rectangle holds 16 by 15, that is 240 pixels. Asking for more than 100 changed ones
    // requires a real part of the red picture, not just a few stray pixels at its edge.
    EXPECT_GT(DifferingPixels(before, after, TRect{3, 4, 19, 19}), 100);
    EXPECT_TRUE(errors.empty()) << errors[0];
  }
  Application().OnException = nullptr;
}

}  // namespace
}  // namespace ox
