#include "pages/FrameImportExport.h"

#include <exception>

#include "AppLanguageConsts.h"
#include "DemoFiles.h"
#include "ShellOpen.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/impexp/grid/DBGridOxClipboard.h"
#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxExportMarkup.h"
#include "orvex/impexp/grid/DBGridOxExportWorkbook.h"
#include "orvex/impexp/grid/DBGridOxImport.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {
using EK = TfrImportExport::TExportKind;

const char* Extension(EK kind) {
  switch (kind) {
    case EK::ekCsv: return "csv";
    case EK::ekHtml: return "html";
    case EK::ekRtf: return "rtf";
    case EK::ekXls: return "xls";
    case EK::ekXlsx: return "xlsx";
    default: return "txt";
  }
}

std::unique_ptr<TDBGridOxExport> MakeFormat(EK kind) {
  switch (kind) {
    case EK::ekText: return std::make_unique<TDBGridOxExportAsText>();
    case EK::ekUnicodeText: return std::make_unique<TDBGridOxExportAsUnicodeText>();
    case EK::ekCsv: return std::make_unique<TDBGridOxExportAsCSV>();
    case EK::ekHtml: return std::make_unique<TDBGridOxExportAsHTML>();
    case EK::ekRtf: return std::make_unique<TDBGridOxExportAsRTF>();
    case EK::ekXls: return std::make_unique<TDBGridOxExportAsXLS>();
    case EK::ekXlsx: return std::make_unique<TDBGridOxExportAsXlsx>();
  }
  return nullptr;
}
}  // namespace

String TfrImportExport::ExportFilter(TExportKind kind) {
  const auto& t = ApplicationLanguageConsts();
  String name;
  switch (kind) {
    case EK::ekCsv: name = t.ImpExpCsvFile(); break;
    case EK::ekHtml: name = t.ImpExpHtmlFile(); break;
    case EK::ekRtf: name = t.ImpExpRtfFile(); break;
    case EK::ekXls: name = t.ImpExpXlsFile(); break;
    case EK::ekXlsx: name = t.ImpExpXlsxFile(); break;
    default: name = t.ImpExpTextFile();
  }
  return name + "|*." + Extension(kind);
}

String TfrImportExport::FileSavedQuestion(const String& fileName) {
  const auto& t = ApplicationLanguageConsts();
  return t.ImpExpFileSaved() + "\n" + t.ImpExpOpenFile() + " \"" + fileName + "\" ?";
}

TfrImportExport::TfrImportExport(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuImportExport()) {
  // Every grid's Cut, Copy, Paste and Delete go through the export formats from here on.
  UseGridExportClipboard();
  table_ = new TMemTableOx(this);
  table_->SetName("mtQuery1");
  table_->SetFetchAllOnOpen(true);
  // Imports and edits stay in memory; the database file is not written.
  table_->SetCachedUpdates(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetSelectSQL(DemoQuerySql("TfrMainGrid", "mtQuery1"));
  driver_->MacroVars().SetSpecMacrosUsages(
      {TSpecMacrosUsageOx::smuUseFilterMacroOx, TSpecMacrosUsageOx::smuFilterWithANDPrecedingOx});
  driver_->SetKeyFields("IID");
  table_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  try {
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    table_->Open();
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
  grid_ = CreateDataGrid(this, source_,
                         {{"VNo", "", 70, {}}, {"VName", "", 170, {}}, {"PNo", "", 70, {}},
                          {"PDescription", "", 200, {}}, {"PCost", "", 80, {}}, {"IQty", "", 70, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetUseMultiTitle(true);
  grid_->SetParent(this);
  grid_->SetReadOnly(false);
  grid_->SetOptions(grid_->Options() + TDBGridOption::dgEditing + TDBGridOption::dgMultiSelect +
                    TDBGridOption::dgConfirmDelete);
  grid_->SetEditActions({TGridEditActionOx::geaCutOx, TGridEditActionOx::geaCopyOx, TGridEditActionOx::geaPasteOx,
                         TGridEditActionOx::geaDeleteOx, TGridEditActionOx::geaSelectAllOx});
  // Sums over cost and quantity: an export of a selection writes the sums of the rows it holds.
  grid_->SetFooterRowCount(1);
  grid_->FooterFont().SetStyle(grid_->FooterFont().Style() + TFontStyle::fsBold);
  if (grid_->Columns().Count() >= 6) {
    TColumnFooterOx& label = grid_->Columns()[3]->Footer();
    label.SetValueType(TFooterValueType::fvtStaticText);
    label.SetAlignment(TAlignment::taRightJustify);
    for (int i : {4, 5}) grid_->Columns()[i]->Footer().SetValueType(TFooterValueType::fvtSum);
  }
  grid_->SumList().SetActive(true);

  saveAll_ = new TCheckBox(this);
  saveAll_->SetParent(this);
  saveAll_->SetChecked(true);
  for (int i = 0; i < kExportKinds; ++i) {
    const auto kind = static_cast<TExportKind>(i);
    exports_[static_cast<std::size_t>(i)] = MakeButton("", [this, kind] { RunExport(kind); });
  }
  imports_[0] = MakeButton("", [this] { RunImport(TImportKind::ikText); });
  imports_[1] = MakeButton("", [this] { RunImport(TImportKind::ikUnicodeText); });
  const String folder = ProgramFolder().string();
  saveDialog_ = new TSaveDialog(this);
  saveDialog_->SetInitialDir(folder);
  openDialog_ = new TOpenDialog(this);
  openDialog_->SetInitialDir(folder);
  SettingsChanged();
}

void TfrImportExport::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuImportExport());
  const String titles[] = {t.DBGridOx1VendorNumber(), t.DBGridOx1VendorName(), t.DBGridOx1PartNo(),
                           t.DBGridOx1PartDesc(),     t.DBGridOx1PartCost(),   t.DBGridOx1PartQty()};
  for (int i = 0; i < 6; ++i) SetGridColumnTitle(*grid_, i, titles[i]);
  // The part's columns share a title, which every export keeps as a merged title area.
  for (int i : {2, 3, 4}) SetGridColumnTitle(*grid_, i, t.ImpExpPartGroup() + "|" + titles[i]);
  if (grid_->Columns().Count() > 3) grid_->Columns()[3]->Footer().SetValue(t.DBGridOx1Sum());
  saveAll_->SetCaption(t.ImpExpSaveAll());
  const String captions[] = {t.ImpExpToText(), t.ImpExpToUnicodeText(), t.ImpExpToCsv(), t.ImpExpToHtml(),
                             t.ImpExpToRtf(),  t.ImpExpToXls(),         t.ImpExpToXlsx()};
  for (int i = 0; i < kExportKinds; ++i) exports_[static_cast<std::size_t>(i)]->SetCaption(captions[i]);
  imports_[0]->SetCaption(t.ImpExpFromText());
  imports_[1]->SetCaption(t.ImpExpFromUnicodeText());
}

void TfrImportExport::ExportTo(TExportKind kind, const String& fileName) {
  std::unique_ptr<TDBGridOxExport> format = MakeFormat(kind);
  SaveGridToExportFile(*format, *grid_, fileName, saveAll_->Checked());
}

void TfrImportExport::ImportFrom(TImportKind kind, const String& fileName) {
  if (kind == TImportKind::ikUnicodeText) {
    TDBGridOxImportAsUnicodeText reader;
    LoadGridFromImportFile(reader, *grid_, fileName, false);
  } else {
    TDBGridOxImportAsText reader;
    LoadGridFromImportFile(reader, *grid_, fileName, false);
  }
}

void TfrImportExport::RunExport(TExportKind kind) {
  saveDialog_->SetFilter(ExportFilter(kind));
  saveDialog_->SetDefaultExt(Extension(kind));
  if (!saveDialog_->Execute()) return;
  const String file = saveDialog_->FileName();
  ExportTo(kind, file);
  if (MessageDlg(FileSavedQuestion(file), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
      TModalResult::mrYes)
    ShellOpen(file);
}

void TfrImportExport::RunImport(TImportKind kind) {
  openDialog_->SetFilter(ExportFilter(TExportKind::ekText));
  openDialog_->SetDefaultExt("txt");
  if (!openDialog_->Execute()) return;
  ImportFrom(kind, openDialog_->FileName());
}

void TfrImportExport::LayoutContent(const TRect& area) {
  if (!grid_) return;
  int x = area.Left + 8, y = area.Top + 6;
  const int right = area.Right - 8;
  auto place = [&](TControl* c, int width) {
    if (x + width > right && x > area.Left + 8) {
      x = area.Left + 8;
      y += 30;
    }
    c->SetBounds(x, y, width, 24);
    x += width + 8;
  };
  place(saveAll_, 90);
  for (TButton* b : exports_) place(b, 150);
  for (TButton* b : imports_) place(b, 170);
  const int top = y + 32;
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo
