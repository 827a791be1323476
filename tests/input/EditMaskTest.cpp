// The edit-mask model of the in-place editor: positions and sections parsed from the mask,
// values laid into it, typing over positions, and the text the field gets; then a masked
// column edited in the grid, where an incomplete text is refused and kept.
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "orvex/grids/EditMaskOx.h"

namespace ox {
namespace {

TEST(EditMask, PositionsSectionsAndTheFieldText) {
  struct Case {
    const char* mask;
    const char* value;
    const char* shown;
    const char* field;
  };
  const Case cases[] = {
      {"!9999/99/99;1; ", "2021/03/04", "2021/03/04", "2021/03/04"},
      {"!9999/99/99;0;_", "20210304", "2021/03/04", "20210304"},
      {"(000) 000-0000;0;_", "5551234567", "(555) 123-4567", "5551234567"},
      {">LL-000;1;*", "ab-123", "AB-123", "AB-123"},
      {"\\A\\;00;1;_", "A;42", "A;42", "A;42"},
      {"!999;1;_", "7", "7__", "7  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    TEditMaskOx m(c.mask);
    String shown = m.Format(c.value);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(m.FieldText(shown), c.field);
  }
  TEditMaskOx phone("(000) 000-0000;0;_");
  EXPECT_EQ(phone.BlankText(), "(___) ___-____");
  EXPECT_EQ(phone.FieldText(phone.BlankText()), "");  // all blank: no value
  String t = phone.BlankText();
  EXPECT_EQ(phone.TypeAt(t, 0, U'x'), -1);            // not a digit
  EXPECT_EQ(phone.TypeAt(t, 0, U'5'), 2);             // over the literal "("
  EXPECT_EQ(t, "(5__) ___-____");
  int at = -1;
  EXPECT_FALSE(phone.Complete(t, &at));
  EXPECT_EQ(at, 2);
  EXPECT_THROW(phone.FieldText(t), EConvertError);
}

class GridMaskedEditor : public inputtest::InputFixture {};

TEST_F(GridMaskedEditor, TypingFillsThePositionsAndAnIncompleteTextIsRefused) {
  BindFocused(3);
  grid->SetSelectedIndex(1);
  grid->SelectedColumn()->SetEditMask(">LL-000;1;_");
  Type("q");
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "Q_-___");
  Type("x12");
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "QX-12_");
  Key(VK_RETURN);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Invalid input value. Use escape key to abandon changes");
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(grid->InplaceEditor()->EditText(), "QX-12_");
  Type("3");
  Key(VK_RETURN);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Name(), "QX-123");
}

}  // namespace
}  // namespace ox
