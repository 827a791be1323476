// Differential test of the record window: random moves, jumps, edits, inserts, deletes, sorts
// and filter changes on an array dataset, checked after every step against a plain list model
// of the visible records. A windowed link must always paint a contiguous slice of the model
// around the cursor, and every pure move must send exactly one scroll with the distance moved
// (and scroll the link's window by the rows it really moved).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"

namespace ox::testing {
namespace {

using enum TDataEvent;

// Reference list that the dataset is compared with. It keeps all ids in stored order and applies
// the filter afresh in View, so hidden records hold their place. The cursor is kept as an id and
// not as an index, so a sort changes its RecNo but not the record it stands on.
class TModel {
 public:
  std::vector<int> order;  // every id in stored order
  bool filtered = false;
  int current = -1;  // id of the current record, -1 when empty

  // Hides multiples of 3: of the ids 1 to 6, the view keeps 1, 2, 4 and 5. The dataset's filter
  // predicate calls this same function, so both sides use one rule.
  static bool Visible(int id) { return id % 3 != 0; }
  std::vector<int> View() const {
    std::vector<int> v;
    for (int id : order)
      if (!filtered || Visible(id)) v.push_back(id);
    return v;
  }
  // Counts from 1 within the visible records and gives -1 when there is no current one, as the
  // dataset's RecNo does.
  int RecNo() const {
    auto v = View();
    auto it = std::find(v.begin(), v.end(), current);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin()) + 1;
  }
  // Clamps the index into the view, as a move past either end does: with five visible records, 7
  // becomes 4 and -2 becomes 0. An empty view gives -1 whatever the index.
  void SetByIndex(int i) {
    auto v = View();
    current = v.empty() ? -1 : v[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
  }
};

TEST(DataSetModel, RandomOperationsAgreeWithAListModel) {
  constexpr int kInitial = 60;
  constexpr int kSteps = 4000;
  TLinked t(kInitial, 4);
  // A second link on the same source with its default buffer size. It is checked to hold one row,
  // or none when the dataset is empty, whatever size the other window has.
  TRecordingLink single;
  single.SetDataSource(t.Source.get());
  TModel model;
  for (int i = 1; i <= kInitial; ++i) model.order.push_back(i);
  model.current = 1;
  t.DataSet->SetFilterPredicate([](const std::vector<TVariant>& row) { return TModel::Visible(row[0].AsInteger()); });
  // Raised before each use, so the first new id is 1001. New ids never repeat or meet the initial
  // 1 to 60, which lets std::find identify a record by id alone.
  int nextId = 1000;
  // The fixed seed repeats the same operations on each run with a given standard library, so a
  // failing step can be reproduced.
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Bookmarks paired with the id of their record. Entries stay after a delete or a filter change,
  // so that invalid bookmarks are tried too.
  std::vector<std::pair<int, TBookmark>> marks;
  TField* id = t.DataSet->FieldByName("ID");

  // Index in the model's view of the link's first window row; -1 when the window is empty.
  auto windowStart = [&]() {
    auto w = t.Link->Window("ID");
    if (w.empty()) return -1;
    auto v = model.View();
    return static_cast<int>(std::find(v.begin(), v.end(), w[0].AsInteger()) - v.begin());
  };

  for (int step = 0; step < kSteps; ++step) {
    int op = pick(0, 15);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    int recNoBefore = t.DataSet->RecNo();
    int windowBefore = windowStart();
    // Cleared after the starting position is read, so the link holds only the events of this step.
    t.Link->Clear();
    bool pureMove = true;
    auto view = model.View();
    // Zero-based position of the cursor, or -2 when the view is empty; SetByIndex ignores the
    // value in that case.
    int at = model.RecNo() - 1;
    switch (op) {
      case 0:
        t.DataSet->Next();
        model.SetByIndex(at + 1);
        break;
      case 1:
        t.DataSet->Prior();
        model.SetByIndex(at - 1);
        break;
      case 2: {
        int d = pick(-7, 7);
        int moved = t.DataSet->MoveBy(d);
        model.SetByIndex(at + d);
        // MoveBy returns the distance really covered. From record 2 (at = 1), a move of -7 stops
        // at record 1, so the result is 1 - 2 = -1.
        EXPECT_EQ(moved, model.RecNo() - (at + 1));
        break;
      }
      case 3:
        t.DataSet->First();
        model.SetByIndex(0);
        break;
      case 4:
        t.DataSet->Last();
        model.SetByIndex(static_cast<int>(view.size()) - 1);
        break;
      case 5:
        // An empty view would ask pick for the range 1 to 0, which the distribution does not
        // allow.
        if (view.empty()) break;
        {
          int n = pick(1, static_cast<int>(view.size()));
          t.DataSet->SetRecNo(n);
          model.SetByIndex(n - 1);
        }
        break;
      case 6: {
        // The range also covers ids that were never used, were deleted or are filtered out. A
        // failed Locate must leave the cursor where it was.
        int target = pick(1, nextId);
        bool found = t.DataSet->Locate("ID", TVariant(target), {});
        bool expected = std::find(view.begin(), view.end(), target) != view.end();
        EXPECT_EQ(found, expected);
        if (expected) model.current = target;
        break;
      }
      case 7:
        if (!marks.empty()) {
          auto [markId, bm] = marks[static_cast<std::size_t>(pick(0, static_cast<int>(marks.size()) - 1))];
          // A bookmark counts as valid only while its record is visible. When GotoBookmark throws,
          // the model's cursor is left alone.
          bool there = std::find(view.begin(), view.end(), markId) != view.end();
          EXPECT_EQ(t.DataSet->BookmarkValid(bm), there);
          if (there) {
            t.DataSet->GotoBookmark(bm);
            model.current = markId;
          } else {
            EXPECT_THROW(t.DataSet->GotoBookmark(bm), EDatabaseError);
          }
        } else if (model.current >= 0) {
          marks.emplace_back(model.current, t.DataSet->GetBookmark());
        }
        break;
      case 8:
        if (model.current >= 0) marks.emplace_back(model.current, t.DataSet->GetBookmark());
        break;
      case 9: {  // insert before the current record
        pureMove = false;
        int newId = ++nextId;
        t.DataSet->Insert();
        id->SetAsInteger(newId);
        t.DataSet->FieldByName("Name")->SetAsString("new");
        t.DataSet->Post();
        // The place is found in the stored order, hidden records included: with 1, 2, 3, 4 stored,
        // 3 hidden and 4 current, the new id goes between 3 and 4. Without a current record it
        // goes to the end.
        auto pos = model.current < 0 ? model.order.end() : std::find(model.order.begin(), model.order.end(), model.current);
        model.order.insert(pos, newId);
        // A new id may itself be hidden, such as 1002. The cursor then stays on the record that
        // was current before; after an append it goes to the last visible record.
        if (!model.filtered || TModel::Visible(newId)) model.current = newId;
        break;
      }
      case 10: {  // append
        pureMove = false;
        int newId = ++nextId;
        t.DataSet->Append();
        id->SetAsInteger(newId);
        t.DataSet->Post();
        model.order.push_back(newId);
        if (!model.filtered || TModel::Visible(newId))
          model.current = newId;
        else
          model.SetByIndex(static_cast<int>(model.View().size()) - 1);
        break;
      }
      case 11:  // delete
        pureMove = false;
        if (model.current < 0) {
          EXPECT_THROW(t.DataSet->Delete(), EDatabaseError);
          break;
        }
        t.DataSet->Delete();
        model.order.erase(std::find(model.order.begin(), model.order.end(), model.current));
        model.current = -1;
        // The same index now belongs to the record after the deleted one. If the last was deleted,
        // clamping selects the new last.
        model.SetByIndex(at);
        break;
      case 12: {  // edit the key, maybe out of the filter
        pureMove = false;
        if (model.current < 0) break;
        int newId = ++nextId;
        t.DataSet->Edit();
        id->SetAsInteger(newId);
        t.DataSet->Post();
        *std::find(model.order.begin(), model.order.end(), model.current) = newId;
        // A bookmark stands for the record and not for its ID value, so marks on the edited record
        // take over the new id.
        for (auto& m : marks)
          if (m.first == model.current) m.first = newId;
        if (!model.filtered || TModel::Visible(newId)) {
          model.current = newId;
        } else {
          // An edit that moves the record out of the filter works like a delete for the cursor:
          // the record now at the same index becomes current.
          model.current = -1;
          model.SetByIndex(at);
        }
        break;
      }
      case 13: {
        pureMove = false;
        bool desc = pick(0, 1) == 1;
        t.DataSet->SortBy("ID", desc);
        std::stable_sort(model.order.begin(), model.order.end(),
                         [desc](int a, int b) { return desc ? a > b : a < b; });
        break;
      }
      case 14:
        pureMove = false;
        t.DataSet->SetFiltered(!t.DataSet->Filtered());
        model.filtered = !model.filtered;
        // Switching the filter in either direction puts the cursor on the first visible record.
        model.SetByIndex(0);
        break;
      case 15: {  // a second window size now and then
        // A new size can shift the window while the cursor stays put, so the scroll check does not
        // apply.
        pureMove = false;
        t.Link->SetBufferCount(pick(1, 7));
        break;
      }
    }
    auto now = model.View();
    // ASSERT ends the test at the first difference; once the two sides disagree, later steps would
    // only add misleading failures.
    ASSERT_EQ(t.DataSet->RecordCount(), static_cast<int>(now.size()));
    ASSERT_EQ(t.DataSet->RecNo(), model.RecNo());
    if (model.current >= 0) {
      ASSERT_EQ(id->AsInteger(), model.current);
    }
    ASSERT_EQ(t.DataSet->IsEmpty(), now.empty());

    // The windowed link paints a contiguous slice of the model with the cursor on its row.
    auto w = t.Link->Window("ID");
    ASSERT_EQ(static_cast<int>(w.size()), std::min(t.Link->BufferCount(), static_cast<int>(now.size())));
    if (!w.empty()) {
      int start = windowStart();
      ASSERT_GE(start, 0);
      for (std::size_t k = 0; k < w.size(); ++k) ASSERT_EQ(w[k].AsInteger(), now[static_cast<std::size_t>(start) + k]);
      ASSERT_EQ(w[static_cast<std::size_t>(t.Link->ActiveRecord())].AsInteger(), model.current);
    }
    ASSERT_EQ(single.RecordCount(), now.empty() ? 0 : 1);

    if (pureMove) {
      auto events = t.Link->Notifications();
      // The event carries the cursor's distance, the Scrolled entry the window's. A step of one
      // row inside the window gives 1 and 0; a move that ends where it began must send nothing.
      int moved = t.DataSet->RecNo() - recNoBefore;
      if (moved == 0) {
        ASSERT_TRUE(events.empty());
      } else {
        ASSERT_EQ(events.size(), 1u);
        ASSERT_EQ(events[0].Event, deDataSetScroll);
        ASSERT_EQ(events[0].Info, moved);
        ASSERT_EQ(t.Link->Scrolled.size(), 1u);
        ASSERT_EQ(t.Link->Scrolled[0], windowStart() - windowBefore);
      }
    }
  }
  // Detaches the link while the source still exists.
  single.SetDataSource(nullptr);
}

}  // namespace
}  // namespace ox::testing
