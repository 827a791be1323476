// TCustomDBGridOx: the drop-down list of a column, opened from the cell (its button, Alt+Down,
// F4 or the column's DropDown). A pick-list column lists its PickList and writes the chosen entry
// (the KeyList value beside it for a key list); a look-up column lists the records of its list
// dataset and writes the chosen record's key into the record's key fields, one or several. The
// list is a pop-up placed below the cell, or above it near the screen's bottom.
#include <algorithm>

#include "orvex/dbgrid/DBGridOxDropDownInt.h"
#include "orvex/editors/ListScanOx.h"
#include "orvex/editors/PopupPlacementOx.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {
using CT = TAxisBarOxType;

}  // namespace

// A drop-down form on the own button counts before the column type is looked at. A look-up column
// qualifies even while its list dataset is closed; ColumnDropDown raises the error for that.
bool TCustomDBGridOx::ColumnHasDropDown(TColumnOx& column) const {
  if (column.EditButton().HasDropDownForm()) return true;
  switch (column.GetColumnType()) {
    case CT::ctPickList:
    case CT::ctKeyPickList: return column.PickList().Count() > 0;
    case CT::ctLookupField: {
      const TColumnLookupDefOx def = column.LookupDefinition();
      return def.ListDataSet && !def.KeyFields.empty();
    }
    default: return false;
  }
}

TPopupListBoxOx* TCustomDBGridOx::DropDownList() const { return dropDown_->List; }

bool TCustomDBGridOx::DropDownOpen() const {
  return (dropDown_->List && dropDown_->List->IsOpen()) || dropDown_->Forms.IsOpen();
}

// Takes plain F4, Alt+Down and Alt+Up, and each of them toggles: it closes what is open and opens
// what is closed. True means the key is used up, even if ColumnDropDown then declined to open.
bool TCustomDBGridOx::DropDownKey(Word key, TShiftState shift) {
  const bool alt = shift == TShiftState{TShiftStateItem::ssAlt};
  if (!((key == VK_F4 && shift.Empty()) || (alt && (key == VK_DOWN || key == VK_UP)))) return false;
  TColumnOx* c = SelectedColumn();
  if (!c || !ColumnHasDropDown(*c)) return false;
  // An open form is closed directly, because CloseUp(true) leaves forms alone.
  if (dropDown_->Forms.IsOpen())
    dropDown_->Forms.CloseForm();
  else if (DropDownOpen())
    CloseUp(true);
  else
    ColumnDropDown(*c);
  return true;
}

// False means that nothing could be opened from this column; a read-only column beeps and still
// returns true. The steps keep an order: close the old list, make the column current, check that
// it may change, then fill and show.
bool TCustomDBGridOx::ColumnDropDown(TAxisBarOx& bar) {
  auto* column = dynamic_cast<TColumnOx*>(&bar);
  if (!column || !ColumnHasDropDown(*column) || !DataLink().Active() || !DataSet()) return false;
  // This must come before the new state is stored: closing runs ListClosed, which clears d.Column.
  if (DropDownOpen()) CloseUp(false);
  if (column != SelectedColumn()) MoveToCol(ColOfColumn(column));
  // MoveToCol may not have reached the column, so it is checked again. With a topDataOffset_ of 2,
  // grid row 5 is data row 3.
  if (column != SelectedColumn() || !DataRowExists(CurCell().Y - topDataOffset_)) return false;
  if (readOnly_ || !column->CanModify()) {
    // Nothing could be written back: the list does not open.
    Platform().Beep();
    return true;
  }

  if (column->EditButton().HasDropDownForm()) return OpenCellDropDownForm(*column, &column->EditButton());

  DropDownState& d = *dropDown_;
  std::vector<String> items;
  std::vector<TVariant> keys;
  int current = -1;
  if (column->GetColumnType() == CT::ctLookupField) {
    const TColumnLookupDefOx def = column->LookupDefinition();
    if (!def.ListDataSet->Active()) throw EInvalidOperation("The list of column '" + column->DisplayName() + "' is not open");
    const TColumnDropDownSpecRowOx& spec = column->DropDownSpecRow();
    // The special row takes index 0 in both vectors, so the first record moves to index 1. Items
    // and keys must grow together, since ListClosed uses the list position to find the key.
    if (spec.Visible()) {
      items.push_back(spec.CellText());
      keys.push_back(spec.Value());
    }
    {
      // The block ends the scan object's life before the grid's own record is read below. If the
      // result field isn't found, entries get empty texts but keep their keys.
      TDataSet& list = *def.ListDataSet;
      TListScanOx scan(list);
      TField* shown = list.FindField(def.ResultField);
      for (list.First(); !list.Eof(); list.Next()) {
        keys.push_back(list.GetFieldValue(def.ListKeyFields));
        items.push_back(shown ? shown->DisplayText() : String());
      }
    }
    String names;
    // Joins the key field names with semicolons, such as "A;B" for two fields, so one
    // GetFieldValue call returns the whole key for comparison with the list's keys.
    for (TField* f : def.KeyFields) names += (names.empty() ? "" : ";") + f->FieldName();
    const TVariant key = DataSet()->GetFieldValue(names);
    // Stops at the first match; without one, current stays -1 and no entry is selected.
    for (std::size_t i = 0; i < keys.size() && current < 0; ++i)
      if (SameListKey(keys[i], key)) current = static_cast<int>(i);
    d.ListKind = DropDownState::Kind::Lookup;
  } else {
    // Pick lists are matched by displayed text, so of two equal entries the first is selected.
    // Their keys stay empty, as ListClosed writes the text.
    for (int i = 0; i < column->PickList().Count(); ++i) items.push_back(column->PickList()[i]);
    const String shown = column->DisplayText();
    for (std::size_t i = 0; i < items.size() && current < 0; ++i)
      if (items[i] == shown) current = static_cast<int>(i);
    d.ListKind = DropDownState::Kind::PickList;
  }
  d.Keys = std::move(keys);
  d.Column = column;

  // The pop-up is made once and used again for other columns, so font, items, row count and
  // selection are set anew at each opening.
  if (!d.List) {
    d.List = new TPopupListBoxOx(this);
    d.List->OnCloseUp = [this](TPopupListBoxOx*, bool accept) { ListClosed(accept); };
  }
  TPopupListBoxOx& list = *d.List;
  list.Font().Assign(column->Font());
  list.SetItems(std::move(items));
  list.SetRows(column->DropDownRows());
  list.SetItemIndex(current);

  const TRect cell = CellRect(CurCell().X, CurCell().Y);
  const TPoint topLeft = ClientToScreen(TPoint{cell.Left, cell.Top});
  // The pop-up is placed in screen coordinates: an 80 by 20 cell at (300, 400) becomes 300, 400,
  // 380, 420.
  const TRect screenCell{topLeft.X, topLeft.Y, topLeft.X + cell.Width(), topLeft.Y + cell.Height()};
  // The list is never narrower than its cell: a DropDownWidth of 50 over an 80 wide cell asks for
  // 80.
  const int width = std::max(column->DropDownWidth(), cell.Width());
  const TPopupPlacementOx at =
      PlacePopup(Platform().WorkAreaAt(topLeft), screenCell, list.SizeFor(width),
                 UseRightToLeftAlignment() ? TDropDownAlign::daRight : TDropDownAlign::daLeft);
  list.Open(at.Bounds);
  return true;
}

// Accepting applies to the list only; an open form is closed here just when accept is false.
void TCustomDBGridOx::CloseUp(bool accept) {
  if (dropDown_->List && dropDown_->List->IsOpen()) dropDown_->List->CloseUp(accept);
  if (!accept) dropDown_->Forms.CloseForm();
}

bool TCustomDBGridOx::OpenCellDropDownForm(TColumnOx& column, TEditButtonOx* button) {
  if (!button || !button->HasDropDownForm()) return false;
  if (&column != SelectedColumn() || !DataRowExists(CurCell().Y - topDataOffset_)) return false;
  // What the user typed so far is the value the form starts from.
  UpdateData();
  // Set before Open, since the form reaches the cell through FormCaller, whose methods read this
  // column.
  dropDown_->FormCaller.column = &column;
  return dropDown_->Forms.Open(button->DropDownFormParams(), dropDown_->FormCaller, button);
}

// ---- the current cell as a drop-down form's caller ----

TDataSet* TCustomDBGridOx::DropDownFormCaller::CallerDataSet() const {
  TField* f = column ? column->Field() : nullptr;
  return f ? f->DataSet() : nullptr;
}

String TCustomDBGridOx::DropDownFormCaller::CallerFieldName() const {
  TField* f = column ? column->Field() : nullptr;
  return f ? f->FieldName() : String();
}

String TCustomDBGridOx::DropDownFormCaller::CallerText() const { return column ? column->EditText() : String(); }

bool TCustomDBGridOx::DropDownFormCaller::CallerReadOnly() const {
  return !column || grid.readOnly_ || !column->CanModify();
}

void TCustomDBGridOx::DropDownFormCaller::CallerSetValue(const TVariant& value) {
  if (column) column->SetValueAsVariant(value);
}

// Worked out from the grid's current cell at the time of the call, not from the stored column.
TRect TCustomDBGridOx::DropDownFormCaller::CallerScreenRect() const {
  const TRect cell = grid.CellRect(grid.CurCell().X, grid.CurCell().Y);
  const TPoint p = grid.ClientToScreen(TPoint{cell.Left, cell.Top});
  return TRect{p.X, p.Y, p.X + cell.Width(), p.Y + cell.Height()};
}

void TCustomDBGridOx::DropDownFormCaller::CallerButtonHeld(TEditButtonOx*, bool held) {
  // DrawCellButtons reads heldButton_ to keep the own button drawn down while the form is open.
  grid.heldButton_ = held ? column : nullptr;
  grid.InvalidateCell(grid.CurCell().X, grid.CurCell().Y);
  if (!held) {
    // The values written back show in the editor too.
    if (grid.EditorVisible() && column == grid.SelectedColumn()) grid.editor_->SetEditText(column->EditText());
    // The whole row is repainted, because a form may have changed more fields than this one.
    grid.InvalidateDataRow(grid.CurrentDataRow());
  }
}

void TCustomDBGridOx::DropDownFormCaller::CallerOpeningForm(TEditButtonOx* button, TCustomDropDownFormOx*& form,
                                                           TDynVarsOx& params) {
  if (column && column->OnOpenDropDownForm) column->OnOpenDropDownForm(column, button, form, params);
}

void TCustomDBGridOx::DropDownFormCaller::CallerFormClosed(TEditButtonOx* button, bool accept,
                                                          TCustomDropDownFormOx* form, TDynVarsOx& params) {
  if (column && column->OnCloseDropDownForm) column->OnCloseDropDownForm(column, button, accept, form, params);
}

// Runs after each closing of the list and writes the choice into the current record if it was
// accepted.
void TCustomDBGridOx::ListClosed(bool accept) {
  DropDownState& d = *dropDown_;
  TColumnOx* column = d.Column;
  // Cleared before the early returns, so a cancelled list leaves no column pointer behind.
  d.Column = nullptr;
  const int index = d.List->ItemIndex();
  // The columns may have changed while the list was open: only the cell it opened from takes it.
  if (!accept || index < 0 || !column || column != SelectedColumn()) return;
  if (d.ListKind == DropDownState::Kind::Lookup) {
    if (static_cast<std::size_t>(index) >= d.Keys.size()) return;
    column->SetLookupKeyValue(d.Keys[static_cast<std::size_t>(index)]);
  } else {
    column->SetValueAsText(d.List->Items()[static_cast<std::size_t>(index)]);
  }
  // The open editor holds its own text and would go on showing the old value without this.
  if (EditorVisible()) {
    editor_->SetEditText(column->EditText());
    if (editor_->AutoSelect()) editor_->SelectAll();
  }
  // Other columns of the row may show fields that changed with the key, so more than the one cell
  // is repainted.
  InvalidateDataRow(CurrentDataRow());
}

}  // namespace ox
