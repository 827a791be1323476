// Calculated and lookup fields: OnCalcFields runs in dsCalcFields for every record fetched and
// again when a data field changes; lookup fields follow their key fields into another dataset,
// with or without a cache, and let go of a lookup dataset that is destroyed.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

// Orders (ID, CustomerID, Qty, Price) with a calculated Total and a lookup CustomerName.
struct TOrders {
  // Declared ahead of Orders so that it is destroyed after it: the CustomerName field in Orders
  // points at this dataset.
  TArrayDataSet Customers;
  TArrayDataSet Orders;
  TField* Total = nullptr;
  TField* CustomerName = nullptr;
  // Counts the runs of the OnCalcFields handler. Tests check it only as a lower bound, because a
  // record may be fetched more than once.
  int calcCalls = 0;

  explicit TOrders(bool cache = false) {
    Customers.FieldDefs().Add("CustID", TFieldType::ftInteger);
    Customers.FieldDefs().Add("Name", TFieldType::ftString, 20);
    Customers.AppendRow({TVariant(1), TVariant("Acme")});
    Customers.AppendRow({TVariant(2), TVariant("Globex")});
    Customers.Open();

    Orders.FieldDefs().Add("ID", TFieldType::ftInteger);
    Orders.FieldDefs().Add("CustomerID", TFieldType::ftInteger);
    Orders.FieldDefs().Add("Qty", TFieldType::ftInteger);
    Orders.FieldDefs().Add("Price", TFieldType::ftFloat);
    // CustomerID runs 2, 1, 3, 1, 2, 3 for i = 1 to 6. Customers holds only 1 and 2, so orders 3
    // and 6 have a key without a match. Qty equals ID, which makes each Total ID * 2.5.
    for (int i = 1; i <= 6; ++i)
      Orders.AppendRow({TVariant(i), TVariant(i % 3 == 0 ? 3 : 1 + i % 2), TVariant(i), TVariant(2.5)});
    // Persistent fields: the data fields plus the two extra ones.
    for (int i = 0; i < Orders.FieldDefs().Count(); ++i) Orders.FieldDefs().Items(i)->CreateField(&Orders);
    Total = new TFloatField(&Orders);
    Total->SetFieldName("Total");
    Total->SetCalculated(true);
    CustomerName = new TStringField(&Orders);
    CustomerName->SetFieldName("CustomerName");
    CustomerName->SetLookup(true);
    CustomerName->SetLookupDataSet(&Customers);
    CustomerName->SetKeyFields("CustomerID");
    CustomerName->SetLookupKeyFields("CustID");
    CustomerName->SetLookupResultField("Name");
    CustomerName->SetLookupCache(cache);
    // Assigned before Open so that the first records fetched already get a Total. The handler
    // captures this, so a TOrders must stay where it was built; copying or moving it would leave
    // the handler pointing at the old object.
    Orders.OnCalcFields = [this](TDataSet* d) {
      ++calcCalls;
      EXPECT_EQ(d->State(), TDataSetState::dsCalcFields);
      d->FieldByName("Total")->SetAsFloat(d->FieldByName("Qty")->AsInteger() * d->FieldByName("Price")->AsFloat());
    };
    Orders.Open();
  }
};

TEST(CalculatedFields, ComputedForEveryFetchedRecordAndOnChange) {
  TOrders t;
  // The constructor created the fields itself before Open, so the dataset did not build its own
  // set.
  EXPECT_FALSE(t.Orders.DefaultFields());
  for (t.Orders.First(); !t.Orders.Eof(); t.Orders.Next())
    EXPECT_DOUBLE_EQ(t.Total->AsFloat(), t.Orders.FieldByName("Qty")->AsInteger() * 2.5);
  EXPECT_GE(t.calcCalls, 6);
  // Record 2 has Qty 2, so its stored Total is 2 * 2.5 = 5.0. Setting Qty to 10 gives 25.0 until
  // Cancel brings the 5.0 back.
  t.Orders.SetRecNo(2);
  t.Orders.Edit();
  t.Orders.FieldByName("Qty")->SetAsInteger(10);
  EXPECT_DOUBLE_EQ(t.Total->AsFloat(), 25.0);  // recalculated while editing
  t.Orders.Cancel();
  EXPECT_DOUBLE_EQ(t.Total->AsFloat(), 5.0);
  EXPECT_FALSE(t.Total->CanModify());
  // Edit mode is entered first so that the exception comes from the field being calculated and not
  // from the browse state.
  t.Orders.Edit();
  EXPECT_THROW(t.Total->SetAsFloat(1), EDatabaseError);  // only OnCalcFields writes it
  t.Orders.Cancel();
  // A calculated field can be searched like a stored one: 15.0 is 6 * 2.5, which only order 6 has.
  EXPECT_TRUE(t.Orders.Locate("Total", TVariant(15.0), {}));
  EXPECT_EQ(t.Orders.FieldByName("ID")->AsInteger(), 6);
}

TEST(CalculatedFields, AutoCalcFieldsOffSkipsRecalculationWhileEditing) {
  TOrders t;
  t.Orders.SetAutoCalcFields(false);
  // The cursor is on order 1, whose Total is 1 * 2.5 = 2.5. With automatic calculation off, that
  // value stays on show until Post.
  t.Orders.Edit();
  t.Orders.FieldByName("Qty")->SetAsInteger(10);
  EXPECT_DOUBLE_EQ(t.Total->AsFloat(), 2.5);
  t.Orders.Post();
  EXPECT_DOUBLE_EQ(t.Total->AsFloat(), 25.0);  // fetched again after posting
}

TEST(LookupFields, FollowTheKeyWithAndWithoutCache) {
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cached" : "uncached");
    TOrders t(cache);
    std::vector<String> names;
    for (t.Orders.First(); !t.Orders.Eof(); t.Orders.Next()) names.push_back(t.CustomerName->AsString());
    // CustomerID: 2,1,3,1,2,3 -> 3 has no customer
    EXPECT_EQ(names, std::vector<String>({"Globex", "Acme", "", "Acme", "Globex", ""}));
    t.Orders.First();
    t.Orders.Edit();
    // Moves order 1 from customer 2 to customer 1; the name has to follow while the edit is still
    // pending.
    t.Orders.FieldByName("CustomerID")->SetAsInteger(1);
    EXPECT_EQ(t.CustomerName->AsString(), "Acme");
    t.Orders.Post();
    EXPECT_EQ(t.Customers.RecNo(), 1);  // the lookup dataset's cursor never moved
    EXPECT_FALSE(t.CustomerName->CanModify());
    // Orders 1, 2 and 4 now all show "Acme", so ID 1 also proves that the search returns the first
    // match.
    EXPECT_EQ(t.Orders.Lookup("CustomerName", TVariant("Acme"), "ID"), TVariant(1));
  }
}

TEST(LookupFields, CacheIsReadOnceUntilRefreshed) {
  TOrders t(true);
  t.Customers.First();
  t.Customers.Edit();
  t.Customers.FieldByName("Name")->SetAsString("Renamed");
  t.Customers.Post();
  // Order 2 belongs to customer 1, the one just renamed.
  t.Orders.SetRecNo(2);
  t.Orders.Refresh();
  EXPECT_EQ(t.CustomerName->AsString(), "Acme");  // from the cache
  // Rereads the cached list. Orders is refreshed as well before the name is read again, so that
  // its record is fetched with the new list.
  t.CustomerName->RefreshLookupList();
  t.Orders.Refresh();
  EXPECT_EQ(t.CustomerName->AsString(), "Renamed");
}

TEST(LookupFields, IncompleteSettingsAndSelfReferenceAreRefused) {
  TArrayDataSet ds;
  ds.FieldDefs().Add("ID", TFieldType::ftInteger);
  ds.FieldDefs().Items(0)->CreateField(&ds);
  auto* look = new TStringField(&ds);
  look->SetFieldName("L");
  look->SetLookup(true);
  try {
    // Only the field name and the lookup flag are set. The lookup dataset, both key settings and
    // the result field are absent, and Open reports this.
    ds.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Lookup information for field 'L' is incomplete");
  }
  // A dataset cannot be its own lookup source; this is refused as soon as it is assigned, without
  // waiting for Open.
  EXPECT_THROW(look->SetLookupDataSet(&ds), EDatabaseError);
}

TEST(LookupFields, DestroyingTheLookupDatasetClearsTheReference) {
  auto orders = MakeNumbers(0);
  // MakeNumbers returns an open dataset, so it is closed before persistent fields are added.
  orders->Close();
  auto customers = MakeNumbers(3);
  for (int i = 0; i < orders->FieldDefs().Count(); ++i) orders->FieldDefs().Items(i)->CreateField(orders.get());
  auto* look = new TStringField(orders.get());
  look->SetFieldName("L");
  look->SetLookup(true);
  look->SetLookupDataSet(customers.get());
  look->SetKeyFields("ID");
  look->SetLookupKeyFields("ID");
  look->SetLookupResultField("Name");
  // The field outlives its lookup dataset here and must end up with a null reference, not a
  // dangling one.
  customers.reset();
  EXPECT_EQ(look->LookupDataSet(), nullptr);
}

}  // namespace
}  // namespace ox::testing
