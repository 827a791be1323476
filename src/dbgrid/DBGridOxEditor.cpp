// TCustomDBGridOx and its in-place editor: when the editor may show, loading it with the current
// cell's text, writing the text back (look-up and pick-list resolution, OnNotInList), and what
// leaving the grid does. The editor itself is InplaceEditOx.cpp.
#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

namespace {
using O = TDBGridOption;
using OX = TDBGridOxOption;
using ST = TDBGridOxSelectionType;
using CT = TAxisBarOxType;

// Whether typed text names an entry of the column's list (look-up result or pick list).
bool InList(TColumnOx& column, const String& text) {
  switch (column.GetColumnType()) {
    case CT::ctPickList: return column.PickList().IndexOf(text) >= 0;
    case CT::ctLookupField: {
      const TColumnLookupDefOx def = column.LookupDefinition();
      if (!def.ListDataSet || !def.ListDataSet->Active()) return true;  // SetValueAsText reports what is missing
      TVariant key = def.ListDataSet->Lookup(def.ResultField, TVariant(text), def.ListKeyFields);
      return !key.IsNull();
    }
    default: return true;
  }
}
}  // namespace

bool TCustomDBGridOx::EditorVisible() const { return editor_ && editor_->Visible(); }

void TCustomDBGridOx::SetEditorMode(bool on) {
  editorMode_ = on;
  if (on) {
    if (CanEditShow()) ShowEditor();
    else editorMode_ = dbOptions_.Contains(O::dgAlwaysShowEditor);
  } else {
    UpdateData();
    HideEditor();
  }
}

bool TCustomDBGridOx::CanEditShow() {
  if (!dbOptions_.Contains(O::dgEditing) || dbOptions_.Contains(O::dgRowSelect)) return false;
  if (!editorMode_ && !dbOptions_.Contains(O::dgAlwaysShowEditor)) return false;
  if (ComponentState().Contains(TComponentStateItem::csDesigning) || !HandleAllocated() || layoutLock_ > 0) return false;
  if (!DataLink().Active() || readOnly_) return false;
  TColumnOx* c = SelectedColumn();
  if (!c || !c->CanModify()) return false;
  const CT kind = c->GetColumnType();
  if (kind == CT::ctCheckboxes || kind == CT::ctKeyImageList || kind == CT::ctGraphicData) return false;
  if (oxOptions_.Contains(OX::dghClearSelection) && allowedSels_.Contains(ST::gstRectangle) &&
      selection_->SelectionType() != ST::gstNon && selection_->SelectionType() != ST::gstRecordBookmarks)
    return false;
  if (searching_) return false;
  return DataRowExists(CurCell().Y - topDataOffset_);
}

TRect TCustomDBGridOx::EditorRect() const {
  TRect r = CellRect(CurCell().X, CurCell().Y);
  // The cell's own grid lines (after it and below it) stay visible.
  const int line = GridLineWidth();
  if (dbOptions_.Contains(O::dgColLines)) r.Right -= line;
  if (dbOptions_.Contains(O::dgRowLines)) r.Bottom -= line;
  // The cell's buttons stay visible and clickable beside the editor.
  if (TColumnOx* c = SelectedColumn()) {
    const int buttons = CellButtonsWidth(*c, true);
    if (UseRightToLeftAlignment())
      r.Left = std::min(r.Right, r.Left + buttons);
    else
      r.Right = std::max(r.Left, r.Right - buttons);
  }
  return TreeEditorRect(r);
}

void TCustomDBGridOx::ShowEditor() {
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  if (!editor_) editor_ = new TDBGridInplaceEdit(this, *this, *this);
  TColumnOx* c = SelectedColumn();
  TDataSet* ds = DataSet();
  TBookmark record = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
  const bool reload = !editor_->Visible() || editColumn_ != c || editRecord_ != record || editState_ != ds->State();
  if (reload && !(editor_->Visible() && editor_->Modified())) {
    editColumn_ = c;
    editRecord_ = record;
    editState_ = ds->State();
    TField* f = c->Field();
    editor_->SetWordWrap(c->WordWrap() || (f && IsTextBlobFieldType(f->DataType())));
    editor_->SetMaxLength(f && f->DataType() == TFieldType::ftString ? f->Size() : 0);
    editor_->SetReadOnly(false);
    editor_->SetEditMask(!c->EditMask().empty() ? c->EditMask() : f ? f->EditMask() : String());
    editor_->SetEditText(c->EditText());
    if (editor_->AutoSelect()) editor_->SelectAll();
  }
  editor_->SetBounds(EditorRect());
  const bool focus = Focused();
  editor_->Show();
  if (focus) editor_->SetFocus();
}

void TCustomDBGridOx::RefreshEditor() {
  if (!EditorVisible() || updatingData_ > 0) return;
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  // A value changed from outside shows, unless the user is typing over it.
  TDataSet* ds = DataSet();
  TBookmark record = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
  const bool sameCell = editColumn_ == SelectedColumn() && editRecord_ == record && editState_ == ds->State();
  if (sameCell && !editor_->Modified()) editor_->SetEditText(editColumn_->EditText());
  ShowEditor();
}

void TCustomDBGridOx::HideEditor() {
  if (!EditorVisible()) return;
  const bool hadFocus = editor_->Focused();
  editor_->Hide();
  editColumn_ = nullptr;
  if (hadFocus && CanFocus()) SetFocus();
}

void TCustomDBGridOx::UpdateEditorPos() {
  if (EditorVisible()) editor_->SetBounds(EditorRect());
  if (searchPanel_) searchPanel_->GridCellMoved();
}

void TCustomDBGridOx::UpdateData() {
  if (!EditorVisible() || !editor_->Modified() || updatingData_ > 0 || !editColumn_) return;
  TColumnOx* column = editColumn_;
  const String text = editor_->EditText();
  ++updatingData_;
  try {
    WriteEditorText(text);
  } catch (...) {
    --updatingData_;
    // The editor keeps what was typed; the grid takes the focus back for the user to fix it.
    if (CanFocus() && HandleAllocated() && !Focused()) SetFocus();
    throw;
  }
  --updatingData_;
  editor_->SetEditText(column->EditText());
}

void TCustomDBGridOx::WriteEditorText(const String& typed) {
  TColumnOx* c = editColumn_;
  // A masked text must fill its required positions; the field gets it without the blanks.
  const String text = editor_->IsMasked() ? editor_->Mask().FieldText(typed) : typed;
  const CT kind = c->GetColumnType();
  if ((kind == CT::ctLookupField || kind == CT::ctPickList) && !text.empty() && !InList(*c, text) && c->OnNotInList) {
    bool recheck = false;
    c->OnNotInList(c, text, recheck);
  }
  c->SetValueAsText(text);
}

void TCustomDBGridOx::LinkUpdateData() {
  // Posting writes what the editor holds first.
  UpdateData();
}

void TCustomDBGridOx::DoExit() {
  // Focus moving into our own editor is not leaving the grid.
  if (editor_ && editor_->Control() && PlatformInstalled() && Platform().FocusedControl() == editor_->Control()) return;
  TCustomDBAxisGridOx::DoExit();
  InvalidateDataRow(CurrentDataRow());
  GridExit();
  if (sortPending_) {
    try {
      ApplyPendingSorting();
    } catch (...) {
      Application().HandleException(this);
    }
  }
}

void TCustomDBGridOx::GridExit() {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active()) return;
  try {
    if (dbOptions_.Contains(O::dgCancelOnExit) && InsertUntouched()) {
      CancelEditing();
      return;
    }
    UpdateData();
  } catch (...) {
    Application().HandleException(this);
  }
}

void TCustomDBGridOx::EditorExit() {
  if (PlatformInstalled()) {
    TControl* to = Platform().FocusedControl();
    if (to == this || (editor_ && to == editor_->Control())) return;
  }
  GridExit();
}

}  // namespace ox
