// The value logic of columns over a small array dataset: display kinds, cell texts, image
// indexes, check-box states and writing values back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "orvex/dbgrid/ColumnOx.h"
#include "dbgrid/ColumnTestOwner.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/gui/ImageList.h"

namespace ox {
namespace {

using testing::FakeColumnsOwner;
using T = TAxisBarOxType;
using CB = TCheckBoxState;

// Offers one dataset with a field of each kind the value logic treats differently, and a grid
// bound to it. The dataset starts closed and empty; a test fills it through Row or by hand.
class ColumnValues : public ::testing::Test {
 protected:
  // Separators are fixed here so that expected texts such as "1,234.50" do not depend on the
  // machine's settings. The settings are global to the program, so TearDown puts the saved ones
  // back for later tests.
  void SetUp() override {
    saved = FormatSettings();
    TFormatSettings fs = saved;
    fs.DecimalSeparator = ".";
    fs.ThousandSeparator = ",";
    SetFormatSettings(fs);
    ds.FieldDefs().Add("I", TFieldType::ftInteger);
    ds.FieldDefs().Add("S", TFieldType::ftString, 20);
    ds.FieldDefs().Add("B", TFieldType::ftBoolean);
    ds.FieldDefs().Add("F", TFieldType::ftFloat);
    ds.FieldDefs().Add("D", TFieldType::ftDate);
    ds.FieldDefs().Add("M", TFieldType::ftMemo);
    ds.FieldDefs().Add("G", TFieldType::ftGraphic);
    grid.dataSet = &ds;
  }
  void TearDown() override { SetFormatSettings(saved); }

  // One record with the given integer, text and Boolean values.
  void Row(TVariant i, TVariant s = TVariant::Null(), TVariant b = TVariant::Null(), TVariant f = TVariant::Null()) {
    // The dataset is closed and emptied first, so the new record is the only one and a test may
    // call this again and again. The last three fields, D, M and G, stay null.
    ds.Close();
    ds.EmptyDataSet();
    ds.AppendRow({i, s, b, f, TVariant::Null(), TVariant::Null(), TVariant::Null()});
    ds.Open();
  }
  // Adds a further column each time, even for a field that already has one. The grid owns it, so
  // the pointer must not be used after the columns are cleared.
  TDBGridColumnOx* Column(const char* field) {
    TDBGridColumnOx* c = grid.columns.Add();
    c->SetFieldName(field);
    return c;
  }

  TFormatSettings saved;
  TArrayDataSet ds;
  FakeColumnsOwner grid;
};

// A pin keeps the column's resolved field for the length of a scope, a null result included.
// Renaming the column's field replaces what is pinned, whereas swapping the grid's dataset goes
// unseen until the scope ends.
TEST_F(ColumnValues, APinnedFieldEndsWithItsScopeOrARebinding) {
  Row(1, "a");
  TDBGridColumnOx* c = Column("I");
  TField* i = ds.FieldByName("I");
  TField* s = ds.FieldByName("S");
  {
    const TColumnOx::TFieldPinOx pin(*c);
    EXPECT_EQ(c->Field(), i);
    c->SetFieldName("S");  // rebinding inside the scope is seen at once
    EXPECT_EQ(c->Field(), s);
    {
      const TColumnOx::TFieldPinOx inner(*c);
      EXPECT_EQ(c->Field(), s);
    }
    // The end of the inner pin must not undo the outer one or bring back the field from before the
    // rename.
    EXPECT_EQ(c->Field(), s);
  }
  // Out of the scope the grid's dataset is asked again.
  TArrayDataSet other;
  other.FieldDefs().Add("Q", TFieldType::ftInteger);
  other.Open();
  grid.dataSet = &other;
  // The new dataset has no field S, so the same column is now unbound.
  EXPECT_EQ(c->Field(), nullptr);
  {
    const TColumnOx::TFieldPinOx pin(*c);
    EXPECT_EQ(c->Field(), nullptr);
    grid.dataSet = &ds;
    EXPECT_EQ(c->Field(), nullptr);  // pinned: the dataset is not asked inside the scope
  }
  EXPECT_EQ(c->Field(), s);
  EXPECT_EQ(c->DisplayText(), "a");
}

// A following font is compared only when one side changed: every change of the grid's font, and
// every change of a copy, is still seen.
TEST_F(ColumnValues, FollowingFontsSeeEveryChange) {
  TDBGridColumnOx* c = Column("I");
  grid.font.SetName("Tahoma");
  EXPECT_EQ(c->Font().Name(), "Tahoma");
  grid.font.SetSize(13);
  EXPECT_EQ(c->Font().Size(), 13);
  EXPECT_EQ(c->Title().Font().Size(), grid.titleFont.Size());
  grid.titleFont.SetColor(clRed);
  EXPECT_EQ(c->Title().Font().Color(), clRed);
  TFont cell;
  cell.Assign(c->Font());
  EXPECT_EQ(cell.Name(), "Tahoma");
  cell.SetSize(20);  // the copy changes, the column's font does not
  // The source has not changed since the first copy, but the copy has. A check of the source alone
  // would skip this assignment and leave the size at 20.
  cell.Assign(c->Font());
  EXPECT_EQ(cell.Size(), 13);
  TFont other;
  other.SetData(cell.Data());  // equal data by another way, then a change of the source
  grid.font.SetStyle(TFontStyles{TFontStyle::fsItalic});
  other.Assign(c->Font());
  EXPECT_TRUE(other.Style().Contains(TFontStyle::fsItalic));
}

// Each case sets up two competing features, or leaves one incomplete, and names the kind that
// wins. The look-up dataset is never opened, so the kind depends on the settings and not on any
// look-up rows.
TEST_F(ColumnValues, DisplayKindPrecedence) {
  Row(TVariant(1));
  TArrayDataSet lookupSet;
  lookupSet.FieldDefs().Add("K", TFieldType::ftInteger);
  lookupSet.FieldDefs().Add("Txt", TFieldType::ftString, 10);
  TDataSource listSource;
  TImageList images;
  images.AddColor(clRed);
  // Fills in all four parts of a look-up. The "incomplete look-up" case blanks the display field
  // again and must fall back to the common kind.
  auto lookup = [&](TColumnOx* c) {
    c->LookupParams().SetKeyFieldNames("I");
    c->LookupParams().SetLookupDataSet(&lookupSet);
    c->LookupParams().SetLookupKeyFieldNames("K");
    c->LookupParams().SetLookupDisplayFieldName("Txt");
  };
  struct Case {
    const char* name;
    const char* field;
    std::function<void(TColumnOx*)> setup;
    T expected;
  };
  const Case cases[] = {
      {"check boxes over a pick list", "I", [](TColumnOx* c) { c->SetCheckboxes(true); c->PickList().Add("a"); }, T::ctCheckboxes},
      {"Boolean field", "B", [](TColumnOx* c) { c->PickList().Add("a"); }, T::ctCheckboxes},
      {"look-up over a list source", "I", [&](TColumnOx* c) { lookup(c); c->DropDownBox().SetListSource(&listSource); }, T::ctLookupField},
      {"incomplete look-up", "I", [&](TColumnOx* c) { lookup(c); c->LookupParams().SetLookupDisplayFieldName(""); }, T::ctCommon},
      {"list source over a pick list", "I", [&](TColumnOx* c) { c->DropDownBox().SetListSource(&listSource); c->PickList().Add("a"); }, T::ctDataList},
      {"graphic drawn", "G", [&](TColumnOx* c) { grid.drawGraphicData = true; c->PickList().Add("a"); }, T::ctGraphicData},
      {"graphic not drawn", "G", [&](TColumnOx*) { grid.drawGraphicData = false; }, T::ctCommon},
      {"pick list over images", "I", [&](TColumnOx* c) { c->PickList().Add("a"); c->SetImageList(&images); }, T::ctPickList},
      {"images over key and pick lists", "I", [&](TColumnOx* c) { c->KeyList().Add("1"); c->PickList().Add("a"); c->SetImageList(&images); }, T::ctKeyImageList},
      {"images with text", "I", [&](TColumnOx* c) { c->KeyList().Add("1"); c->PickList().Add("a"); c->SetImageList(&images); c->SetShowImageAndText(true); }, T::ctKeyPickList},
      {"key list alone", "I", [](TColumnOx* c) { c->KeyList().Add("1"); }, T::ctCommon},
      {"plain", "S", [](TColumnOx*) {}, T::ctCommon},
  };
  // The cases share one grid and run in order. The drawGraphicData flag set by one graphic case
  // therefore stays set until the next one clears it.
  for (const Case& k : cases) {
    TDBGridColumnOx* c = Column(k.field);
    k.setup(c);
    EXPECT_EQ(c->GetColumnType(), k.expected) << k.name;
  }
  // Once the list source dies the column is an ordinary one again.
  TDBGridColumnOx* c = Column("I");
  {
    // The source is destroyed at the end of this block while the column still refers to it, so the
    // column must let go of it by itself.
    TDataSource temporary;
    c->DropDownBox().SetListSource(&temporary);
    EXPECT_EQ(c->GetColumnType(), T::ctDataList);
  }
  EXPECT_EQ(c->GetColumnType(), T::ctCommon);
}

TEST_F(ColumnValues, KeyListToPickListText) {
  TDBGridColumnOx* c = Column("I");
  c->KeyList().SetCommaText("1,2,3");
  c->PickList().SetCommaText("One,Two");
  struct Case {
    int value;
    const char* withoutIndex;
    const char* withIndex1;
  };
  // Key 3 is found at position 2, but the pick list has only positions 0 and 1, so it counts as a
  // miss just like the unknown 9. Both then show entry 1, "Two", or nothing when the index is -1.
  const Case cases[] = {{1, "One", "One"}, {3, "", "Two"}, {9, "", "Two"}};
  for (const Case& k : cases) {
    Row(TVariant(k.value));
    c->SetNotInKeyListIndex(-1);
    EXPECT_EQ(c->DisplayText(), k.withoutIndex) << k.value;
    c->SetNotInKeyListIndex(1);
    EXPECT_EQ(c->DisplayText(), k.withIndex1) << k.value;
  }
  c->SetNotInKeyListIndex(5);  // past the pick list
  EXPECT_EQ(c->DisplayText(), "");
  // With the dataset closed there is no record to read: the text is empty, the image index is -1
  // and the check box is unchecked, not grayed as it is for a null value.
  ds.Close();
  EXPECT_EQ(c->DisplayText(), "");
  EXPECT_EQ(c->GetImageIndex(), -1);
  EXPECT_EQ(c->CheckboxState(), CB::cbUnchecked);

  // Keys match by their exact text.
  TDBGridColumnOx* s = Column("S");
  // The two keys differ only in case. Matching without regard to case would stop at "a" and give
  // "lower" for the value "A".
  s->KeyList().SetCommaText("a,A");
  s->PickList().SetCommaText("lower,upper");
  Row(TVariant(0), TVariant("A"));
  EXPECT_EQ(s->DisplayText(), "upper");
  EXPECT_EQ(s->EditText(), "upper");
}

TEST_F(ColumnValues, FormatsAndMemoText) {
  // The row is built by hand because Row leaves the date and memo fields null.
  ds.Close();
  ds.EmptyDataSet();
  TDateTime day;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 5, day));
  ds.AppendRow({TVariant(7), TVariant("x"), TVariant::Null(), TVariant(1234.5), TVariant::FromDateTime(day),
                TVariant("first line\nsecond line"), TVariant::Null()});
  ds.Open();
  TDBGridColumnOx* f = Column("F");
  TDBGridColumnOx* i = Column("I");
  TDBGridColumnOx* d = Column("D");
  TDBGridColumnOx* m = Column("M");
  EXPECT_EQ(f->DisplayText(), "1234.5");
  f->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(f->DisplayText(), "1,234.50");
  static_cast<TNumericField*>(ds.FieldByName("I"))->SetDisplayFormat("0.0");
  EXPECT_EQ(i->DisplayText(), "7.0");  // the field's own format when the column has none
  i->SetDisplayFormat("000");
  EXPECT_EQ(i->DisplayText(), "007");
  EXPECT_EQ(i->EditText(), "7.0");  // the editor keeps the field's own edit form
  d->SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(d->DisplayText(), "2024-03-05");
  // Until the grid draws memo text the column shows something other than the content; the test
  // does not fix what that is.
  EXPECT_NE(m->DisplayText(), "first line\nsecond line");
  grid.drawMemoText = true;
  EXPECT_EQ(m->DisplayText(), "first line\nsecond line");
  EXPECT_EQ(m->EditText(), "first line\nsecond line");
}

TEST_F(ColumnValues, LookupTextAndSpecialRow) {
  TArrayDataSet lookupSet;
  lookupSet.FieldDefs().Add("K", TFieldType::ftInteger);
  lookupSet.FieldDefs().Add("Txt", TFieldType::ftString, 10);
  lookupSet.AppendRow({TVariant(1), TVariant("one")});
  lookupSet.AppendRow({TVariant(2), TVariant("two")});
  lookupSet.Open();
  TDBGridColumnOx* c = Column("I");
  c->LookupParams().SetKeyFieldNames("I");
  c->LookupParams().SetLookupDataSet(&lookupSet);
  c->LookupParams().SetLookupKeyFieldNames("K");
  c->LookupParams().SetLookupDisplayFieldName("Txt");
  Row(TVariant(2));
  EXPECT_EQ(c->DisplayText(), "two");
  // A key with no match in the look-up set gives an empty text, not the raw 5.
  Row(TVariant(5));
  EXPECT_EQ(c->DisplayText(), "");
  Row(TVariant::Null());
  c->DropDownSpecRow().SetCellText("(none)");
  EXPECT_EQ(c->DisplayText(), "");  // the special row shows only when visible
  // The special row has no value set yet, and the null field brings it up as soon as it is
  // visible.
  c->DropDownSpecRow().SetVisible(true);
  EXPECT_EQ(c->DisplayText(), "(none)");
  c->DropDownSpecRow().SetValue(TVariant(1));
  // With the value now 1 and this flag off, the null field no longer brings up the special row.
  // The record with 1 does, and the row's text then comes before the look-up's "one".
  c->DropDownSpecRow().SetShowIfNotInKeyList(false);
  EXPECT_EQ(c->DisplayText(), "");
  Row(TVariant(1));
  EXPECT_EQ(c->DisplayText(), "(none)");
}

TEST_F(ColumnValues, CheckboxStates) {
  struct Case {
    const char* field;
    const char* keyList;
    TVariant value;
    CB expected;
  };
  // The key list holds the checked entry first and the unchecked one second, with alternatives
  // parted by semicolons and compared without case. "Yes;Y,No;" makes "y" checked, and the empty
  // alternative after "No;" makes an empty text unchecked. Without a key list an integer 5 is
  // unchecked; with "1,0" it matches neither entry and is grayed.
  const Case cases[] = {
      {"B", "", TVariant::Null(), CB::cbGrayed},
      {"B", "", TVariant(true), CB::cbChecked},
      {"B", "", TVariant(false), CB::cbUnchecked},
      {"I", "", TVariant(1), CB::cbChecked},
      {"I", "", TVariant(5), CB::cbUnchecked},
      {"I", "", TVariant::Null(), CB::cbGrayed},
      {"I", "1,0", TVariant(5), CB::cbGrayed},
      {"I", "1,0", TVariant(0), CB::cbUnchecked},
      {"S", "Yes;Y,No;", TVariant("y"), CB::cbChecked},
      {"S", "Yes;Y,No;", TVariant("YES"), CB::cbChecked},
      {"S", "Yes;Y,No;", TVariant(""), CB::cbUnchecked},
      {"S", "Yes;Y,No;", TVariant("no"), CB::cbUnchecked},
      {"S", "Yes;Y,No;", TVariant("maybe"), CB::cbGrayed},
  };
  for (const Case& k : cases) {
    grid.columns.Clear();
    TDBGridColumnOx* c = Column(k.field);
    c->SetCheckboxes(true);
    c->KeyList().SetCommaText(k.keyList);
    ds.Close();
    ds.EmptyDataSet();
    std::vector<TVariant> row(7, TVariant::Null());
    row[k.field[0] == 'I' ? 0 : k.field[0] == 'S' ? 1 : 2] = k.value;
    ds.AppendRow(row);
    ds.Open();
    EXPECT_EQ(c->CheckboxState(), k.expected) << k.field << " [" << k.keyList << "] " << k.value.AsString();
  }
}

// The index for missing keys picks the text, here entry 2, "?", but does not affect the state,
// which stays grayed either way.
TEST_F(ColumnValues, KeyListMissIsGrayedAndShowsTheNotInListText) {
  TDBGridColumnOx* c = Column("I");
  c->SetCheckboxes(true);
  c->KeyList().SetCommaText("1,0");
  c->PickList().SetCommaText("On,Off,?");
  c->SetNotInKeyListIndex(2);
  Row(TVariant(5));
  EXPECT_EQ(c->GetColumnType(), T::ctCheckboxes);
  EXPECT_EQ(c->CheckboxState(), CB::cbGrayed);
  EXPECT_EQ(c->DisplayText(), "?");
  c->SetNotInKeyListIndex(-1);
  EXPECT_EQ(c->DisplayText(), "");
}

// The reverse of reading a state: the first alternative of the matching entry is written, so
// "Yes;Y" stores "Yes", and grayed stores null.
TEST_F(ColumnValues, WritingCheckboxStates) {
  struct Case {
    const char* field;
    const char* keyList;
    CB state;
    TVariant written;  // null means the field is null afterwards
  };
  const Case cases[] = {
      {"B", "", CB::cbChecked, TVariant(true)},
      {"B", "", CB::cbUnchecked, TVariant(false)},
      {"B", "", CB::cbGrayed, TVariant::Null()},
      {"I", "", CB::cbChecked, TVariant(1)},
      {"I", "", CB::cbUnchecked, TVariant(0)},
      {"S", "Yes;Y,No;", CB::cbChecked, TVariant("Yes")},
      {"S", "Yes;Y,No;", CB::cbUnchecked, TVariant("No")},
      {"S", "Yes;Y,No;", CB::cbGrayed, TVariant::Null()},
      {"S", "On", CB::cbUnchecked, TVariant::Null()},  // no second entry: the empty text
  };
  for (const Case& k : cases) {
    grid.columns.Clear();
    TDBGridColumnOx* c = Column(k.field);
    c->SetCheckboxes(true);
    c->KeyList().SetCommaText(k.keyList);
    Row(TVariant(3), TVariant("maybe"), TVariant(false));
    c->SetCheckboxState(k.state);
    ds.Post();
    TVariant v = ds.FieldByName(k.field)->Value();
    // An empty text is accepted as null too, because the case without a second entry writes empty
    // text.
    if (k.written.IsNull())
      EXPECT_TRUE(v.IsNull() || v.AsString().empty()) << k.field << " " << v.AsString();
    else
      EXPECT_TRUE(VarSameValue(v, k.written)) << k.field << " [" << k.keyList << "] " << v.AsString();
  }
}

// A null value starts grayed, but toggling goes only between checked and unchecked from then on.
// It edits the record without posting it, hence the dsEdit state at the end.
TEST_F(ColumnValues, ToggleCycle) {
  TDBGridColumnOx* c = Column("B");
  Row(TVariant(0), TVariant::Null(), TVariant::Null());
  ASSERT_EQ(c->CheckboxState(), CB::cbGrayed);
  const CB expected[] = {CB::cbChecked, CB::cbUnchecked, CB::cbChecked};
  for (CB e : expected) {
    c->ToggleCheckbox();
    EXPECT_EQ(c->CheckboxState(), e);
  }
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
}

TEST_F(ColumnValues, ImageIndexIsAlwaysInsideTheList) {
  TImageList images;
  for (int k = 0; k < 3; ++k) images.AddColor(clRed);
  TDBGridColumnOx* i = Column("I");
  TDBGridColumnOx* f = Column("F");
  i->SetImageList(&images);
  f->SetImageList(&images);
  struct Case {
    TVariant value;
    int notInList;
    int expected;
  };
  // With three images the usable indexes are 0 to 2. A value outside them, or null, falls back to
  // the index for missing keys, and that is checked as well: 9 with fallback 7 gives -1.
  const Case ints[] = {{TVariant(2), -1, 2},  {TVariant(3), -1, -1}, {TVariant(3), 0, 0},
                       {TVariant(-1), 1, 1},  {TVariant::Null(), 1, 1}, {TVariant(9), 7, -1}};
  for (const Case& k : ints) {
    Row(k.value);
    i->SetNotInKeyListIndex(k.notInList);
    EXPECT_EQ(i->GetImageIndex(), k.expected) << k.value.AsString() << " / " << k.notInList;
  }
  // 1e20, -1e20 and NaN do not fit an int, and converting them is undefined in C++, so the range
  // has to be tested before the cut to a whole number.
  const Case floats[] = {{TVariant(1.7), -1, 1},  // fractions are cut off
                         {TVariant(1e20), -1, -1},
                         {TVariant(-1e20), -1, -1},
                         {TVariant(std::nan("")), -1, -1},
                         {TVariant(2.0), -1, 2}};
  for (const Case& k : floats) {
    Row(TVariant(0), TVariant::Null(), TVariant::Null(), k.value);
    f->SetNotInKeyListIndex(k.notInList);
    EXPECT_EQ(f->GetImageIndex(), k.expected) << k.value.AsString();
  }
  // Key and pick lists give the place of the value's text.
  i->KeyList().SetCommaText("10,20,30");
  // 30 is far outside the three images, so the 2 can only be its position in the key list. With
  // the key list cleared, the pick list puts the same text at position 0.
  Row(TVariant(30));
  EXPECT_EQ(i->GetImageIndex(), 2);
  i->KeyList().Clear();
  i->PickList().SetCommaText("30,40");
  EXPECT_EQ(i->GetImageIndex(), 0);
}

TEST_F(ColumnValues, WritingValues) {
  TDBGridColumnOx* c = Column("I");
  c->KeyList().SetCommaText("1,2");
  c->PickList().SetCommaText("One,Two");
  Row(TVariant(1));
  // The text is found at position 1 of the pick list, and the key at that position, 2, is what the
  // field receives.
  c->SetValueAsText("two");  // typed text finds its entry without regard to case
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 2);
  // A text that is not in the pick list raises an exception, and the field keeps the 2 from the
  // earlier write.
  EXPECT_THROW(c->SetValueAsText("Three"), EInvalidOperation);
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 2);
  ds.Cancel();

  TDBGridColumnOx* s = Column("S");
  // The handler gets the text by reference before it is stored, so its change is what reaches the
  // field. Setting handled, as the next handler does, skips the column's own write altogether.
  s->OnUpdateData = [](TAxisBarOx*, String& text, TVariant&, bool&, bool&) { text += "!"; };
  s->SetValueAsText("hi");
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "hi!");
  s->OnUpdateData = [](TAxisBarOx*, String&, TVariant&, bool&, bool& handled) { handled = true; };
  s->SetValueAsText("ignored");
  EXPECT_EQ(ds.FieldByName("S")->AsString(), "hi!");
  // Ends the edit begun above, so the dsBrowse check below shows that the refused write did not
  // start a new one.
  ds.Post();

  // A read-only column refuses and leaves the dataset browsing.
  s->SetReadOnly(true);
  EXPECT_FALSE(s->CanModify());
  try {
    s->SetValueAsText("x");
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Field 'S' cannot be modified");
  }
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(s->CanEditAcceptKey(U'x'));

  TDBGridColumnOx* n = Column("I");
  EXPECT_TRUE(n->CanEditAcceptKey(U'5'));
  EXPECT_FALSE(n->CanEditAcceptKey(U'a'));
  TDBGridColumnOx* b = Column("B");
  EXPECT_FALSE(b->CanEditAcceptKey(U'a'));
  // A read-only dataset blocks the column although neither the column nor the grid is set to
  // read-only.
  ds.SetReadOnly(true);
  EXPECT_FALSE(n->CanModify());
}

}  // namespace
}  // namespace ox
