// Fixture F of the grid export tests: a grid of ID (integer, 64 px), Name (text, 100 px) and
// Price (float shown as "0.00", 80 px, a Sum footer) over three records, with Tahoma 8 fonts,
// and helpers that run a writer into bytes.
#pragma once
#include <gtest/gtest.h>

#include "dbgrid/DBGridTestKit.h"
#include "orvex/impexp/grid/DBGridOxExport.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox::impexptest {

// A grid on the fake platform with helpers that run a writer into bytes.
class ExportFixture : public dbgridtest::DBGridFixture {
 protected:
  TColumnOx& Col(int i) { return *grid->Columns()[i]; }
  TBookmark At(int recNo) {
    TBookmark back = table.GetBookmark();
    table.SetRecNo(recNo);
    TBookmark b = table.GetBookmark();
    table.GotoBookmark(back);
    return b;
  }
  std::string Run(TDBGridOxExport& format, bool all = false) {
    TBytesStream out;
    WriteGridToExportStream(format, *grid, out, all);
    return std::string(out.Bytes().begin(), out.Bytes().end());
  }
  template <typename Format>
  std::string Run(bool all = false) {
    Format f;
    return Run(f, all);
  }
};

class FixtureF : public ExportFixture {
 protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    grid->SetName("GridF");
    grid->Font().SetName("Tahoma");
    grid->Font().SetSize(8);
    grid->TitleFont().SetName("Tahoma");
    grid->TitleFont().SetSize(8);
    table.FieldDefs().Clear();
    table.FieldDefs().Add("ID", TFieldType::ftInteger);
    table.FieldDefs().Add("Name", TFieldType::ftString, 40);
    table.FieldDefs().Add("Price", TFieldType::ftFloat);
    table.CreateDataSet();
    static_cast<TFloatField*>(table.FieldByName("Price"))->SetDisplayFormat("0.00");
    Add(1, "Zo\xC3\xAB \"Z\" & <co>", 1.5);
    Add(2, "a;b\tc", std::nullopt);
    Add(3, "", -2.25);
    table.First();
    grid->SetDataSource(&source);
    Col(0).SetWidth(64);
    Col(1).SetWidth(100);
    Col(2).SetWidth(80);
    grid->SetFooterRowCount(1);
    Col(2).Footer().SetValueType(TFooterValueType::fvtSum);
    grid->SumList().SetActive(true);
    Settle();
  }
  void Add(int id, const String& name, std::optional<double> price) {
    table.Append();
    table.FieldByName("ID")->SetAsInteger(id);
    table.FieldByName("Name")->SetAsString(name);
    if (price) table.FieldByName("Price")->SetAsFloat(*price);
    table.Post();
  }
};

}  // namespace ox::impexptest
