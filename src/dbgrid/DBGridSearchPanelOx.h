// The data grid's search panel (the grid's SearchPanel): the settings, the search mode, the cell
// test, Find next/prev over LocateText, the search filter, the highlighting ranges and the hit
// counter.
//
// The counter runs in slices on the main thread from a timer: the grid and its dataset belong to
// that thread, and a slice of a few milliseconds never holds typing up. It counts the matching
// cells of the memory table's view; a new text, or new data, starts it again.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/dbgrid/SearchPanelOx.h"
#include "orvex/dbgrid/SearchTextOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TColumnOx;
class TCustomDBGridOx;
class TCustomMemTableOx;
class TDBGridSearchPanelOx;
class TMemTableFilterItemOx;
class TCanvas;
class TTimer;

enum class TSearchPanelLocationOx { splGridTopOx, splHorzScrollBarExtraPanelOx, splExternal, splCellInplaceOx };
enum class TDBGridSearchPanelScopeOx { gssCurrentColumnOx, gssEntireGridOx };

// The panel as the grid shows it.
class TDBGridSearchPanelControlOx : public TSearchPanelControlOx {
 public:
  OX_CLASS_NAME(TDBGridSearchPanelControlOx)
  TDBGridSearchPanelControlOx(TCustomDBGridOx& grid, TDBGridSearchPanelOx& host);
  TCustomDBGridOx& Grid() const { return grid_; }
  // The matching cells counted so far; -1 for no count.
  int FoundCells() const;

 private:
  TCustomDBGridOx& grid_;
  TDBGridSearchPanelOx& search_;
};

class TDBGridSearchPanelOx : public TPersistent, public ISearchPanelHostOx {
 public:
  OX_CLASS_NAME(TDBGridSearchPanelOx)
  explicit TDBGridSearchPanelOx(TCustomDBGridOx& grid);
  ~TDBGridSearchPanelOx() override;
  TCustomDBGridOx& Grid() const { return grid_; }

  // ---- settings (each repaints the grid) ----
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool v);
  bool CellBeginsWithMode() const { return beginsWith_; }
  void SetCellBeginsWithMode(bool v);
  bool WholeWords() const { return wholeWords_; }
  void SetWholeWords(bool v);
  bool FilterEnabled() const { return filterEnabled_; }
  void SetFilterEnabled(bool v);
  bool FilterOnTyping() const { return filterOnTyping_; }
  void SetFilterOnTyping(bool v) { filterOnTyping_ = v; }
  TSearchPanelLocationOx Location() const { return location_; }
  // The scroll-bar strip shows the navigator panel with the box in it; the in-cell editing is not
  // available yet (EInvalidOperation).
  void SetLocation(TSearchPanelLocationOx v);
  TGridSearchPanelMenuItemsOx OptionsPopupMenuItems() const { return menuItems_; }
  void SetOptionsPopupMenuItems(TGridSearchPanelMenuItemsOx v);
  bool PersistentShowing() const { return persistent_; }
  void SetPersistentShowing(bool v);
  bool PreferSearchToEdit() const { return preferSearch_; }
  void SetPreferSearchToEdit(bool v) { preferSearch_ = v; }
  TDBGridSearchPanelScopeOx SearchScope() const { return scope_; }
  void SetSearchScope(TDBGridSearchPanelScopeOx v);
  Word ShortCutKey() const { return shortCutKey_; }
  TShiftState ShortCutShift() const { return shortCutShift_; }
  // Key 0 for none.
  void SetShortCut(Word key, TShiftState shift);

  // ---- state ----
  // In search mode (the editor has been entered and not left).
  bool Active() const { return active_; }
  // Enters search mode (showing the panel when needed, focusing its editor) or leaves it (focus
  // back to the grid; a non-persistent panel with an empty text hides).
  void SetActive(bool on);
  bool Visible() const;
  const String& SearchingText() const { return text_; }
  // As if typed into the editor.
  void SetSearchingText(const String& text);
  int FoundColumnIndex() const { return foundColumn_; }
  // The hit count: -1 for none (no text, not a memory table, or counting not done yet).
  int FoundCells() const { return foundCells_; }
  bool FoundCellsRunning() const { return counting_; }
  bool SearchFilterApplied() const override { return filterApplied_; }
  const String& SearchFilterText() const { return filterText_; }
  // The panel; made on first use (a child of the grid at the top, or for splExternal wherever
  // the application puts it).
  TDBGridSearchPanelControlOx& Control();
  TDBGridSearchPanelControlOx* ControlIfMade() const { return control_; }

  // ---- operations ----
  bool TryFindText(const String& text);
  bool FindNext();
  bool FindPrev();
  bool RestartFind(int timeOut);
  void ApplySearchFilter();
  void CancelSearchFilter();
  void CancelSearchPanelMode() { SetActive(false); }

  // ---- the cell test ----
  bool CheckCellHitSearchPanelText(const String& cellText, const String& searchText) const;
  // The column's display text on the record being read, tested against the text.
  bool DefaultCheckCellHitSearchPanelData(TColumnOx& column, const String& searchText);
  // OnCheckCellHitSearch, else the default test, on the record being read; `text` is the
  // column's display text.
  bool CellHit(TColumnOx& column, const String& text);
  // Whether the record being read passes the search filter.
  bool RecordHit();
  // The occurrences to highlight in a cell showing `text` (empty when nothing is highlighted).
  std::vector<TTextRangeOx> HighlightRanges(TColumnOx& column, const String& text);
  bool HighlightShowing() const;
  // Fills the highlight boxes behind a cell's text before it is drawn; the number of occurrences.
  int PaintHighlights(TCanvas& canvas, const TRect& textRect, TColumnOx& column, const String& text, TTextFormat format,
                      bool currentCell);
  // The occurrence count at the cell's top right, over the drawn text.
  void PaintHitCountBox(TCanvas& canvas, const TRect& cellRect, int count);

  // ---- the counter ----
  // Goes on counting for at most budgetMs (negative: to the end); true when the count is final.
  bool UpdateHitCount(int budgetMs);
  static constexpr int kCountSliceMs = 8;
  static constexpr int kCountPublishMs = 500;

  // ---- events ----
  std::function<void(TCustomDBGridOx* grid, TColumnOx* column, bool& accept)> OnCheckCellHitSearch;
  std::function<void(TCustomDBGridOx* grid, TColumnOx* column, std::vector<String>& strings)> OnGetHighlightStrings;
  std::function<void(TCustomDBGridOx* grid, TCustomEdit* editor)> OnSearchEditChange;
  std::function<void(TCustomDBGridOx* grid, TCustomEdit* editor, Word& key, TShiftState shift)> OnSearchEditKeyDown,
      OnSearchEditKeyUp;
  std::function<void(TCustomDBGridOx* grid, TCustomEdit* editor, char32_t& key)> OnSearchEditKeyPress;

  // ---- the grid's calls ----
  bool GridKeyDown(Word key, TShiftState shift);
  bool GridKeyPress(char32_t key);
  void GridResized();
  // The current cell moved or the grid scrolled: a box in the cell follows it.
  void GridCellMoved();
  void GridDataChanged();

 private:
  // ISearchPanelHostOx
  bool SearchFilterEnabled() const override { return filterEnabled_; }
  TGridSearchPanelMenuItemsOx SearchOptionsMenuItems() const override { return menuItems_; }
  int SearchHitCount(bool& running) const override;
  void SearchEditorChanged(const String& text) override;
  bool SearchEditorKeyDown(Word& key, TShiftState shift) override;
  void SearchEditorKeyPress(char32_t& key) override;
  void SearchEditorKeyUp(Word& key, TShiftState shift) override;
  void SearchButtonClick(TDBGridOxNavigatorFindBtn button) override;

  // A count under way.
  struct CountRun {
    struct Source {
      TColumnOx* Column;
      int Index;  // the stored text's index in the record, or -1 to read the display text
    };
    TCustomMemTableOx* Table = nullptr;
    std::vector<Source> Sources;
    bool NeedsReading = false;  // some source reads through instant reading
    int Next = 0;
    int Rows = 0;
    int Count = 0;
    std::int64_t LastPublish = 0;
  };
  void SettingsChanged();
  void TextChanged();
  void UpdateVisibility();
  void PlacePanel();
  void PlaceInCell();
  // The width the box's editor keeps beside the buttons when the cell is narrower.
  static constexpr int kInCellMinWidth = 80;
  void ShowOptionsMenu();
  bool Locate(int dir, const String& text, bool fromBegin, int timeOut = 0);
  std::vector<TColumnOx*> SearchedColumns() const;
  std::vector<TColumnOx*> FilterColumns() const;
  void StartCount();
  void StopCount();
  void RunFilter();
  void RemoveFilter();

  TCustomDBGridOx& grid_;
  bool enabled_ = false;
  bool caseSensitive_ = false;
  bool beginsWith_ = false;
  bool wholeWords_ = false;
  bool filterEnabled_ = true;
  bool filterOnTyping_ = false;
  TSearchPanelLocationOx location_ = TSearchPanelLocationOx::splGridTopOx;
  TGridSearchPanelMenuItemsOx menuItems_{TGridSearchPanelMenuItemOx::gsmuSearchScopesOx,
                                         TGridSearchPanelMenuItemOx::gsmuCaseSensitiveOx,
                                         TGridSearchPanelMenuItemOx::gsmuWholeWordsOx,
                                         TGridSearchPanelMenuItemOx::gsmuBeginsWithOx};
  bool persistent_ = true;
  bool preferSearch_ = false;
  TDBGridSearchPanelScopeOx scope_ = TDBGridSearchPanelScopeOx::gssEntireGridOx;
  Word shortCutKey_ = 'F';
  TShiftState shortCutShift_{TShiftStateItem::ssCtrl};

  bool active_ = false;
  String text_;
  TSearchTextOx matcher_;
  int foundColumn_ = -1;
  int foundCells_ = -1;
  bool counting_ = false;
  std::unique_ptr<CountRun> count_;
  TTimer* countTimer_ = nullptr;
  bool inCount_ = false;

  bool filterApplied_ = false;
  String filterText_;
  TSearchTextOx filterMatcher_;
  TMemTableFilterItemOx* filterItem_ = nullptr;
  TDataSet* filterDataSet_ = nullptr;  // the generic dataset whose OnFilterRecord is chained
  TFilterRecordEvent prevFilterRecord_;
  bool prevFiltered_ = false;
  bool inFilter_ = false;

  TDBGridSearchPanelControlOx* control_ = nullptr;
  int indentAdded_ = 0;  // the top indent of the grid this panel added
};

}  // namespace ox
