// Bookmarks and the array dataset's ordering and filtering: a bookmark names one record for
// as long as it lives, through sorting, filtering and the deletion of other records, and goes
// invalid (never pointing at another record) when its own record is deleted.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;

// Walks the view from first to last and returns the IDs in the order shown, then goes back to the
// record that was current. Controls are disabled during the walk so that linked controls do not
// follow each step. The bookmark is checked before use, because going to an invalid one raises.
std::vector<int> VisibleIds(TDataSet& ds) {
  std::vector<int> out;
  ds.DisableControls();
  TBookmark bm = ds.GetBookmark();
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("ID")->AsInteger());
  if (ds.BookmarkValid(bm)) ds.GotoBookmark(bm);
  ds.EnableControls();
  return out;
}

TEST(Bookmark, ValueTypeBehaviour) {
  TBookmark empty;
  EXPECT_TRUE(empty.IsEmpty());
  TBookmark a = TBookmark::FromInt64(42);
  TBookmark b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(b.AsInt64(), 42);
  EXPECT_NE(a, TBookmark::FromInt64(43));
  EXPECT_NE(a, empty);
  // Forty bytes are far more than an integer bookmark holds. The copy must still compare equal and
  // keep all the bytes, while AsInt64 answers 0 for such a size.
  std::vector<Byte> long_(40, 7);
  TBookmark big(long_.data(), long_.size());
  TBookmark bigCopy = big;
  EXPECT_EQ(big, bigCopy);
  EXPECT_EQ(bigCopy.Bytes(), long_);
  EXPECT_EQ(big.AsInt64(), 0);
}

TEST(Bookmark, SurvivesSortingAndFiltering) {
  TLinked t(10, 3);
  t.DataSet->SetRecNo(4);
  TBookmark bm = t.DataSet->GetBookmark();
  t.DataSet->SortBy("ID", true);
  EXPECT_EQ(t.Id(), 4);  // the current record stays current through the sort
  // In descending order 10, 9, 8, 7, 6, 5, 4 the record with ID 4 is the seventh.
  EXPECT_EQ(t.DataSet->RecNo(), 7);
  EXPECT_EQ(VisibleIds(*t.DataSet), std::vector<int>({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // Setting the predicate does not filter yet; SetFiltered turns it on. row[0] is the ID, so even
  // numbers stay.
  t.DataSet->SetFilterPredicate([](const std::vector<TVariant>& row) { return row[0].AsInteger() % 2 == 0; });
  t.DataSet->SetFiltered(true);
  EXPECT_EQ(VisibleIds(*t.DataSet), std::vector<int>({10, 8, 6, 4, 2}));
  // Moves away first, so that reaching ID 4 again is the work of the bookmark.
  t.DataSet->First();
  t.DataSet->GotoBookmark(bm);
  EXPECT_EQ(t.Id(), 4);
  // Among the visible 10, 8, 6, 4, 2 the record is now fourth; the bookmark was taken when it had
  // number 4 in another order and was seventh in between.
  EXPECT_EQ(t.DataSet->RecNo(), 4);
  EXPECT_EQ(t.DataSet->CompareBookmarks(bm, t.DataSet->GetBookmark()), 0);

  // A record the filter hides has a bookmark that cannot be gone to while hidden.
  t.DataSet->SetFiltered(false);
  t.DataSet->Locate("ID", TVariant(3), {});
  TBookmark odd = t.DataSet->GetBookmark();
  t.DataSet->SetFiltered(true);
  EXPECT_FALSE(t.DataSet->BookmarkValid(odd));
  EXPECT_THROW(t.DataSet->GotoBookmark(odd), EDatabaseError);
  t.DataSet->SetFiltered(false);
  // The same bookmark works again once the record is visible, so hiding a record does not use up
  // its bookmark.
  EXPECT_TRUE(t.DataSet->BookmarkValid(odd));
}

TEST(Bookmark, CompareFollowsTheCurrentOrder) {
  auto ds = MakeNumbers(5);
  std::vector<TBookmark> marks;
  // marks[i] belongs to the record with ID i + 1.
  for (ds->First(); !ds->Eof(); ds->Next()) marks.push_back(ds->GetBookmark());
  EXPECT_LT(ds->CompareBookmarks(marks[0], marks[4]), 0);
  EXPECT_GT(ds->CompareBookmarks(marks[3], marks[1]), 0);
  ds->SortBy("ID", true);
  // The same two bookmarks compared the other way before the sort, so the result follows the
  // position in the present order and not the stored value.
  EXPECT_GT(ds->CompareBookmarks(marks[0], marks[4]), 0);
  EXPECT_EQ(ds->CompareBookmarks(marks[2], marks[2]), 0);
  // An empty bookmark sorts before one that names a record.
  EXPECT_LT(ds->CompareBookmarks(TBookmark(), marks[0]), 0);
}

TEST(Bookmark, DeletedRecordsBookmarkGoesInvalidAndIsNeverReused) {
  TLinked t(5);
  t.DataSet->SetRecNo(2);
  // Both bookmarks are taken before the deletion: one for the record that goes, one for a record
  // behind it that moves up from fourth to third.
  TBookmark two = t.DataSet->GetBookmark();
  t.DataSet->SetRecNo(4);
  TBookmark four = t.DataSet->GetBookmark();
  t.DataSet->SetRecNo(2);
  t.DataSet->Delete();
  // The freed slot is taken by the next new row; the old bookmark must not find it.
  t.DataSet->AppendRecord({TVariant(6), TVariant("six"), TVariant(9.0)});
  EXPECT_FALSE(t.DataSet->BookmarkValid(two));
  try {
    t.DataSet->GotoBookmark(two);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Record not found");
  }
  // The failed jump leaves the cursor on the row just appended.
  EXPECT_EQ(t.Id(), 6);
  t.DataSet->GotoBookmark(four);
  EXPECT_EQ(t.Id(), 4);
  // This one has the size of a real bookmark but names no record, the next has a wrong size. Both
  // are answered with false and not with an exception.
  TBookmark garbage = TBookmark::FromInt64(-1);
  EXPECT_FALSE(t.DataSet->BookmarkValid(garbage));
  const char junk[3] = {1, 2, 3};
  EXPECT_FALSE(t.DataSet->BookmarkValid(TBookmark(junk, 3)));
  t.DataSet->GotoBookmark(TBookmark());  // an empty bookmark goes nowhere
  EXPECT_EQ(t.Id(), 4);
}

TEST(ArrayDataSetFilter, OnFilterRecordReadsTheCandidateAndRefiltersOnChange) {
  TLinked t(10, 4);
  int threshold = 6;
  // The handler captures threshold by reference, but a new value takes effect just when the filter
  // is run again, as Refresh does below. While it runs, the fields read the candidate row and the
  // state is dsFilter.
  t.DataSet->SetOnFilterRecord([&](TDataSet* d, bool& accept) {
    EXPECT_EQ(d->State(), TDataSetState::dsFilter);
    accept = d->FieldByName("ID")->AsInteger() > threshold;
  });
  t.DataSet->SetRecNo(5);
  // Clears the events logged so far, so that the counts below belong to SetFiltered alone.
  t.Link->Clear();
  t.DataSet->SetFiltered(true);
  EXPECT_EQ(t.DataSet->RecordCount(), 4);
  EXPECT_EQ(t.Id(), 7);  // changing the filter starts from the first record
  // Linked objects get one change event and no scroll event, although the current record went from
  // ID 5 to ID 7.
  EXPECT_EQ(t.Link->Count(deDataSetChange), 1);
  EXPECT_EQ(t.Link->Count(deDataSetScroll), 0);
  threshold = 8;
  t.DataSet->Refresh();
  EXPECT_EQ(VisibleIds(*t.DataSet), std::vector<int>({9, 10}));
  // An edit the filter rejects hides the record and leaves the cursor on its neighbour.
  t.DataSet->First();
  t.DataSet->Edit();
  // The current record is ID 9; as 1 it no longer passes the test for more than 8, so ID 10 is
  // left as the one visible row.
  t.DataSet->FieldByName("ID")->SetAsInteger(1);
  t.DataSet->Post();
  EXPECT_EQ(t.DataSet->RecordCount(), 1);
  EXPECT_EQ(t.Id(), 10);
  t.DataSet->SetFiltered(false);
  // The edited row was hidden, not removed, so all ten are back.
  EXPECT_EQ(t.DataSet->RecordCount(), 10);
}

TEST(ArrayDataSetFilter, AFailingFilterKeepsTheOldView) {
  auto ds = MakeNumbers(5);
  ds->SetOnFilterRecord([](TDataSet* d, bool&) {
    // The error comes at the third of five rows, after two were already judged. The count and the
    // walk below show that no partly filtered view replaced the old one.
    if (d->FieldByName("ID")->AsInteger() == 3) throw EDatabaseError("bad filter");
  });
  EXPECT_THROW(ds->SetFiltered(true), EDatabaseError);
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(VisibleIds(*ds), std::vector<int>({1, 2, 3, 4, 5}));
}

TEST(ArrayDataSetSort, StableMultiFieldSortWithNullsFirst) {
  TArrayDataSet ds;
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  ds.FieldDefs().Add("Group", TFieldType::ftString, 5);
  ds.AppendRow({TVariant(1), TVariant("b")});
  ds.AppendRow({TVariant(2), TVariant("a")});
  ds.AppendRow({TVariant(3), TVariant::Null()});
  ds.AppendRow({TVariant(4), TVariant("b")});
  ds.AppendRow({TVariant(5), TVariant("a")});
  ds.SortBy("Group");  // sorting works on a closed dataset too
  ds.Open();
  // The null group comes first with 3, then "a" with 2 and 5, then "b" with 1 and 4; rows of equal
  // group keep the order in which they were appended.
  EXPECT_EQ(VisibleIds(ds), std::vector<int>({3, 2, 5, 1, 4}));
  ds.SortBy("Group;ID", true);
  // The descending flag applies to both fields: "b" gives 4, 1, then "a" gives 5, 2, and the null
  // row moves to the end.
  EXPECT_EQ(VisibleIds(ds), std::vector<int>({4, 1, 5, 2, 3}));
  EXPECT_THROW(ds.SortBy("Missing"), EDatabaseError);
}

TEST(ArrayDataSetRows, AppendRowConvertsAndChecks) {
  TArrayDataSet ds;
  EXPECT_THROW(ds.AppendRow({TVariant(1)}), EDatabaseError);  // no structure yet
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  ds.FieldDefs().Add("Code", TFieldType::ftString, 3);
  // The text "12" is stored as the integer 12, and "ABCDEF" is cut to the field size of 3.
  ds.AppendRow({TVariant("12"), TVariant("ABCDEF")});
  EXPECT_THROW(ds.AppendRow({TVariant(1)}), EDatabaseError);
  EXPECT_THROW(ds.AppendRow({TVariant("x"), TVariant("y")}), EDatabaseError);
  // Neither the row with too few values nor the one whose "x" is not an integer left anything
  // behind.
  EXPECT_EQ(ds.RowCount(), 1);
  ds.Open();
  EXPECT_EQ(ds.FieldByName("ID")->Value().VarType(), TVarType::varInteger);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 12);
  EXPECT_EQ(ds.FieldByName("Code")->AsString(), "ABC");
  ds.FieldDefs().Add("Extra", TFieldType::ftInteger);
  ds.Close();
  EXPECT_THROW(ds.Open(), EDatabaseError);  // the rows have two values, the structure three
  // With the old two-value rows gone, nothing contradicts the three fields and the dataset opens
  // empty.
  ds.EmptyDataSet();
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
}

TEST(ArrayDataSetRows, RowsSurviveCloseAndOpenAndPersistentFieldsDescribeTheStructure) {
  TArrayDataSet ds;
  auto* id = new TIntegerField(&ds);
  id->SetFieldName("ID");
  auto* label = new TStringField(&ds);
  label->SetFieldName("Label");
  label->SetSize(4);
  ds.Open();
  // Fields created before Open make the dataset use them in place of default ones, and the two
  // field definitions are derived from them.
  EXPECT_FALSE(ds.DefaultFields());
  EXPECT_EQ(ds.FieldDefs().Count(), 2);
  ds.AppendRecord({TVariant(1), TVariant("alpha")});
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 2);  // persistent fields stay
  ds.Open();
  // The pointers from before the first Open are still good, because Close keeps persistent fields.
  EXPECT_EQ(id->AsInteger(), 1);
  EXPECT_EQ(label->AsString(), "alph");
  EXPECT_THROW(new TIntegerField(&ds), EDatabaseError);  // no fields join an open dataset
  // The refused field left no trace in the field list.
  EXPECT_EQ(ds.FieldCount(), 2);
}

TEST(ArrayDataSetRows, DefaultFieldsComeAndGoWithOpenAndClose) {
  auto ds = MakeNumbers(2);
  EXPECT_TRUE(ds->DefaultFields());
  EXPECT_EQ(ds->FieldCount(), 3);
  // Field numbers start at 1 and follow the order of the structure.
  EXPECT_EQ(ds->FieldByName("ID")->FieldNo(), 1);
  EXPECT_EQ(ds->FieldByName("Amount")->FieldNo(), 3);
  EXPECT_EQ(ds->FieldByName("Name")->Size(), 20);
  ds->Close();
  // Default fields go away on Close, so a pointer from FieldByName must not be kept across it; the
  // name is looked up again after Open.
  EXPECT_EQ(ds->FieldCount(), 0);
  ds->Open();
  EXPECT_EQ(ds->FieldCount(), 3);
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "Name1");
}

TEST(ArrayDataSetRows, PersistentFieldOfTheWrongKindIsRefusedOnOpen) {
  TArrayDataSet ds;
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  // The field expects a string where the definition of the same name says integer.
  auto* f = new TStringField(&ds);
  f->SetFieldName("ID");
  try {
    ds.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Type mismatch for field 'ID', expecting: String actual: Integer");
  }
  EXPECT_FALSE(ds.Active());
  // The failed Open left the dataset closed, so the field can be renamed and a second attempt
  // made, which now fails on the unknown name.
  f->SetFieldName("Other");
  EXPECT_THROW(ds.Open(), EDatabaseError);  // "Field 'Other' not found"
  EXPECT_FALSE(ds.Active());
}

}  // namespace
}  // namespace ox::testing
