// The control hierarchy: TControl (geometry, visibility, painting requests, mouse and key input as
// virtual methods), TWinControl (children, focus, tab stops), TCustomControl (a control that
// paints itself on a canvas) and TForm (a top-level window). Each control's window lives in a
// peer made by the active platform when the window is first needed, so a control can be built,
// sized and measured before it has a window, and the test kit can stand in for the toolkit.
// Input arrives through TControlDispatch, which backends call.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/platform/gui/Graphics.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

class TAccessible;
class TCanvas;
class TWinControl;

enum class TBorderStyle { bsNone, bsSingle };
enum class TBiDiMode { bdLeftToRight, bdRightToLeft };

// Virtual-key codes of the keys controls react to (the usual desktop numbering).
inline constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                      VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32,
                      VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
                      VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
                      VK_APPS = 93, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
                      VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111,
                      VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117,
                      VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;
// Letters and digits use their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').

class TControl : public TComponent {
 public:
  OX_CLASS_NAME(TControl)
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;

  // ---- Geometry (parent client coordinates) ----
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  // Negative sizes become 0. Calls Resize when the size changed.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return bounds_; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area is the bounds less the non-client margins (border, bevel, bottom strip);
  // the same before and after the window exists.
  int ClientWidth() const;
  int ClientHeight() const;
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  void SetClientSize(int width, int height);
  TRect NonClientMargins() const { return margins_; }

  // ---- Appearance ----
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent visible.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // Shows `text` in a hint window near client point `pos` (empty hides it); nothing before the
  // window exists.
  void ShowHintText(const String& text, TPoint pos);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return *font_; }
  const TFont& Font() const { return *font_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  TBiDiMode BiDiMode() const { return bidi_; }
  void SetBiDiMode(TBiDiMode mode);
  bool UseRightToLeftAlignment() const { return bidi_ == TBiDiMode::bdRightToLeft; }

  // ---- Painting requests ----
  void Invalidate();
  void InvalidateRect(const TRect& rect);
  // Paints pending invalid areas now.
  void Update();
  void Repaint() { Invalidate(); Update(); }
  // Moves the pixels of a client rectangle; the uncovered part is invalidated.
  void ScrollRect(const TRect& rect, int dx, int dy);

  // ---- Coordinates and mouse ----
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  bool MouseCapture() const;
  void SetMouseCapture(bool capture);
  static TControl* CaptureControl();

  // ---- Events (the default handlers below raise them) ----
  std::function<void(TObject*)> OnClick, OnDblClick, OnResize, OnEnter, OnExit;
  std::function<void(TObject*, TMouseButton, TShiftState, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(TObject*, TShiftState, int x, int y)> OnMouseMove;
  std::function<void(TObject*, TShiftState, int wheelDelta, TPoint mousePos, bool& handled)> OnMouseWheel;
  std::function<void(TObject*, Word& key, TShiftState)> OnKeyDown, OnKeyUp;
  std::function<void(TObject*, char32_t& key)> OnKeyPress;

  // ---- Window ----
  // The window peer, nullptr until the window exists. For backends and test kits.
  TWindowPeer* Peer() const { return peer_.get(); }
  bool HandleAllocated() const { return peer_ != nullptr; }
  // Makes the window (and its parents') now.
  void HandleNeeded();

  // ---- Accessibility ----
  // What screen readers learn of the control (see Accessible.h), made on first use; nullptr when
  // the toolkit's own view of the window tells enough.
  TAccessible* Accessible();

 protected:
  friend class TControlDispatch;
  friend class TWinControl;

  // Paints the part of the client area in `updateRect` (already the canvas clip).
  virtual void Paint(TCanvas& canvas, const TRect& updateRect) {}
  // Paints the non-client margins; the canvas origin is the window's top left.
  virtual void PaintNonClient(TCanvas& canvas, const TRect& windowRect) {}
  // Whether the client area is filled with Color before Paint.
  virtual bool EraseBackground() const { return true; }
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseLeave() {}
  virtual void Click();
  virtual void DblClick();
  // wheelDelta is 120 per notch, positive away from the user; mousePos in client coordinates.
  // Returns whether the wheel was used.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Resize();
  // The mouse mode in progress is to end: capture lost, window deactivated, control hidden.
  virtual void CancelMode() {}
  // Mouse in the non-client margins, window coordinates.
  virtual void NonClientMouseDown(TMouseButton button, TShiftState shift, TPoint windowPos) {}
  virtual void NonClientMouseMove(TShiftState shift, TPoint windowPos) {}
  virtual void NonClientMouseUp(TMouseButton button, TShiftState shift, TPoint windowPos) {}
  virtual TCursor NonClientCursor(TPoint windowPos) { return cursor_; }
  // Whether Tab and Shift+Tab reach KeyDown instead of moving the focus.
  virtual bool WantTabs() const { return false; }
  // A user's action on the toolkit's widget behind a standard control.
  virtual void StdNotify(TStdNotify what, int value, const String& text) {}

  virtual TWindowKind WindowKind() const { return TWindowKind::wkChild; }
  virtual std::unique_ptr<TWindowPeer> CreatePeer(TWindowPeer* parentPeer);
  virtual void CreateHandle();
  virtual void DestroyHandle();
  void SetNonClientMargins(const TRect& margins);
  // For constructors of windows that start hidden (forms, pop-ups); no window exists yet.
  void SetVisibleFlag(bool visible) { visible_ = visible; }
  // Called after the font or colour changed.
  virtual void FontChanged() { Invalidate(); }
  // After SetBiDiMode changed the mode (the control has been invalidated).
  virtual void BiDiModeChanged() {}
  // The accessibility model of a control that draws what readers should hear of.
  virtual std::unique_ptr<TAccessible> CreateAccessible();

 private:
  void PushStateToPeer();

  TRect bounds_;
  TRect margins_;
  bool visible_ = true;
  bool enabled_ = true;
  TWinControl* parent_ = nullptr;
  TCursor cursor_ = TCursor::crDefault;
  TColor color_ = clWindow;
  std::unique_ptr<TFont> font_;
  String caption_;
  TBiDiMode bidi_ = TBiDiMode::bdLeftToRight;
  bool pressed_ = false;  // a left press inside the control waits for its release (Click)
  std::unique_ptr<TWindowPeer> peer_;
  std::unique_ptr<TAccessible> accessible_;
  bool accessibleMade_ = false;
};

class TWinControl : public TControl {
 public:
  OX_CLASS_NAME(TWinControl)
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  bool ContainsControl(const TControl* control) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on) { tabStop_ = on; }
  int TabOrder() const;
  void SetTabOrder(int order);
  // Visible, enabled and with every parent so.
  bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when CanFocus is false.
  virtual void SetFocus();
  // The next (or previous) tab stop among the descendants, wrapping; nullptr when none.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  // Focuses the first tab stop among the descendants; false when there is none.
  bool SelectFirst();

 protected:
  void CreateHandle() override;
  void DestroyHandle() override;

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CollectTabStops(std::vector<TWinControl*>& out) const;
  std::vector<TControl*> controls_;  // in tab order for windowed children
  bool tabStop_ = false;
};

// A control that paints itself. Canvas() is the paint canvas during Paint and a measuring canvas
// at other times.
class TCustomControl : public TWinControl {
 public:
  OX_CLASS_NAME(TCustomControl)
  explicit TCustomControl(TComponent* owner = nullptr);
  ~TCustomControl() override;
  TCanvas& Canvas();
  std::function<void(TObject*, TCanvas&, const TRect&)> OnPaint;

 protected:
  friend class TControlDispatch;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;

 private:
  TCanvas* paintCanvas_ = nullptr;
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TCustomControl {
 public:
  OX_CLASS_NAME(TForm)
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;

  // The control that has (or last had) the focus on this form; follows the focus as it moves.
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* control);
  // Asks OnCloseQuery, then OnClose with caHide; caFree deletes the form later (never inside the
  // handler that closed it).
  void Close();
  // Shows the form and waits until ModalResult is set (by a button, or by Close as mrCancel);
  // hides the form and returns that result.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }
  std::function<void(TObject*, bool& canClose)> OnCloseQuery;
  std::function<void(TObject*, TCloseAction& action)> OnClose;

 protected:
  TWindowKind WindowKind() const override { return TWindowKind::wkTopLevel; }
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TControlDispatch;
  // The focus arrived at a control on the form: it becomes the active control.
  void FocusArrived(TWinControl* control);
  TWinControl* active_ = nullptr;
  TModalResult modalResult_ = TModalResult::mrNone;
  bool modal_ = false;
};

// ---- System services for controls ----
// State of Shift, Ctrl, Alt and the mouse buttons now.
TShiftState KeyboardShiftState();
TPoint MouseCursorPos();  // screen coordinates
int SystemScrollBarSize();
int DoubleClickTime();
// Whether a mouse or key event (a virtual-key code, 0 for any key) waits to be handled; with
// `remove` the first such event is dropped (an Esc that stops a long operation, say).
bool InputPending(TInputKind kind, Word key = 0, bool remove = false);
// Milliseconds on the clock timers run on (the manual clock under the test kit).
std::int64_t TickCount();

// The way backends deliver window events to controls. Backends that must not let exceptions
// escape (the Qt one) wrap each call with TApplication::Guard.
class TControlDispatch {
 public:
  static void Paint(TControl& c, TCanvas& canvas, const TRect& updateRect);
  static void PaintNonClient(TControl& c, TCanvas& canvas);
  static void MouseDown(TControl& c, TMouseButton button, TShiftState shift, int x, int y);
  static void MouseMove(TControl& c, TShiftState shift, int x, int y);
  static void MouseUp(TControl& c, TMouseButton button, TShiftState shift, int x, int y);
  // The second press of a double click: DblClick, then MouseDown with ssDouble.
  static void DoubleClick(TControl& c, TMouseButton button, TShiftState shift, int x, int y);
  static bool MouseWheel(TControl& c, TShiftState shift, int wheelDelta, TPoint clientPos);
  static void MouseLeave(TControl& c);
  static void KeyDown(TControl& c, Word& key, TShiftState shift);
  static void KeyPress(TControl& c, char32_t& key);
  static void KeyUp(TControl& c, Word& key, TShiftState shift);
  static void FocusIn(TControl& c);
  static void FocusOut(TControl& c);
  static void CancelMode(TControl& c);
  // The window system moved or resized the window (a user resizing a form).
  static void BoundsChanged(TControl& c, const TRect& bounds);
  static void NonClientMouseDown(TControl& c, TMouseButton button, TShiftState shift, TPoint windowPos);
  static void NonClientMouseMove(TControl& c, TShiftState shift, TPoint windowPos);
  static void NonClientMouseUp(TControl& c, TMouseButton button, TShiftState shift, TPoint windowPos);
  static TCursor NonClientCursor(TControl& c, TPoint windowPos);
  static bool WantTabs(const TControl& c);
  static bool EraseBackground(const TControl& c);
  // Asks a form whether it may close and runs its OnClose; true when the window may go.
  static bool CloseRequested(TControl& c);
  // A user's action on a standard control's widget (TStdControl::StdNotify).
  static void StdNotify(TControl& c, TStdNotify what, int value, const String& text);
};

}  // namespace ox
