// The small controls the demonstration's window is made of, on the windowing layer: a label, a
// push or tool button with an action, a tool bar with a gradient, a main menu bar over
// TMenuItem trees, a drop-down list box, a splitter and a status bar. They stand where the
// window's form designer would put the platform's standard controls.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Menus.h"

namespace ox::demo {

// `a` mixed with `b` at weight w of 255: w = 0 gives a, 255 gives b. Every gradient of the
// window uses this one rule.
TColor MixColors(TColor a, TColor b, int w);
// Fills the rectangle with a gradient from `from` to `to`, top to bottom or left to right.
void FillGradient(TCanvas& canvas, const TRect& rect, TColor from, TColor to, bool vertical = true);

class TDemoButton;

// An action: a caption, an enabled state and a handler shared by the buttons and menu items
// that run it. OnUpdate decides the enabled state; the action list runs it on idle.
class TDemoAction : public TComponent {
 public:
  OX_CLASS_NAME(TDemoAction)
  explicit TDemoAction(TComponent* owner = nullptr);
  ~TDemoAction() override;
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint) { hint_ = hint; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A key with its shift state that runs the action (0: none).
  Word ShortCutKey() const { return shortCutKey_; }
  TShiftState ShortCutShift() const { return shortCutShift_; }
  void SetShortCut(Word key, TShiftState shift = {}) { shortCutKey_ = key, shortCutShift_ = shift; }
  // Updates, then runs OnExecute when enabled; returns whether it ran.
  bool Execute();
  void Update();

  std::function<void(TDemoAction*)> OnExecute;
  std::function<void(TDemoAction*)> OnUpdate;

 private:
  friend class TDemoButton;
  String caption_;
  String hint_;
  bool enabled_ = true;
  Word shortCutKey_ = 0;
  TShiftState shortCutShift_;
  std::vector<TDemoButton*> clients_;
};

class TDemoActionList : public TComponent {
 public:
  OX_CLASS_NAME(TDemoActionList)
  explicit TDemoActionList(TComponent* owner = nullptr) : TComponent(owner) {}
  // The action is owned by the list's owner; the list only orders them.
  void Add(TDemoAction* action) { actions_.push_back(action); }
  const std::vector<TDemoAction*>& Actions() const { return actions_; }
  void UpdateActions();
  // Runs the action whose short cut this is; true when one ran.
  bool IsShortCut(Word key, TShiftState shift);

 private:
  std::vector<TDemoAction*> actions_;
};

// Text on a plain background, or over a background its parent paints (OnPaintBackground, in the
// label's client coordinates).
class TDemoLabel : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoLabel)
  explicit TDemoLabel(TComponent* owner = nullptr);
  TTextFormat Format() const { return format_; }
  void SetFormat(TTextFormat format);
  std::function<void(TDemoLabel*, TCanvas&, const TRect&)> OnPaintBackground;
  // Text under the mouse shows as a link: underlined, hand cursor, OnClick runs on a click.
  bool Link() const { return link_; }
  void SetLink(bool on);
  // Space between the edge and the text.
  int Padding() const { return padding_; }
  void SetPadding(int padding);

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  bool EraseBackground() const override { return !OnPaintBackground; }

 private:
  TTextFormat format_{TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfEndEllipsis};
  bool link_ = false;
  int padding_ = 0;
};

// A push button, or a flat tool button; with an action it takes the action's caption and
// enabled state and runs it on a click.
class TDemoButton : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoButton)
  explicit TDemoButton(TComponent* owner = nullptr);
  ~TDemoButton() override;
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  TDemoAction* Action() const { return action_; }
  void SetAction(TDemoAction* action);
  // The width the caption needs.
  int PreferredWidth();

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void Click() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDemoAction;
  void ActionChanged();
  bool flat_ = false;
  bool hot_ = false;
  bool down_ = false;
  TDemoAction* action_ = nullptr;
};

// A strip of flat buttons laid out left to right over a gradient.
class TDemoToolBar : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoToolBar)
  explicit TDemoToolBar(TComponent* owner = nullptr);
  // A new flat button for the action, owned by the tool bar's owner.
  TDemoButton* AddButton(TDemoAction* action);
  void AddSeparator();
  const std::vector<TDemoButton*>& Buttons() const { return buttons_; }
  TColor GradientFrom() const { return from_; }
  TColor GradientTo() const { return to_; }
  void SetGradient(TColor from, TColor to);
  void Relayout();

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  bool EraseBackground() const override { return false; }
  void Resize() override { Relayout(); }

 private:
  std::vector<TDemoButton*> buttons_;
  std::vector<int> separatorsBefore_;  // button index a separator stands before
  TColor from_ = clBtnFace;
  TColor to_ = clBtnFace;
};

// The items of a main menu; the menu bar shows them.
class TDemoMainMenu : public TComponent {
 public:
  OX_CLASS_NAME(TDemoMainMenu)
  explicit TDemoMainMenu(TComponent* owner = nullptr);
  ~TDemoMainMenu() override;
  TMenuItem& Items() { return *items_; }

 private:
  std::unique_ptr<TMenuItem> items_;
};

// Shows the top items of a main menu in a row. Clicking an item with sub-items drops them down
// (as a pop-up menu whose items run the originals); an item without any runs at once.
class TDemoMenuBar : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoMenuBar)
  explicit TDemoMenuBar(TComponent* owner = nullptr);
  ~TDemoMenuBar() override;
  TDemoMainMenu* Menu() const { return menu_; }
  void SetMenu(TDemoMainMenu* menu);
  // Where a top item is drawn; empty for a hidden or missing one.
  TRect ItemRect(int index);
  // What a click on top item `index` does.
  void ClickItem(int index);
  TPopupMenu& DropDown() { return *dropDown_; }

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  int ItemAt(int x, int y);
  TDemoMainMenu* menu_ = nullptr;
  TPopupMenu* dropDown_ = nullptr;
  int hot_ = -1;
};

// A closed list box showing its chosen item; a click drops the list down.
class TDemoComboBox : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoComboBox)
  explicit TDemoComboBox(TComponent* owner = nullptr);
  const std::vector<String>& Items() const { return items_; }
  void SetItems(std::vector<String> items);
  int ItemIndex() const { return itemIndex_; }
  // -1 for none; the index is clamped to the items. OnChange runs only on a user's choice.
  void SetItemIndex(int index);
  String Text() const;
  // A choice as the user makes it: sets the index and runs OnChange.
  void Choose(int index);
  TPopupMenu& DropDown() { return *dropDown_; }
  std::function<void(TObject*)> OnChange;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  std::vector<String> items_;
  int itemIndex_ = -1;
  TPopupMenu* dropDown_ = nullptr;
};

// A vertical bar between two areas; dragging it resizes the control on its left.
class TDemoSplitter : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoSplitter)
  explicit TDemoSplitter(TComponent* owner = nullptr);
  TControl* Control() const { return control_; }
  void SetControl(TControl* control) { control_ = control; }
  int MinSize() const { return minSize_; }
  void SetMinSize(int v) { minSize_ = v; }
  // The largest width allowed for the control, at most; 0 for no limit.
  int MaxSize() const { return maxSize_; }
  void SetMaxSize(int v) { maxSize_ = v; }
  // Called after the control's width changed.
  std::function<void(TObject*)> OnMoved;

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TControl* control_ = nullptr;
  int minSize_ = 30;
  int maxSize_ = 0;
  bool dragging_ = false;
  int startX_ = 0;
  int startWidth_ = 0;
};

class TDemoStatusBar : public TCustomControl {
 public:
  OX_CLASS_NAME(TDemoStatusBar)
  explicit TDemoStatusBar(TComponent* owner = nullptr);
  const String& SimpleText() const { return Caption(); }
  void SetSimpleText(const String& text) { SetCaption(text), Invalidate(); }

 protected:
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
};

}  // namespace ox::demo
