// The table over its store: structure operations and their errors, navigation and editing,
// bookmarks that never resolve to another record, the field writing rules and cached updates.
#include <gtest/gtest.h>

#include "MemTableTestKit.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox::testing {
namespace {

// Drives in-memory tables through their dataset calls and, where the stored value matters, reads
// the store directly through MemTableData()->RecordsList(), since a field and its stored record
// can differ during an edit. People() supplies the common start, rows 1 Ann, 2 Bob and 3 Cid;
// other tests build tables from field definitions, persistent fields or a TCountingDriver. Column
// joins the shown values of a field with commas, so a single comparison checks content and order
// together. Tables and drivers are built inside the test that uses them, so no state passes
// between tests.
std::unique_ptr<TMemTableOx> People() {
  return MakeTable({{"ID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 20}},
                   {{TVariant(1), TVariant("Ann")}, {TVariant(2), TVariant("Bob")}, {TVariant(3), TVariant("Cid")}});
}

TEST(MemTableStructure, CreateNavigateEditDelete) {
  auto t = People();
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(t->RecNo(), 1);
  t->Next();
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Bob");
  t->Edit();
  t->FieldByName("Name")->SetAsString("Bea");
  // Copy on write: the stored record is untouched until the post.
  EXPECT_EQ(t->MemTableData()->RecordsList()->GetRec(1)->Data()[1].AsString(), "Bob");
  t->Post();
  EXPECT_EQ(t->MemTableData()->RecordsList()->GetRec(1)->Data()[1].AsString(), "Bea");
  t->Edit();
  t->FieldByName("Name")->SetAsString("Xx");
  t->Cancel();
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Bea");
  // The cursor is on row 2: deleting it moves to the row that followed, Cid. Deleting Cid, now
  // last, has no follower and falls back to Ann.
  t->Delete();
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Cid");
  t->Delete();
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Ann");  // the new last row
  EXPECT_EQ(Column(*t, "ID"), "1");
  t->Insert();
  t->FieldByName("ID")->SetAsInteger(9);
  t->Post();
  EXPECT_EQ(Column(*t, "ID"), "9,1");
}

TEST(MemTableStructure, EmptyDestroyCopyStructure) {
  auto t = People();
  // EmptyTable removes the rows but leaves the table open and ready for appends, while
  // DestroyTable below also closes it and leaves the store empty.
  t->EmptyTable();
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(t->RecordCount(), 0);
  t->AppendRecord({TVariant(5), TVariant("Eve")});
  EXPECT_EQ(t->RecordCount(), 1);
  TMemTableOx copy;
  copy.CopyStructure(t.get());
  copy.CreateDataSet();
  EXPECT_EQ(copy.FieldCount(), 2);
  EXPECT_EQ(copy.FieldByName("Name")->Size(), 20);
  EXPECT_EQ(copy.RecordCount(), 0);
  t->DestroyTable();
  EXPECT_FALSE(t->Active());
  EXPECT_TRUE(t->MemTableData()->IsEmpty());
}

TEST(MemTableStructure, ErrorTexts) {
  {
    TMemTableOx t;
    // The inner handler checks the text and rethrows, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
          try {
            t.Open();
          } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "MemTable doesn't have data.");
            throw;
          }
        },
        EDatabaseError);
  }
  {
    TMemTableOx t;
    t.FieldDefs().Add("C", TFieldType::ftCursor);
    try {
      t.CreateDataSet();
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Field 'C' is of an unknown type");
    }
  }
  {
    auto master = People();
    TMemTableOx shared;
    shared.SetExternalMemData(master.get());
    TCountingDriver driver;
    try {
      shared.SetDataDriver(&driver);
      FAIL();
    } catch (const EInvalidOperation& e) {
      EXPECT_STREQ(e.what(), "Assigning to DataDriver is not allowed if ExternalMemData is assigned");
    }
  }
  {
    auto t = MakeTable({{"ID", TFieldType::ftInteger}});
    try {
      t->RevertRecord();
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "There are no records.");
    }
    try {
      t->InstantReadLeave();
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "TCustomMemTableOx not in instant read mode.");
    }
  }
  {
    TCountingDriver driver(3);
    // A driver serves one table at a time: giving it to b detaches it from a, whose DataDriver
    // becomes null.
    TMemTableOx a, b;
    a.SetDataDriver(&driver);
    b.SetDataDriver(&driver);
    EXPECT_EQ(a.DataDriver(), nullptr);
    EXPECT_EQ(b.DataDriver(), &driver);
    EXPECT_EQ(driver.Consumer(), &b);
  }
}

TEST(MemTableStructure, SharedStoreSeesTheSameRecords) {
  auto owner = People();
  TMemTableOx shared;
  shared.SetExternalMemData(owner.get());
  shared.Open();
  EXPECT_EQ(shared.RecordCount(), 3);
  shared.Last();
  // The shared table works on the owner's store, so a delete through it must show in the owner's
  // count and rows at once.
  shared.Delete();
  EXPECT_EQ(owner->RecordCount(), 2);
  EXPECT_EQ(Column(*owner, "Name"), "Ann,Bob");
}

TEST(MemTableBookmarks, StaleBookmarkAfterDeleteAndInsert) {
  auto t = People();
  t->Next();
  TBookmark bob = t->GetBookmark();
  EXPECT_TRUE(t->BookmarkValid(bob));
  t->Delete();
  EXPECT_FALSE(t->BookmarkValid(bob));
  // New records (which may reuse the deleted one's memory) never answer to the old bookmark.
  for (int i = 0; i < 20; ++i) t->AppendRecord({TVariant(10 + i), TVariant("new")});
  // A stale bookmark is refused in three ways: BookmarkValid says false, BookmarkToRec gives null,
  // and GotoBookmark throws EDatabaseError.
  EXPECT_FALSE(t->BookmarkValid(bob));
  EXPECT_EQ(t->BookmarkToRec(bob), nullptr);
  EXPECT_THROW(t->GotoBookmark(bob), EDatabaseError);
}

TEST(MemTableBookmarks, SurviveSortingAndFiltering) {
  auto t = People();
  t->Last();
  TBookmark cid = t->GetBookmark();
  t->SetSortOrder("Name DESC");
  EXPECT_EQ(Column(*t, "Name"), "Cid,Bob,Ann");
  // The filter hides Bob, leaving Cid as row 1 and Ann as row 2; the bookmark taken before sorting
  // must still find Cid.
  t->SetFilter("ID <> 2");
  t->SetFiltered(true);
  t->GotoBookmark(cid);
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Cid");
  EXPECT_EQ(t->RecNo(), 1);
  t->First();
  t->Next();
  TBookmark ann = t->GetBookmark();
  // Bookmarks compare by position in the current view: Cid comes first under the descending sort,
  // although its ID 3 is above Ann's 1.
  EXPECT_LT(t->CompareBookmarks(cid, ann), 0);
  EXPECT_EQ(t->BookmarkToRecNo(ann), 2);
}

struct BcdCase {
  const char* Input;
  const char* Stored;  // nullptr: "BCD overflow"
};

TEST(MemTableFields, BcdPrecisionAndScale) {
  const BcdCase cases[] = {{"999.99", "999.99"}, {"12.345", "12.35"}, {"1000", nullptr},
                           {"-1000", nullptr},   {"999.995", nullptr}, {"-999.99", "-999.99"}};
  TMemTableOx t;
  // Scale 2 and precision 5 leave three digits before the point. Rounding comes before the range
  // check: 12.345 becomes 12.35, but 999.995 rounds up to 1000.00, which needs six digits and
  // overflows.
  TFieldDef* def = t.FieldDefs().Add("Amount", TFieldType::ftBCD, 2);
  def->SetPrecision(5);
  t.CreateDataSet();
  for (const BcdCase& c : cases) {
    SCOPED_TRACE(c.Input);
    t.Append();
    if (c.Stored) {
      t.FieldByName("Amount")->SetAsString(c.Input);
      t.Post();
      // Rows that overflowed were cancelled, so the newest stored record is at RecordCount() - 1;
      // GetRec counts from 0.
      EXPECT_EQ(t.MemTableData()->RecordsList()->GetRec(t.RecordCount() - 1)->Data()[0].AsCurrency(),
                TVariant(c.Stored).AsCurrency());
    } else {
      try {
        t.FieldByName("Amount")->SetAsString(c.Input);
        FAIL() << "accepted";
      } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "BCD overflow");
      }
      t.Cancel();
    }
  }
}

TEST(MemTableFields, WritingRulesAndValueEvents) {
  auto t = People();
  try {
    t->FieldByName("Name")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
  }
  t->FieldByName("ID")->SetReadOnly(true);
  t->Edit();
  try {
    t->FieldByName("ID")->SetAsInteger(7);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'ID' cannot be modified");
  }
  t->Cancel();
  // Both handlers take the value by reference and replace it. The set handler acts on the way in,
  // so Al is stored as Al!; the get handler acts on the way out, so the stored ID 1 reads as 10.
  t->OnSetFieldValue = [](TCustomMemTableOx*, TField* f, TVariant& v) {
    if (f->FieldName() == "Name") v = TVariant(v.AsString() + "!");
  };
  t->OnGetFieldValue = [](TCustomMemTableOx*, TField* f, TVariant& v) {
    if (f->FieldName() == "ID" && !v.IsNull()) v = TVariant(v.AsInteger() * 10);
  };
  t->Edit();
  t->FieldByName("Name")->SetAsString("Al");
  t->Post();
  EXPECT_EQ(t->MemTableData()->RecordsList()->GetRec(0)->Data()[1].AsString(), "Al!");
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 10);
}

TEST(MemTableFields, CalculatedFieldsInBuffers) {
  TMemTableOx t;
  t.FieldDefs().Add("A", TFieldType::ftInteger);
  t.FieldDefs().Add("B", TFieldType::ftInteger);
  t.CreateDataSet();
  // The store is created from the definitions of A and B first; persistent fields are added while
  // the table is closed, and Sum joins them without a definition of its own.
  t.Close();
  // Persistent fields, one calculated.
  for (const char* name : {"A", "B"}) {
    auto* f = new TIntegerField(&t);
    f->SetFieldName(name);
  }
  auto* sum = new TIntegerField(&t);
  sum->SetFieldName("Sum");
  sum->SetFieldKind(TFieldKind::fkCalculated);
  t.OnCalcFields = [](TDataSet* ds) {
    ds->FieldByName("Sum")->SetAsInteger(ds->FieldByName("A")->AsInteger() + ds->FieldByName("B")->AsInteger());
  };
  t.Open();
  t.AppendRecord({TVariant(1), TVariant(2)});
  t.AppendRecord({TVariant(10), TVariant(20)});
  EXPECT_EQ(Column(t, "Sum"), "3,30");
  // Instant read points the fields at row 0 without moving the cursor, so Sum must be calculated
  // for that row: 1 + 2 = 3.
  t.InstantReadEnter(0);
  EXPECT_EQ(t.FieldByName("Sum")->AsInteger(), 3);
  t.InstantReadLeave();
  t.SortByFields("Sum DESC");
  EXPECT_EQ(Column(t, "A"), "10,1");
}

TEST(MemTableChanges, CachedUpdatesLifecycle) {
  auto t = People();
  t->SetCachedUpdates(true);
  t->Edit();
  t->FieldByName("Name")->SetAsString("Amy");
  t->Post();
  EXPECT_EQ(t->UpdateStatus(), TUpdateStatus::usModified);
  t->AppendRecord({TVariant(4), TVariant("Dan")});
  EXPECT_EQ(t->UpdateStatus(), TUpdateStatus::usInserted);
  t->First();
  t->Next();
  t->Delete();
  EXPECT_TRUE(t->HasCachedChanges());
  EXPECT_EQ(Column(*t, "Name"), "Amy,Cid,Dan");
  // The edit, the insert and the delete are undone together: Amy is Ann again, Dan goes, and Bob
  // returns to his old place.
  t->CancelUpdates();
  EXPECT_FALSE(t->HasCachedChanges());
  EXPECT_EQ(Column(*t, "Name"), "Ann,Bob,Cid");
  t->First();
  t->Edit();
  t->FieldByName("Name")->SetAsString("Amy");
  t->Post();
  t->RevertRecord();
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Ann");
  t->Edit();
  t->FieldByName("Name")->SetAsString("Amy");
  t->Post();
  EXPECT_EQ(t->ApplyUpdates(), 0);  // no driver: the log is merged
  EXPECT_FALSE(t->HasCachedChanges());
  EXPECT_EQ(t->UpdateStatus(), TUpdateStatus::usUnmodified);
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Amy");
}

TEST(MemTableChanges, DriverWritesTheChangeLog) {
  TCountingDriver driver(3);
  TMemTableOx t;
  t.SetDataDriver(&driver);
  t.SetCachedUpdates(true);
  t.SetFetchAllOnOpen(true);
  t.Open();
  std::vector<std::string> written;
  // Notes the status as a number and the name of each record handed over: 1 for the modified row,
  // 3 for the deleted one, which still carries its data.
  driver.OnUpdateRecord = [&](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx* rec) {
    written.push_back(std::to_string(static_cast<int>(rec->UpdateStatus())) + ":" + rec->Data()[1].AsString());
  };
  t.Edit();
  t.FieldByName("Name")->SetAsString("x");
  t.Post();
  t.Last();
  t.Delete();
  EXPECT_EQ(t.ApplyUpdates(), 2);
  EXPECT_EQ(written, (std::vector<std::string>{"1:x", "3:n3"}));
  EXPECT_FALSE(t.HasCachedChanges());
}

TEST(MemTableChanges, RejectedWriteBackKeepsEditAndStore) {
  TCountingDriver driver(2);
  TMemTableOx t;
  t.SetDataDriver(&driver);
  t.SetFetchAllOnOpen(true);
  t.Open();
  // Cached updates are not switched on here, so Post writes to the driver straight away and this
  // exception comes out of Post.
  driver.OnUpdateRecord = [](TDataDriverOx*, TMemTableDataOx*, TMemoryRecordOx*) {
    throw EDatabaseError("rejected by the server");
  };
  t.Edit();
  t.FieldByName("Name")->SetAsString("typed");
  EXPECT_THROW(t.Post(), EDatabaseError);
  // A refused post must not lose the user's input: the dataset stays in edit state with the typed
  // text, while the store still holds n1.
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "typed");
  EXPECT_EQ(t.MemTableData()->RecordsList()->GetRec(0)->Data()[1].AsString(), "n1");
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "n1");
  // The same holds for an insert: the row stays pending in dsInsert, and Cancel must leave no
  // trace of it, with 2 records in both the view and the store.
  t.Append();
  t.FieldByName("ID")->SetAsInteger(50);
  EXPECT_THROW(t.Post(), EDatabaseError);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 50);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.MemTableData()->RecordsList()->Count(), 2);
  EXPECT_FALSE(t.HasCachedChanges());
}

}  // namespace
}  // namespace ox::testing

#include "orvex/data/RefObjectField.h"

namespace ox::testing {
namespace {

TEST(MemTableFields, ObjectReferencesNeverDangle) {
  TMemTableOx t;
  // No field definitions are given: CreateDataSet takes the structure from the persistent fields.
  auto* id = new TIntegerField(&t);
  id->SetFieldName("ID");
  auto* ref = new TRefObjectField(&t);
  ref->SetFieldName("Obj");
  t.CreateDataSet();
  auto* target = new TComponent(nullptr);
  t.Append();
  id->SetAsInteger(1);
  ref->SetAsObject(target);
  t.Post();
  EXPECT_EQ(ref->AsObject(), target);
  EXPECT_EQ(ref->DisplayText(), "(TComponent)");
  t.Close();
  t.Open();
  EXPECT_EQ(static_cast<TRefObjectField*>(t.FieldByName("Obj"))->AsObject(), target);
  // Destroying the object must clear the stored reference, so that the field gives null and not a
  // pointer to freed memory.
  delete target;
  EXPECT_EQ(static_cast<TRefObjectField*>(t.FieldByName("Obj"))->AsObject(), nullptr);
  TRefObjectField lonely;
  lonely.SetFieldName("Lonely");
  try {
    lonely.AsObject();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Lonely' has no dataset");
  }
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

TEST(MemTableFields, InternallyCalculatedFieldsAreStored) {
  TMemTableOx t;
  auto* a = new TIntegerField(&t);
  a->SetFieldName("A");
  auto* twice = new TIntegerField(&t);
  twice->SetFieldName("Twice");
  // An fkInternalCalc value gets a place in the stored record, which is why Data()[1] can be read
  // below.
  twice->SetFieldKind(TFieldKind::fkInternalCalc);
  t.OnCalcFields = [](TDataSet* ds) {
    if (ds->State() == TDataSetState::dsInternalCalc)
      ds->FieldByName("Twice")->SetAsInteger(ds->FieldByName("A")->AsInteger() * 2);
  };
  t.CreateDataSet();
  t.AppendRecord({TVariant(4)});
  t.AppendRecord({TVariant(1)});
  EXPECT_EQ(t.MemTableData()->RecordsList()->GetRec(0)->Data()[1].AsInteger(), 8);
  t.First();
  t.Edit();
  a->SetAsInteger(10);
  t.Post();
  EXPECT_EQ(twice->AsInteger(), 20);
  // Stored values take part in filters and sorting like data fields.
  t.SetSortOrder("Twice");
  EXPECT_EQ(Column(t, "A"), "1,10");
  t.SetFilter("Twice > 5");
  t.SetFiltered(true);
  EXPECT_EQ(Column(t, "A"), "10");
}

}  // namespace
}  // namespace ox::testing

namespace ox::testing {
namespace {

TEST(MemTableStructure, BadOrderAndFilterTextsKeepThePrevious) {
  auto t = People();
  t->SetSortOrder("Name DESC");
  try {
    t->SetSortOrder("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), " Field - \"Nope\" not found.");
  }
  // The open table checks an order when it is assigned, and a refusal leaves both the SortOrder
  // text and the row order as they were.
  EXPECT_EQ(t->SortOrder(), "Name DESC");
  EXPECT_EQ(Column(*t, "ID"), "3,2,1");
  t->SetFilter("ID > 1");
  t->SetFiltered(true);
  // The incomplete expression is refused while filtering is on; ID > 1 stays in force, so rows 3
  // and 2 remain.
  EXPECT_THROW(t->SetFilter("ID >"), EFilterExpressionError);
  EXPECT_EQ(Column(*t, "ID"), "3,2");
  TMemTableOx closed;
  closed.FieldDefs().Add("ID", TFieldType::ftInteger);
  closed.SetSortOrder("Missing");
  EXPECT_THROW(closed.CreateDataSet(), EDatabaseError);  // the order is checked when opening
  EXPECT_FALSE(closed.Active());
  // After the failed create a corrected order is enough: Open succeeds without a second
  // CreateDataSet.
  closed.SetSortOrder("ID");
  EXPECT_NO_THROW(closed.Open());
}

}  // namespace
}  // namespace ox::testing
