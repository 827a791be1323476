/*
 * Lays out, draws and operates the buttons at the edge of an edit control. The box holds one
 * control record per button, at index 0 the control's own, and rebuilds the records lazily after
 * the set of buttons changes. Layout gives the records their bounds, which hit testing and drawing
 * then rely on, so it has to run before either is of use. A press passes through a chain of hooks
 * until one handles it, may start a repeat timer, and becomes a click only if the release lands on
 * the same part of the same button.
 */
#include "orvex/editors/EditButtonOx.h"

#include <algorithm>
#include <cmath>

#include "orvex/editors/DropDownFormOx.h"
#include "orvex/platform/gui/ActionList.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

TEditButtonOx::TEditButtonOx(TCollection* collection) : TCollectionItem(collection) {}

TEditButtonOx::~TEditButtonOx() = default;

// Made on first access, so even a read through this method creates the bitmap.
TBitmap& TEditButtonOx::Glyph() {
  if (!glyph_) glyph_ = std::make_unique<TBitmap>();
  return *glyph_;
}

TDropDownFormCallParamsOx& TEditButtonOx::DropDownFormParams() {
  if (!dropDownFormParams_) dropDownFormParams_ = std::make_unique<TDropDownFormCallParamsOx>();
  return *dropDownFormParams_;
}

// Tests the pointer rather than calling DropDownFormParams, which would create the parameters just
// to find them empty.
bool TEditButtonOx::HasDropDownForm() const { return dropDownFormParams_ && dropDownFormParams_->Assigned(); }

TEditButtonsOx::TEditButtonsOx(TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TVisibleEditButtonOx(c); }, owner) {}

// Two thirds of the text height, made even when themed and odd when not, then capped at the scroll
// bar width, which may undo the parity. A text height of 16 gives 11, so 12 themed and 11
// unthemed; a height of 30 gives 20, raised to 21 unthemed and cut to 17 by a 17-pixel scroll bar.
int FlatDefaultEditButtonWidth(int textHeight, bool themed, int scrollBarWidth) {
  int w = static_cast<int>(std::lround(textHeight * 2.0 / 3.0));
  if (themed ? w % 2 != 0 : w % 2 == 0) ++w;
  return std::min(w, scrollBarWidth);
}

// Zero means the button takes no room, and the layout treats it so. A set width below 1 asks for
// the default width.
int EditButtonWidth(const TEditButtonOx& b, const TEditButtonsLayoutParamsOx& p) {
  if (!b.Visible()) return 0;
  if (b.Width() >= 1) return b.Width();
  return p.Flat ? p.FlatDefaultWidth : p.ScrollBarWidth;
}

// Returns one button and one separator rectangle for each entry, empty for a missing or hidden
// button, so the indexes match the caller's list. Flat and unthemed, widths 15 and 17 in a text
// area from 0 to 200 total 33 with one separator: the box starts at 167, the buttons lie at 167 to
// 182 and 183 to 200.
TEditButtonsLayoutOx LayoutEditButtons(const std::vector<const TEditButtonOx*>& buttons,
                                      const TEditButtonsLayoutParamsOx& p) {
  TEditButtonsLayoutOx out;
  const bool separators = p.Flat && !p.Themed;
  std::vector<int> widths;
  int height = p.InnerHeight;
  int total = 0;
  // The box has one height, so the narrowest button that limits it decides for all. With an inner
  // height of 30 and a width of 15, 60 exceeds 45 and the height becomes 20 when flat, 15 when
  // not; at an inner height of 22 the full height stays.
  for (const TEditButtonOx* b : buttons) {
    int w = b ? EditButtonWidth(*b, p) : 0;
    widths.push_back(w);
    if (w == 0) continue;
    total += w + (separators ? 1 : 0);
    // A tall control keeps its buttons about square.
    if (p.InnerHeight * 2 > w * 3)
      height = std::min(height, p.Flat ? static_cast<int>(std::lround(w * 4.0 / 3.0)) : w);
  }
  // Each button added a separator, but none is needed after the last one.
  if (separators && total > 0) --total;
  out.BoxVisible = total > 0;
  const TRect& ta = p.TextArea;
  out.Box = p.RightToLeft ? TRect{ta.Left, ta.Top, ta.Left + total, ta.Top + height}
                          : TRect{ta.Right - total, ta.Top, ta.Right, ta.Top + height};
  if (!out.BoxVisible) out.Box = TRect{};
  // Placing starts at the box edge nearer the text and moves away from it, so the first button
  // stays next to the text in both reading directions.
  int x = p.RightToLeft ? out.Box.Right : out.Box.Left;
  for (int w : widths) {
    if (w == 0) {
      out.Buttons.push_back(TRect{});
      out.Separators.push_back(TRect{});
      continue;
    }
    const int sep = separators ? 1 : 0;
    if (p.RightToLeft) {
      out.Buttons.push_back(TRect{x - w, out.Box.Top, x, out.Box.Bottom});
      out.Separators.push_back(TRect{x - w - sep, out.Box.Top, x - w, out.Box.Bottom});
      x -= w + sep;
    } else {
      out.Buttons.push_back(TRect{x, out.Box.Top, x + w, out.Box.Bottom});
      out.Separators.push_back(TRect{x + w, out.Box.Top, x + w + sep, out.Box.Bottom});
      x += w + sep;
    }
  }
  return out;
}

// Returns 1 for the upper half, 2 for the lower and 0 for the line between them, which belongs to
// neither. At height 20, y from 0 to 9 gives 1, y of 10 gives 0 and y from 11 gives 2.
int UpDownButtonHalf(int y, int h) {
  if (y < h / 2) return 1;
  if (y > h - h / 2) return 2;
  return 0;
}

// The order of the tests is the precedence: a disabled button never looks pressed, and a pressed
// one does not look hot.
TEditButtonStateOx EditButtonVisualState(bool enabled, bool pressed, bool hot) {
  if (!enabled) return TEditButtonStateOx::ebstDisabledOx;
  if (pressed) return TEditButtonStateOx::ebstPressedOx;
  if (hot) return TEditButtonStateOx::ebstHotOx;
  return TEditButtonStateOx::ebstNormalOx;
}

bool EditButtonDrawsBack(TEditButtonDrawBackTimeOx time, TEditButtonStateOx state) {
  switch (time) {
    case TEditButtonDrawBackTimeOx::edbtAlwaysOx: return true;
    case TEditButtonDrawBackTimeOx::edbtNeverOx: return false;
    case TEditButtonDrawBackTimeOx::edbtWhenHotOx:
      return state == TEditButtonStateOx::ebstHotOx || state == TEditButtonStateOx::ebstPressedOx;
  }
  return false;
}

TEditButtonsBoxOx::TEditButtonsBoxOx() : timer_(std::make_unique<TTimer>()) {
  timer_->SetEnabled(false);
  timer_->SetOnTimer([this](TObject*) { Repeat(); });
}

TEditButtonsBoxOx::~TEditButtonsBoxOx() = default;

// Ends any press and repeat under way, because pressed_ is an index into the old set of buttons.
void TEditButtonsBoxOx::SetButtons(TEditButtonOx* own, TEditButtonsOx* items) {
  own_ = own;
  items_ = items;
  listMode_ = false;
  list_.clear();
  StopRepeat();
  pressed_ = -1;
  dirty_ = true;
}

void TEditButtonsBoxOx::SetButtons(std::vector<TEditButtonOx*> buttons) {
  // A null entry keeps index 0 present and front() valid; hit testing and drawing pass over it.
  if (buttons.empty()) buttons.push_back(nullptr);
  own_ = buttons.front();
  items_ = nullptr;
  listMode_ = true;
  list_ = std::move(buttons);
  StopRepeat();
  pressed_ = -1;
  dirty_ = true;
}

// Brings controls_ in line with the buttons on first use after a change. State stays with the
// position, not the button: after an insertion the record at that index keeps its flags and gets
// the new button.
void TEditButtonsBoxOx::Sync() const {
  if (!dirty_) return;
  dirty_ = false;
  if (listMode_) {
    controls_.resize(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) controls_[i].Button = list_[i];
    for (auto& c : controls_) c.ControlEnabled = controlEnabled_;
    return;
  }
  const std::size_t n = 1 + static_cast<std::size_t>(items_ ? items_->Count() : 0);
  // Kept controls keep their state; only the count changes.
  controls_.resize(n);
  controls_[0].Button = own_;
  for (std::size_t i = 1; i < n; ++i) controls_[i].Button = items_->Items(static_cast<int>(i - 1));
  for (auto& c : controls_) c.ControlEnabled = controlEnabled_;
}

void TEditButtonsBoxOx::Layout(const TEditButtonsLayoutParamsOx& params) {
  Sync();
  params_ = params;
  std::vector<const TEditButtonOx*> buttons;
  for (const auto& c : controls_) buttons.push_back(c.Button);
  layout_ = LayoutEditButtons(buttons, params);
  for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i].Bounds = layout_.Buttons[i];
}

// The result points into controls_, so it should not be kept past a change of the buttons, when
// the next Sync may resize the list.
TEditButtonControlOx* TEditButtonsBoxOx::GetEditButtonControlByEditButton(const TEditButtonOx* b) {
  Sync();
  for (auto& c : controls_)
    if (c.Button == b) return &c;
  return nullptr;
}

TEditButtonOx* TEditButtonsBoxOx::GetFirstDefaultActionEditButton() const {
  Sync();
  for (const auto& c : controls_)
    if (c.Button && c.Button->Visible() && c.Button->DefaultAction(ownerDefaultAction_)) return c.Button;
  return nullptr;
}

void TEditButtonsBoxOx::SetControlEnabled(bool on) {
  Sync();
  // Stored as well as applied, so records made by a later Sync get the same setting.
  controlEnabled_ = on;
  for (auto& c : controls_) c.ControlEnabled = on;
}

// Right and bottom edges are excluded, so adjoining buttons do not both claim a pixel. Disabled
// buttons are hit as well; the caller decides what that means.
int TEditButtonsBoxOx::HitTest(int x, int y) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const TRect& r = controls_[i].Bounds;
    if (controls_[i].Button && controls_[i].Button->Visible() && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
      return static_cast<int>(i);
  }
  return -1;
}

TEditButtonOx* TEditButtonsBoxOx::ButtonAt(int x, int y) const {
  Sync();
  const int i = HitTest(x, y);
  return i < 0 ? nullptr : controls_[static_cast<std::size_t>(i)].Button;
}

// An up-down button counts as pressed only over the half where the press began, so sliding from
// the upper to the lower half releases it without reversing the direction.
bool TEditButtonsBoxOx::OnPressedHalf(int index, int x, int y) const {
  const TEditButtonControlOx& c = controls_[static_cast<std::size_t>(index)];
  if (HitTest(x, y) != index) return false;
  if (!c.Button->IsUpDown()) return true;
  return c.PressedHalf != 0 && UpDownButtonHalf(y - c.Bounds.Top, c.Bounds.Height()) == c.PressedHalf;
}

// True means the press fell on a button and is used up, even if focus was refused or the button is
// disabled, so the caller need not treat it as a click in the text.
bool TEditButtonsBoxOx::MouseDown(int x, int y) {
  Sync();
  const int i = HitTest(x, y);
  if (i < 0) return false;
  if (TakeFocus && !TakeFocus()) return true;
  TEditButtonControlOx& c = controls_[static_cast<std::size_t>(i)];
  if (c.State() == TEditButtonStateOx::ebstDisabledOx) return true;
  c.Pressed = true;
  c.PressedHalf = c.Button->IsUpDown() ? UpDownButtonHalf(y - c.Bounds.Top, c.Bounds.Height()) : 0;
  pressed_ = i;
  Down(i);
  return true;
}

// Tries the press hook, the drop-down form, the menu and the default action in that order, and
// stops at the first that handles the press. Index 0 reports to OwnerDown instead of to its own
// OnDown.
void TEditButtonsBoxOx::Down(int index) {
  TEditButtonControlOx& c = controls_[static_cast<std::size_t>(index)];
  TEditButtonOx* b = c.Button;
  const bool top = c.PressedHalf == 1;
  bool autoRepeat = b->IsUpDown();
  bool handled = false;
  if (index == 0) {
    if (OwnerDown) OwnerDown(top, autoRepeat, handled);
  } else if (b->OnDown) {
    b->OnDown(b, top, autoRepeat, handled);
  }
  if (!handled && DropDownForm) handled = DropDownForm(b);
  if (!handled && b->DropdownMenu()) {
    TPopupMenu& menu = *b->DropdownMenu();
    // The press ends before the menu shows, so a later mouse release finds nothing pressed and
    // makes no click.
    c.Pressed = false;
    pressed_ = -1;
    if (ShowMenu) ShowMenu(menu, TPoint{c.Bounds.Left, c.Bounds.Bottom});
    return;
  }
  if (!handled && !b->Action() && b->DefaultAction(ownerDefaultAction_) && DefaultDown) DefaultDown(b);
  // The hook may turn repeating off, but cannot turn it on for a button that is not up-down. A
  // press on the line between the halves does not repeat either.
  if (autoRepeat && b->IsUpDown() && c.PressedHalf != 0) {
    timer_->SetInterval(kFirstRepeatMs);
    timer_->SetEnabled(true);
  }
}

void TEditButtonsBoxOx::Repeat() {
  if (pressed_ < 0) {
    StopRepeat();
    return;
  }
  TEditButtonControlOx& c = controls_[static_cast<std::size_t>(pressed_)];
  // The first tick came after the longer initial delay set in Down; from here on the interval is
  // kRepeatMs.
  if (timer_->Interval() != kRepeatMs) timer_->SetInterval(kRepeatMs);
  // Off the pressed half the button waits, unpressed, for the pointer to come back.
  if (!c.Pressed) return;
  bool autoRepeat = true, handled = false;
  const bool top = c.PressedHalf == 1;
  if (pressed_ == 0) {
    if (OwnerDown) OwnerDown(top, autoRepeat, handled);
  } else if (c.Button->OnDown) {
    c.Button->OnDown(c.Button, top, autoRepeat, handled);
  }
  // Clearing autoRepeat in the hook ends the repeat, for instance at a limit. Ticks call only the
  // press hook, not the form, menu or default action.
  if (!autoRepeat) StopRepeat();
}

void TEditButtonsBoxOx::StopRepeat() { timer_->SetEnabled(false); }

void TEditButtonsBoxOx::MouseMove(int x, int y) {
  Sync();
  const int hit = HitTest(x, y);
  for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i].Hot = static_cast<int>(i) == hit;
  // Recomputed on each move, so the button pops up when the pointer leaves it and goes down again
  // when it returns, with the press still held.
  if (pressed_ >= 0) controls_[static_cast<std::size_t>(pressed_)].Pressed = OnPressedHalf(pressed_, x, y);
}

void TEditButtonsBoxOx::MouseUp(int x, int y) {
  StopRepeat();
  if (pressed_ < 0) return;
  const int i = pressed_;
  pressed_ = -1;
  // Worked out before PressedHalf is reset, since the test reads it. pressed_ is already cleared,
  // so code run by the click sees no press under way.
  const bool click = OnPressedHalf(i, x, y);
  controls_[static_cast<std::size_t>(i)].Pressed = false;
  controls_[static_cast<std::size_t>(i)].PressedHalf = 0;
  if (click) Click(i);
}

// A button with OnClick does not run its action, even if the handler leaves handled false. What is
// still unhandled goes to the owner (index 0 only), then to the default action, and last closes a
// drop-down open from this button.
void TEditButtonsBoxOx::Click(int index) {
  TEditButtonOx* b = controls_[static_cast<std::size_t>(index)].Button;
  bool handled = false;
  if (b->OnClick) {
    b->OnClick(b, handled);
  } else if (TAction* a = b->Action()) {
    a->Execute();
    handled = true;
  }
  if (!handled && index == 0 && OwnerClick) OwnerClick(handled);
  if (!handled && b->DefaultAction(ownerDefaultAction_) && DefaultClick) handled = DefaultClick(b);
  if (!handled && DropDownOpenFrom && DropDownOpenFrom() == b && CloseDropDown) CloseDropDown();
}

bool TEditButtonsBoxOx::ShortCut(Word key, TShiftState shift) {
  Sync();
  const TShortCutOx sc{key, shift};
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const TEditButtonControlOx& c = controls_[i];
    if (!c.Button || c.Button->ShortCut().Empty() || !(c.Button->ShortCut() == sc)) continue;
    // A disabled button still uses up its shortcut. The key runs only the click, so the press hook
    // and the drop-down form are not reached this way.
    if (c.State() != TEditButtonStateOx::ebstDisabledOx) Click(static_cast<int>(i));
    return true;
  }
  return false;
}

void TEditButtonsBoxOx::SetHeldDown(TEditButtonOx* b, bool on) {
  if (TEditButtonControlOx* c = GetEditButtonControlByEditButton(b)) c->HeldDown = on;
}

void DrawEditButtonGlyph(TCanvas& canvas, const TEditButtonOx& button, const TRect& r, TEditButtonStateOx state) {
  const TEditButtonImagesOx& im = button.Images();
  if (im.NormalImages) {
    const TImageList* list = im.NormalImages;
    int index = im.NormalIndex;
    bool enabled = true;
    // A state without a list of its own keeps the normal list and index together, so an index is
    // not applied to the wrong list.
    auto take = [&](TImageList* l, int i) {
      if (l) list = l, index = i;
    };
    switch (state) {
      case TEditButtonStateOx::ebstHotOx: take(im.HotImages, im.HotIndex); break;
      case TEditButtonStateOx::ebstPressedOx: take(im.PressedImages, im.PressedIndex); break;
      case TEditButtonStateOx::ebstDisabledOx:
        // Without a disabled list the normal image is drawn with the enabled flag off.
        enabled = im.DisabledImages != nullptr;
        take(im.DisabledImages, im.DisabledIndex);
        break;
      default: break;
    }
    canvas.DrawImage(*list, index, r.Left + (r.Width() - list->Width()) / 2, r.Top + (r.Height() - list->Height()) / 2,
                     enabled);
    return;
  }
  const TBitmap* glyph = button.FindGlyph();
  if (!glyph || glyph->Width() <= 0 || glyph->Height() <= 0) return;
  const int n = button.NumGlyphs();
  // The bitmap is a strip of equal cells: normal, disabled, pressed. A strip 48 wide with 3 glyphs
  // has cells of 16; the pressed one is cell 2, so the strip is drawn 32 to the left. A state with
  // no cell uses the first.
  const int cw = glyph->Width() / n;
  if (cw <= 0) return;
  int cell = 0;
  if (state == TEditButtonStateOx::ebstDisabledOx && n > 1) cell = 1;
  if (state == TEditButtonStateOx::ebstPressedOx && n > 2) cell = 2;
  const int x = r.Left + (r.Width() - cw) / 2, y = r.Top + (r.Height() - glyph->Height()) / 2;
  // The strip is drawn shifted under a clip that shows one cell.
  canvas.PushClip(TRect{x, y, x + cw, y + glyph->Height()});
  canvas.Draw(x - cell * cw, y, *glyph);
  canvas.PopClip();
}

void DrawEditButton(TCanvas& canvas, TEditButtonStyleOx style, const TRect& r, TEditButtonStateOx state,
                    bool drawBack, const TEditButtonOx* button) {
  // Hidden buttons get an empty rectangle from the layout and end here.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (drawBack) {
    TThemedState ts;
    if (state == TEditButtonStateOx::ebstPressedOx) ts += TThemedStateItem::tsPressed;
    if (state == TEditButtonStateOx::ebstHotOx) ts += TThemedStateItem::tsHot;
    if (state == TEditButtonStateOx::ebstDisabledOx) ts += TThemedStateItem::tsDisabled;
    canvas.DrawThemeElement(TThemedElement::tePushButton, ts, r);
  }
  const TColor ink = state == TEditButtonStateOx::ebstDisabledOx ? clGrayText : clBtnText;
  canvas.Brush().SetColor(ink);
  canvas.Pen().SetColor(ink);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Pen().SetWidth(1);
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // The base lies one pixel behind y and the tip two ahead of it, in the direction of the arrow:
  // pointing down at y 10, the base is at 9 and the tip at 12.
  auto triangle = [&](int y, bool down) {
    const int d = down ? 1 : -1;
    const TPoint pts[] = {{cx - 3, y - d}, {cx + 3, y - d}, {cx, y + 2 * d}};
    canvas.Polygon(pts);
  };
  switch (style) {
    case TEditButtonStyleOx::ebsDropDownOx:
    case TEditButtonStyleOx::ebsAltDropDownOx: triangle(cy, true); break;
    case TEditButtonStyleOx::ebsEllipsisOx:
      for (int dx : {-4, 0, 4}) canvas.FillRect(TRect{cx + dx - 1, cy, cx + dx + 1, cy + 2});
      break;
    case TEditButtonStyleOx::ebsUpDownOx:
    case TEditButtonStyleOx::ebsAltUpDownOx:
      // The arrows sit a quarter of the height from the centre, in the middle of the halves that
      // UpDownButtonHalf tells apart: at 5 and 15 for a button from 0 to 20.
      triangle(cy - (r.Bottom - r.Top) / 4, false);
      triangle(cy + (r.Bottom - r.Top) / 4, true);
      break;
    case TEditButtonStyleOx::ebsPlusOx:
      // Draws only the upright bar; the fall-through adds the minus as the crossbar.
      canvas.FillRect(TRect{cx - 1, cy - 4, cx + 1, cy + 4});
      [[fallthrough]];
    case TEditButtonStyleOx::ebsMinusOx: canvas.FillRect(TRect{cx - 4, cy - 1, cx + 4, cy + 1}); break;
    case TEditButtonStyleOx::ebsGlyphOx:
      if (button) DrawEditButtonGlyph(canvas, *button, r, state);
      break;
  }
}

// The button's own background setting is resolved against the owner's default for each button,
// then combined with its current state.
void DrawEditButtons(TCanvas& canvas, const TEditButtonsBoxOx& box, TEditButtonDrawBackTimeOx ownerDefault) {
  for (const TEditButtonControlOx& c : box.Controls()) {
    if (!c.Button) continue;
    const TEditButtonStateOx state = c.State();
    DrawEditButton(canvas, c.Button->Style(), c.Bounds, state,
                   EditButtonDrawsBack(c.Button->DrawBackTime(ownerDefault), state), c.Button);
  }
}

}  // namespace ox
