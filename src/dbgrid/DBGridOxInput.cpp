// TCustomDBGridOx input: the keyboard map, typed characters and incremental search, the mouse
// in the data area and the titles, the record commands, deleting with confirmation, and copying
// and pasting tab-separated text. Every event entry point hands what it throws to the
// application's exception handler, so no error unwinds into the toolkit; the commands called by
// the program raise as usual.
#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridOxInt.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Clipboard.h"
#include "orvex/platform/gui/Dialogs.h"

namespace ox {

namespace {
using O = TDBGridOption;
using OX = TDBGridOxOption;
using ST = TDBGridOxSelectionType;
using AO = TDBGridOxAllowedOperation;
using EA = TGridEditActionOx;
constexpr auto kShift = TShiftStateItem::ssShift;
constexpr auto kCtrl = TShiftStateItem::ssCtrl;
constexpr auto kAlt = TShiftStateItem::ssAlt;

// Control and format characters (C0, DEL, C1, and the invisible format marks) never count as
// typed text.
bool IsTypedChar(char32_t ch) {
  // Tab, Enter and Backspace reach KeyPress as characters below 0x20, so this first test keeps
  // them out of the cell text and the search text.
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return false;
  if (ch == 0xAD || ch == 0x61C || ch == 0x180E || ch == 0xFEFF) return false;
  if ((ch >= 0x200B && ch <= 0x200F) || (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x206F)) return false;
  if (ch >= 0xFFF9 && ch <= 0xFFFB) return false;
  // Values past 0x10FFFF lie outside Unicode and are refused, so AppendUtf8 is handed nothing
  // above that limit.
  return ch <= 0x10FFFF;
}

// The first line of a text, without control or format characters, at most `cap` code points.
String SanitizedLine(const String& text, std::size_t cap) {
  // `n` counts the characters kept, so dropped ones do not use up `cap`: "a\tbc" with a cap of 2
  // gives "ab". The walk goes by code point, so a multi-byte character is not cut in half.
  String out;
  std::size_t pos = 0, n = 0;
  while (pos < text.size() && n < cap) {
    char32_t ch = NextCodePoint(text, pos);
    if (ch == U'\r' || ch == U'\n') break;
    if (!IsTypedChar(ch)) continue;
    AppendUtf8(out, ch);
    ++n;
  }
  return out;
}

// A cell text as one field of a tab-separated line.
String CellForClipboard(const String& text) {
  // Each separator becomes one space, so "a\tb" is copied as "a b" and a CR LF pair as two spaces.
  // Without this a cell holding a tab or line break would shift the fields or lines when PasteText
  // splits the text again.
  String out = text;
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

// Returns at least one element: an empty text gives one empty string, "a\t\tb" gives "a", "" and
// "b", and a separator at the end adds a last empty string. PasteText relies on empty fields
// keeping their place.
std::vector<String> Split(const String& text, char sep) {
  std::vector<String> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + 1;
  }
  return out;
}

// True for a changed record and for a new one alike, which are the states with something to post
// or cancel. A null data set counts as not editing.
bool Editing(TDataSet* ds) {
  return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}
}  // namespace

// ---- permissions -----------------------------------------------------------------------------

void TCustomDBGridOx::SetAllowedSelections(TDBGridOxAllowedSelections value) {
  // A selection of a kind that is no longer allowed is dropped at once, so no later copy or delete
  // works on it. With nothing selected there is nothing to clear.
  allowedSels_ = value;
  if (selection_->SelectionType() != ST::gstNon && !value.Contains(selection_->SelectionType())) selection_->Clear();
}

// Unlike CanInsert this includes the append permission, so moving down or tabbing past the last
// record can rely on this one test before calling Append.
bool TCustomDBGridOx::CanAppend() const {
  TDataSet* ds = DataSet();
  return ds && DataLink().Active() && ds->CanModify() && !readOnly_ && dbOptions_.Contains(O::dgEditing) &&
         allowedOps_.Contains(AO::alopAppendOx);
}

// Does not look at the allowed operations. The Insert key uses that to choose between inserting
// and appending, and DataInsert tests the insert permission itself.
bool TCustomDBGridOx::CanInsert() const {
  TDataSet* ds = DataSet();
  return ds && DataLink().Active() && ds->CanModify() && !readOnly_ && dbOptions_.Contains(O::dgEditing);
}

// A change may sit in the record or still in the in-place editor, so both are asked. The moving
// methods use the answer to drop or keep an empty new record instead of adding another one after
// it.
bool TCustomDBGridOx::InsertUntouched() const {
  TDataSet* ds = DataSet();
  return ds && ds->State() == TDataSetState::dsInsert && !ds->Modified() && !(editor_ && editor_->Modified());
}

// Reads the bookmark of a shown row without moving the current record: a scope object points
// reading at that row for the length of the call. A row that does not exist gives an empty
// bookmark, which callers can test with IsEmpty.
TBookmark TCustomDBGridOx::BookmarkOfDataRow(int dataRow) {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active() || !DataRowExists(dataRow)) return {};
  if (viewReader_) {
    TInstantReadScopeOx scope(*viewReader_, ViewRowOf(dataRow));
    // The result is built before `scope` is destroyed, so the bookmark belongs to the row the
    // scope reads and not to the current record.
    return ReadingBookmark();
  }
  TActiveRecordScope scope(DataLink(), dataRow);
  return ds->GetBookmark();
}

// A memory table is asked directly; other data sets must first report that a bookmark is
// available, and otherwise the result is empty.
TBookmark TCustomDBGridOx::ReadingBookmark() const {
  if (auto* table = dynamic_cast<TCustomMemTableOx*>(DataSet())) return table->GetBookmark();
  TDataSet* ds = DataSet();
  return ds && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
}

// Selections store the column's own index, not the grid column, which also counts the indicator.
// The result is -1 where the grid column has no data column behind it.
int TCustomDBGridOx::DataColOf(std::int32_t col) const {
  TColumnOx* c = ColumnOfCol(col);
  return c ? c->Index() : -1;
}

// The totals, the repaint and the search panel come first and the program's event last, so a
// handler finds the grid already in step with the new selection.
void TCustomDBGridOx::SelectionChanged() {
  AggregateChanged();
  InvalidateGrid();
  if (extraPanel_ && extraPanel_->Panel()) extraPanel_->Panel()->UpdateState();
  NotifyAccessible(*this, TAccEvent::aeSelectionChanged);
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// ---- moving ----------------------------------------------------------------------------------

int TCustomDBGridOx::MoveBy(int distance) {
  // UpdateData runs before the move so that pending input goes to the record it was typed for.
  // Without active data the result is 0, meaning no records were moved.
  if (!DataLink().Active()) return 0;
  UpdateData();
  return DataLink().MoveBy(distance);
}

// OnColExit fires before the cursor moves and OnColEnter after it, so each handler finds its own
// column selected. A move to the current column or into the indicator does nothing and raises
// neither.
void TCustomDBGridOx::MoveToCol(int col) {
  if (col == CurCell().X || col < indicatorOffset_) return;
  UpdateData();
  TColumnOx* from = SelectedColumn();
  if (from && OnColExit) OnColExit(this, from);
  // The row is worked out again from the current record, as UpdateData or the exit handler may
  // have changed it. With one title row, topDataOffset_ 1 and data row 3 give grid row 4. Without
  // active data the row stays.
  SetCurCell(col, DataLink().Active() ? topDataOffset_ + CurrentDataRow() : CurCell().Y);
  if (TColumnOx* to = SelectedColumn(); to && to != from && OnColEnter) OnColEnter(this, to);
}

// Adds every record from `from` to the current one, both ends included. Callers take `from` before
// they move and call this afterwards. It only adds, so records already selected outside the range
// stay selected, and an empty `from` makes it do nothing.
void TCustomDBGridOx::ExtendRowSelection(TBookmark from) {
  TDataSet* ds = DataSet();
  if (!ds || from.IsEmpty() || !ds->BookmarkAvailable()) return;
  TBookmark to = ds->GetBookmark();
  selection_->BeginUpdate();
  try {
    // Every record between the two ends, walked from the upper one.
    bool down = ds->CompareBookmarks(from, to) <= 0;
    // The walk can then run forwards whichever way the user moved: going up from record 7 to
    // record 3 gives top 3 and bottom 7.
    TBookmark top = down ? from : to, bottom = down ? to : from;
    ds->DisableControls();
    try {
      ds->GotoBookmark(top);
      // The end is tested after adding, so the bottom record is included. The second Eof test is
      // needed because Next on the last record stays there, and the loop would add it once more.
      for (;;) {
        selection_->Rows().Add(ds->GetBookmark());
        if (ds->CompareBookmarks(ds->GetBookmark(), bottom) == 0 || ds->Eof()) break;
        ds->Next();
        if (ds->Eof()) break;
      }
      // The walk ends on the lower record, which after an upward move is not where the user went,
      // so the cursor is put back on `to`.
      ds->GotoBookmark(to);
    } catch (...) {
      // The nested handlers keep both pairs balanced when a step throws: controls are enabled
      // again here, and the selection's update is ended in the outer handler.
      ds->EnableControls();
      throw;
    }
    ds->EnableControls();
  } catch (...) {
    selection_->EndUpdate();
    throw;
  }
  selection_->EndUpdate();
}

// Needs an active data set, which DoKeyDown has checked. A grouped grid moves by grid rows, an
// untouched new record has its own rules, and otherwise the record moves by one and a step past
// the last one may append.
void TCustomDBGridOx::MoveDown(bool extend) {
  TDataSet* ds = DataSet();
  if (Grouped() && !InsertUntouched()) {  // by the grouping's rows, group rows included
    // The rows that VertAxis counts as contra cells are kept out of reach. With 12 rows and one
    // contra row the last row the cursor can enter is 10.
    if (CurCell().Y + 1 < RowCount() - VertAxis().ContraCelCount()) SetCurCell(CurCell().X, CurCell().Y + 1);
    return;
  }
  if (InsertUntouched()) {
    // An untouched new record at the end stays; elsewhere it goes and the cursor stays put.
    if (!ds->Eof()) {
      MoveBy(1);
      if (ds->Eof() && CanAppend()) ds->Append();
    }
    return;
  }
  // Must be taken before MoveBy, as afterwards the starting record is no longer current. Without
  // `extend` it stays empty.
  TBookmark from = extend && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
  MoveBy(1);
  if (extend) ExtendRowSelection(from);
  // Eof turns true only when the move tried to pass the last record, so stepping onto the last
  // record appends nothing and the next step down does.
  if (ds->Eof() && CanAppend()) {
    UpdateData();
    ds->Append();
  }
}

// Going up from an untouched new record cancels it instead of moving. The editor is hidden first,
// so that it does not stay open over a record that is gone.
void TCustomDBGridOx::MoveUp(bool extend) {
  TDataSet* ds = DataSet();
  if (Grouped() && !InsertUntouched()) {
    if (CurCell().Y > topDataOffset_) SetCurCell(CurCell().X, CurCell().Y - 1);
    return;
  }
  if (InsertUntouched()) {
    HideEditor();
    ds->Cancel();
    return;
  }
  TBookmark from = extend && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
  MoveBy(-1);
  if (extend) ExtendRowSelection(from);
}

// Serves Tab, and Enter when dghEnterAsTab is on. It goes through the visible columns and, past
// either end, on to the neighbouring record; going forwards past the last record may append one.
void TCustomDBGridOx::NextTabColumn(bool backwards) {
  TColumnsOxList cols = VisibleColumns();
  if (cols.empty()) return;
  int here = -1;
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i] == SelectedColumn()) here = static_cast<int>(i);
  // With three columns, index 2 going forwards gives 3 and index 0 going backwards gives -1; both
  // are out of range and lead to another record. If the selected column is not visible `here` is
  // -1, so going forwards starts at the first column.
  int next = here + (backwards ? -1 : 1);
  if (next >= 0 && next < static_cast<int>(cols.size())) {
    MoveToCol(ColOfColumn(cols[static_cast<std::size_t>(next)]));
    return;
  }
  TDataSet* ds = DataSet();
  if (backwards) {
    // On the first record there is nowhere to go back to. A record number of 1 is not trusted as a
    // sign of that during an insert, where MoveUp can still cancel the new record.
    if (ds->Bof() || (ds->RecNo() == 1 && ds->State() != TDataSetState::dsInsert)) return;
    MoveUp(false);
    MoveToCol(ColOfColumn(cols.back()));
  } else {
    // A record being inserted counts as the last one, so leaving its last cell leads to the append
    // below and not to Next.
    bool last = ds->Eof() || ds->State() == TDataSetState::dsInsert;
    if (!last) {
      UpdateData();
      ds->Next();
      // Being on the last record does not set Eof by itself; only the failed step shows it, so the
      // answer is read again after Next.
      last = ds->Eof();
      if (!last) {
        MoveToCol(ColOfColumn(cols.front()));
        return;
      }
    }
    // An untouched new record stays where it is, so pressing Tab repeatedly does not pile up empty
    // records.
    if (InsertUntouched()) return;
    if (!CanAppend()) return;
    UpdateData();
    ds->Append();
    MoveToCol(ColOfColumn(cols.front()));
  }
}

// Shift keeps the selection, since a move with Shift extends it. Without dghClearSelection the
// selection outlives plain moves too.
void TCustomDBGridOx::ClearSelectionOnNav(TShiftState shift) {
  if (oxOptions_.Contains(OX::dghClearSelection) && !shift.Contains(kShift)) selection_->Clear();
}

// ---- keys ------------------------------------------------------------------------------------

void TCustomDBGridOx::KeyDown(Word& key, TShiftState shift) {
  // The search panel sees the key before the grid's own map. A key it takes is set to 0, the sign
  // used throughout for a key that has been handled.
  try {
    if (searchPanel_ && searchPanel_->GridKeyDown(key, shift)) {
      key = 0;
      return;
    }
    DoKeyDown(key, shift);
  } catch (...) {
    // The key counts as used even when handling it failed, so the toolkit does not go on to act on
    // it as well.
    key = 0;
    Application().HandleException(this);
  }
}

// The base class runs first and may set the character to 0 to keep it from the grid. Whatever
// happens, it is 0 on return, so no typed character goes on to further handling.
void TCustomDBGridOx::KeyPress(char32_t& key) {
  try {
    TCustomControl::KeyPress(key);
    if (key != 0) DoKeyPress(key);
  } catch (...) {
    Application().HandleException(this);
  }
  key = 0;
}

// The in-place editor passes its keys here before acting on them; true means the grid used the
// key. While the call runs keysFromEditor_ is raised, by which DoKeyDown knows to leave caret and
// editing keys to the toolkit edit. A failure also returns true, as the key is then 0.
bool TCustomDBGridOx::InplaceEditKeyDown(Word& key, TShiftState shift) {
  try {
    dbgrid_detail::TLevel fromEditor(keysFromEditor_);
    DoKeyDown(key, shift);
  } catch (...) {
    key = 0;
    Application().HandleException(this);
  }
  return key == 0;
}

void TCustomDBGridOx::InplaceEditChanged() {
  TDataSet* ds = DataSet();
  // The record goes into editing at the first change, as the marker in the indicator shows.
  if (ds && ds->State() == TDataSetState::dsBrowse && DataLink().Active()) DataLink().Edit();
}

// Handles keys pressed with Ctrl and returns true when the key belongs to the grid, even if the
// action was not allowed and nothing happened. On false the caller passes the key to the base
// grid.
bool TCustomDBGridOx::DoCtrlKey(Word key, TShiftState shift) {
  TDataSet* ds = DataSet();
  const bool ext = shift.Contains(kShift);
  const bool multi = dbOptions_.Contains(O::dgMultiSelect);
  // Wraps each record move: remember the record, store pending input, move, then select the range
  // passed over. Without Shift or dgMultiSelect `from` stays empty and only the move is left.
  auto moveExtending = [&](auto move) {
    TBookmark from = ext && multi && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
    UpdateData();
    move();
    if (!from.IsEmpty()) ExtendRowSelection(from);
  };
  switch (key) {
    case VK_PRIOR:
    case VK_UP:
    case VK_NEXT:
    case VK_DOWN: {
      // The first or last record shown: the buffer's ends, or in view mode the rows in view.
      const bool up = key == VK_PRIOR || key == VK_UP;
      if (!ext) ClearSelectionOnNav(shift);
      moveExtending([&] {
        if (viewReader_) {
          // Rolling rows are the view's rows; a row cut at the top is not shown whole.
          const TGridAxisDataOx& v = VertAxis();
          // If the first rolling row is 4 and its top is cut off, the first whole row is 5. With
          // no offset it is row 4 itself.
          const int first = v.RolStartVisCel() + (v.RolStartVisCelOfst() > 0 ? 1 : 0);
          // std::clamp needs its upper bound to be no less than the lower one. The inner max sees
          // to that: with no records the bound would be -1 and is raised to `first`.
          const int last = std::clamp(v.RolLastFullVisCel(), first, std::max(first, InstantReadRecordCount() - 1));
          // MoveBy takes a distance, not a target. With first 4, last 12 and the current row 7,
          // going up moves by -3 and going down by 5.
          DataLink().MoveBy((up ? first : last) - CurrentDataRow());
        } else {
          // In a buffer of 10 records with the active one at 3, going up moves by -3 and going
          // down by 10 - 1 - 3 = 6, which is the last buffer row.
          DataLink().MoveBy(up ? -DataLink().ActiveRecord() : DataLink().RecordCount() - 1 - DataLink().ActiveRecord());
        }
      });
      return true;
    }
    case VK_HOME:
      if (!ext) ClearSelectionOnNav(shift);
      moveExtending([&] { ds->First(); });
      return true;
    case VK_END:
      if (!ext) ClearSelectionOnNav(shift);
      moveExtending([&] { ds->Last(); });
      return true;
    // With Ctrl the left and right keys go to the first and last visible column and keep the
    // record.
    case VK_LEFT: {
      TColumnsOxList cols = VisibleColumns();
      if (!cols.empty()) MoveToCol(ColOfColumn(cols.front()));
      return true;
    }
    case VK_RIGHT: {
      TColumnsOxList cols = VisibleColumns();
      if (!cols.empty()) MoveToCol(ColOfColumn(cols.back()));
      return true;
    }
    case VK_INSERT:
    case 'C':
      if (CheckCopyAction()) CopyToClipboard();
      return true;
    case 'X':
      if (CheckCutAction()) ExecuteAction(EA::geaCutOx);
      return true;
    case 'V':
      // While the user is searching, pasted text extends the search text and does not touch the
      // record, so the paste permission is not asked.
      if (searching_) {
        InplaceSearchAppend(Clipboard().AsText());
        return true;
      }
      if (CheckPasteAction()) PasteFromClipboard();
      return true;
    case VK_DELETE: {
      ST t = selection_->SelectionType();
      // A selection of cells is emptied when the delete action is on. In the other cases
      // DeleteRecords runs, with its own permission check and question.
      bool cells = t == ST::gstRectangle || t == ST::gstColumns || t == ST::gstAll;
      if (cells && editActions_.Contains(EA::geaDeleteOx))
        ClearSelectedCells();
      else
        DeleteRecords();
      return true;
    }
    case 'A':
      // When the whole grid may not be selected as such, the same key marks all records one by
      // one, provided record selection is allowed.
      if (CheckSelectAllAction())
        selection_->SelectAll();
      else if (allowedSels_.Contains(ST::gstRecordBookmarks))
        selection_->Rows().SelectAll();
      return true;
    default: return false;
  }
}

// The order decides who gets a key: the base control, the drop-down, the shown editor, then the
// grid's own map, and last the base axis grid for what is left. A key set to 0 on the way stops
// there.
void TCustomDBGridOx::DoKeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  TDataSet* ds = DataSet();
  // Without data there are no records or columns to act on, so the key goes straight to the base
  // grid.
  if (!DataLink().Active() || !ds) {
    TCustomDBAxisGridOx::KeyDown(key, shift);
    return;
  }
  if (DropDownKey(key, shift)) {
    key = 0;
    return;
  }
  const bool ctrl = shift.Contains(kCtrl);
  const bool ext = shift.Contains(kShift);
  const bool multi = dbOptions_.Contains(O::dgMultiSelect);
  const bool editorShown = EditorVisible();
  // Editing keys stay in the editor while it shows.
  if (editorShown && !ctrl && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_UP &&
      key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT && key != VK_INSERT && key != VK_F2 && !(ext && key == VK_DELETE)) {
    // Keys typed into the toolkit edit are its own to handle (caret, selection, input methods).
    if (keysFromEditor_ > 0) return;
    // Reached when the key came through the grid and not through the toolkit edit. If the editor
    // has no use for it, it goes on to the grid's map.
    if (editor_->EditKeyDown(key, shift)) {
      key = 0;
      return;
    }
  }
  // The range works because the virtual key codes from VK_PRIOR to VK_DOWN are consecutive and
  // cover the page keys, End, Home and the four arrows.
  const bool navigation = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN);
  // A search text belongs to the column and place it was typed at, so moving away ends it and the
  // next character starts a new one.
  if (searching_ && navigation) StopInplaceSearch();
  bool done = true;
  if (ctrl) {
    done = DoCtrlKey(key, shift);
  } else {
    switch (key) {
      case VK_TAB:
        // Alt+Tab, and Tab in a grid without dgTabs, stay unhandled so that Tab can serve to leave
        // the grid.
        if (shift.Contains(kAlt) || !dbOptions_.Contains(O::dgTabs)) {
          done = false;
          break;
        }
        NextTabColumn(ext);
        break;
      case VK_RETURN:
        if (oxOptions_.Contains(OX::dghEnterAsTab)) {
          NextTabColumn(ext);
          break;
        }
        // The editor's text has to reach the record before Post, or the last input would miss the
        // stored record.
        UpdateData();
        if (Editing(ds)) ds->Post();
        if (!dbOptions_.Contains(O::dgAlwaysShowEditor)) HideEditor();
        editorMode_ = dbOptions_.Contains(O::dgAlwaysShowEditor);
        break;
      case VK_ESCAPE:
        // Escape undoes from the inside out: the editor's text, then the record's changes, then
        // the selection, and last a drag still running. With the editor reset first, its text is
        // not left over after the record is cancelled.
        if (editor_) editor_->Reset();
        if (Editing(ds)) ds->Cancel();
        selection_->Clear();
        if (!dbOptions_.Contains(O::dgAlwaysShowEditor)) {
          HideEditor();
          editorMode_ = false;
        }
        CancelMode();
        break;
      case VK_PRIOR:
      case VK_NEXT: {
        // A page is the number of wholly visible rows, so with 10 of them Page Down moves by 10
        // and Page Up by -10.
        const int page = FullyVisibleDataRows();
        const int dist = key == VK_PRIOR ? -page : page;
        if (ext && multi) {
          TBookmark from = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
          MoveBy(dist);
          ExtendRowSelection(from);
        } else {
          ClearSelectionOnNav(shift);
          // In view mode the reader is asked for a further page of records before the move down.
          // `dist` is negative for Page Up, which skips this.
          if (dist > 0 && viewReader_) viewReader_->FetchRecords(page);
          MoveBy(dist);
        }
        break;
      }
      case VK_HOME:
      case VK_END: {
        const bool home = key == VK_HOME;
        // Where there are no cells to move between, in row selection or with a single column, Home
        // and End go to the first and last record; otherwise they go to the first and last column.
        if (dbOptions_.Contains(O::dgRowSelect) || VisibleColumns().size() == 1) {
          TBookmark from = ext && multi && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
          if (!ext) ClearSelectionOnNav(shift);
          UpdateData();
          home ? ds->First() : ds->Last();
          if (!from.IsEmpty()) ExtendRowSelection(from);
        } else {
          TColumnsOxList cols = VisibleColumns();
          if (!cols.empty()) MoveToCol(ColOfColumn(home ? cols.front() : cols.back()));
        }
        break;
      }
      case VK_LEFT:
      case VK_RIGHT: {
        if (dbOptions_.Contains(O::dgRowSelect)) {
          done = false;  // the base grid scrolls
          break;
        }
        // In a right-to-left layout the arrows swap: for VK_LEFT the test is true != true, so
        // `left` is false and the cursor goes to the next column in order.
        const bool left = (key == VK_LEFT) != UseRightToLeftAlignment();
        TColumnsOxList cols = VisibleColumns();
        int here = -1;
        for (std::size_t i = 0; i < cols.size(); ++i)
          if (cols[i] == SelectedColumn()) here = static_cast<int>(i);
        int next = std::clamp(here + (left ? -1 : 1), 0, static_cast<int>(cols.size()) - 1);
        if (ext && multi && allowedSels_.Contains(ST::gstRectangle) && ds->BookmarkAvailable()) {
          // A new rectangle is first anchored at the current cell; the call with true below then
          // stretches it to the next column. The anchor must be set before MoveToCol changes the
          // selected column.
          if (selection_->SelectionType() != ST::gstRectangle)
            selection_->Rect().Select(SelectedIndex(), ds->GetBookmark(), false);
          selection_->Rect().Select(cols[static_cast<std::size_t>(next)]->Index(), ds->GetBookmark(), true);
        }
        if (!cols.empty()) MoveToCol(ColOfColumn(cols[static_cast<std::size_t>(next)]));
        break;
      }
      case VK_UP:
        if (!(ext && multi)) ClearSelectionOnNav(shift);
        MoveUp(ext && multi);
        break;
      case VK_DOWN:
        if (!(ext && multi)) ClearSelectionOnNav(shift);
        MoveDown(ext && multi);
        break;
      case VK_INSERT:
        if (ext) {
          if (CheckPasteAction()) PasteFromClipboard();
        } else if (CanInsert()) {
          // The selection is dropped before the record is added. Where inserting is not allowed
          // but appending is, the key appends instead.
          selection_->Clear();
          if (allowedOps_.Contains(AO::alopInsertOx))
            DataInsert();
          else if (allowedOps_.Contains(AO::alopAppendOx))
            DataAppend();
        }
        break;
      case VK_DELETE:
        if (ext) {
          if (CheckCutAction()) ExecuteAction(EA::geaCutOx);
        } else if (TColumnOx* c = SelectedColumn()) {
          // A check box or key image cell has no text to delete, so the key empties its value,
          // unless the field must have one. For other columns the key is left to the base grid.
          const TAxisBarOxType kind = c->GetColumnType();
          if ((kind == TAxisBarOxType::ctCheckboxes || kind == TAxisBarOxType::ctKeyImageList) && c->Field() &&
              !c->Field()->Required() && c->CanModify() && !readOnly_)
            c->ClearValue();
          else
            done = false;
        }
        break;
      case VK_MULTIPLY:
      case VK_ADD:
      case VK_SUBTRACT:
        if (Grouped() && dataGrouping_->KeyOnCurrentRow(key)) {
          // a group row folded or unfolded
        } else if (viewReader_ && viewReader_->MemTableIsTreeList() && DataSet()->State() != TDataSetState::dsInsert &&
                   viewReader_->TreeNodeHasVisibleChildren()) {
          // (a record being inserted has no node to open yet)
          bool expanded = viewReader_->TreeNodeExpanded();
          // The multiply key flips the node, add opens it and subtract closes it. The comparison
          // below avoids setting a node to the state it already has.
          bool want = key == VK_MULTIPLY ? !expanded : key == VK_ADD;
          if (want != expanded) viewReader_->SetTreeNodeExpandedAtRow(CurrentDataRow(), want);
        } else {
          done = false;
        }
        break;
      case VK_F2: SetEditorMode(true); break;
      default: done = false;
    }
  }
  if (done) {
    key = 0;
    // The key may have moved the cursor to a cell of another kind, so the editor is matched to the
    // new cell: shown if it may be edited, hidden if not.
    if (editorMode_ && CanEditShow())
      ShowEditor();
    else if (EditorVisible() && !CanEditShow())
      HideEditor();
    return;
  }
  TCustomDBAxisGridOx::KeyDown(key, shift);
}

// A typed character goes to the first taker: the open editor, the incremental search, the search
// panel, the OnSearchPanelKey handler, and last a newly opened editor.
void TCustomDBGridOx::DoKeyPress(char32_t key) {
  TDataSet* ds = DataSet();
  if (EditorVisible()) {
    if (!IsTypedChar(key)) return;
    TColumnOx* c = SelectedColumn();
    if (c && !c->CanEditAcceptKey(key)) return;
    editor_->TypeChar(key);
    return;
  }
  if (!IsTypedChar(key) || !DataLink().Active() || !ds) return;
  TColumnOx* column = SelectedColumn();
  if (!column) return;
  const bool canModify = column->CanModify() && !readOnly_ && dbOptions_.Contains(O::dgEditing);
  // Searching needs a record that is not being edited. It wins over editing when it is preferred,
  // when the column cannot be changed, or when a search is already running, so later characters
  // extend the text and do not open the editor.
  if (ds->State() == TDataSetState::dsBrowse && oxOptions_.Contains(OX::dghIncSearch) &&
      (oxOptions_.Contains(OX::dghPreferIncSearch) || !canModify || searching_)) {
    String s;
    AppendUtf8(s, key);
    InplaceSearchAppend(s);
    return;
  }
  if (searchPanel_ && !EditorVisible() && searchPanel_->GridKeyPress(key)) return;
  if (OnSearchPanelKey && OnSearchPanelKey(this, key)) return;
  if (!canModify || !column->CanEditAcceptKey(key)) return;
  // The mode is switched on before CanEditShow is asked and taken back on a refusal, so a rejected
  // character does not leave the grid in editor mode.
  editorMode_ = true;
  if (!CanEditShow()) {
    editorMode_ = false;
    return;
  }
  ShowEditor();
  // With the old text selected the typed character replaces it, as when typing over a cell in a
  // spreadsheet.
  editor_->SelectAll();
  editor_->TypeChar(key);
}

// ---- incremental search ----------------------------------------------------------------------

void TCustomDBGridOx::InplaceSearchAppend(const String& text) {
  String add = SanitizedLine(text, kMaxSearchLength);
  // Pasted text with nothing but control characters ends here and leaves a running search as it
  // is.
  if (add.empty() || !DataLink().Active()) return;
  TColumnOx* column = SelectedColumn();
  TField* field = column ? column->Field() : nullptr;
  if (!field) return;
  String want = Utf8Truncate(searchText_ + add, kMaxSearchLength);
  searching_ = true;
  // The text is kept whether or not a record matches, as the result of Locate is not used; the
  // search goes on until the timer, a navigation key or another stop ends it.
  searchText_ = want;
  // Switching the timer off and on restarts its interval, so the time is counted from the last
  // character and not from the first.
  searchTimer_->SetEnabled(false);
  searchTimer_->SetEnabled(true);
  // From the first record, without case, as the user reads the column.
  DataSet()->Locate(field->FieldName(), TVariant(want), {TLocateOption::loCaseInsensitive, TLocateOption::loPartialKey});
  InvalidateGrid();
}

// Does nothing when no search is running, so it can be called at any time without causing a
// repaint.
void TCustomDBGridOx::StopInplaceSearch() {
  if (!searching_) return;
  searching_ = false;
  searchText_.clear();
  searchTimer_->SetEnabled(false);
  InvalidateGrid();
}

void TCustomDBGridOx::SearchTimerTick() { StopInplaceSearch(); }

// ---- mouse -----------------------------------------------------------------------------------

void TCustomDBGridOx::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    if (button == TMouseButton::mbLeft && CellButtonsMouseDown(shift, x, y)) return;
    // A title click is a press and release on the same title (its leaf part in a multi-level
    // header), not on a sizing edge.
    CancelCellHint();
    if (FilterRowMouseDown(button, x, y)) return;
    const TGridCoord cell = MouseCoord(x, y);
    // The cell is only remembered here; MouseUp raises the click if the release hits the same one.
    // The value {-1, -1} means no title press is waiting.
    titlePressCell_ = button == TMouseButton::mbLeft && cell.Y >= 0 && cell.Y < topDataOffset_ &&
                              dbOptions_.Contains(O::dgTitles) && TitleLeafHit(cell.X, y)
                          ? cell
                          : TGridCoord{-1, -1};
    // The grouping panel is given a column only for a press that counts as a title press, since
    // that column could be dragged onto the panel. For other presses it gets null.
    if (button == TMouseButton::mbLeft &&
        dataGrouping_->PanelMouseDown(x, y, titlePressCell_.Y >= 0 ? ColumnOfCol(titlePressCell_.X) : nullptr))
      return;
    DoMouseDown(button, shift, x, y);
    // Whether the press began sizing a column is known only after the base grid has handled it.
    // The waiting click is then dropped, so the end of the sizing does not click the title.
    if (GridState() == TGridStateOx::gsColSizingOx) titlePressCell_ = {-1, -1};
  } catch (...) {
    Application().HandleException(this);
  }
}

// A chain of cases that mostly end in a return: row sizing, the tree, titles, grouping rows,
// record dragging, record selection and at last single cells. What none of them wants goes to the
// base grid. Moving a case changes which one wins the press.
void TCustomDBGridOx::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A data row's lower edge in the indicator sizes the rows (the base grid runs the drag).
  bool horz = false;
  std::int32_t edgeRow = -1;
  if (button == TMouseButton::mbLeft && rowSizingAllowed_ && SizingEdgeAt(x, y, horz, edgeRow) && !horz &&
      edgeRow >= topDataOffset_ && edgeRow < VertAxis().CelCount()) {
    sizingRow_ = edgeRow;
    TCustomDBAxisGridOx::MouseDown(button, shift, x, y);
    return;
  }
  TDataSet* ds = DataSet();
  TGridCoord cell = MouseCoord(x, y);
  const int dataRow = DataRowOfRow(cell.Y);
  const int dataCol = DataColOf(cell.X);
  if (button != TMouseButton::mbLeft || !DataLink().Active() || !ds || cell.X < 0 || cell.Y < 0) {
    TCustomDBAxisGridOx::MouseDown(button, shift, x, y);
    return;
  }
  const bool ctrl = shift.Contains(kCtrl), ext = shift.Contains(kShift);
  if (!Focused() && CanFocus() && HandleAllocated()) SetFocus();
  if (TreeMouseDown(cell, x)) return;
  // Titles: column selection (unless the press is on a sizing edge or starts a column move).
  if (cell.Y < topDataOffset_ && dataCol >= 0 && allowedSels_.Contains(ST::gstColumns) &&
      GridState() == TGridStateOx::gsNormalOx) {
    // The base grid sees the press first, as it decides whether sizing begins; any state other
    // than normal or column moving leaves the press to it. A column move it started is cancelled
    // here, because the press selects columns instead.
    TCustomDBAxisGridOx::MouseDown(button, shift, x, y);
    if (GridState() != TGridStateOx::gsNormalOx && GridState() != TGridStateOx::gsColMovingOx) return;
    if (GridState() == TGridStateOx::gsColMovingOx) CancelMode();
    UpdateData();
    // Shift extends the column selection, Ctrl flips the one column and a plain press starts a new
    // selection.
    if (ext)
      selection_->Columns().SelectShift(dataCol);
    else if (ctrl)
      selection_->Columns().InvertSelect(dataCol);
    else
      selection_->Columns().Select(dataCol, false);
    dbState_ = TDBGridOxState::dgsColSelecting;
    SetMouseCapture(true);
    return;
  }
  if (Grouped() && dataRow >= 0 && dataGrouping_->MouseDownOnRow(dataRow, x, shift)) return;
  if (dataRow < 0 || !DataRowExists(dataRow)) {
    TCustomDBAxisGridOx::MouseDown(button, shift, x, y);
    return;
  }
  const bool checkboxes = indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx);
  const bool inIndicator = indicatorOffset_ && cell.X == 0;
  // Records are selected from the indicator, or from anywhere in the row with dgRowSelect. While
  // the indicator shows check boxes a press on a data cell does not select records.
  const bool rowSelecting = dbOptions_.Contains(O::dgMultiSelect) && allowedSels_.Contains(ST::gstRecordBookmarks) &&
                            (inIndicator || (dbOptions_.Contains(O::dgRowSelect) && !checkboxes));
  if (rowSelecting && inIndicator && oxOptions_.Contains(OX::dghRecordMoving) && !ext && !ctrl &&
      selection_->Rows().Find(BookmarkOfDataRow(dataRow))) {
    // A press on a selected row's indicator drags the selected records.
    UpdateData();
    // Nothing is moved yet: MouseMove keeps dragLastRow_ up to date and MouseUp moves the records
    // to that row.
    dbState_ = TDBGridOxState::dgsRowMoving;
    dragLastRow_ = dataRow;
    SetMouseCapture(true);
    return;
  }
  if (rowSelecting) {
    UpdateData();
    // Both bookmarks are taken before SetCurCell: afterwards the old record is no longer current,
    // and `dataRow` may show another record if the grid scrolled.
    TBookmark from = ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
    TBookmark clicked = BookmarkOfDataRow(dataRow);
    // The max keeps the cursor out of the indicator. A press there changes the row and keeps the
    // column.
    SetCurCell(std::max(CurCell().X, indicatorOffset_), topDataOffset_ + dataRow);
    if (ext) {
      ExtendRowSelection(from);
    } else if (ctrl || !oxOptions_.Contains(OX::dghClearSelection) || checkboxes) {
      // Remove tells whether the record was selected; if it was not, the record is added, so the
      // press flips it. Check boxes work this way without Ctrl.
      if (!selection_->Rows().Remove(clicked)) selection_->Rows().Add(clicked);
    } else {
      // The update pair joins the clearing and the adding into one change of the selection.
      selection_->BeginUpdate();
      selection_->Clear();
      selection_->Rows().Add(clicked);
      selection_->EndUpdate();
    }
    dbState_ = TDBGridOxState::dgsRowSelecting;
    dragAnchor_ = clicked;
    // The state of the pressed record after the press decides what the drag does: if Ctrl has just
    // unselected it, dragging unselects the records passed over as well.
    dragSelects_ = selection_->Rows().Find(clicked);
    dragLastRow_ = dataRow;
    dragLastRecord_ = clicked;
    SetMouseCapture(true);
    return;
  }
  if (dataCol < 0) {
    TCustomDBAxisGridOx::MouseDown(button, shift, x, y);
    return;
  }
  bool processed = false;
  if (OnCellMouseDown) OnCellMouseDown(this, cell, button, shift, x, y, processed);
  if (processed) return;
  TColumnOx* column = ColumnOfCol(cell.X);
  // Read before the cursor moves. A first press on a cell only selects it, and a press on the cell
  // that is already current opens the editor, unless dgAlwaysShowEditor is on.
  const bool wasCurrent = cell == CurCell();
  const TAxisBarOxType kind = column->GetColumnType();
  if (ext && allowedSels_.Contains(ST::gstRectangle)) {
    UpdateData();
    // The rectangle is anchored at the cell that was current before this press, so this must come
    // before the cursor moves.
    if (selection_->SelectionType() != ST::gstRectangle && ds->BookmarkAvailable())
      selection_->Rect().Select(SelectedIndex(), ds->GetBookmark(), false);
    selection_->Rect().Select(dataCol, BookmarkOfDataRow(dataRow), true);
    // MoveToCol raises the column events and SetCurCell then sets the row as well; SetCurCell
    // alone would not go through that code.
    MoveToCol(cell.X);
    SetCurCell(cell.X, cell.Y);
    return;
  }
  if (oxOptions_.Contains(OX::dghClearSelection)) selection_->Clear();
  if (cell.X != CurCell().X) MoveToCol(cell.X);
  if (cell.Y != CurCell().Y) {
    UpdateData();
    SetCurCell(cell.X, cell.Y);
  }
  // Check boxes, key images and links act on release over the pressed cell.
  if (kind == TAxisBarOxType::ctCheckboxes || kind == TAxisBarOxType::ctKeyImageList || column->GetCellDataIsLink()) {
    // Remembered for MouseUp, which acts only if the release is on this same cell. Sliding off the
    // cell before releasing leaves the value unchanged.
    pressedCell_ = cell;
    return;
  }
  if (allowedSels_.Contains(ST::gstRectangle)) {
    dbState_ = TDBGridOxState::dgsRectSelecting;
    dragAnchor_ = BookmarkOfDataRow(dataRow);
    // Here X holds a column index for the rectangle's anchor and not a grid column. With Y at -1
    // the value matches no data cell, so MouseUp does not take it for a pressed check box or link.
    pressedCell_ = {dataCol, -1};
    SetMouseCapture(true);
  }
  if ((wasCurrent || dbOptions_.Contains(O::dgAlwaysShowEditor)) && column->CanModify() && !readOnly_ &&
      dbOptions_.Contains(O::dgEditing)) {
    editorMode_ = true;
    if (CanEditShow()) ShowEditor();
  } else if (EditorVisible()) {
    if (CanEditShow()) ShowEditor(); else HideEditor();
  }
}

// Extends the drag from the last record handled to the one under the mouse, adding or removing as
// dragSelects_ says. Going from record 5 to 8 handles 6, 7 and 8. Going back to 6 handles 7 and 6
// in the same way, so dragging back does not undo anything.
void TCustomDBGridOx::SelectRowsByDrag(int dataRow) {
  TDataSet* ds = DataSet();
  if (dataRow < 0 || !DataRowExists(dataRow) || dragLastRecord_.IsEmpty()) return;
  const TBookmark to = BookmarkOfDataRow(dataRow);
  const int order = ds->CompareBookmarks(dragLastRecord_, to);
  if (order == 0) return;
  // Records, not grid rows: in record-buffer mode the rows show other records once the grid
  // scrolled under the held button.
  selection_->BeginUpdate();
  ds->DisableControls();
  const TBookmark back = ds->GetBookmark();
  try {
    ds->GotoBookmark(dragLastRecord_);
    for (;;) {
      // The step comes before the first change, since the starting record was handled by the press
      // or by the last call.
      order < 0 ? ds->Next() : ds->Prior();
      if (ds->Eof() || ds->Bof()) break;
      const TBookmark b = ds->GetBookmark();
      if (dragSelects_)
        selection_->Rows().Add(b);
      else
        selection_->Rows().Remove(b);
      if (ds->CompareBookmarks(b, to) == 0) break;
    }
    ds->GotoBookmark(back);
  } catch (...) {
    ds->EnableControls();
    selection_->EndUpdate();
    throw;
  }
  ds->EnableControls();
  selection_->EndUpdate();
  // Set only after the whole walk succeeded, so that the next mouse move goes on from the right
  // record.
  dragLastRecord_ = to;
  dragLastRow_ = dataRow;
}

void TCustomDBGridOx::MouseMove(TShiftState shift, int x, int y) {
  try {
    if (CellButtonsMouseMove(x, y)) return;
    if (dbState_ == TDBGridOxState::dgsNormal) {
      // Must be read before the base class runs, which moves the hot cell on. The old and the new
      // one are both needed for repainting.
      const TGridCoord hot = HotTrackCell();
      TCustomDBAxisGridOx::MouseMove(shift, x, y);
      UpdateCellHint(x, y);
      const bool overLink = CellIsLink(HotTrackCell());
      if (overLink) SetCursor(TCursor::crHandPoint);
      if (HotTrackCell() != hot && (oxOptions_.Contains(OX::dghHotTrack) || overLink || CellIsLink(hot))) {
        // The cell under the mouse and the one it left show the change (a link's underline).
        if (hot.X >= 0 && hot.Y >= 0) InvalidateCell(hot.X, hot.Y);
        if (HotTrackCell().X >= 0 && HotTrackCell().Y >= 0) InvalidateCell(HotTrackCell().X, HotTrackCell().Y);
      }
      return;
    }
    // AutoScrollTick plays this position again, since no mouse events arrive while the mouse is
    // held still outside the grid.
    lastMouse_ = {x, y};
    // Past the data area's edge the grid scrolls on its own while the button is held.
    const TRect data = DataRect();
    const bool cols = dbState_ == TDBGridOxState::dgsColSelecting;
    const bool sideways = cols || dbState_ == TDBGridOxState::dgsRectSelecting;
    // Selecting columns looks only at the left and right edges, selecting or moving records only
    // at the top and bottom, and a rectangle at all four.
    const bool outside = (!cols && (y < data.Top || y >= data.Bottom)) || (sideways && (x < data.Left || x >= data.Right));
    autoScrollTimer_->SetEnabled(outside);
    // Outside the data area the nearest edge cell is used: with Left 20 and Right 300 an x of 350
    // becomes 299. The max keeps the bounds in order for std::clamp when the area is empty.
    TGridCoord cell = MouseCoord(std::clamp(x, data.Left, std::max(data.Left, data.Right - 1)),
                                 std::clamp(y, data.Top, std::max(data.Top, data.Bottom - 1)));
    // Columns are selected from the titles, which lie above the data area, so the clamped position
    // would miss them.
    if (dbState_ == TDBGridOxState::dgsColSelecting) cell = MouseCoord(x, std::max(y, 0));
    switch (dbState_) {
      case TDBGridOxState::dgsRowMoving: dragLastRow_ = DataRowOfRow(cell.Y); break;
      case TDBGridOxState::dgsRowSelecting: SelectRowsByDrag(DataRowOfRow(cell.Y)); break;
      case TDBGridOxState::dgsColSelecting:
        if (int c = DataColOf(cell.X); c >= 0) selection_->Columns().SelectShift(c);
        break;
      case TDBGridOxState::dgsRectSelecting: {
        int c = DataColOf(cell.X), r = DataRowOfRow(cell.Y);
        if (c < 0 || r < 0 || !DataRowExists(r)) break;
        TBookmark b = BookmarkOfDataRow(r);
        if (selection_->SelectionType() != ST::gstRectangle) {
          if (c == pressedCell_.X && DataSet()->CompareBookmarks(b, dragAnchor_) == 0) break;  // still on the pressed cell
          // The rectangle begins only once the mouse has left the pressed cell, with that cell as
          // its anchor, so a plain click selects none.
          selection_->Rect().Select(pressedCell_.X, dragAnchor_, false);
        }
        selection_->Rect().Select(c, b, true);
        if (selection_->SelectionType() != ST::gstNon && EditorVisible()) HideEditor();
        break;
      }
      default: break;
    }
  } catch (...) {
    Application().HandleException(this);
  }
}

// Each tick scrolls one line and then repeats the last mouse move, so the selection grows to the
// cells that came into view. That move also switches the timer off once the mouse is back inside.
void TCustomDBGridOx::AutoScrollTick() {
  try {
    if (dbState_ == TDBGridOxState::dgsNormal) {
      autoScrollTimer_->SetEnabled(false);
      return;
    }
    const TRect data = DataRect();
    using C = TScrollCodeOx;
    if (lastMouse_.Y >= data.Bottom) ScrollCommand(TScrollBarKind::sbVertical, C::scLineDownOx);
    else if (lastMouse_.Y < data.Top && dbState_ != TDBGridOxState::dgsColSelecting)
      ScrollCommand(TScrollBarKind::sbVertical, C::scLineUpOx);
    const bool sideways = dbState_ == TDBGridOxState::dgsColSelecting || dbState_ == TDBGridOxState::dgsRectSelecting;
    if (sideways && lastMouse_.X >= data.Right)
      ScrollCommand(TScrollBarKind::sbHorizontal, C::scLineDownOx);
    else if (sideways && lastMouse_.X < data.Left)
      ScrollCommand(TScrollBarKind::sbHorizontal, C::scLineUpOx);
    MouseMove(KeyboardShiftState(), lastMouse_.X, lastMouse_.Y);
  } catch (...) {
    // The timer is stopped on a failure, or the same error could be reported again at every tick.
    autoScrollTimer_->SetEnabled(false);
    Application().HandleException(this);
  }
}

// Bookmarks that are no longer valid are left out, and with none left nothing is asked. The
// OnMoveRecords handler takes the place of the view reader; without either the move is refused.
void TCustomDBGridOx::MoveSelectedRecords(int toDataRow) {
  TDataSet* ds = DataSet();
  if (!ds || toDataRow < 0) return;
  std::vector<TBookmark> marks;
  for (int i = 0; i < selection_->Rows().Count(); ++i)
    if (ds->BookmarkValid(selection_->Rows().Items(i))) marks.push_back(selection_->Rows().Items(i));
  if (marks.empty()) return;
  const int toRecNo = DataRowToRecNo(toDataRow);
  auto ask = [&](bool checkOnly) {
    if (OnMoveRecords) return OnMoveRecords(this, marks, toRecNo, -1, checkOnly);
    return viewReader_ ? viewReader_->MoveRecords(marks, toRecNo, checkOnly, -1) : false;
  };
  // The first call only asks whether the move is possible, and the records are moved only when the
  // answer is yes.
  if (ask(true)) ask(false);
}

void TCustomDBGridOx::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    if (button == TMouseButton::mbLeft && dataGrouping_->PanelMouseUp(x, y)) {
      // A title or a level box dropped on the panel, or a box dragged off it.
      titlePressCell_ = {-1, -1};
      CancelMode();
      return;
    }
    if (button == TMouseButton::mbLeft && CellButtonsMouseUp(x, y)) return;
    // The state and the drop row are copied first, because EndInput resets both.
    const bool wasSelecting = dbState_ != TDBGridOxState::dgsNormal;
    const bool moving = dbState_ == TDBGridOxState::dgsRowMoving;
    const int moveTo = dragLastRow_;
    EndInput();
    if (moving) {
      SetMouseCapture(false);
      MoveSelectedRecords(moveTo);
      return;
    }
    // After a selection drag the release skips the axis grid's own handling and goes to the plain
    // control.
    if (wasSelecting) {
      SetMouseCapture(false);
      TCustomControl::MouseUp(button, shift, x, y);
    } else {
      TCustomDBAxisGridOx::MouseUp(button, shift, x, y);
    }
    TGridCoord cell = MouseCoord(x, y);
    TColumnOx* column = ColumnOfCol(cell.X);
    // Copied and cleared at once, so that whichever way this release ends, the press cannot count
    // for a later one.
    const TGridCoord titlePress = titlePressCell_;
    titlePressCell_ = {-1, -1};
    if (button == TMouseButton::mbLeft && column && titlePress == cell && TitleLeafHit(cell.X, y)) {
      TitleClick(*column, shift);
      return;
    }
    if (button != TMouseButton::mbLeft || !column || DataRowOfRow(cell.Y) < 0) {
      pressedCell_ = {};
      return;
    }
    // True only when press and release hit the same check box, key image or link cell, as
    // DoMouseDown records those cells alone in this form.
    const bool toggle = pressedCell_ == cell;
    pressedCell_ = {};
    bool processed = false;
    if (OnCellMouseClick) OnCellMouseClick(this, cell, button, shift, x, y, processed);
    if (processed) return;
    if (toggle && column->OnCellDataLinkClick && CellIsLink(cell)) {
      // The press moved the cursor to the link's record, which the handler reads.
      column->OnCellDataLinkClick(this, column);
    } else if (toggle && column->CanModify() && !readOnly_) {
      if (column->GetColumnType() == TAxisBarOxType::ctCheckboxes) {
        column->ToggleCheckbox();
      } else if (column->GetColumnType() == TAxisBarOxType::ctKeyImageList && column->KeyList().Count() > 0) {
        // Steps to the next value of the key list.
        const TStringList& keys = column->KeyList();
        // Steps through the list and wraps round: with three keys, index 2 gives (2 + 1) % 3 = 0.
        // A value not in the list has index -1 and so goes to the first key. The count was tested
        // above, so there is no division by zero.
        int i = keys.IndexOf(column->Field()->AsString());
        column->SetValueAsText(keys[(i + 1) % keys.Count()]);
      }
    }
    if (OnCellClick) OnCellClick(this, column);
  } catch (...) {
    Application().HandleException(this);
  }
}

void TCustomDBGridOx::MouseLeave() {
  // The hot cell and whether it is a link are read before the base class handles the leaving;
  // afterwards there would be no telling which cell to repaint.
  const TGridCoord hot = HotTrackCell();
  const bool wasLink = CellIsLink(hot);
  CancelCellHint();
  TCustomDBAxisGridOx::MouseLeave();
  if ((oxOptions_.Contains(OX::dghHotTrack) || wasLink) && hot.X >= 0 && hot.Y >= 0) InvalidateCell(hot.X, hot.Y);
}

// The column is asked first, since reading the cell's parameters is needed only where links can
// occur. Titles, the indicator and rows without data give false.
bool TCustomDBGridOx::CellIsLink(TGridCoord cell) {
  TColumnOx* column = cell.X >= 0 ? ColumnOfCol(cell.X) : nullptr;
  if (!column || !column->GetCellDataIsLink()) return false;
  const int dataRow = DataRowOfRow(cell.Y);
  if (dataRow < 0) return false;
  TColCellParamsOx params;
  if (!ReadDataCellParams(*column, dataRow, params)) return false;
  return params.TextIsLink() || params.ImageIsLink();
}

// Shared by MouseUp and CancelMode. It leaves pressedCell_ alone, because MouseUp still compares
// it with the released cell afterwards.
void TCustomDBGridOx::EndInput() {
  dbState_ = TDBGridOxState::dgsNormal;
  dragLastRow_ = -1;
  dragLastRecord_.Clear();
  autoScrollTimer_->SetEnabled(false);
}

void TCustomDBGridOx::CancelMode() {
  EndInput();
  pressedCell_ = {};
  sizingRow_ = -1;
  TCustomDBAxisGridOx::CancelMode();
}

// ---- commands --------------------------------------------------------------------------------

void TCustomDBGridOx::DataInsert() {
  // The insert permission is tested here because CanInsert leaves it out.
  if (!CanInsert() || !allowedOps_.Contains(AO::alopInsertOx)) return;
  UpdateData();
  // In a grouped grid the grouping may add the record itself, within the current group; only if it
  // declines is the plain insert done.
  if (Grouped() && dataGrouping_->AppendInCurrentGroup()) return;
  DataSet()->Insert();
}

void TCustomDBGridOx::DataAppend() {
  if (!CanAppend()) return;
  UpdateData();
  if (Grouped() && dataGrouping_->AppendInCurrentGroup()) return;
  DataSet()->Append();
}

// Reads the field from the record above by one of three ways: through the view, from the buffer
// row above while the record is being edited, or by stepping back and returning. With no record
// above, nothing is changed.
void TCustomDBGridOx::SetValueFromPrevRecord() {
  TDataSet* ds = DataSet();
  TColumnOx* column = SelectedColumn();
  if (!ds || !column || !column->Field() || !column->CanModify() || readOnly_) return;
  TVariant value;
  TBookmark back = ds->BookmarkAvailable() && ds->State() == TDataSetState::dsBrowse ? ds->GetBookmark() : TBookmark();
  if (viewReader_) {
    // The row above, read in place (a new record's row counts as its place in the view).
    const int row = CurrentDataRow();
    if (row <= 0) return;
    TInstantReadScopeOx scope(*viewReader_, row - 1);
    value = column->Field()->Value();
  } else if (ds->State() == TDataSetState::dsInsert || ds->State() == TDataSetState::dsEdit) {
    // The previous record of a new one is the one it was put after; reading it needs the
    // buffer row above.
    int row = DataLink().ActiveRecord();
    if (row <= 0) return;
    // Moving the data set is avoided while a record is being edited, as that would end the
    // editing. The scope only redirects reading for this block.
    TActiveRecordScope scope(DataLink(), row - 1);
    value = column->Field()->Value();
  } else {
    if (ds->Bof() || ds->RecNo() == 1) return;
    ds->DisableControls();
    try {
      ds->Prior();
      value = column->Field()->Value();
      ds->GotoBookmark(back);
    } catch (...) {
      ds->EnableControls();
      throw;
    }
    ds->EnableControls();
  }
  // Written after the scopes have ended and the cursor is back, so the value goes to the current
  // record and not to the one it was read from.
  column->SetValueAsVariant(value);
}

void TCustomDBGridOx::CancelEditing() {
  HideEditor();
  editorMode_ = dbOptions_.Contains(O::dgAlwaysShowEditor);
  if (Editing(DataSet())) DataSet()->Cancel();
}

void TCustomDBGridOx::SaveBookmark() {
  TDataSet* ds = DataSet();
  // Without a current record an empty bookmark is stored, so an older place is not kept and
  // RestoreBookmark then does nothing.
  savedBookmark_ = ds && ds->Active() && ds->BookmarkAvailable() ? ds->GetBookmark() : TBookmark();
}

void TCustomDBGridOx::RestoreBookmark() {
  TDataSet* ds = DataSet();
  // The record may have been deleted in the meantime, so the bookmark is tested before the jump.
  if (ds && ds->Active() && !savedBookmark_.IsEmpty() && ds->BookmarkValid(savedBookmark_)) ds->GotoBookmark(savedBookmark_);
}

bool TCustomDBGridOx::CheckCopyAction() { return CheckAction(EA::geaCopyOx); }
bool TCustomDBGridOx::CheckCutAction() { return CheckAction(EA::geaCutOx); }
bool TCustomDBGridOx::CheckPasteAction() { return CheckAction(EA::geaPasteOx); }
bool TCustomDBGridOx::CheckDeleteAction() { return CheckAction(EA::geaDeleteOx); }
bool TCustomDBGridOx::CheckSelectAllAction() { return CheckAction(EA::geaSelectAllOx); }

bool TCustomDBGridOx::CheckAction(TGridEditActionOx action) {
  TDataSet* ds = DataSet();
  if (!editActions_.Contains(action) || !DataLink().Active() || !ds) return false;
  // With nothing selected the current record or cell stands in for the selection, so an available
  // bookmark is enough.
  const bool hasData = ds->BookmarkAvailable() || selection_->SelectionType() != ST::gstNon;
  const bool modifiable = ds->CanModify() && !readOnly_;
  switch (action) {
    case EA::geaCopyOx: return hasData;
    case EA::geaCutOx: return hasData && modifiable;
    case EA::geaPasteOx:
      // Pasting may change records as well as add them, so either permission will do here;
      // PasteText asks CanAppend before it adds a record.
      if (!modifiable || !(allowedOps_.Contains(AO::alopUpdateOx) || allowedOps_.Contains(AO::alopAppendOx)))
        return false;
      return ClipboardFormats() ? ClipboardFormats()->CanPaste(*this) : !Clipboard().AsText().empty();
    case EA::geaDeleteOx: return hasData && modifiable;
    case EA::geaSelectAllOx: return allowedSels_.Contains(ST::gstAll);
  }
  return false;
}

// Repeats the permission check, so programs can call it directly. False means the action was not
// allowed, or that the deletion was not carried out.
bool TCustomDBGridOx::ExecuteAction(TGridEditActionOx action) {
  if (!CheckAction(action)) return false;
  switch (action) {
    case EA::geaCopyOx: CopyToClipboard(); break;
    case EA::geaCutOx:
      // The copy comes before the clearing; the other way round the cells would be copied empty.
      CopyToClipboard();
      if (ClipboardFormats()) return ClipboardFormats()->DeleteSelection(*this);
      ClearSelectedCells();
      break;
    case EA::geaPasteOx: PasteFromClipboard(); break;
    case EA::geaDeleteOx:
      if (ClipboardFormats()) return ClipboardFormats()->DeleteSelection(*this);
      // With records or nothing selected whole records are deleted, and the user may be asked
      // first. For the other kinds only the cells are emptied.
      if (selection_->SelectionType() == ST::gstNon || selection_->SelectionType() == ST::gstRecordBookmarks)
        return DeleteRecords();
      ClearSelectedCells();
      break;
    case EA::geaSelectAllOx: selection_->SelectAll(); break;
  }
  return true;
}

bool TCustomDBGridOx::DeleteRecords() {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active() || !ds->CanModify() || readOnly_ || !allowedOps_.Contains(AO::alopDeleteOx))
    return false;
  TBookmarkListOx& rows = selection_->Rows();
  const bool selected = selection_->SelectionType() == ST::gstRecordBookmarks;
  // Bookmarks of records that are gone are dropped before counting, so that the question and the
  // deletion fit what is still there.
  if (selected) rows.DropStale();
  const int n = selected ? rows.Count() : 0;
  if (n == 0) {
    // A new record that was never stored is cancelled, without a question, since there is nothing
    // in the data set to delete.
    if (ds->State() == TDataSetState::dsInsert) {
      CancelEditing();
      return true;
    }
    if (ds->IsEmpty()) return false;
  }
  if (dbOptions_.Contains(O::dgConfirmDelete) &&
      // The single-record question is the library's translated text; the other has no key of
      // its own in the language table and is asked as written.
      !AskYesNo(n >= 2 ? String("Delete all selected records?") : OrvexLanguageConsts().DeleteRecordQuestionOx()))
    return false;
  // Comes after the question, so a user who says no keeps the open editor.
  HideEditor();
  if (n > 0)
    rows.Delete();
  else
    ds->Delete();
  return true;
}

// ---- clipboard -------------------------------------------------------------------------------

namespace {
// Walks the selected records in dataset order, the cursor on each, and puts it back.
template <typename F>
void ForSelectedRecords(TDataSet& ds, TDBGridOxSelection& sel, F&& visit) {
  // The place to return to must be taken before the walk. It is empty when there is no current
  // record, in which case nothing is visited for an empty selection.
  TBookmark back = ds.BookmarkAvailable() ? ds.GetBookmark() : TBookmark();
  ds.DisableControls();
  try {
    switch (sel.SelectionType()) {
      case ST::gstRecordBookmarks: {
        std::vector<TBookmark> rows;
        for (int i = 0; i < sel.Rows().Count(); ++i)
          if (ds.BookmarkValid(sel.Rows().Items(i))) rows.push_back(sel.Rows().Items(i));
        // Sorting makes the visits follow the order of the records, not the order in which they
        // were marked.
        std::sort(rows.begin(), rows.end(),
                  [&](const TBookmark& a, const TBookmark& b) { return ds.CompareBookmarks(a, b) < 0; });
        for (const TBookmark& b : rows) {
          ds.GotoBookmark(b);
          visit();
        }
        break;
      }
      case ST::gstRectangle: {
        TBookmark top = sel.Rect().TopRow(), bottom = sel.Rect().BottomRow();
        // If either end of the rectangle has been deleted nothing is visited, as the walk would
        // have no start or no end to stop at.
        if (!ds.BookmarkValid(top) || !ds.BookmarkValid(bottom)) break;
        for (ds.GotoBookmark(top); !ds.Eof(); ds.Next()) {
          visit();
          // Tested after the visit, so the bottom record is included.
          if (ds.CompareBookmarks(ds.GetBookmark(), bottom) == 0) break;
        }
        break;
      }
      case ST::gstColumns:
      case ST::gstAll:
        for (ds.First(); !ds.Eof(); ds.Next()) visit();
        break;
      case ST::gstNon:
        if (!back.IsEmpty()) visit();
        break;
    }
    // The visits may have changed the data, so the old place is tested once more before going
    // back.
    if (!back.IsEmpty() && ds.BookmarkValid(back)) ds.GotoBookmark(back);
  } catch (...) {
    ds.EnableControls();
    throw;
  }
  ds.EnableControls();
}
}  // namespace

// The columns come in the order they are shown, and hidden ones are left out even inside a
// rectangle. With nothing selected it is the current column, which together with
// ForSelectedRecords makes a single cell; for selected records or the whole grid it is all visible
// columns.
TColumnsOxList TCustomDBGridOx::SelectionColumns() const {
  const TDBGridOxSelection& sel = *selection_;
  TColumnsOxList out;
  for (TColumnOx* c : VisibleColumns()) {
    switch (sel.SelectionType()) {
      case ST::gstRectangle:
        if (c->Index() >= sel.Rect().LeftCol() && c->Index() <= sel.Rect().RightCol()) out.push_back(c);
        break;
      case ST::gstColumns:
        if (sel.Columns().Contains(c->Index())) out.push_back(c);
        break;
      case ST::gstNon:
        if (c == SelectedColumn()) out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

String TCustomDBGridOx::SelectionAsText() {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active()) return {};
  // Pending input goes to the record first, so the copied text includes what was just typed.
  UpdateData();
  TColumnsOxList cols = SelectionColumns();
  String out;
  ForSelectedRecords(*ds, *selection_, [&] {
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (i) out += '\t';
      out += CellForClipboard(cols[i]->DisplayText());
    }
    // Every record ends with a line break, the last one too: two records of two columns give
    // "A\t1\r\nB\t2\r\n". PasteText drops the empty line this leaves at the end.
    out += "\r\n";
  });
  return out;
}

void TCustomDBGridOx::CopyToClipboard() {
  if (ClipboardFormats()) {
    ClipboardFormats()->CopySelection(*this);
    return;
  }
  Clipboard().SetAsText(SelectionAsText());
}

void TCustomDBGridOx::PasteFromClipboard() {
  if (ClipboardFormats()) {
    ClipboardFormats()->PasteSelection(*this);
    return;
  }
  PasteText(Clipboard().AsText());
}

void TCustomDBGridOx::ClearSelectedCells() {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active() || readOnly_ || !ds->CanModify()) return;
  HideEditor();
  TColumnsOxList cols = SelectionColumns();
  ForSelectedRecords(*ds, *selection_, [&] {
    bool any = false;
    for (TColumnOx* c : cols)
      if (c->CanModify() && c->Field() && !c->Field()->IsNull()) {
        c->ClearValue();
        any = true;
      }
    // A record is posted only if a cell in it was emptied, so records whose cells are already null
    // or cannot be changed are not written.
    if (any) ds->Post();
  });
}

// Fills cells to the right and downwards from the current cell, one record for each line, writing
// over what is there and appending records at the end if that is allowed.
void TCustomDBGridOx::PasteText(const String& text) {
  TDataSet* ds = DataSet();
  if (!ds || !DataLink().Active() || readOnly_ || !ds->CanModify()) return;
  UpdateData();
  HideEditor();
  // Splitting at the line feed and then removing a carriage return accepts both kinds of line end.
  // "1\t2\r\n3\r\n" becomes "1\t2" and "3". An empty line in the middle stays and counts as one
  // empty cell.
  std::vector<String> lines = Split(text, '\n');
  for (String& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return;
  TColumnsOxList all = VisibleColumns();
  std::size_t first = 0;
  while (first < all.size() && all[first] != SelectedColumn()) ++first;
  // There is no starting point when the selected column is not visible, so nothing is pasted.
  if (first == all.size()) return;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    // The first line goes into the current record, so the data set moves on only from the second
    // line.
    if (li > 0) {
      if (Editing(ds)) ds->Post();
      ds->Next();
      if (ds->Eof()) {
        // Lines that would need new records are dropped when the grid may not append.
        if (!CanAppend()) break;
        ds->Append();
      }
    }
    std::vector<String> cells = Split(lines[li], '\t');
    try {
      // Cells past the last visible column are ignored: with four columns and a start at index 2,
      // a line of three cells fills two.
      for (std::size_t i = 0; i < cells.size() && first + i < all.size(); ++i) {
        TColumnOx* c = all[first + i];
        // A column that cannot be changed still uses up its cell, so the cells after it stay in
        // their own columns.
        if (c->CanModify()) c->SetValueAsText(cells[i]);
      }
      if (Editing(ds)) ds->Post();
    } catch (...) {
      // The line that failed leaves its record as it was; the lines before it stay pasted.
      if (Editing(ds)) ds->Cancel();
      throw;
    }
  }
}

}  // namespace ox
