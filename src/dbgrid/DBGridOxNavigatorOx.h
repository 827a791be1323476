// The navigator panel at the start of the data grid's horizontal scroll-bar strip: the record
// count, ten navigation and editing buttons gated by the dataset's state and the grid's
// AllowedOperations, and the aggregate of the selected cells. The grid's HorzScrollBarExtraPanel
// switches it on; the strip then always shows and its scroll bar takes what the panel leaves.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TCustomDBGridOx;
class TDBGridOxNavigatorPanel;
class TPopupMenu;
class TTimer;

enum class TNavigateBtnOx {
  nbFirstOx, nbPriorOx, nbNextOx, nbLastOx, nbInsertOx, nbDeleteOx, nbEditOx, nbPostOx, nbCancelOx, nbRefreshOx
};
using TNavButtonSetOx = TSet<TNavigateBtnOx, 16>;
enum class TGridSBItemOx { gsbiRecordsInfoOx, gsbiNavigator, gsbiSelAggregationInfoOx };
using TGridSBItemsOx = TSet<TGridSBItemOx, 8>;

inline constexpr int kNavButtonCount = 10;

// The settings of the strip's extra panel (the grid's HorzScrollBarExtraPanel).
class TDBGridOxScrollBarPanel : public TPersistent {
 public:
  OX_CLASS_NAME(TDBGridOxScrollBarPanel)
  explicit TDBGridOxScrollBarPanel(TCustomDBGridOx& grid);
  ~TDBGridOxScrollBarPanel() override;
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  TGridSBItemsOx VisibleItems() const { return items_; }
  void SetVisibleItems(TGridSBItemsOx v);
  TNavButtonSetOx NavigatorButtons() const { return buttons_; }
  void SetNavigatorButtons(TNavButtonSetOx v);
  // Made with the first Visible.
  TDBGridOxNavigatorPanel* Panel() const { return panel_; }

 private:
  TCustomDBGridOx& grid_;
  bool visible_ = false;
  TGridSBItemsOx items_{TGridSBItemOx::gsbiRecordsInfoOx, TGridSBItemOx::gsbiNavigator,
                        TGridSBItemOx::gsbiSelAggregationInfoOx};
  TNavButtonSetOx buttons_;
  TDBGridOxNavigatorPanel* panel_ = nullptr;
  bool savedMode_ = false;
  int barMode_ = 0;
};

class TDBGridOxNavigatorPanel : public TCustomControl {
 public:
  OX_CLASS_NAME(TDBGridOxNavigatorPanel)
  TDBGridOxNavigatorPanel(TCustomDBGridOx& grid, TWinControl& strip);
  ~TDBGridOxNavigatorPanel() override;

  TCustomDBGridOx& Grid() const { return grid_; }
  TNavButtonSetOx VisibleButtons() const { return buttons_; }
  void SetVisibleButtons(TNavButtonSetOx v);
  TGridSBItemsOx VisibleItems() const { return items_; }
  void SetVisibleItems(TGridSBItemsOx v);
  // User hints by button index; an empty entry keeps the default.
  std::vector<String>& Hints() { return hints_; }
  String Hint(TNavigateBtnOx b) const;

  bool ButtonEnabled(TNavigateBtnOx b) const { return enabled_[static_cast<std::size_t>(b)]; }
  bool ButtonVisible(TNavigateBtnOx b) const;
  TRect ButtonRect(TNavigateBtnOx b) const { return rects_[static_cast<std::size_t>(b)]; }
  bool RecordsInfoVisible() const;
  TRect RecordsInfoRect() const { return infoRect_; }
  const String& RecordsInfoText() const { return infoText_; }
  bool SelectionInfoVisible() const;
  TRect SelectionInfoRect() const { return selRect_; }
  const String& SelectionInfoText() const { return selText_; }
  // Each value of the selection info with its pixel bounds; a release over one offers to copy it.
  struct TSelectionSegment {
    String Text;
    int Left = 0, Right = 0;
  };
  const std::vector<TSelectionSegment>& SelectionSegments() const { return segments_; }
  // The dividers after the records info and before the selection info (empty when hidden).
  TRect InfoDivider() const { return infoDivider_; }
  TRect SelectionDivider() const { return selDivider_; }
  // The grid's search panel when it sits in the strip (parented to this panel while set).
  TControl* SearchPanelControl() const { return static_cast<TControl*>(search_.Get()); }
  void SetSearchPanelControl(TControl* control);
  TRect FindEditDivider() const { return findDivider_; }
  static constexpr int kSearchBoxWidth = 200;
  int OptimalWidth() const { return optimalWidth_; }
  TNavigateBtnOx FocusedButton() const { return focused_; }

  // Reads the state and the texts again, lays the parts out and repaints.
  void UpdateState();
  // The button's action, as a click runs it (nothing without an active dataset).
  void ClickButton(TNavigateBtnOx b);

  std::function<void(TObject* sender, TNavigateBtnOx button)> BeforeAction, OnNavClick;

  static constexpr int kDividerWidth = 7;
  static constexpr int kRepeatFirstMs = 400;
  static constexpr int kRepeatMs = 100;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void CancelMode() override;
  void Resize() override;

 private:
  class Link;
  void UpdateEnabled();
  void UpdateTexts();
  void Layout();
  int ButtonAt(int x, int y) const;
  void RepeatTick();
  void StopRepeat();
  void DrawGlyph(TCanvas& canvas, TNavigateBtnOx b, const TRect& r, TColor color);

  TCustomDBGridOx& grid_;
  std::unique_ptr<Link> link_;
  TNavButtonSetOx buttons_;
  TGridSBItemsOx items_;
  std::vector<String> hints_;
  std::array<bool, kNavButtonCount> enabled_{};
  std::array<TRect, kNavButtonCount> rects_{};
  TRect infoRect_, selRect_, infoDivider_, selDivider_, findDivider_;
  TWeakRef search_;  // the search panel may go first
  std::vector<TSelectionSegment> segments_;
  TPopupMenu* copyMenu_ = nullptr;
  void OfferCopy(int x, int y);
  String infoText_, selText_;
  int optimalWidth_ = 0;
  TNavigateBtnOx focused_ = TNavigateBtnOx::nbFirstOx;
  int pressed_ = -1;
  TTimer* repeat_ = nullptr;
  bool updating_ = false;
};

}  // namespace ox
