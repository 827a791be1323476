// Shared pieces of the edit control tests: a form on the fake platform with a TDBEditOx and a
// plain edit to move the focus to, over a memory table of ID (integer), Name (text of 20) and
// Code (text of 10), with the application's exception handler turned into a recorder.
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/Application.h"

namespace ox::editorstest {

class EditFixture : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::optional<TForm> form;
  TDBEditOx* edit = nullptr;
  TEdit* other = nullptr;
  testkit::FakeWindow* win = nullptr;
  TMemTableOx table;
  TDataSource source;
  std::vector<String> errors;

  void SetUp() override {
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    form.emplace();
    form->SetBounds(0, 0, 400, 200);
    edit = new TDBEditOx(&*form);
    edit->SetParent(&*form);
    other = new TEdit(&*form);
    other->SetParent(&*form);
    other->SetBounds(0, 40, 100, 23);
    form->Show();
    win = &fake->Window(*edit);
    table.FieldDefs().Add("ID", TFieldType::ftInteger);
    table.FieldDefs().Add("Name", TFieldType::ftString, 20);
    table.FieldDefs().Add("Code", TFieldType::ftString, 10);
    table.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
      table.Append();
      table.FieldByName("ID")->SetAsInteger(i * 10);
      table.FieldByName("Name")->SetAsString("N" + std::to_string(i));
      table.Post();
    }
    table.First();
    source.SetDataSet(&table);
  }
  void TearDown() override {
    form.reset();
    source.SetDataSet(nullptr);
    Application().OnException = nullptr;
  }
  void Bind(const String& field) {
    edit->SetDataSource(&source);
    edit->SetDataField(field);
  }
  // As the toolkit's line edit does: the key goes to the control first; a key it leaves
  // inserts the character at the widget's caret, which is at the end after the control set the
  // text.
  void TypeChar(char32_t ch) {
    Word key = ch >= U'a' && ch <= U'z' ? static_cast<Word>(ch - 32) : static_cast<Word>(ch);
    if (win->KeyDown(key) == 0) return;
    String t = win->Text();
    AppendUtf8(t, ch);
    win->UserEdit(t);
  }
  // Backspace at the end of an ASCII text, as the toolkit's line edit does.
  void Backspace() {
    if (win->KeyDown(VK_BACK) == 0) return;
    String t = win->Text();
    if (!t.empty()) t.pop_back();
    win->UserEdit(t);
  }
  void Type(std::u32string_view text) {
    for (char32_t ch : text) TypeChar(ch);
  }
  void Focus() { edit->SetFocus(); }
  void Leave() {
    other->SetFocus();
    Application().ProcessMessages();
  }
};

}  // namespace ox::editorstest
