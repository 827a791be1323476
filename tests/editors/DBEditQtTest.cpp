// The text edit on the real Qt window (offscreen): keys typed into the toolkit's line edit reach
// the record when the focus moves on; a masked text left incomplete keeps the focus and the
// message reaches the application's handler.
#include <gtest/gtest.h>

#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

void SendText(TControl& c, std::u32string_view text) {
  for (char32_t ch : text) {
    Word key = ch >= U'a' && ch <= U'z' ? static_cast<Word>(ch - 32) : static_cast<Word>(ch);
    Platform().SendKey(c, key, {}, ch);
  }
}

TEST(DBEditQt, TypedTextReachesTheRecordAndAnIncompleteMaskKeepsTheFocus) {
  Platform();
  std::vector<String> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  TMemTableOx table;
  table.FieldDefs().Add("Name", TFieldType::ftString, 20);
  table.FieldDefs().Add("Phone", TFieldType::ftString, 10);
  table.CreateDataSet();
  table.Append();
  table.FieldByName("Name")->SetAsString("Ann");
  table.Post();
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(300, 120);
    auto* name = new TDBEditOx(&form);
    name->SetParent(&form);
    name->SetBounds(10, 10, 200, 23);
    name->SetDataSource(&source);
    name->SetDataField("Name");
    auto* phone = new TDBEditOx(&form);
    phone->SetParent(&form);
    phone->SetBounds(10, 50, 200, 23);
    phone->SetEditMask("000-000;0;_");
    phone->SetDataSource(&source);
    phone->SetDataField("Phone");
    form.Show();
    Application().ProcessMessages();

    name->SetFocus();
    Application().ProcessMessages();
    ASSERT_TRUE(name->Focused());
    Platform().SendKey(*name, VK_END, {}, 0);
    SendText(*name, U"ie");
    EXPECT_EQ(name->WidgetState().Text, "Annie");
    Platform().SendKey(*name, VK_TAB, {}, U'\t');
    Application().ProcessMessages();
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_TRUE(phone->Focused());
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Annie");
    EXPECT_EQ(name->WidgetState().Text, "Annie");

    SendText(*phone, U"12");
    EXPECT_EQ(phone->WidgetState().Text, "12_-___");
    name->SetFocus();
    Application().ProcessMessages();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Invalid input value. Use escape key to abandon changes");
    EXPECT_TRUE(phone->Focused());
    Platform().SendKey(*phone, VK_HOME, {}, 0);
    SendText(*phone, U"123456");
    Platform().SendKey(*phone, VK_TAB, {}, U'\t');
    Application().ProcessMessages();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(table.FieldByName("Phone")->AsString(), "123456");
  }
  Application().OnException = nullptr;
}

}  // namespace
}  // namespace ox
