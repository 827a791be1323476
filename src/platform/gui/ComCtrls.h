// The window's bars and containers on the toolkit's widgets: tool bar with tool buttons, the
// main menu bar over a TMainMenu, page control with tab sheets, status bar with panels, and the
// splitter between two areas.
#pragma once
#include <memory>
#include <functional>
#include <vector>

#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

class TMainMenu;

enum class TToolButtonStyle { tbsButton, tbsSeparator };

// A flat button of a tool bar. It never takes the focus, so the control the user works in keeps
// it (and the actions it runs see that control).
class TToolButton : public TButtonControl {
 public:
  OX_CLASS_NAME(TToolButton)
  explicit TToolButton(TComponent* owner = nullptr, TToolButtonStyle style = TToolButtonStyle::tbsButton);
  ~TToolButton() override;
  TToolButtonStyle Style() const { return style_; }
  // Shown beside the caption; copied (nullptr removes it).
  const TBitmap* Image() const { return image_.get(); }
  void SetImage(const TBitmap* image);

 protected:
  void PushState(TStdControlPeer& peer) override;

 private:
  TToolButtonStyle style_;
  std::unique_ptr<TBitmap> image_;
};

// Lays its buttons out left to right in the order they were added.
class TToolBar : public TStdControl {
 public:
  OX_CLASS_NAME(TToolBar)
  explicit TToolBar(TComponent* owner = nullptr);
  // A new button for the action, owned by the tool bar's owner.
  TToolButton* AddButton(TAction* action);
  TToolButton* AddSeparator();
  const std::vector<TToolButton*>& Buttons() const { return buttons_; }
  void Relayout();

 protected:
  void Resize() override;

 private:
  std::vector<TToolButton*> buttons_;
};

// The bar of a window's main menu: the top items of the menu, each dropping down its sub-items;
// "&" in a caption marks the letter that opens it with Alt. It follows changes of the menu tree.
class TMenuBar : public TStdControl {
 public:
  OX_CLASS_NAME(TMenuBar)
  explicit TMenuBar(TComponent* owner = nullptr);
  ~TMenuBar() override;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

 protected:
  void PushState(TStdControlPeer& peer) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void MenuChanged();
  TMainMenu* menu_ = nullptr;
  int listener_ = 0;
  bool pending_ = false;
};

class TPageControl;

// A page of a page control: shown while its tab is the active one.
class TTabSheet : public TWinControl {
 public:
  OX_CLASS_NAME(TTabSheet)
  explicit TTabSheet(TComponent* owner = nullptr);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  // Puts the sheet on a page control (nullptr takes it off).
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;

  // The tab shows the caption.
  void SetCaption(const String& caption);

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
};

class TPageControl : public TStdControl {
 public:
  OX_CLASS_NAME(TPageControl)
  explicit TPageControl(TComponent* owner = nullptr);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return active_; }
  // Shows the sheet's page; raises no OnChange.
  void SetActivePage(TTabSheet* sheet);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The tab captions changed (sheets call it).
  void TabsChanged();
  // Raised when the user chose another tab.
  std::function<void(TObject*)> OnChange;

 protected:
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* sheet);
  void RemovePage(TTabSheet* sheet);
  void ShowActive();
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

struct TStatusPanel {
  String Text;
  int Width = 50;  // the last panel takes the rest of the bar
};

class TStatusBar : public TStdControl {
 public:
  OX_CLASS_NAME(TStatusBar)
  explicit TStatusBar(TComponent* owner = nullptr);
  // One text over the whole bar, shown when there are no panels.
  const String& SimpleText() const { return Caption(); }
  void SetSimpleText(const String& text) { SetCaption(text); }
  const std::vector<TStatusPanel>& Panels() const { return panels_; }
  void SetPanels(std::vector<TStatusPanel> panels);
  // Raises EListError outside the panels.
  void SetPanelText(int index, const String& text);

 protected:
  void PushState(TStdControlPeer& peer) override;

 private:
  std::vector<TStatusPanel> panels_;
};

// A vertical bar beside a control: dragging it resizes that control's width between MinSize and
// MaxSize (0: no upper limit).
class TSplitter : public TStdControl {
 public:
  OX_CLASS_NAME(TSplitter)
  explicit TSplitter(TComponent* owner = nullptr);
  TControl* Control() const { return control_; }
  void SetControl(TControl* control);
  int MinSize() const { return minSize_; }
  void SetMinSize(int v) { minSize_ = std::max(0, v); }
  int MaxSize() const { return maxSize_; }
  void SetMaxSize(int v) { maxSize_ = std::max(0, v); }
  // Called after the control's width changed.
  std::function<void(TObject*)> OnMoved;

 protected:
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TControl* control_ = nullptr;
  int minSize_ = 30;
  int maxSize_ = 0;
  int startWidth_ = -1;  // the control's width when the drag began; -1 between drags
};

}  // namespace ox
