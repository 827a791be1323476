// TDBGridSearchPanelOx: settings, search mode, the editor's keys and typing, the buttons and the
// options menu, Find next/prev and the cell test. The filter is in DBGridOxSearchFilter.cpp,
// the counter in DBGridOxSearchCount.cpp, the highlighting in DBGridOxSearchPaint.cpp.
#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/dbgrid/LocateTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {

namespace {
using LTO = TLocateTextOptionOx;
using B = TDBGridOxNavigatorFindBtn;
using MI = TGridSearchPanelMenuItemOx;
using Scope = TDBGridSearchPanelScopeOx;
using Loc = TSearchPanelLocationOx;
}  // namespace

// ---- the grid's panel --------------------------------------------------------------------------

TDBGridSearchPanelControlOx::TDBGridSearchPanelControlOx(TCustomDBGridOx& grid, TDBGridSearchPanelOx& host)
    : TSearchPanelControlOx(&grid, host), grid_(grid), search_(host) {
  Font().Assign(grid.Font());
}

int TDBGridSearchPanelControlOx::FoundCells() const { return search_.FoundCells(); }

// ---- settings ----------------------------------------------------------------------------------

TDBGridSearchPanelOx::TDBGridSearchPanelOx(TCustomDBGridOx& grid) : grid_(grid) {}

// The box must be detached from the strip before control_ is deleted, or the strip could keep a
// pointer to freed memory. The lookup through HorzScrollBarExtraPanelIfMade avoids making a strip
// just to detach from it.
TDBGridSearchPanelOx::~TDBGridSearchPanelOx() {
  StopCount();
  delete countTimer_;
  if (location_ == Loc::splHorzScrollBarExtraPanelOx)
    if (TDBGridOxScrollBarPanel* strip = grid_.HorzScrollBarExtraPanelIfMade(); strip && strip->Panel())
      strip->Panel()->SetSearchPanelControl(nullptr);
  delete control_;
  // A filter left behind would call into this object.
  try {
    // An exception leaving a destructor would end the program.
    RemoveFilter();
  } catch (...) {
  }
}

// ---- the grid's side ---------------------------------------------------------------------------

TDBGridSearchPanelOx& TCustomDBGridOx::SearchPanel() {
  if (!searchPanel_) searchPanel_ = std::make_unique<TDBGridSearchPanelOx>(*this);
  return *searchPanel_;
}

bool TCustomDBGridOx::SearchPanelMode() const { return searchPanel_ && searchPanel_->Active(); }

void TCustomDBGridOx::SetSearchPanelMode(bool on) {
  if (on || searchPanel_) SearchPanel().SetActive(on);
}

// The options are built into the matchers, so both are made anew. The filter keeps its own text:
// filterText_ can differ from text_ when typing doesn't filter, and using text_ here would apply a
// search not yet confirmed. A scope change comes here too, since it alters which cells are hits.
void TDBGridSearchPanelOx::SettingsChanged() {
  matcher_ = TSearchTextOx(text_, caseSensitive_, wholeWords_, beginsWith_);
  if (filterApplied_) {
    filterMatcher_ = TSearchTextOx(filterText_, caseSensitive_, wholeWords_, beginsWith_);
    RunFilter();
  }
  StartCount();
  if (control_) control_->UpdateState();
  grid_.Invalidate();
}

void TDBGridSearchPanelOx::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  // Search mode does not come back when the panel is enabled again, but text_ is kept, so a box
  // outside the cell then shows if there is text.
  if (!v) active_ = false;
  UpdateVisibility();
}

void TDBGridSearchPanelOx::SetCaseSensitive(bool v) {
  if (v == caseSensitive_) return;
  caseSensitive_ = v;
  SettingsChanged();
}

void TDBGridSearchPanelOx::SetCellBeginsWithMode(bool v) {
  if (v == beginsWith_) return;
  beginsWith_ = v;
  SettingsChanged();
}

void TDBGridSearchPanelOx::SetWholeWords(bool v) {
  if (v == wholeWords_) return;
  wholeWords_ = v;
  SettingsChanged();
}

void TDBGridSearchPanelOx::SetFilterEnabled(bool v) {
  if (v == filterEnabled_) return;
  filterEnabled_ = v;
  if (!v && filterApplied_) CancelSearchFilter();
  if (control_) control_->UpdateState();
  PlacePanel();
}

// location_ changes first because Control() reads it to choose a parent: a box first made for the
// strip must not become a child of the grid. The old strip lets go before the box gets its new
// place. UpdateVisibility ends in PlacePanel, which gives back the top indent when the box leaves
// the grid's top.
void TDBGridSearchPanelOx::SetLocation(TSearchPanelLocationOx v) {
  if (v == location_) return;
  const Loc was = location_;
  location_ = v;
  if (was == Loc::splHorzScrollBarExtraPanelOx)
    if (TDBGridOxScrollBarPanel* strip = grid_.HorzScrollBarExtraPanelIfMade(); strip && strip->Panel())
      strip->Panel()->SetSearchPanelControl(nullptr);
  if (control_ && v == Loc::splExternal) control_->SetParent(nullptr);
  if (control_ && (v == Loc::splGridTopOx || v == Loc::splCellInplaceOx)) control_->SetParent(&grid_);
  if (v == Loc::splHorzScrollBarExtraPanelOx) {
    // The strip's panel carries the box: it shows with it.
    TDBGridOxScrollBarPanel& strip = grid_.HorzScrollBarExtraPanel();
    strip.SetVisible(true);
    strip.Panel()->SetSearchPanelControl(&Control());
  }
  UpdateVisibility();
}

void TDBGridSearchPanelOx::SetOptionsPopupMenuItems(TGridSearchPanelMenuItemsOx v) {
  menuItems_ = v;
  if (control_) control_->UpdateState();
}

void TDBGridSearchPanelOx::SetPersistentShowing(bool v) {
  if (v == persistent_) return;
  persistent_ = v;
  UpdateVisibility();
}

void TDBGridSearchPanelOx::SetSearchScope(TDBGridSearchPanelScopeOx v) {
  if (v == scope_) return;
  scope_ = v;
  SettingsChanged();
}

void TDBGridSearchPanelOx::SetShortCut(Word key, TShiftState shift) {
  shortCutKey_ = key;
  shortCutShift_ = shift;
}

// ---- visibility and placement ------------------------------------------------------------------

bool TDBGridSearchPanelOx::Visible() const {
  // In the cell the box stands in for the cell's editor: it is there while searching only.
  if (location_ == Loc::splCellInplaceOx) return enabled_ && active_;
  // Text alone keeps the box up, so Escape hides it only when text_ is empty and persistent_ is
  // off.
  return enabled_ && (persistent_ || !text_.empty() || active_);
}

// Makes the box on first need, hidden, and as a child of the grid only for the two locations
// inside it; SetLocation hands it to the strip. The destructor deletes it.
TDBGridSearchPanelControlOx& TDBGridSearchPanelOx::Control() {
  if (!control_) {
    control_ = new TDBGridSearchPanelControlOx(grid_, *this);
    control_->SetVisible(false);
    if (location_ == Loc::splGridTopOx || location_ == Loc::splCellInplaceOx) control_->SetParent(&grid_);
    control_->UpdateState();
  }
  return *control_;
}

void TDBGridSearchPanelOx::UpdateVisibility() {
  const bool show = Visible();
  // Hiding never creates a box: without control_, Control() is called only to show one.
  if (show || control_) Control().SetVisible(show);
  PlacePanel();
  grid_.Invalidate();
}

// Keeps the grid's top indent in step with the box. want is the height needed now, indentAdded_
// the part added earlier, and only their difference goes in. With 10 pixels from another strip and
// a box 24 high, showing gives 10 - 0 + 24 = 34 and hiding gives 34 - 24 + 0 = 10. Locations other
// than splGridTopOx want 0.
void TDBGridSearchPanelOx::PlacePanel() {
  if (location_ == Loc::splHorzScrollBarExtraPanelOx)
    if (TDBGridOxScrollBarPanel* strip = grid_.HorzScrollBarExtraPanelIfMade(); strip && strip->Panel())
      strip->Panel()->UpdateState();
  int want = 0;
  if (control_ && location_ == Loc::splGridTopOx) {
    const int h = control_->DefaultHeight();
    control_->SetBounds(0, 0, grid_.ClientWidth(), h);
    if (control_->Visible()) want = h;
  }
  if (control_ && location_ == Loc::splCellInplaceOx && control_->Visible()) PlaceInCell();
  if (want == indentAdded_) return;
  // Other strips may use the top indent as well: only this panel's part changes.
  TGridOutBoundaryDataOx& ob = grid_.OutBoundaryData();
  ob.SetTopIndent(std::max(0, ob.TopIndent() - indentAdded_ + want));
  indentAdded_ = want;
}

void TDBGridSearchPanelOx::GridResized() {
  if (control_ && (location_ == Loc::splGridTopOx || location_ == Loc::splCellInplaceOx)) PlacePanel();
}

void TDBGridSearchPanelOx::GridCellMoved() {
  if (control_ && location_ == Loc::splCellInplaceOx && control_->Visible()) PlaceInCell();
}

void TDBGridSearchPanelOx::PlaceInCell() {
  const TRect cell = grid_.CellRect(grid_.CurCell().X, grid_.CurCell().Y);
  if (cell.IsEmpty()) return;  // scrolled out of view: the box stays where it was
  // At least tall enough for its text and wide enough for the editor beside the buttons, kept
  // inside the grid's client area.
  const int h = std::max(cell.Height(), control_->DefaultHeight());
  const int w = std::min(std::max(cell.Width(), kInCellMinWidth + 5 * h), std::max(1, grid_.ClientWidth()));
  // The box slides back instead of running over the edge: with a client 500 wide, a box 220 wide
  // and a cell at 400, left is min(400, 280) = 280. The outer max holds it at 0 when the cell
  // starts before the client area or, for top, when h exceeds the client height.
  const int left = std::max(0, std::min(cell.Left, grid_.ClientWidth() - w));
  const int top = std::max(0, std::min(cell.Top, grid_.ClientHeight() - h));
  control_->SetBounds(left, top, w, h);
}

// Switches search mode and moves the focus with it. Repeating SetActive(true) just returns the
// focus to the editor, as when the shortcut is pressed with the box already open. UpdateVisibility
// runs before the focus moves, because it creates and shows the box.
void TDBGridSearchPanelOx::SetActive(bool on) {
  if (on && !enabled_) return;
  if (on == active_) {
    if (on && control_ && control_->Editor().CanFocus()) control_->Editor().SetFocus();
    return;
  }
  active_ = on;
  UpdateVisibility();
  if (on) {
    TSearchPanelTextEditOx& editor = Control().Editor();
    if (editor.CanFocus()) editor.SetFocus();
  } else if (grid_.CanFocus()) {
    grid_.SetFocus();
  }
}

// ---- typing and keys ---------------------------------------------------------------------------

void TDBGridSearchPanelOx::SetSearchingText(const String& text) {
  if (control_) control_->Editor().SetText(text);
  // Called directly, so text set from code takes effect even before a box exists.
  SearchEditorChanged(text);
}

// matcher_ is rebuilt before anything searches, because CellHit judges text_ with it. The filter
// goes on before RestartFind, so that the find works on the filtered rows. Empty text cancels the
// filter only with filterOnTyping_; one applied with Enter otherwise stays. UpdateVisibility is
// needed because Visible() depends on text_.
void TDBGridSearchPanelOx::SearchEditorChanged(const String& text) {
  text_ = text;
  matcher_ = TSearchTextOx(text_, caseSensitive_, wholeWords_, beginsWith_);
  if (OnSearchEditChange) OnSearchEditChange(&grid_, control_ ? &control_->Editor() : nullptr);
  if (!text_.empty()) {
    if (filterEnabled_ && filterOnTyping_) ApplySearchFilter();
    RestartFind(0);
  } else if (filterOnTyping_ && filterApplied_) {
    CancelSearchFilter();
  }
  StartCount();
  UpdateVisibility();
  if (control_) control_->UpdateState();
}

// Returns true when the key is used up; the event goes first and claims a key by setting it to 0.
// Ctrl and Alt combinations are left to the caller, but Shift passes because Shift+Enter finds
// backwards.
bool TDBGridSearchPanelOx::SearchEditorKeyDown(Word& key, TShiftState shift) {
  if (OnSearchEditKeyDown) {
    OnSearchEditKeyDown(&grid_, &Control().Editor(), key, shift);
    if (key == 0) return true;
  }
  const bool plain = !shift.Contains(TShiftStateItem::ssCtrl) && !shift.Contains(TShiftStateItem::ssAlt);
  if (!plain) return false;
  switch (key) {
    case VK_ESCAPE:
      SetActive(false);
      return true;
    case VK_RETURN:
      if (text_.empty()) {
        SetActive(false);
      } else if (filterEnabled_) {
        // While filtering is enabled, Enter filters with or without Shift; Up and Down still step
        // through the hits.
        ApplySearchFilter();
      } else if (shift.Contains(TShiftStateItem::ssShift)) {
        FindPrev();
      } else {
        FindNext();
      }
      return true;
    case VK_DOWN:
      FindNext();
      return true;
    case VK_UP:
      FindPrev();
      return true;
    case VK_TAB:
      SetActive(false);
      return true;
    default:
      return false;
  }
}

void TDBGridSearchPanelOx::SearchEditorKeyPress(char32_t& key) {
  if (OnSearchEditKeyPress) OnSearchEditKeyPress(&grid_, &Control().Editor(), key);
}

void TDBGridSearchPanelOx::SearchEditorKeyUp(Word& key, TShiftState shift) {
  if (OnSearchEditKeyUp) OnSearchEditKeyUp(&grid_, &Control().Editor(), key, shift);
}

bool TDBGridSearchPanelOx::GridKeyDown(Word key, TShiftState shift) {
  // The shift state must match exactly: a shortcut of Ctrl+F is not met by Ctrl+Shift+F. Key 0
  // means no shortcut.
  if (!enabled_ || shortCutKey_ == 0 || key != shortCutKey_ || shift != shortCutShift_) return false;
  SetActive(true);
  return true;
}

// With preferSearch_, a character typed in the grid continues the search: after "ab", typing c
// searches for "abc". Characters below 0x20 and 0x7F are not taken. SetActive comes first so that
// the box exists when SetSearchingText fills its editor.
bool TDBGridSearchPanelOx::GridKeyPress(char32_t key) {
  if (!enabled_ || !preferSearch_ || key < 0x20 || key == 0x7F) return false;
  SetActive(true);
  String s = text_;
  AppendUtf8(s, key);
  SetSearchingText(s);
  return true;
}

void TDBGridSearchPanelOx::SearchButtonClick(TDBGridOxNavigatorFindBtn button) {
  switch (button) {
    case B::gnfbCancelSearchFilterOx:
      // The button works both ways. Clearing the text alone would drop the filter only with
      // filterOnTyping_ set, so it is cancelled explicitly first.
      if (filterApplied_) {
        CancelSearchFilter();
        SetSearchingText(String());
      } else {
        ApplySearchFilter();
      }
      break;
    case B::gnfbFindNextOx: FindNext(); break;
    case B::gnfbFindPrevOx: FindPrev(); break;
    case B::gnfbOptionsOx: ShowOptionsMenu(); break;
    case B::gnfbSearchInfoBoxOx: break;
  }
}

// The items are built anew for each showing, so their check marks match the present settings;
// without Clear they would pile up. The handlers go through the setters, which also refresh the
// filter and the count.
void TDBGridSearchPanelOx::ShowOptionsMenu() {
  TDBGridSearchPanelControlOx& panel = Control();
  TPopupMenu& menu = panel.OptionsMenu();
  TMenuItem& root = menu.Items();
  root.Clear();
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  if (menuItems_.Contains(MI::gsmuSearchScopesOx)) {
    TMenuItem* scope = NewItem(t.SearchScopeOx());
    TMenuItem* cur = NewItem(t.CurrentColumnOx(), [this](TObject*) { SetSearchScope(Scope::gssCurrentColumnOx); },
                             scope_ == Scope::gssCurrentColumnOx);
    TMenuItem* all = NewItem(t.TheEntireGridOx(), [this](TObject*) { SetSearchScope(Scope::gssEntireGridOx); },
                             scope_ == Scope::gssEntireGridOx);
    cur->SetRadioItem(true);
    all->SetRadioItem(true);
    scope->Add(cur);
    scope->Add(all);
    root.Add(scope);
  }
  if (menuItems_.Contains(MI::gsmuCaseSensitiveOx))
    root.Add(NewItem(t.CaseSensitiveOx(), [this](TObject*) { SetCaseSensitive(!caseSensitive_); }, caseSensitive_));
  if (menuItems_.Contains(MI::gsmuWholeWordsOx))
    root.Add(NewItem(t.WholeWordsOx(), [this](TObject*) { SetWholeWords(!wholeWords_); }, wholeWords_));
  if (menuItems_.Contains(MI::gsmuBeginsWithOx))
    root.Add(NewItem(t.BeginsWithOx(), [this](TObject*) { SetCellBeginsWithMode(!beginsWith_); }, beginsWith_));
  root.Add(NewLine());
  root.Add(NewItem(t.CloseInBracketsOx()));
  TNavFindButtonOx& b = panel.Button(B::gnfbOptionsOx);
  const TPoint at = b.ClientToScreen({0, b.Height()});
  menu.Popup(at.X, at.Y);
}

// ---- finding -----------------------------------------------------------------------------------

std::vector<TColumnOx*> TDBGridSearchPanelOx::SearchedColumns() const {
  // A hidden or missing selected column gives an empty list, not a fallback to the whole grid.
  if (scope_ == Scope::gssCurrentColumnOx) {
    TColumnOx* c = grid_.SelectedColumn();
    return c && c->Visible() ? std::vector<TColumnOx*>{c} : std::vector<TColumnOx*>{};
  }
  return grid_.VisibleColumns();
}

bool TDBGridSearchPanelOx::CheckCellHitSearchPanelText(const String& cellText, const String& searchText) const {
  if (searchText == text_) return matcher_.Matches(cellText);
  return TSearchTextOx(searchText, caseSensitive_, wholeWords_, beginsWith_).Matches(cellText);
}

bool TDBGridSearchPanelOx::DefaultCheckCellHitSearchPanelData(TColumnOx& column, const String& searchText) {
  if (searchText.empty()) return true;
  if (scope_ == Scope::gssCurrentColumnOx && &column != grid_.SelectedColumn()) return false;
  return CheckCellHitSearchPanelText(column.DisplayText(), searchText);
}

// A handler in OnCheckCellHitSearch replaces the built-in test, scope included, and a cell it
// doesn't accept is no hit because accept starts false. Without a handler, empty text hits before
// the scope is looked at.
bool TDBGridSearchPanelOx::CellHit(TColumnOx& column, const String& text) {
  if (OnCheckCellHitSearch) {
    bool accept = false;
    OnCheckCellHitSearch(&grid_, &column, accept);
    return accept;
  }
  if (text_.empty()) return true;
  if (scope_ == Scope::gssCurrentColumnOx && &column != grid_.SelectedColumn()) return false;
  return matcher_.Matches(text);
}

// dir 0 searches in all directions, above 0 down, below 0 up. rq.Check carries the panel's own
// cell test: for text_ that is CellHit, with its event and scope; other text, as TryFindText may
// pass, is judged by a matcher alone.
bool TDBGridSearchPanelOx::Locate(int dir, const String& text, bool fromBegin, int timeOut) {
  TLocateTextRequestOx rq;
  rq.Text = text;
  rq.TimeOut = timeOut;
  rq.Direction = dir == 0 ? TLocateTextDirectionOx::ltdAllOx
                          : (dir > 0 ? TLocateTextDirectionOx::ltdDownOx : TLocateTextDirectionOx::ltdUpOx);
  rq.Matching = text.empty() ? TLocateTextMatchingOx::ltmWholeOx
                             : (fromBegin ? TLocateTextMatchingOx::ltmFromBegingOx : TLocateTextMatchingOx::ltmAnyPartOx);
  rq.Options = {LTO::ltoCaseInsensitiveOx, LTO::ltoIgnoteCurrentPosOx, LTO::ltoStopOnEscapeOx,
                LTO::ltoRestartAfterLastHitOx, LTO::ltoStopKeyMessageOx};
  if (scope_ == Scope::gssEntireGridOx) rq.Options += LTO::ltoAllFieldsOx;
  if (wholeWords_ && dir >= 0) rq.Options += LTO::ltoWholeWordsOx;
  if (active_ || location_ == Loc::splExternal) rq.FoundColumnIndex = &foundColumn_;
  if (text == text_) {
    rq.Check = [this](TColumnOx& c, const String& cell) { return CellHit(c, cell); };
  } else {
    // The lambda holds a reference to m, so LocateText must run inside this block. fromBegin asks
    // for begins-with matching in this search even when beginsWith_ is off.
    const TSearchTextOx m(text, caseSensitive_, wholeWords_, beginsWith_ || fromBegin);
    rq.Check = [&m](TColumnOx&, const String& cell) { return m.Matches(cell); };
    return LocateText(grid_, rq) == TLocateTextOutcomeOx::ltrFoundOx;
  }
  const bool found = LocateText(grid_, rq) == TLocateTextOutcomeOx::ltrFoundOx;
  grid_.Invalidate();
  return found;
}

bool TDBGridSearchPanelOx::RestartFind(int timeOut) { return !text_.empty() && Locate(0, text_, false, timeOut); }

bool TDBGridSearchPanelOx::FindNext() { return !text_.empty() && Locate(1, text_, false); }
bool TDBGridSearchPanelOx::FindPrev() { return !text_.empty() && Locate(-1, text_, false); }
// Leaves text_, the editor and the filter as they are, and unlike the finds above lets empty text
// through.
bool TDBGridSearchPanelOx::TryFindText(const String& text) { return Locate(0, text, beginsWith_); }

}  // namespace ox
