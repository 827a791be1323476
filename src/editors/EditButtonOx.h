// Edit buttons: the small buttons inside an edit's right edge (drop-down arrow, ellipsis, up/down,
// plus, minus, a glyph), their layout in the button box, their visual state and what a press,
// a click, a short cut and a held up/down button do. The box is a model: the control that hosts
// it passes the mouse and keys on and draws the buttons where the layout puts them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orvex/editors/EditButtonTypesOx.h"
#include "orvex/platform/core/Collection.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TAction;
class TDropDownFormCallParamsOx;
class TPopupMenu;
class TTimer;

struct TShortCutOx {
  Word Key = 0;
  TShiftState Shift;
  bool Empty() const { return Key == 0; }
  friend bool operator==(const TShortCutOx&, const TShortCutOx&) = default;
};

class TBitmap;
class TImageList;

// Per-state images of a glyph button: an image list and an index for each state. A state
// without its own list takes the normal one (greyed when disabled).
struct TEditButtonImagesOx {
  TImageList* NormalImages = nullptr;
  int NormalIndex = 0;
  TImageList* HotImages = nullptr;
  int HotIndex = 0;
  TImageList* PressedImages = nullptr;
  int PressedIndex = 0;
  TImageList* DisabledImages = nullptr;
  int DisabledIndex = 0;
};

class TEditButtonOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TEditButtonOx)
  explicit TEditButtonOx(TCollection* collection = nullptr);
  ~TEditButtonOx() override;

  TEditButtonStyleOx Style() const { return style_; }
  void SetStyle(TEditButtonStyleOx s) { style_ = s, Notify(); }
  bool IsUpDown() const {
    return style_ == TEditButtonStyleOx::ebsUpDownOx || style_ == TEditButtonStyleOx::ebsAltUpDownOx;
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on, Notify(); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on, Notify(); }
  // 0: automatic.
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w < 0 ? 0 : w, Notify(); }
  // The ebsGlyphOx button's picture: NumGlyphs cells side by side (normal, disabled, pressed,
  // held down); transparent where its pixels are. Made empty on first use.
  TBitmap& Glyph();
  const TBitmap* FindGlyph() const { return glyph_.get(); }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n) { numGlyphs_ = n < 1 ? 1 : n > 4 ? 4 : n, Notify(); }
  // Per-state images; they win over the glyph when a normal list is set.
  const TEditButtonImagesOx& Images() const { return images_; }
  void SetImages(const TEditButtonImagesOx& images) { images_ = images, Notify(); }
  const String& Hint() const { return hint_; }
  void SetHint(const String& h) { hint_ = h; }
  const TShortCutOx& ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCutOx s) { shortCut_ = s; }
  TAction* Action() const { return action_; }
  void SetAction(TAction* a) { action_ = a; }
  TPopupMenu* DropdownMenu() const { return menu_; }
  void SetDropdownMenu(TPopupMenu* m) { menu_ = m; }
  // The stored value when set, else the owning control's.
  bool DefaultAction(bool ownerDefault) const { return defaultAction_.value_or(ownerDefault); }
  void SetDefaultAction(bool on) { defaultAction_ = on; }
  TEditButtonDrawBackTimeOx DrawBackTime(TEditButtonDrawBackTimeOx ownerDefault) const {
    return drawBackTime_.value_or(ownerDefault);
  }
  void SetDrawBackTime(TEditButtonDrawBackTimeOx t) { drawBackTime_ = t; }
  // The drop-down form the button opens (made on first use).
  TDropDownFormCallParamsOx& DropDownFormParams();
  // Whether DropDownFormParams names a form.
  bool HasDropDownForm() const;
  // nullptr while DropDownFormParams was never asked for.
  const TDropDownFormCallParamsOx* FindDropDownFormParams() const { return dropDownFormParams_.get(); }

  std::function<void(TObject*, bool& handled)> OnClick;
  std::function<void(TObject*, bool topButton, bool& autoRepeat, bool& handled)> OnDown;
  // A look-changing property changed; a button outside a collection has no other way to say so.
  std::function<void(TEditButtonOx*)> OnChange;

 protected:
  void Notify() {
    if (OnChange) OnChange(this);
    Changed();
  }

 private:
  TEditButtonStyleOx style_ = TEditButtonStyleOx::ebsDropDownOx;
  bool visible_ = false;
  bool enabled_ = true;
  int width_ = 0;
  String hint_;
  TShortCutOx shortCut_;
  TAction* action_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  std::optional<bool> defaultAction_;
  std::optional<TEditButtonDrawBackTimeOx> drawBackTime_;
  std::unique_ptr<TDropDownFormCallParamsOx> dropDownFormParams_;
  std::unique_ptr<TBitmap> glyph_;
  int numGlyphs_ = 1;
  TEditButtonImagesOx images_;
};

inline const TShortCutOx kAltDownShortCutOx{VK_DOWN, {TShiftStateItem::ssAlt}};

class TVisibleEditButtonOx : public TEditButtonOx {
 public:
  OX_CLASS_NAME(TVisibleEditButtonOx)
  explicit TVisibleEditButtonOx(TCollection* collection = nullptr) : TEditButtonOx(collection) {
    SetVisible(true);
    SetShortCut(kAltDownShortCutOx);
  }
};

class TDropDownEditButtonOx : public TEditButtonOx {
 public:
  OX_CLASS_NAME(TDropDownEditButtonOx)
  explicit TDropDownEditButtonOx(TCollection* collection = nullptr) : TEditButtonOx(collection) {
    SetShortCut(kAltDownShortCutOx);
  }
};

// The EditButtons collection: TVisibleEditButtonOx items.
class TEditButtonsOx : public TCollection {
 public:
  OX_CLASS_NAME(TEditButtonsOx)
  explicit TEditButtonsOx(TPersistent* owner = nullptr);
  TVisibleEditButtonOx* Add() { return static_cast<TVisibleEditButtonOx*>(TCollection::Add()); }
  TVisibleEditButtonOx* Items(int i) const { return static_cast<TVisibleEditButtonOx*>(TCollection::Items(i)); }
};

// ---- Layout ----

// round(textHeight * 2 / 3), made even with visual styles and odd without, at most the scroll
// bar's width.
int FlatDefaultEditButtonWidth(int textHeight, bool themed, int scrollBarWidth);

struct TEditButtonsLayoutParamsOx {
  TRect TextArea;           // the control's text area; the box takes its right end
  int InnerHeight = 0;      // the control's inner height
  bool Flat = false;
  bool Themed = true;       // visual styles active
  bool RightToLeft = false;
  int FlatDefaultWidth = 0;
  int ScrollBarWidth = 17;
};

struct TEditButtonsLayoutOx {
  TRect Box;                        // empty and hidden when no button shows
  bool BoxVisible = false;
  std::vector<TRect> Buttons;       // one a button, in order; empty for invisible ones
  std::vector<TRect> Separators;    // after each button; width 0 unless flat without styles
};

int EditButtonWidth(const TEditButtonOx& b, const TEditButtonsLayoutParamsOx& p);
// `buttons`: the control's own button first (nullptr for none), then the collection's.
TEditButtonsLayoutOx LayoutEditButtons(const std::vector<const TEditButtonOx*>& buttons,
                                      const TEditButtonsLayoutParamsOx& p);

// Which half of an up/down button of height h a point at y is in: 1 upper, 2 lower, 0 neither.
int UpDownButtonHalf(int y, int h);
TEditButtonStateOx EditButtonVisualState(bool enabled, bool pressed, bool hot);
bool EditButtonDrawsBack(TEditButtonDrawBackTimeOx time, TEditButtonStateOx state);

// ---- Behaviour ----

class TEditButtonsBoxOx;
// Draws one button in `r`: its back (as `drawBack` says) and the style's sign; a glyph button
// draws `button`'s images or glyph for the state.
void DrawEditButton(TCanvas& canvas, TEditButtonStyleOx style, const TRect& r, TEditButtonStateOx state,
                    bool drawBack, const TEditButtonOx* button = nullptr);
// The glyph button's picture for a state, centred in `r`; nothing without images or a glyph.
void DrawEditButtonGlyph(TCanvas& canvas, const TEditButtonOx& button, const TRect& r, TEditButtonStateOx state);
// Draws the laid-out buttons: back (as DrawBackTime says) and the style's glyph.
void DrawEditButtons(TCanvas& canvas, const TEditButtonsBoxOx& box,
                     TEditButtonDrawBackTimeOx ownerDefault = TEditButtonDrawBackTimeOx::edbtAlwaysOx);

// One button's control: its state, and for up/down buttons which half is pressed.
struct TEditButtonControlOx {
  TEditButtonOx* Button = nullptr;
  TRect Bounds;
  bool Pressed = false;
  bool Hot = false;
  bool HeldDown = false;  // while the button's drop-down is open
  int PressedHalf = 0;
  bool ControlEnabled = true;
  TEditButtonStateOx State() const {
    return EditButtonVisualState(Button && Button->Enabled() && ControlEnabled, Pressed || HeldDown, Hot);
  }
};

// The buttons of one control, laid out in its box, with the press, click, repeat and short-cut
// sequences. The owner's hooks stand for the control's events and its kind's default actions.
class TEditButtonsBoxOx {
 public:
  TEditButtonsBoxOx();
  ~TEditButtonsBoxOx();

  // The control's own button first (nullptr for none), then the collection's. The controls
  // follow the collection when next asked for (its items may still be under construction when
  // it announces a change).
  void SetButtons(TEditButtonOx* own, TEditButtonsOx* items);
  // A fixed list instead: the first stands for the control's own button (nullptr for none).
  void SetButtons(std::vector<TEditButtonOx*> buttons);
  // The button under a point of the control's client area, or nullptr.
  TEditButtonOx* ButtonAt(int x, int y) const;
  // Whether a button is pressed now (between MouseDown and MouseUp).
  bool Pressing() const { return pressed_ >= 0; }
  void Layout(const TEditButtonsLayoutParamsOx& params);
  const TEditButtonsLayoutOx& CurrentLayout() const { return layout_; }
  // Made and dropped to match the buttons; kept across layouts.
  const std::vector<TEditButtonControlOx>& Controls() const {
    Sync();
    return controls_;
  }
  TEditButtonControlOx* GetEditButtonControlByEditButton(const TEditButtonOx* b);
  // The first visible button whose DefaultAction is on.
  TEditButtonOx* GetFirstDefaultActionEditButton() const;
  void SetControlEnabled(bool on);
  bool OwnerDefaultAction() const { return ownerDefaultAction_; }
  void SetOwnerDefaultAction(bool on) { ownerDefaultAction_ = on; }

  // Points in the control's client coordinates. MouseDown returns whether a button took it.
  bool MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  // Clicks the first enabled visible button with this short cut; returns whether one did.
  bool ShortCut(Word key, TShiftState shift);
  void SetHeldDown(TEditButtonOx* b, bool on);

  // Hooks. TakeFocus: false stops a press. OwnerDown/OwnerClick: the control's OnButtonDown and
  // OnButtonClick for its own button. DropDownForm: the button's drop-down form, true when one
  // opened. DefaultDown/DefaultClick: the kind's default actions (DefaultClick returns whether it
  // handled the click). DropDownOpenFrom: the button whose drop-down is open (nullptr for none);
  // CloseDropDown closes it without accepting.
  std::function<bool()> TakeFocus;
  std::function<void(bool topButton, bool& autoRepeat, bool& handled)> OwnerDown;
  std::function<void(bool& handled)> OwnerClick;
  std::function<bool(TEditButtonOx*)> DropDownForm;
  std::function<void(TEditButtonOx*)> DefaultDown;
  std::function<bool(TEditButtonOx*)> DefaultClick;
  std::function<TEditButtonOx*()> DropDownOpenFrom;
  std::function<void()> CloseDropDown;
  // Shows a button's DropdownMenu at a point of the control's client area.
  std::function<void(TPopupMenu&, TPoint)> ShowMenu;
  // The owner of the action target and of the events' Sender.
  TObject* Sender = nullptr;

  static constexpr int kFirstRepeatMs = 400, kRepeatMs = 100;

 private:
  void Sync() const;
  int HitTest(int x, int y) const;
  void Down(int index);
  void Click(int index);
  void Repeat();
  void StopRepeat();
  bool OnPressedHalf(int index, int x, int y) const;

  TEditButtonOx* own_ = nullptr;
  TEditButtonsOx* items_ = nullptr;
  std::vector<TEditButtonOx*> list_;
  bool listMode_ = false;
  mutable std::vector<TEditButtonControlOx> controls_;
  mutable bool dirty_ = true;
  TEditButtonsLayoutOx layout_;
  TEditButtonsLayoutParamsOx params_;
  bool ownerDefaultAction_ = true;
  bool controlEnabled_ = true;
  mutable int pressed_ = -1;
  std::unique_ptr<TTimer> timer_;
};

}  // namespace ox
