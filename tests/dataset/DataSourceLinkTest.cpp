// Data sources and links: activity and editing state, AutoEdit, single-record links hearing
// events before windowed ones, and clean detachment whichever of dataset, source and link dies
// first (run under the sanitizer build as well).
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;

TEST(DataSourceLink, ActiveFollowsOpenCloseAndEnabled) {
  auto ds = MakeNumbers(3);
  // MakeNumbers hands back an open dataset; closing it lets the source be attached while there is
  // nothing to activate.
  ds->Close();
  TDataSource source;
  TRecordingLink link;
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Active());
  source.SetDataSet(ds.get());
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
  ds->Open();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.ActiveChanges, 1);
  EXPECT_EQ(link.DataSet(), ds.get());
  // The dataset stays open here. The source reports dsInactive and the link goes inactive purely
  // because the source is disabled.
  source.SetEnabled(false);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
  ds->Next();
  EXPECT_EQ(link.Count(deDataSetScroll), 0);  // a disabled source passes nothing on
  source.SetEnabled(true);
  EXPECT_TRUE(link.Active());
  ds->Close();
  EXPECT_FALSE(link.Active());
  // The four changes are open, disable, enable and close. Attaching the closed dataset and moving
  // while disabled add none.
  EXPECT_EQ(link.ActiveChanges, 4);
}

TEST(DataSourceLink, AutoEditAndReadOnlyLinks) {
  TLinked t(2);
  EXPECT_TRUE(t.Link->Edit());
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsEdit);
  // Back to browse, so that a refused Edit below can be told from an edit state left over from
  // this one.
  t.DataSet->Cancel();
  t.Source->SetAutoEdit(false);
  EXPECT_FALSE(t.Link->Edit());
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
  t.Source->SetAutoEdit(true);
  t.Link->SetReadOnly(true);
  EXPECT_FALSE(t.Link->Edit());
  EXPECT_EQ(t.DataSet->State(), TDataSetState::dsBrowse);
  // The edit starts on the dataset itself, not through the link, so the link hears of it and must
  // still answer false.
  t.DataSet->Edit();
  EXPECT_FALSE(t.Link->Editing());  // read-only links never edit
}

TEST(DataSourceLink, SourceEventsReachSingleRecordLinksFirst) {
  TLinked t(5, 1);
  std::vector<String> order;
  // The grid joins the source before the field link does, so plain attachment order would notify
  // it first; the test passes only if record count decides.
  TRecordingLink grid;
  grid.SetBufferCount(3);
  // The grid and the field link's handler write to one vector, which makes their relative order
  // readable from positions in it.
  grid.SharedLog = &order;
  grid.SetDataSource(t.Source.get());
  TRecordingLink field;
  field.SetDataSource(t.Source.get());
  int dataChanges = 0, stateChanges = 0;
  t.Source->OnDataChange = [&](TDataSource*, TField*) {
    ++dataChanges;
    order.push_back("OnDataChange");
  };
  t.Source->OnStateChange = [&](TDataSource*) { ++stateChanges; };
  field.OnUpdateData = [&] { order.push_back("field"); };
  // Drops anything logged while attaching, leaving only what the three calls below produce.
  order.clear();
  t.DataSet->Next();
  t.DataSet->Edit();
  t.DataSet->Post();
  // Edit enters the edit state and Post leaves it; Next changes no state.
  EXPECT_EQ(stateChanges, 2);
  EXPECT_GE(dataChanges, 2);
  // During Post the field link flushed before the grid heard deUpdateRecord.
  auto field_at = std::find(order.begin(), order.end(), "field");
  auto grid_at = std::find(order.begin(), order.end(), "deUpdateRecord");
  // Both entries must exist before their positions are compared: a missing grid entry would be
  // order.end(), and the comparison would pass for the wrong reason.
  ASSERT_NE(field_at, order.end());
  ASSERT_NE(grid_at, order.end());
  EXPECT_LT(field_at, grid_at);
  grid.SetDataSource(nullptr);
  field.SetDataSource(nullptr);
}

TEST(DataSourceLink, SourceDestroyedFirst) {
  auto ds = MakeNumbers(5);
  auto source = std::make_unique<TDataSource>();
  source->SetDataSet(ds.get());
  TRecordingLink link;
  link.SetBufferCount(3);
  link.SetDataSource(source.get());
  ASSERT_TRUE(link.Active());
  // The source dies while the link is attached and the dataset open, so both neighbours have to
  // drop their pointers to it.
  source.reset();
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_EQ(link.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.RecordCount(), 0);
  ds->Next();  // the dataset no longer knows the source
  EXPECT_EQ(link.Count(deDataSetScroll), 0);
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST(DataSourceLink, DataSetDestroyedFirst) {
  auto ds = MakeNumbers(5);
  TDataSource source;
  source.SetDataSet(ds.get());
  TRecordingLink link;
  link.SetBufferCount(4);
  link.SetDataSource(&source);
  ASSERT_EQ(link.RecordCount(), 4);
  // The source and the link outlive the dataset. Both must read as detached, and a move through
  // the link then reports distance 0 instead of reaching for the dead dataset.
  ds.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.DataSet(), nullptr);
  EXPECT_EQ(link.RecordCount(), 0);
  EXPECT_EQ(link.MoveBy(1), 0);
}

TEST(DataSourceLink, DataSetOwnedByAFormDiesWithItsFields) {
  auto form = std::make_unique<TComponent>();
  auto* ds = new TArrayDataSet(form.get());
  ds->FieldDefs().Add("ID", TFieldType::ftInteger);
  ds->AppendRow({TVariant(1)});
  auto* persistent = new TIntegerField(form.get());  // a field owned by the form, not the dataset
  persistent->SetFieldName("ID");
  // Attached before Open, because a field cannot join a dataset that is already open.
  persistent->SetDataSet(ds);
  auto* source = new TDataSource(form.get());
  source->SetDataSet(ds);
  ds->Open();
  // This link is a local, not owned by the form, so it survives to be examined after the form is
  // gone.
  TRecordingLink link;
  link.SetDataSource(source);
  EXPECT_EQ(persistent->AsInteger(), 1);
  form.reset();  // components die last created first: source, field, then the dataset
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_FALSE(link.Active());
}

TEST(DataSourceLink, LinkDestroyedFirstLeavesTheSourceAndShrinksTheWindow) {
  TLinked t(30, 1);
  {
    TRecordingLink grid;
    grid.SetBufferCount(20);
    grid.SetDataSource(t.Source.get());
    EXPECT_EQ(t.Source->DataLinkCount(), 2);
    EXPECT_EQ(grid.RecordCount(), 20);
    // From record 1 to 26 while the window is 20 rows deep. When the grid dies at the end of this
    // block the window shrinks to the one row t.Link wants, and that row must still be record 26.
    t.DataSet->MoveBy(25);
  }
  EXPECT_EQ(t.Source->DataLinkCount(), 1);
  EXPECT_EQ(t.Id(), 26);
  t.DataSet->Next();
  EXPECT_EQ(t.Id(), 27);
  EXPECT_EQ(t.Link->Window("ID"), std::vector<TVariant>({TVariant(27)}));
}

TEST(DataSourceLink, MovingASourceToAnotherDataSet) {
  auto a = MakeNumbers(3);
  auto b = MakeNumbers(7);
  TDataSource source;
  source.SetDataSet(a.get());
  TRecordingLink link;
  link.SetBufferCount(5);
  link.SetDataSource(&source);
  // The row count a link sees is the smaller of its buffer count and the records present: 3 of 5
  // here, then 5 of 7 after the switch.
  EXPECT_EQ(link.RecordCount(), 3);
  source.SetDataSet(b.get());
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.RecordCount(), 5);
  // The first dataset must have let go of the source, so its moves no longer reach the link, while
  // one move in the second does.
  a->Next();
  EXPECT_EQ(link.Count(deDataSetScroll), 0);
  b->Next();
  EXPECT_EQ(link.Count(deDataSetScroll), 1);
}

TEST(DataSourceLink, FocusControlAsksTheLinks) {
  TLinked t(1);
  struct TFocusLink : TRecordingLink {
    TField* focused = nullptr;
    void FocusControl(TField** field) override {
      // The field is saved before the caller's pointer is set to null on the next line; in the
      // other order there would be nothing left to record.
      focused = *field;
      *field = nullptr;
    }
  } focus;
  focus.SetDataSource(t.Source.get());
  TField* id = t.DataSet->FieldByName("ID");
  id->FocusControl();
  EXPECT_EQ(focus.focused, id);
  focus.SetDataSource(nullptr);
}

}  // namespace
}  // namespace ox::testing
