/*
 * Builds a column of option controls on a page and turns what they show into settings of a text
 * exporter or importer. The constructor makes the controls and an in-memory map table, Layout
 * places them, and the Apply overloads send the current values through ApplyCommon before adding
 * their own formats and SaleDate handlers. The controls and the map table are the only store of
 * the options, so a change made after Apply reaches a component only with the next Apply. The
 * dataset is held by reference and must outlive this object.
 */
#include "TextFileOptions.h"

#include <filesystem>

#include "orvex/data/MemTableOx.h"
#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/impexp/DataSetTextImporterOx.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// In the order of the code-page list.
constexpr TExportImportEncodingOx kEncodings[] = {
    TExportImportEncodingOx::eieUTF8Ox,    TExportImportEncodingOx::eieUTF7Ox, TExportImportEncodingOx::eieUnicodeOx,
    TExportImportEncodingOx::eieBigEndianUnicodeOx, TExportImportEncodingOx::eieANSIOx, TExportImportEncodingOx::eieASCIIOx};

// Compared with == against dataset field names, so a field spelled "SALEDATE" would get the
// ordinary date treatment.
constexpr const char* kSaleDate = "SaleDate";

// SaleDate as YYYYMMDD both ways.
void ParseSaleDate(const String& text, TVariant& value) {
  int y = 0, m = 0, d = 0;
  TDateTime date = 0;
  // The length and digit tests run first, so std::stoi only ever sees plain digits: "20240315"
  // gives 2024, 3 and 15, while "2024/3/5" also has 8 characters but stops at the slash. Digits
  // that TryEncodeDate refuses end in the same EConvertError, and `value` is then left untouched.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != String::npos ||
      !TryEncodeDate(y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(4, 2)), d = std::stoi(text.substr(6, 2)), date))
    throw EConvertError("'" + text + "' is not a YYYYMMDD date");
  value = TVariant::FromDateTime(date);
}

}  // namespace

// Resolved against the working folder at the moment of the call; a later change of folder does not
// alter the text already put in the file edit.
String DefaultTextFileName() { return (std::filesystem::current_path() / "ExpFile.Txt").string(); }

TTextFileOptions::TTextFileOptions(TDemoPage* page, TDataSet& data) : page_(page), data_(data) {
  // Records each control with its label in creation order, and Layout walks that list, so the
  // order of the row() calls is the order on screen. A null caption gives a null label, and the
  // control then starts at the left edge.
  auto row = [this](const char* caption, TControl* control) {
    TLabel* label = nullptr;
    if (caption) {
      label = new TLabel(page_);
      label->SetCaption(caption);
      label->SetParent(page_);
    }
    control->SetParent(page_);
    rows_.emplace_back(label, control);
  };
  codePage_ = new TComboBox(page_);
  // ApplyCommon uses the item index to look up kEncodings, so the two lists must keep the same
  // order and length.
  codePage_->SetItems({"UTF8", "UTF7", "Unicode", "BigEndianUnicode", "ANSI", "ASCII"});
  codePage_->SetItemIndex(0);
  row("Code page", codePage_);
  delimited_ = new TRadioButton(page_);
  delimited_->SetCaption("Delimited values");
  row(nullptr, delimited_);
  fixed_ = new TRadioButton(page_);
  fixed_->SetCaption("Fixed positions and sizes");
  row(nullptr, fixed_);
  // ApplyCommon asks only fixed_ for the layout; this button is the other half of the choice.
  delimited_->SetChecked(true);
  names_ = new TCheckBox(page_);
  names_->SetCaption("Field names in the first line");
  names_->SetChecked(true);
  row(nullptr, names_);
  quote_ = new TEdit(page_);
  quote_->SetText("\"");
  row("Quote", quote_);
  delimiter_ = new TComboBox(page_);
  // The text, not the index, is converted later by ValueDelimiterFromDisplay, which is why a tab
  // can be listed under a readable name.
  delimiter_->SetItems({";", ",", "<Tab>", "|"});
  delimiter_->SetItemIndex(0);
  row("Delimiter", delimiter_);
  dateFormat_ = new TEdit(page_);
  dateFormat_->SetText("YYYY/MM/DD");
  row("Date format", dateFormat_);
  timeFormat_ = new TEdit(page_);
  timeFormat_->SetText("HH:NN:SS");
  row("Time format", timeFormat_);
  decimal_ = new TEdit(page_);
  decimal_->SetText(".");
  row("Decimal separator", decimal_);
  file_ = new TEdit(page_);
  file_->SetText(DefaultTextFileName());
  row("File", file_);

  mapLabel_ = new TLabel(page_);
  mapLabel_->SetCaption("Fields map (SaleDate as YYYYMMDD)");
  mapLabel_->SetParent(page_);
  map_ = new TMemTableOx(page_);
  map_->FieldDefs().Add("DataSetFieldName", TFieldType::ftString, 40);
  map_->FieldDefs().Add("FileFieldName", TFieldType::ftString, 40);
  map_->FieldDefs().Add("FileFieldPos", TFieldType::ftInteger);
  map_->FieldDefs().Add("FileFieldLen", TFieldType::ftInteger);
  // The field definitions must be complete before this call, and the table must exist before
  // ResetMap fills it at the end of the constructor.
  map_->CreateDataSet();
  mapSource_ = new TDataSource(page_);
  mapSource_->SetDataSet(map_);
  mapGrid_ = CreateDataGrid(page_, mapSource_,
                            {{"DataSetFieldName", "DataSetFieldName", 104, {}},
                             {"FileFieldName", "FileFieldName", 94, {}},
                             {"FileFieldPos", "Pos", 34, {}},
                             {"FileFieldLen", "Len", 34, {}}});
  mapGrid_->SetParent(page_);
  reset_ = new TButton(page_);
  reset_->SetCaption("Reset");
  reset_->SetParent(page_);
  // The handler captures `this`, so the options object has to live as long as the button can be
  // clicked.
  reset_->OnClick = [this](TObject*) { ResetMap(); };
  clear_ = new TButton(page_);
  clear_->SetCaption("Clear");
  clear_->SetParent(page_);
  clear_->OnClick = [this](TObject*) { ClearMap(); };
  ResetMap();
}

// Stacks the rows 26 apart, then gives the grid the rest. With top 0 and height 400 the ten rows
// end at 260, the map label sits at 264, the grid starts at 284 and gets 400 - 284 - 30 = 86, and
// the buttons stand at 374. The grid never gets less than 60, so below a height of 374 the buttons
// run past the bottom.
void TTextFileOptions::Layout(int left, int top, int width, int height) {
  const int labelWidth = 110, rowHeight = 26;
  int y = top;
  for (auto& [label, control] : rows_) {
    if (label) label->SetBounds(left, y + 3, labelWidth, 20);
    const int x = label ? left + labelWidth : left;
    // A labelled control gives up the 110 of its label: a width of 300 leaves it 190. The floor of
    // 40 keeps a narrow page from producing a negative width.
    control->SetBounds(x, y, std::max(left + width - x, 40), 22);
    y += rowHeight;
  }
  mapLabel_->SetBounds(left, y + 4, width, 20);
  y += 24;
  const int buttons = 30;
  mapGrid_->SetBounds(left, y, width, std::max(top + height - y - buttons, 60));
  const int by = mapGrid_->Top() + mapGrid_->Height() + 4;
  reset_->SetBounds(left, by, 90, 24);
  clear_->SetBounds(left + 96, by, 90, 24);
}

void TTextFileOptions::ResetMap() {
  // Held off while the rows are rebuilt, so the grid does not follow each append; First then puts
  // the cursor back on the top row.
  map_->DisableControls();
  map_->EmptyTable();
  for (TField* f : data_.Fields())
    map_->AppendRecord({TVariant(f->FieldName()), TVariant(f->FieldName()), TVariant(-1), TVariant(0)});
  map_->First();
  map_->EnableControls();
}

void TTextFileOptions::ClearMap() { map_->EmptyTable(); }

String TTextFileOptions::FileName() const { return file_->Text(); }

// A template because exporter and importer are set through the same member names but have
// different types. Although const, it moves the cursor of map_, hence the bookmark around the
// loop.
template <class Component>
void TTextFileOptions::ApplyCommon(Component& c) const {
  const int index = codePage_->ItemIndex();
  // With no item selected the index is -1 and UTF8 is used. The bound 6 is the length of
  // kEncodings and must change with it.
  c.SetEncoding(index >= 0 && index < 6 ? kEncodings[index] : TExportImportEncodingOx::eieUTF8Ox);
  c.SetValueSeparationStyle(fixed_->Checked() ? TValueSeparationStyleOx::vssFixedPositionAndSizeOx
                                              : TValueSeparationStyleOx::vssDelimiterSeparatedOx);
  std::size_t pos = 0;
  // Takes the first code point, not the first byte, so a quote outside ASCII works too; further
  // characters in the edit are ignored. An empty edit gives 0.
  c.SetQuoteChar(quote_->Text().empty() ? 0 : NextCodePoint(quote_->Text(), pos));
  c.SetValueDelimiter(ValueDelimiterFromDisplay(delimiter_->Text()));
  // Clearing first lets Apply be repeated on one component without doubling the items. Handlers on
  // items must therefore be set after this method, as both Apply overloads do.
  c.FieldsMap().Clear();
  TBookmark keep = map_->GetBookmark();
  map_->DisableControls();
  for (map_->First(); !map_->Eof(); map_->Next())
    c.FieldsMap().Add(map_->FieldByName("DataSetFieldName")->AsString(), map_->FieldByName("FileFieldName")->AsString(),
                      map_->FieldByName("FileFieldPos")->AsInteger(), map_->FieldByName("FileFieldLen")->AsInteger());
  // Puts the user back on the row selected before the loop ran to the end; the bookmark is tested
  // first because an empty map has no row to return to.
  if (!keep.IsEmpty() && map_->BookmarkValid(keep)) map_->GotoBookmark(keep);
  map_->EnableControls();
}

void TTextFileOptions::Apply(TDataSetTextExporterOx& exporter) const {
  ApplyCommon(exporter);
  exporter.SetIsExportFieldNames(names_->Checked());
  TExportFormatsOx& f = exporter.ExportFormats();
  f.DateFormat = dateFormat_->Text();
  f.TimeFormat = timeFormat_->Text();
  // The quotes make the T a literal, so the default formats give text such as 2024/03/15T08:05:00.
  f.DateTimeFormat = dateFormat_->Text() + "\"T\"" + timeFormat_->Text();
  f.DecimalSeparator = decimal_->Text();
  // Captures nothing, so copies can stay in the exporter after Apply returns. A null date becomes
  // an empty string instead of being read with AsDateTime; 15 March 2024 becomes "20240315", the
  // form ParseSaleDate reads.
  auto sale = [](TExportFieldsMapItemOx*, TField* field, String& value, bool& processed) {
    value = field->IsNull() ? String() : FormatDateTime("yyyymmdd", field->AsDateTime());
    processed = true;
  };
  // The test is on the dataset's name, so SaleDate keeps its format even when the map gives it
  // another name in the file.
  for (int i = 0; i < exporter.FieldsMap().Count(); ++i) {
    TExportFieldsMapItemOx* item = exporter.FieldsMap().Items(i);
    if (item->DataSetFieldName() == kSaleDate) item->OnFormatExportValue = sale;
  }
  // With an empty map every field goes out; SaleDate is still ours.
  if (exporter.FieldsMap().Count() == 0)
    exporter.OnFormatExportValue = [sale](TDataSetTextExporterOx*, TExportFieldsMapItemOx* item, TField* field,
                                          String& value, bool& processed) {
      // For other fields `value` and `processed` stay as they came in.
      if (field->FieldName() == kSaleDate) sale(item, field, value, processed);
    };
}

void TTextFileOptions::Apply(TDataSetTextImporterOx& importer) const {
  ApplyCommon(importer);
  importer.SetIsFirstLineFieldNames(names_->Checked());
  TImportFormatsOx& f = importer.ImportFormats();
  f.DateFormat = dateFormat_->Text();
  f.TimeFormat = timeFormat_->Text();
  f.DecimalSeparator = decimal_->Text();
  // Empty text leaves `value` as it was passed but still counts as processed, matching the empty
  // string written for a null date. Text of the wrong form throws out of the handler.
  auto sale = [](TImportFieldsMapItemOx*, TField*, const String& text, TVariant& value, bool& processed) {
    if (!text.empty()) ParseSaleDate(text, value);
    processed = true;
  };
  // Runs after ApplyCommon has filled the map, since the handler belongs to the item.
  for (int i = 0; i < importer.FieldsMap().Count(); ++i) {
    TImportFieldsMapItemOx* item = importer.FieldsMap().Items(i);
    if (item->DataSetFieldName() == kSaleDate) item->OnParseImportValue = sale;
  }
  // With an empty map the importer matches the title's names itself; SaleDate is still ours.
  if (importer.FieldsMap().Count() == 0)
    importer.OnParseImportValue = [sale](TDataSetTextImporterOx*, TImportFieldsMapItemOx* item, TField* field,
                                         const String& text, TVariant& value, bool& processed) {
      if (field->FieldName() == kSaleDate) sale(item, field, text, value, processed);
    };
}

}  // namespace ox::demo
