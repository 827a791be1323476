// Shared pieces of the grid input tests: the data grid fixture of the display tests (a 400 x 200
// grid over a memory table of ID, Name, Amount, Flag) with the application's exception handler
// turned into a recorder, and short forms for keys and clicks.
#pragma once
#include <gtest/gtest.h>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Clipboard.h"

namespace ox::inputtest {

class InputFixture : public dbgridtest::DBGridFixture {
 protected:
  std::vector<String> errors;  // what reached the application's handler

  void SetUp() override {
    DBGridFixture::SetUp();
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    DBGridFixture::TearDown();
  }
  void BindFocused(int rows, bool viewMode = true) {
    Bind(rows, viewMode);
    grid->SetFocus();
  }
  Word Key(Word key, TShiftState shift = {}) { return win->KeyDown(key, shift); }
  Word Ctrl(Word key) { return win->KeyDown(key, {TShiftStateItem::ssCtrl}); }
  Word Shift(Word key) { return win->KeyDown(key, {TShiftStateItem::ssShift}); }
  void Type(std::string_view text) { win->Type(text); }
  // Clicks the centre of a data cell: column col of the grid, data row `dataRow`.
  void ClickCell(int col, int dataRow, TShiftState shift = {}) {
    TRect r = Cell(col, dataRow);
    win->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, shift);
  }
  TPoint Centre(int col, int dataRow) {
    TRect r = Cell(col, dataRow);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  int Id() { return table.FieldByName("ID")->AsInteger(); }
  String Name() { return table.FieldByName("Name")->AsString(); }
  TDataSetState State() { return table.State(); }
  // Grid column of the named field (the indicator is column 0).
  int ColOf(const String& field) {
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (grid->Columns().Items(i)->FieldName() == field) return i + grid->IndicatorOffset();
    return -1;
  }
  TBookmark BookmarkAt(int recNo) {
    TBookmark back = table.GetBookmark();
    table.SetRecNo(recNo);
    TBookmark b = table.GetBookmark();
    table.GotoBookmark(back);
    return b;
  }
};

}  // namespace ox::inputtest
