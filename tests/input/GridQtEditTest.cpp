// The data grid on the real Qt window (offscreen): keys typed into a cell of a memory table read
// from SQLite through the SQL driver go through the toolkit's line edit; Enter posts, the
// update is applied to the database and a second connection reads it back.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/TempDir.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {
namespace {

TEST(GridQtEdit, TypedTextIsPostedAndAppliedToTheDatabase) {
  Platform();
  testkit::TempDir dir;
  const String path = (dir.Path() / "edit.db").string();
  {
    TSQLConnection db;
    db.SetConnectionString("sqlite:" + path + "?create=1");
    db.Open();
    db.ExecuteDirect("CREATE TABLE fruit (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER)");
    db.ExecuteDirect("INSERT INTO fruit VALUES (1, 'Apple', 12), (2, 'Banana', 3), (3, 'Cherry', 40)");
  }
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };

  TDBDataDriverOx driver;
  driver.SetConnectionString("sqlite:" + path);
  driver.SetSelectSQL("select id, name, qty from fruit order by id");
  driver.DynaSQLParams().SetUpdateTable("fruit");
  driver.DynaSQLParams().SetKeyFields("id");
  driver.DynaSQLParams().SetUpdateFields("name, qty");
  driver.DynaSQLParams().SetOptions({TDynaSQLOptionOx::dsoDynamicSQLUpdateOx});
  driver.SetKeyFields("id");
  TMemTableOx table;
  table.SetDataDriver(&driver);
  table.SetCachedUpdates(true);
  table.SetFetchAllOnOpen(true);
  table.Open();
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(400, 200);
    auto* grid = new TDBGridOx(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 200);
    grid->SetDataSource(&source);
    form.Show();
    Application().ProcessMessages();
    grid->SetFocus();
    table.SetRecNo(2);
    grid->SetSelectedIndex(1);  // name

    Platform().SendKey(*grid, 'K', {}, U'K');  // opens the editor with the character
    ASSERT_TRUE(grid->EditorVisible());
    TCustomEdit* edit = grid->InplaceEditor()->Control();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->WidgetState().Text, "K");
    // The rest goes to the line edit itself, as a user's typing does.
    for (char32_t ch : {U'i', U'w', U'i'}) Platform().SendKey(*edit, static_cast<Word>(ch - 32), {}, ch);
    EXPECT_EQ(edit->WidgetState().Text, "Kiwi");
    // The arrows inside the text are the line edit's: the caret moves there, the cell stays.
    Platform().SendKey(*edit, VK_LEFT, {}, 0);
    Platform().SendKey(*edit, 'S', {}, U's');
    Platform().SendKey(*edit, VK_BACK, {}, 0);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(edit->WidgetState().Text, "Kiwi");
    EXPECT_EQ(grid->InplaceEditor()->EditText(), "Kiwi");
    Platform().SendKey(*edit, VK_RETURN, {}, U'\r');  // the grid takes Enter from the edit
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.FieldByName("name")->AsString(), "Kiwi");
  }
  EXPECT_EQ(table.ApplyUpdates(), 1);
  Application().OnException = nullptr;

  TSQLConnection other;
  other.SetConnectionString("sqlite:" + path);
  other.Open();
  auto c = other.OpenCursor("SELECT name FROM fruit ORDER BY id");
  std::vector<String> names;
  while (c->Next()) names.push_back(c->Value(0).AsString());
  EXPECT_EQ(names, (std::vector<String>{"Apple", "Kiwi", "Cherry"}));
}

}  // namespace
}  // namespace ox
