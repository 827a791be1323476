// The search panel: a strip with a text editor and small buttons (the hit counter, the filter
// button, Find next, Find prev and the options), generic over what it searches. Its host (the
// data grid's binding, TDBGridSearchPanelOx) keeps the settings and does the searching; the
// panel lays itself out, shows the state and passes the user's actions on.
#pragma once
#include <array>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/gui/ComCtrls.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

class TSearchPanelControlOx;

enum class TDBGridOxNavigatorFindBtn {
  gnfbSearchInfoBoxOx,
  gnfbCancelSearchFilterOx,
  gnfbFindNextOx,
  gnfbFindPrevOx,
  gnfbOptionsOx
};
enum class TGridSearchPanelMenuItemOx { gsmuSearchScopesOx, gsmuCaseSensitiveOx, gsmuWholeWordsOx, gsmuBeginsWithOx };
using TGridSearchPanelMenuItemsOx = TSet<TGridSearchPanelMenuItemOx, 8>;

// What the panel asks of its host and tells it.
class ISearchPanelHostOx {
 public:
  virtual ~ISearchPanelHostOx() = default;
  virtual bool SearchFilterEnabled() const = 0;
  virtual bool SearchFilterApplied() const = 0;
  virtual TGridSearchPanelMenuItemsOx SearchOptionsMenuItems() const = 0;
  // The hit count, -1 for none; `running` while it is still being counted.
  virtual int SearchHitCount(bool& running) const = 0;
  virtual void SearchEditorChanged(const String& text) = 0;
  // A key in the editor; true when the host used it.
  virtual bool SearchEditorKeyDown(Word& key, TShiftState shift) = 0;
  virtual void SearchEditorKeyPress(char32_t& key) {}
  virtual void SearchEditorKeyUp(Word& key, TShiftState shift) {}
  virtual void SearchButtonClick(TDBGridOxNavigatorFindBtn button) = 0;
};

// The panel's editor: a single-line edit that shows a prompt while empty and hands its keys to
// the panel's host first (Tab included).
class TSearchPanelTextEditOx : public TEdit, private TEditOverlay {
 public:
  OX_CLASS_NAME(TSearchPanelTextEditOx)
  explicit TSearchPanelTextEditOx(TSearchPanelControlOx& panel);
  ~TSearchPanelTextEditOx() override;
  // Shown in grey while the text is empty.
  const String& Prompt() const { return prompt_; }
  void SetPrompt(const String& prompt);

 protected:
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void KeyUp(Word& key, TShiftState shift) override;
  bool WantTabs() const override { return true; }

 private:
  void PaintOverlay(TCanvas& canvas, const TRect& client) override;
  bool OverlayMouse(int what, int x, int y) override { return false; }
  TSearchPanelControlOx& panel_;
  String prompt_;
};

// A button of the panel.
class TNavFindButtonOx : public TToolButton {
 public:
  OX_CLASS_NAME(TNavFindButtonOx)
  TNavFindButtonOx(TSearchPanelControlOx& panel, TDBGridOxNavigatorFindBtn kind);
  TDBGridOxNavigatorFindBtn ButtonKind() const { return kind_; }

 private:
  TDBGridOxNavigatorFindBtn kind_;
};

class TSearchPanelControlOx : public TCustomControl {
 public:
  OX_CLASS_NAME(TSearchPanelControlOx)
  // The host outlives the panel (it owns it).
  TSearchPanelControlOx(TComponent* owner, ISearchPanelHostOx& host);
  ~TSearchPanelControlOx() override;

  ISearchPanelHostOx& Host() const { return host_; }
  TSearchPanelTextEditOx& Editor() { return *editor_; }
  TNavFindButtonOx& Button(TDBGridOxNavigatorFindBtn b) { return *buttons_[static_cast<std::size_t>(b)]; }
  // The counter: empty while there is no count, in parentheses while counting.
  TLabel& InfoBox() { return *infoBox_; }
  // The height the panel wants for its font.
  int DefaultHeight();
  // Places the editor and the buttons and refreshes their captions, hints and enabled states
  // from the host (after any change of the host's state).
  void UpdateState();
  // The options menu as the host's items give it (made on each call; the panel owns it).
  TPopupMenu& OptionsMenu();
  // Text of the counter for a count: "" for -1, "(n)" while running.
  static String CountText(int count, bool running);

 protected:
  void Resize() override;
  void FontChanged() override;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;

 private:
  friend class TSearchPanelTextEditOx;
  void Layout();
  ISearchPanelHostOx& host_;
  TSearchPanelTextEditOx* editor_ = nullptr;
  std::array<TNavFindButtonOx*, 5> buttons_{};
  TLabel* infoBox_ = nullptr;
  TPopupMenu* menu_ = nullptr;
};

}  // namespace ox
