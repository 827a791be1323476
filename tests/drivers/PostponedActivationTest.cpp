// Focus: a memory table read from a component stream with Active set opens only once the driver
// and the connection provider it goes through have been loaded, whatever order the stream
// gives them; a table destroyed while it waits drops out, and a failing deferred open is
// reported by the read and leaves the table closed.
#include <gtest/gtest.h>

#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::testing {
namespace {

// A form-like root: its children are streamed in the order `Order` names them.
class TStreamRoot : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<String> Order;
  void GetChildren(const std::function<void(TComponent*)>& proc) const override {
    for (const String& name : Order)
      if (TComponent* c = FindComponent(name)) proc(c);
  }
};

struct TForm {
  TStreamRoot Root;
  TSQLConnection Conn;
  TDBConnectionProviderOx* Provider;
  TDBDataDriverOx* Driver;
  TMemTableOx* Table;
  // Whether the driver or the provider was still loading when the table opened.
  std::vector<bool> OpenedWhileLoading;

  explicit TForm(const String& select = "select * from t order by id") {
    Root.SetName("Form1");
    Conn.SetConnectionString("sqlite::memory:");
    Conn.ExecuteDirect("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c')");
    Provider = new TDBConnectionProviderOx(&Root);
    Provider->SetName("Provider");
    Provider->SetConnection(&Conn);
    Driver = new TDBDataDriverOx(&Root);
    Driver->SetName("Driver");
    Driver->SetConnectionProvider(Provider);
    Driver->SetSelectSQL(select);
    Table = new TMemTableOx(&Root);
    Table->SetName("Table");
    Table->SetDataDriver(Driver);
    Table->SetFetchAllOnOpen(true);
    Table->BeforeOpen = [this](TDataSet*) {
      auto loading = [](TComponent* c) { return c->ComponentState().Contains(TComponentStateItem::csLoading); };
      OpenedWhileLoading.push_back(loading(Driver) || loading(Provider));
    };
  }

  // The root streamed with the table open, the table closed, and the stream read back.
  void SaveCloseAndRead(const std::vector<String>& order) {
    Root.Order = order;
    TMemoryStream stream;
    {
      TWriter writer(stream);
      writer.WriteRootComponent(Root);
    }
    Table->Close();
    OpenedWhileLoading.clear();
    stream.SetPosition(0);
    TReader reader(stream);
    reader.ReadRootComponent(Root);
  }
};

TEST(PostponedActivation, StreamedTableOpensOnceDriverAndProviderAreLoaded) {
  const std::vector<std::vector<String>> orders = {{"Table", "Driver", "Provider"},
                                                   {"Table", "Provider", "Driver"},
                                                   {"Driver", "Table", "Provider"},
                                                   {"Provider", "Table", "Driver"},
                                                   {"Provider", "Driver", "Table"}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0] + "," + order[1] + "," + order[2]);
    TForm form;
    form.Table->Open();
    ASSERT_EQ(form.Table->RecordCount(), 3);
    form.SaveCloseAndRead(order);
    EXPECT_TRUE(form.Table->Active());
    EXPECT_EQ(form.Table->RecordCount(), 3);
    EXPECT_EQ(form.OpenedWhileLoading, std::vector<bool>{false});
    EXPECT_FALSE(form.Driver->ActivationPostponed(form.Table));
  }
}

TEST(PostponedActivation, OutsideLoadingTheTableOpensAtOnce) {
  TForm form;
  EXPECT_FALSE(form.Driver->ConnectionIsPostponed());
  form.Driver->AddPostponedActivationDataSet(form.Table);
  EXPECT_TRUE(form.Table->Active());

  // A provider being loaded holds the dataset back until its Loaded.
  form.Table->Close();
  form.Provider->BeginLoading();
  EXPECT_TRUE(form.Driver->ConnectionIsPostponed());
  form.Driver->AddPostponedActivationDataSet(form.Table);
  EXPECT_FALSE(form.Table->Active());
  form.Provider->EndLoading();
  EXPECT_TRUE(form.Table->Active());
}

TEST(PostponedActivation, TableDestroyedWhileWaitingDropsOut) {
  TForm form;
  auto* other = new TMemTableOx(&form.Root);
  form.Provider->BeginLoading();
  form.Driver->AddPostponedActivationDataSet(form.Table);
  form.Provider->AddPostponedActivationDataSet(other);
  delete form.Table;
  form.Table = nullptr;
  // The remaining table has no structure: its open fails and is reported; the destroyed one
  // is not touched.
  EXPECT_THROW(form.Provider->EndLoading(), EDatabaseError);
  EXPECT_FALSE(other->Active());
}

TEST(PostponedActivation, FailedDeferredOpenIsReportedByTheRead) {
  TForm form;
  form.Table->Open();
  form.Driver->SetSelectSQL("select * from missing_table");
  EXPECT_THROW(form.SaveCloseAndRead({"Table", "Provider", "Driver"}), EDatabaseError);
  EXPECT_FALSE(form.Table->Active());
  EXPECT_FALSE(form.Driver->ActivationPostponed(form.Table));
}

}  // namespace
}  // namespace ox::testing
