// TfrImportExport: the page "Import/Export". The main grid's data in an editable grid, written
// by the grid's export formats to text, Unicode text, CSV, HTML, RTF, XLS and XLSX files (every
// row with "Save all", else the selection), with the offer to open the file; plain and Unicode
// text files read back into the grid. Copy and paste on the grid use every clipboard format.
#pragma once
#include <array>

#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TCheckBox;
class TDataSource;
class TDBDataDriverOx;
class TMemTableOx;
class TOpenDialog;
class TSaveDialog;
}  // namespace ox

namespace ox::demo {

class TfrImportExport : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrImportExport)
  enum class TExportKind { ekText, ekUnicodeText, ekCsv, ekHtml, ekRtf, ekXls, ekXlsx };
  enum class TImportKind { ikText, ikUnicodeText };
  static constexpr int kExportKinds = 7;

  TfrImportExport(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtQuery1() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TCheckBox* SaveAll() const { return saveAll_; }
  TButton* ExportButton(TExportKind kind) const { return exports_[static_cast<std::size_t>(kind)]; }
  TButton* ImportButton(TImportKind kind) const { return imports_[static_cast<std::size_t>(kind)]; }
  // The save dialog's filter for a kind ("Text file|*.txt").
  static String ExportFilter(TExportKind kind);
  // "File is saved." LF "Do you want to open file "NAME" ?".
  static String FileSavedQuestion(const String& fileName);

  // Writes the grid to fileName in that format: every row with Save all, else the selection.
  void ExportTo(TExportKind kind, const String& fileName);
  // Reads the text file into the grid from the current cell on.
  void ImportFrom(TImportKind kind, const String& fileName);

  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void RunExport(TExportKind kind);
  void RunImport(TImportKind kind);

  TMemTableOx* table_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TCheckBox* saveAll_ = nullptr;
  std::array<TButton*, kExportKinds> exports_{};
  std::array<TButton*, 2> imports_{};
  TSaveDialog* saveDialog_ = nullptr;
  TOpenDialog* openDialog_ = nullptr;
};

}  // namespace ox::demo
