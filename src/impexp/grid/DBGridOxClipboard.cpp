// Clipboard commands and Delete of the grid selection.
#include "orvex/impexp/grid/DBGridOxClipboard.h"

#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxExportMarkup.h"
#include "orvex/impexp/grid/DBGridOxExportWorkbook.h"
#include "orvex/impexp/grid/DBGridOxImport.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Clipboard.h"
#include "orvex/platform/gui/Dialogs.h"

namespace ox {

namespace {
using ST = TDBGridOxSelectionType;
using AO = TDBGridOxAllowedOperation;

// Carries out copy, cut, paste and delete for a grid's selection or, with forWholeGrid, for the
// whole grid. Copy runs one exporter per format into memory and then hands the finished blocks to
// the clipboard; cut is that copy followed by the delete. Paste takes the exact-value block when
// there is one and UTF-8 text otherwise. Delete first checks what the grid and dataset permit,
// then asks, and only then removes records or clears cells.
TBytes Bytes(TDBGridOxExport& format, TCustomDBGridOx& grid, bool all) {
  TBytesStream out;
  WriteGridToExportStream(format, grid, out, all);
  return out.Bytes();
}

// True means go on. Without dgConfirmDelete there is no question unless `always` is set; anything
// but OK counts as a No.
bool Ask(TCustomDBGridOx& grid, const String& question, bool always = false) {
  if (!always && !grid.Options().Contains(TDBGridOption::dgConfirmDelete)) return true;
  return MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) ==
         TModalResult::mrOk;
}

// Clears the modifiable fields of `columns` in the current record (a look-up column its key
// fields) and posts.
void ClearRecord(TDataSet& ds, const TColumnsOxList& columns) {
  // Stays false when the record had nothing to clear, so Post is skipped and no unchanged record
  // is written.
  bool any = false;
  for (TColumnOx* c : columns) {
    TField* f = c->Field();
    if (!f || !c->CanModify()) continue;
    if (f->Lookup()) {
      // A look-up field only shows what its keys lead to, so the keys are cleared instead.
      for (TField* k : ds.GetFieldList(f->KeyFields()))
        if (!k->IsNull()) {
          if (ds.State() == TDataSetState::dsBrowse) ds.Edit();
          k->Clear();
          any = true;
        }
    } else if (!f->IsNull()) {
      c->ClearValue();
      any = true;
    }
  }
  if (any) ds.Post();
}
}  // namespace

void CopyGridSelectionToClipboard(TCustomDBGridOx& grid, bool forWholeGrid) {
  TDBGridOxExportAsText text;
  // Must match the encoding PasteClipboardToGrid gives its text reader.
  text.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  // What is pasted back into a grid must arrive as it was.
  text.SetEscapeFormulas(false);
  TDBGridOxExportAsCSV csv;
  csv.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  TDBGridOxExportAsRTF rtf;
  TDBGridOxExportAsVCLDBIF vcldbif;
  TDBGridOxExportAsXMLSpreadsheet xmlss;
  // Everything is made before the clipboard changes: a failure leaves it as it was.
  std::vector<std::pair<const char*, TBytes>> formats;
  // Each call runs a whole export, so the selected records are walked once per format.
  formats.emplace_back(CF_TEXT, Bytes(text, grid, forWholeGrid));
  formats.emplace_back(CF_CSV, Bytes(csv, grid, forWholeGrid));
  formats.emplace_back(CF_RTF, Bytes(rtf, grid, forWholeGrid));
  formats.emplace_back(CF_VCLDBIF, Bytes(vcldbif, grid, forWholeGrid));
  formats.emplace_back(CF_XMLSPREADSHEET, Bytes(xmlss, grid, forWholeGrid));
  TClipboard& cb = Clipboard();
  cb.Open();
  for (auto& [name, bytes] : formats) cb.SetData(name, bytes);
  cb.Close();
}

void CutGridSelectionToClipboard(TCustomDBGridOx& grid, bool forWholeGrid) {
  // The copy comes first: if it throws, nothing is deleted. If the delete is then refused, the
  // copy stays on the clipboard.
  CopyGridSelectionToClipboard(grid, forWholeGrid);
  DeleteGridSelection(grid, forWholeGrid);
}

bool ClipboardHasGridData() {
  TClipboard& cb = Clipboard();
  return cb.HasFormat(CF_VCLDBIF) || !cb.AsText().empty();
}

void PasteClipboardToGrid(TCustomDBGridOx& grid, bool forWholeGrid) {
  TClipboard& cb = Clipboard();
  if (auto block = cb.GetData(CF_VCLDBIF)) {
    TBytesStream in(std::move(*block));
    TDBGridOxImportAsVCLDBIF reader;
    ReadGridFromImportStream(reader, grid, in, forWholeGrid);
    // Returning here keeps the text form of the same data from being pasted as well.
    return;
  }
  auto text = cb.GetData(CF_TEXT);
  if (!text || text->empty()) return;
  TBytesStream in(std::move(*text));
  TDBGridOxImportAsText reader;
  reader.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  ReadGridFromImportStream(reader, grid, in, forWholeGrid);
}

bool DeleteGridSelection(TCustomDBGridOx& grid, bool forWholeGrid) {
  TDataSet* ds = grid.DataSet();
  if (!ds || !grid.DataLink().Active() || grid.ReadOnly() || !ds->CanModify()) return false;
  const TOrvexLanguageConsts& l = OrvexLanguageConsts();
  const TDBGridOxAllowedOperations ops = grid.AllowedOperations();
  TDBGridOxSelection& sel = grid.Selection();
  const ST kind = forWholeGrid ? ST::gstAll : sel.SelectionType();
  grid.UpdateData();
  switch (kind) {
    case ST::gstNon: return false;
    case ST::gstRecordBookmarks: {
      if (!ops.Contains(AO::alopDeleteOx)) return false;
      // Stale bookmarks go first so that the question names the number of records really there.
      sel.Rows().DropStale();
      const int n = sel.Rows().Count();
      if (n == 0) return false;
      if (!Ask(grid, n == 1 ? l.DeleteRecordQuestionOx() : Format(l.DeleteMultipleRecordsQuestionOx(), {n})))
        return false;
      grid.HideEditor();
      sel.Rows().Delete();
      sel.Clear();
      return true;
    }
    case ST::gstRectangle:
    case ST::gstColumns: {
      // Clearing cells changes records and removes none, so it needs the update right, not the
      // delete right.
      if (!ops.Contains(AO::alopUpdateOx)) return false;
      if (!Ask(grid, l.ClearSelectedCells())) return false;
      grid.HideEditor();
      const TColumnsOxList cols = grid.SelectionColumns();
      TBookmark back = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
      ds->DisableControls();
      try {
        if (kind == ST::gstRectangle) {
          TBookmark top = sel.Rect().TopRow(), bottom = sel.Rect().BottomRow();
          if (ds->BookmarkValid(top) && ds->BookmarkValid(bottom))
            for (ds->GotoBookmark(top); !ds->Eof(); ds->Next()) {
              // Settled before ClearRecord posts, so the end of the loop does not hang on where
              // the cursor stands afterwards. The bottom record is still cleared.
              const bool last = ds->CompareBookmarks(ds->GetBookmark(), bottom) == 0;
              ClearRecord(*ds, cols);
              if (last) break;
            }
        } else {
          for (ds->First(); !ds->Eof(); ds->Next()) ClearRecord(*ds, cols);
        }
      } catch (...) {
        // A failed Post can leave the record in edit; that edit is dropped before the cursor
        // moves.
        if (ds->State() != TDataSetState::dsBrowse) ds->Cancel();
        if (!back.IsEmpty() && ds->BookmarkValid(back)) ds->GotoBookmark(back);
        ds->EnableControls();
        throw;
      }
      if (!back.IsEmpty() && ds->BookmarkValid(back)) ds->GotoBookmark(back);
      ds->EnableControls();
      return true;
    }
    case ST::gstAll: {
      if (!ops.Contains(AO::alopDeleteOx) || ds->IsEmpty()) return false;
      // Asked even without dgConfirmDelete: one key must not empty the table unasked.
      if (!Ask(grid, l.DeleteAllRecordsQuestionOx(), true)) return false;
      grid.HideEditor();
      ds->DisableControls();
      try {
        // No Next is needed: after Delete the cursor stands on a remaining record. The loop ends
        // only when the dataset is empty or Delete throws.
        for (ds->First(); !ds->IsEmpty();) ds->Delete();
      } catch (...) {
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
      sel.Clear();
      return true;
    }
  }
  return false;
}

void UseGridExportClipboard() {
  // The grid class is given this object's address, so it must live as long as the program; a
  // repeated call passes the same one.
  static TDBGridOxClipboardFormats formats;
  TCustomDBGridOx::SetDefaultClipboardFormats(&formats);
}

}  // namespace ox
