// TControl, TWinControl, TCustomControl, TForm and the event dispatch. State lives in the control
// and is pushed to the window peer when the window is made, so nothing depends on the window
// existing except what only a window can do (focus, capture, painting).
#include "orvex/platform/gui/Control.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/PopupWindow.h"

namespace ox {

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  // Changes made directly on the font object reach the control through this hook.
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

// The accessible object goes first, while the control still has its parent and window. Leaving the
// parent's list is also what lets the loop in ~TWinControl end.
TControl::~TControl() {
  accessible_.reset();
  if (parent_) parent_->RemoveControl(this);
  parent_ = nullptr;
  TControl::DestroyHandle();
}

TAccessible* TControl::Accessible() {
  // The flag, not the pointer, records the attempt: CreateAccessible may return null, and it is
  // then not asked again.
  if (!accessibleMade_) {
    accessibleMade_ = true;
    accessible_ = CreateAccessible();
  }
  return accessible_.get();
}

std::unique_ptr<TAccessible> TControl::CreateAccessible() { return nullptr; }

// Negative sizes become 0. bounds_ is stored before the peer is told, so if the peer reports the
// same rectangle back through BoundsChanged, it compares equal and stops there. A pure move does
// not call Resize.
void TControl::SetBounds(int left, int top, int width, int height) {
  TRect r = Bounds(left, top, std::max(0, width), std::max(0, height));
  if (r == bounds_) return;
  bool resized = r.Size() != bounds_.Size();
  bounds_ = r;
  if (peer_) peer_->SetBounds(bounds_);
  if (resized) Resize();
}

int TControl::ClientWidth() const { return std::max(0, Width() - margins_.Left - margins_.Right); }
int TControl::ClientHeight() const { return std::max(0, Height() - margins_.Top - margins_.Bottom); }

// The reverse of ClientWidth and ClientHeight: with margins 2, 26, 2, 2 a client size of 100 by 50
// gives bounds of 104 by 78.
void TControl::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width + margins_.Left + margins_.Right, height + margins_.Top + margins_.Bottom);
}

void TControl::SetNonClientMargins(const TRect& margins) {
  TRect m{std::max(0, margins.Left), std::max(0, margins.Top), std::max(0, margins.Right),
          std::max(0, margins.Bottom)};
  if (m == margins_) return;
  margins_ = m;
  if (peer_) {
    peer_->SetNonClientMargins(margins_);
    peer_->InvalidateNonClient();
  }
  // The outer bounds stay the same, but the client area has changed, so the layout must run again.
  Resize();
}

// True only if the whole chain of parents is visible and ends in a control with a window of its
// own kind. A child without a parent is never showing.
bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  return WindowKind() != TWindowKind::wkChild;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // A top-level window is made when first shown. A child waits for its parent's window, since
  // HandleNeeded would throw if it had no parent.
  if (visible && WindowKind() != TWindowKind::wkChild) HandleNeeded();
  // A hidden control must not keep receiving the mouse. The capture is released and CancelMode
  // called, so a drag in progress ends; SetEnabled does the same.
  if (!visible && MouseCapture()) {
    SetMouseCapture(false);
    CancelMode();
  }
  if (peer_) peer_->SetVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled && MouseCapture()) {
    SetMouseCapture(false);
    CancelMode();
  }
  if (peer_) peer_->SetEnabled(enabled);
  Invalidate();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent before anything is changed. If B lies in A, A.SetParent(B) meets
  // A on the way up and throws, with the old parent still in place.
  for (TWinControl* p = parent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) {
    parent_->RemoveControl(this);
    // The window was made under the old parent's window, so it is dropped and not moved. State
    // lives in the control, so nothing is lost.
    DestroyHandle();
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    // If the new parent has no window yet, this one is made later, together with the parent's.
    if (parent_->HandleAllocated()) CreateHandle();
  }
}

void TControl::ShowHintText(const String& text, TPoint pos) {
  if (peer_) peer_->ShowHint(text, pos);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (peer_) peer_->SetCursor(cursor);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // A new color goes through the same hook as a font change.
  FontChanged();
}

void TControl::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (peer_) peer_->SetCaption(caption);
  Invalidate();
}

void TControl::SetBiDiMode(TBiDiMode mode) {
  if (mode == bidi_) return;
  bidi_ = mode;
  Invalidate();
  BiDiModeChanged();
}

void TControl::Invalidate() {
  if (!peer_) return;
  peer_->Invalidate(nullptr);
  if (margins_ != TRect{})
    peer_->InvalidateNonClient();
}

void TControl::InvalidateRect(const TRect& rect) {
  if (peer_ && !rect.IsEmpty()) peer_->Invalidate(&rect);
}

void TControl::Update() {
  if (peer_) peer_->Update();
}

void TControl::ScrollRect(const TRect& rect, int dx, int dy) {
  if (peer_ && !rect.IsEmpty() && (dx || dy)) peer_->ScrollRect(rect, dx, dy);
}

// Without a window the position is added up from the parents: (5, 5) in a control at (10, 20) on a
// form at (100, 50), both without margins, gives (115, 75). The first ancestor that has a window
// answers for the rest of the way.
TPoint TControl::ClientToScreen(TPoint p) const {
  if (peer_) return peer_->ClientToScreen(p);
  TPoint inParent = p + TPoint(Left() + margins_.Left, Top() + margins_.Top);
  return parent_ ? parent_->ClientToScreen(inParent) : inParent;
}

TPoint TControl::ScreenToClient(TPoint p) const {
  if (peer_) return peer_->ScreenToClient(p);
  TPoint inParent = parent_ ? parent_->ScreenToClient(p) : p;
  return inParent - TPoint(Left() + margins_.Left, Top() + margins_.Top);
}

// The check lets controls be used before a platform is installed; the answer is then false.
bool TControl::MouseCapture() const { return PlatformInstalled() && Platform().CaptureControl() == this; }

void TControl::SetMouseCapture(bool capture) {
  if (capture == MouseCapture()) return;
  // Only a window can hold the capture, so one is made if needed; this throws for a child without
  // a parent. Releasing never makes a window.
  if (capture) HandleNeeded();
  if (peer_) peer_->SetCapture(capture);
}

TControl* TControl::CaptureControl() { return PlatformInstalled() ? Platform().CaptureControl() : nullptr; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}
void TControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// A child gets its window through its parent, whose CreateHandle makes the windows of all its
// children. That is why peer_ is tested again afterwards: it is still null only if the parent had
// its window already.
void TControl::HandleNeeded() {
  if (peer_) return;
  if (WindowKind() == TWindowKind::wkChild) {
    if (!parent_) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    parent_->HandleNeeded();  // makes this window too, as one of its children
    if (peer_) return;
  }
  CreateHandle();
}

std::unique_ptr<TWindowPeer> TControl::CreatePeer(TWindowPeer* parentPeer) {
  return Platform().CreateWindowPeer(*this, WindowKind(), parentPeer);
}

// Does nothing if the window exists, so a parent may call it for each child without checking.
void TControl::CreateHandle() {
  if (peer_) return;
  TWindowPeer* parentPeer = (WindowKind() == TWindowKind::wkChild && parent_) ? parent_->Peer() : nullptr;
  peer_ = CreatePeer(parentPeer);
  PushStateToPeer();
}

// Visibility comes last, so the window appears with its place, caption and cursor already set.
void TControl::PushStateToPeer() {
  peer_->SetNonClientMargins(margins_);
  peer_->SetBounds(bounds_);
  peer_->SetCaption(caption_);
  peer_->SetEnabled(enabled_);
  peer_->SetCursor(cursor_);
  peer_->SetVisible(visible_);
}

void TControl::DestroyHandle() {
  if (!peer_) return;
  // The capture has to be given back while the peer still exists.
  if (MouseCapture()) peer_->SetCapture(false);
  peer_.reset();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each delete ends in ~TControl, which takes the child out of controls_, so back() is a new one
// every time.
TWinControl::~TWinControl() {
  // Children die with their parent window, whoever owns them; each leaves its owner as it goes.
  while (!controls_.empty()) delete controls_.back();
  TWinControl::DestroyHandle();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

// A control contains itself; nullptr is contained in nothing.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) { controls_.push_back(control); }

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Counts the windowed siblings in front of this one. Among a plain control, an edit and a button,
// the button has order 1, as the plain control is not counted.
int TWinControl::TabOrder() const {
  if (!Parent()) return 0;
  int order = 0;
  for (TControl* c : Parent()->controls_) {
    if (c == this) return order;
    if (dynamic_cast<TWinControl*>(c)) ++order;
  }
  return -1;
}

// Takes the control out of the list and inserts it before the windowed sibling that then has the
// wanted order. With A, B, C, giving C order 0 leaves A, B and inserts before A: C, A, B. An order
// that is negative or too large puts it at the end.
void TWinControl::SetTabOrder(int order) {
  TWinControl* p = Parent();
  if (!p) return;
  auto& v = p->controls_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // Position among the windowed siblings; non-windowed ones keep their places.
  int seen = 0;
  auto it = v.begin();
  for (; it != v.end(); ++it) {
    if (!dynamic_cast<TWinControl*>(*it)) continue;
    if (seen == order) break;
    ++seen;
  }
  v.insert(it, this);
}

// One hidden or disabled ancestor is enough to refuse the focus.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return Showing();
}

bool TWinControl::Focused() const { return Peer() && Peer()->Focused(); }

// Raises when the focus is not possible, so callers that are unsure test CanFocus first, as
// SelectFirst does.
void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  HandleNeeded();
  Peer()->SetFocus();
}

// Lists a control before its own children, in list order. A hidden or disabled control is skipped
// with everything in it. TabStop is not looked at here; FindNextControl filters by it.
void TWinControl::CollectTabStops(std::vector<TWinControl*>& out) const {
  for (TControl* c : controls_) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->Visible() || !w->Enabled()) continue;
    out.push_back(w);
    w->CollectTabStops(out);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> all;
  CollectTabStops(all);
  // The current control stays in the list even if it is no tab stop, because the search needs its
  // place to start from.
  std::vector<TWinControl*> stops;
  for (TWinControl* w : all)
    if (!checkTabStop || w->TabStop() || w == current) stops.push_back(w);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), current);
  size_t n = stops.size();
  // With an unknown or null current, the start is chosen so that the first step lands on the first
  // entry going forward, (n - 1 + 1) % n = 0, and on the last going backward.
  size_t start = it == stops.end() ? (forward ? n - 1 : 0) : static_cast<size_t>(it - stops.begin());
  for (size_t step = 1; step <= n; ++step) {
    // Adding n before subtracting keeps the unsigned value from going below zero. With n = 4 and
    // start 1, going backward visits 0, 3, 2 and then 1.
    size_t i = forward ? (start + step) % n : (start + n - step % n) % n;
    TWinControl* w = stops[i];
    // The last step comes back to the start itself, which counts only if it is not the current
    // control. A lone current control therefore gives nullptr.
    if (w != current && (!checkTabStop || w->TabStop())) return w;
  }
  return nullptr;
}

bool TWinControl::SelectFirst() {
  TWinControl* first = FindNextControl(nullptr, true, true);
  if (!first || !first->CanFocus()) return false;
  first->SetFocus();
  return true;
}

void TWinControl::CreateHandle() {
  // The own window comes first, since the children's windows are created with it as their parent.
  TControl::CreateHandle();
  for (TControl* c : controls_) c->CreateHandle();
}

// The reverse of CreateHandle: the children's windows go before the one they lie in. The controls
// stay, and their windows can be made again.
void TWinControl::DestroyHandle() {
  for (TControl* c : controls_) c->DestroyHandle();
  TControl::DestroyHandle();
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

// While painting this is the canvas being painted on. At other times it is the common measuring
// canvas, set to this control's font on each call, so text can be measured without a window. Do
// not keep the reference, since another control may change the font.
TCanvas& TCustomControl::Canvas() {
  if (paintCanvas_) return *paintCanvas_;
  TCanvas& c = Platform().MeasureCanvas();
  c.Font().Assign(Font());
  return c;
}

void TCustomControl::Paint(TCanvas& canvas, const TRect& updateRect) {
  if (OnPaint) OnPaint(this, canvas, updateRect);
}

// ---- TForm ----

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
  SetVisibleFlag(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 640, 480);
}

TForm::~TForm() {
  // Done here, before the base destructor deletes the child controls.
  if (active_) active_->RemoveFreeNotification(this);
  if (Application().MainForm() == this) Application().SetMainForm(nullptr);
}

TWinControl* TForm::ActiveControl() const { return active_; }

void TForm::SetActiveControl(TWinControl* control) {
  if (control == active_) return;
  if (control && !ContainsControl(control))
    throw EInvalidOperation("Cannot focus a control that is not on the form");
  if (active_) active_->RemoveFreeNotification(this);
  // Stored before SetFocus, so the FocusArrived call that follows finds the control already
  // recorded and returns. On a form that is not showing, the control is only remembered.
  active_ = control;
  if (active_) {
    active_->FreeNotification(this);
    if (HandleAllocated() && Showing() && active_->CanFocus()) active_->SetFocus();
  }
}

// Records where the focus has gone and never moves it, in contrast to SetActiveControl.
void TForm::FocusArrived(TWinControl* control) {
  if (control == active_ || control == this) return;
  if (active_) active_->RemoveFreeNotification(this);
  active_ = control;
  if (active_) active_->FreeNotification(this);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == active_) active_ = nullptr;
}

TModalResult TForm::ShowModal() {
  if (modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modalResult_ = TModalResult::mrNone;
  modal_ = true;
  Show();
  // A handler may free the form while the loop runs. From here on, members are read only after
  // this reference has been checked.
  TWeakRef self(this);
  try {
    Platform().RunModal(*this, [this, self] {
      // The null test must come first, as the other two read members of the form. The loop ends
      // when the form is gone, has a result or was hidden.
      return self.IsNull() || modalResult_ != TModalResult::mrNone || !Visible();
    });
  } catch (...) {
    // Without this reset the next ShowModal would throw.
    if (!self.IsNull()) modal_ = false;
    throw;
  }
  if (self.IsNull()) return TModalResult::mrCancel;
  modal_ = false;
  // A form that was hidden without setting a result counts as cancelled, as does one that was
  // freed.
  TModalResult result = modalResult_ == TModalResult::mrNone ? TModalResult::mrCancel : modalResult_;
  Hide();
  return result;
}

void TForm::Close() {
  if (modal_) {
    // Closing a modal form ends the modal loop; it hides when ShowModal returns.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    // A result that was already set, perhaps by the query handler, is kept. If the handler
    // refuses, no result is written here.
    if (canClose && modalResult_ == TModalResult::mrNone) modalResult_ = TModalResult::mrCancel;
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  // The default when OnClose has no handler or leaves the action alone.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  Hide();
  // Read before the form can be freed, since ~TForm clears the main form.
  bool main = Application().MainForm() == this;
  if (action == TCloseAction::caFree) {
    // Close may be running inside one of the form's own handlers, so the delete waits until later.
    // If two calls were posted, or the form was freed otherwise, Get gives null and the delete
    // does nothing.
    TWeakRef self(this);
    Platform().Post([self] { delete static_cast<TForm*>(self.Get()); });
  }
  if (main) Application().Terminate();
}

// ---- System services ----

TShiftState KeyboardShiftState() { return Platform().ShiftState(); }
TPoint MouseCursorPos() { return Platform().CursorPos(); }
int SystemScrollBarSize() { return Platform().ScrollBarSize(); }
int DoubleClickTime() { return Platform().DoubleClickTime(); }
bool InputPending(TInputKind kind, Word key, bool remove) { return Platform().PeekInput(kind, key, remove); }
std::int64_t TickCount() { return Platform().TickCount(); }

// ---- TControlDispatch ----

void TControlDispatch::Paint(TControl& c, TCanvas& canvas, const TRect& updateRect) {
  canvas.Font().Assign(c.Font());
  if (c.EraseBackground()) {
    canvas.Brush().SetColor(c.Color());
    canvas.FillRect(updateRect);
  }
  auto* custom = dynamic_cast<TCustomControl*>(&c);
  if (!custom) {
    c.Paint(canvas, updateRect);
    return;
  }
  // The previous value is put back on both ways out, so a nested paint does not disturb the outer
  // one and Canvas() never returns a canvas whose painting has ended.
  TCanvas* previous = custom->paintCanvas_;
  custom->paintCanvas_ = &canvas;
  try {
    c.Paint(canvas, updateRect);
  } catch (...) {
    custom->paintCanvas_ = previous;
    throw;
  }
  custom->paintCanvas_ = previous;
}

void TControlDispatch::PaintNonClient(TControl& c, TCanvas& canvas) {
  canvas.Font().Assign(c.Font());
  // The rectangle covers the whole window from (0, 0), margins included, not the client area.
  c.PaintNonClient(canvas, Bounds(0, 0, c.Width(), c.Height()));
}

void TControlDispatch::MouseDown(TControl& c, TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) c.pressed_ = true;
  c.MouseDown(button, shift, x, y);
}

void TControlDispatch::MouseMove(TControl& c, TShiftState shift, int x, int y) { c.MouseMove(shift, x, y); }

void TControlDispatch::MouseUp(TControl& c, TMouseButton button, TShiftState shift, int x, int y) {
  // Decided before MouseUp runs, because its handler may move or resize the control. A click needs
  // a left press on this control and a release inside its client area.
  bool click = button == TMouseButton::mbLeft && c.pressed_ && c.ClientRect().Contains(TPoint(x, y));
  if (button == TMouseButton::mbLeft) c.pressed_ = false;
  // The MouseUp handler may free the control; Click is then skipped.
  TWeakRef alive(&c);
  c.MouseUp(button, shift, x, y);
  if (click && !alive.IsNull()) c.Click();
}

void TControlDispatch::DoubleClick(TControl& c, TMouseButton button, TShiftState shift, int x, int y) {
  TWeakRef alive(&c);
  if (button == TMouseButton::mbLeft) c.DblClick();
  if (alive.IsNull()) return;
  // The release that ends a double click is no click of its own.
  c.pressed_ = false;
  // Calls the control's method directly, not the dispatch version above, which would set pressed_
  // again and turn the release into a second click.
  c.MouseDown(button, shift + TShiftStateItem::ssDouble, x, y);
}

bool TControlDispatch::MouseWheel(TControl& c, TShiftState shift, int wheelDelta, TPoint clientPos) {
  return c.DoMouseWheel(shift, wheelDelta, clientPos);
}

void TControlDispatch::MouseLeave(TControl& c) { c.MouseLeave(); }
void TControlDispatch::KeyDown(TControl& c, Word& key, TShiftState shift) { c.KeyDown(key, shift); }
void TControlDispatch::KeyPress(TControl& c, char32_t& key) { c.KeyPress(key); }
void TControlDispatch::KeyUp(TControl& c, Word& key, TShiftState shift) { c.KeyUp(key, shift); }
// The nearest form up the chain records the control before DoEnter, so an OnEnter handler already
// sees it as the ActiveControl.
void TControlDispatch::FocusIn(TControl& c) {
  if (auto* w = dynamic_cast<TWinControl*>(&c)) {
    for (TWinControl* p = w->Parent(); p; p = p->Parent())
      if (auto* form = dynamic_cast<TForm*>(p)) {
        form->FocusArrived(w);
        break;
      }
  }
  c.DoEnter();
}
void TControlDispatch::FocusOut(TControl& c) { c.DoExit(); }

void TControlDispatch::CancelMode(TControl& c) {
  // Forgets the press, so a release that still arrives is no click.
  c.pressed_ = false;
  c.CancelMode();
}

// For bounds that come from the window itself: they are stored without being sent back to the
// peer, which SetBounds would do. Resize runs under the same rule, only for a new size.
void TControlDispatch::BoundsChanged(TControl& c, const TRect& bounds) {
  if (bounds == c.bounds_) return;
  bool resized = bounds.Size() != c.bounds_.Size();
  c.bounds_ = bounds;
  if (resized) c.Resize();
}

void TControlDispatch::NonClientMouseDown(TControl& c, TMouseButton button, TShiftState shift, TPoint windowPos) {
  c.NonClientMouseDown(button, shift, windowPos);
}
void TControlDispatch::NonClientMouseMove(TControl& c, TShiftState shift, TPoint windowPos) {
  c.NonClientMouseMove(shift, windowPos);
}
void TControlDispatch::NonClientMouseUp(TControl& c, TMouseButton button, TShiftState shift, TPoint windowPos) {
  c.NonClientMouseUp(button, shift, windowPos);
}
TCursor TControlDispatch::NonClientCursor(TControl& c, TPoint windowPos) { return c.NonClientCursor(windowPos); }
bool TControlDispatch::WantTabs(const TControl& c) { return c.WantTabs(); }
bool TControlDispatch::EraseBackground(const TControl& c) { return c.EraseBackground(); }

void TControlDispatch::StdNotify(TControl& c, TStdNotify what, int value, const String& text) {
  c.StdNotify(what, value, text);
}

bool TControlDispatch::CloseRequested(TControl& c) {
  if (auto* popup = dynamic_cast<TPopupWindow*>(&c)) {
    popup->Dismissed();
    return true;
  }
  if (auto* form = dynamic_cast<TForm*>(&c)) {
    // Close asks the form's own handlers, so false is returned even when OnCloseQuery refused and
    // the form stays open.
    form->Close();
    return false;  // the form hid (or freed) itself
  }
  return true;
}

}  // namespace ox
