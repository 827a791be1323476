// The grid's Cut, Copy, Paste and Delete over the export formats. Copy offers the selection in
// several formats at once on the platform clipboard: tab-separated text (UTF-8), CSV, RTF,
// VCLDBIF (exact values and nulls, for pasting into another grid) and XML Spreadsheet. Paste
// reads the richest present: VCLDBIF, then text. Paste and Delete do only what the grid's
// AllowedOperations allow. UseGridExportClipboard makes every grid's edit actions run these.
#pragma once
#include "orvex/dbgrid/DBGridOx.h"

namespace ox {

// The clipboard formats beside text/plain, text/csv and text/rtf.
inline constexpr const char* CF_VCLDBIF = "application/x-ox-vcldbif";
inline constexpr const char* CF_XMLSPREADSHEET = "application/x-ox-xml-spreadsheet";

// forWholeGrid: every record and visible column, whatever is selected.
void CopyGridSelectionToClipboard(TCustomDBGridOx& grid, bool forWholeGrid);
void CutGridSelectionToClipboard(TCustomDBGridOx& grid, bool forWholeGrid);
void PasteClipboardToGrid(TCustomDBGridOx& grid, bool forWholeGrid);
// Deletes the selected records, or clears the selected cells, after asking when the grid has
// dgConfirmDelete ("Delete All records?" is always asked: it empties the table). False when
// nothing was done (no selection, a No, or not allowed).
bool DeleteGridSelection(TCustomDBGridOx& grid, bool forWholeGrid);
// Whether the clipboard holds something PasteClipboardToGrid reads.
bool ClipboardHasGridData();

class TDBGridOxClipboardFormats : public IDBGridClipboardOx {
 public:
  void CopySelection(TCustomDBGridOx& grid) override { CopyGridSelectionToClipboard(grid, false); }
  void PasteSelection(TCustomDBGridOx& grid) override { PasteClipboardToGrid(grid, false); }
  bool CanPaste(TCustomDBGridOx&) override { return ClipboardHasGridData(); }
  bool DeleteSelection(TCustomDBGridOx& grid) override { return DeleteGridSelection(grid, false); }
};

// Installs these formats as every grid's default (a grid's own SetClipboardFormats wins).
void UseGridExportClipboard();

}  // namespace ox
