// Saving and loading column layouts: a round trip keeps what the columns set themselves, and a
// damaged layout is refused without touching the columns.
#include <gtest/gtest.h>

#include <fstream>

#include "dbgrid/ColumnTestOwner.h"
#include "kit/TempDir.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

using testing::FakeColumnsOwner;
using V = TAxisBarOxValue;

String Saved(const TDBGridColumnsOx& columns) {
  TStringStream s;
  columns.SaveToStream(s);
  return s.DataString();
}

// The position goes back to 0 after writing; otherwise loading would begin at the end of the text
// and find nothing.
void Load(TDBGridColumnsOx& columns, const String& text) {
  TStringStream s;
  s.WriteString(text);
  s.SetPosition(0);
  columns.LoadFromStream(s);
}

// The source grid holds two columns that set different values, and the target grid receives the
// loads. Neither has a dataset, so the field names are only stored and compared as text.
class ColumnStream : public ::testing::Test {
 protected:
  void SetUp() override {
    TDBGridColumnOx* a = source.columns.Add();
    a->SetFieldName("Name");
    a->SetWidth(120);
    a->SetColor(clYellow);
    a->Font().SetSize(11);
    a->Title().SetCaption("Who|First name");
    // A comma inside a quoted key, and below it a line break and a backslash in one pick list
    // entry, test that the line-based format does not mistake content for its own marks.
    a->KeyList().SetCommaText("1,\"two, too\"");
    a->PickList().Add("line\nbreak\\slash");
    a->SetNotInKeyListIndex(0);
    a->Footer().SetValueType(TFooterValueType::fvtCount);
    TDBGridColumnOx* b = source.columns.Add();
    b->SetFieldName("ID");
    b->SetVisible(false);
    b->SetMaxWidth(90);
    b->SetReadOnly(false);  // assigned although equal to what it inherits
    b->SetTag(-5);
  }
  FakeColumnsOwner source, target;
};

TEST_F(ColumnStream, RoundTripKeepsAssignedValuesOnly) {
  String text = Saved(source.columns);
  // The search starts at the second column's heading, because the first column does write a
  // colour.
  EXPECT_EQ(text.find("Color=", text.find("column\nFieldName=ID")), String::npos);  // the second column set none
  target.color = clAqua;
  Load(target.columns, text);
  ASSERT_EQ(target.columns.Count(), 2);
  // Saving the loaded columns again must give the same text, which compares everything written at
  // once; the checks below look at single values.
  EXPECT_EQ(Saved(target.columns), text);
  EXPECT_EQ(target.columns.State(), TDBGridBarsState::csCustomized);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(target.columns[i]->AssignedValues(), source.columns[i]->AssignedValues()) << i;
  TDBGridColumnOx* a = target.columns[0];
  EXPECT_EQ(a->Color(), clYellow);
  EXPECT_EQ(a->Font().Size(), 11);
  EXPECT_EQ(a->PickList()[0], "line\nbreak\\slash");
  EXPECT_EQ(a->KeyList()[1], "two, too");
  EXPECT_EQ(a->Footer().ValueType(), TFooterValueType::fvtCount);
  TDBGridColumnOx* b = target.columns[1];
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(b->Color(), clAqua);  // unassigned values still follow the grid they are loaded into
  EXPECT_EQ(b->Tag(), -5);
  EXPECT_TRUE(b->IsAssigned(V::cvReadOnly));
}

// Loading is all or nothing: each bad text is tried on a target that already has a layout, and
// that layout must still save to the same text afterwards.
TEST_F(ColumnStream, DamagedLayoutsAreRefusedAndChangeNothing) {
  Load(target.columns, Saved(source.columns));
  const String before = Saved(target.columns);
  // The good load above may have notified the grid; from here a refused layout must send nothing.
  target.layoutChanges = 0;
  const char* damaged[] = {
      "",
      "something else\n",
      "OxGridColumns 1\ncolumn\nWidth=12\n",              // no end
      "OxGridColumns 1\ncolumn\nColour=1\nend\n",         // unknown name
      "OxGridColumns 1\ncolumn\nWidth=-3\nend\n",         // out of range
      "OxGridColumns 1\ncolumn\nWidth=99999999999\nend\n",
      "OxGridColumns 1\ncolumn\nAlignment=7\nend\n",      // not a member of the enumeration
      "OxGridColumns 1\ncolumn\nVisible=yes\nend\n",
      "OxGridColumns 1\ncolumn\nFieldName=a\\qb\nend\n",  // bad escape
      "OxGridColumns 1\nWidth=5\n",                       // outside a column
      "OxGridColumns 1\ncolumn\ncolumn\nend\n",
  };
  for (const char* text : damaged) {
    EXPECT_THROW(Load(target.columns, text), EReadError) << text;
    EXPECT_EQ(Saved(target.columns), before) << text;
  }
  EXPECT_EQ(target.layoutChanges, 0);
}

TEST_F(ColumnStream, FilesAreReplacedWhole) {
  testkit::TempDir dir;
  String file = dir.File("columns.txt");
  source.columns.SaveToFile(file);
  target.columns.LoadFromFile(file);
  EXPECT_EQ(Saved(target.columns), Saved(source.columns));
  // The name with .tmp added must not remain beside the finished file.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_THROW(target.columns.LoadFromFile(dir.File("missing.txt")), EStreamError);
}

}  // namespace
}  // namespace ox
