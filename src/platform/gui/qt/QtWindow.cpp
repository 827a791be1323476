// Windows on Qt: OxWidget turns Qt events into the control's virtual methods (each inside the
// application's guard, so nothing unwinds through Qt), and the window and scroll-bar peers carry
// the control's requests to the widgets. Non-client margins are painted and hit-tested here;
// children sit in an inner widget over the client area so they never cover the margins.
#include "orvex/platform/gui/qt/QtBackend_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <QWheelEvent>
#include <algorithm>

#include "orvex/platform/gui/Bitmap.h"

namespace ox::qt {

// ---- Conversions ----

TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  // Other modifiers, such as Meta, are dropped. Key events carry no button state of their own, so
  // the key handlers pass QGuiApplication::mouseButtons() as b.
  TShiftState s;
  if (m & Qt::ShiftModifier) s += TShiftStateItem::ssShift;
  if (m & Qt::ControlModifier) s += TShiftStateItem::ssCtrl;
  if (m & Qt::AltModifier) s += TShiftStateItem::ssAlt;
  if (b & Qt::LeftButton) s += TShiftStateItem::ssLeft;
  if (b & Qt::RightButton) s += TShiftStateItem::ssRight;
  if (b & Qt::MiddleButton) s += TShiftStateItem::ssMiddle;
  return s;
}

// Returns 0 for a key with no virtual code here; the key handlers then send no KeyDown or KeyUp.
// Text is handled apart from this, so a key such as é still reaches KeyPress.
Word VirtualKeyFromQt(int k, Qt::KeyboardModifiers m) {
  bool keypad = m & Qt::KeypadModifier;
  // Qt gives the number pad the same key codes as the main keys and tells them apart by this
  // modifier, so it must be tested first: Key_5 with it gives VK_NUMPAD0 + 5, without it '5'. Pad
  // keys not listed, such as Enter, fall through to the general tables.
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>(VK_NUMPAD0 + (k - Qt::Key_0));
    switch (k) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      // Some keyboard layouts have a comma on the decimal key of the pad.
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  // Virtual codes of letters and digits equal their ASCII capitals and digits, so an offset is
  // enough: Key_C gives 'A' + 2, which is 'C', whether or not Shift is down.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. It becomes plain VK_TAB here, and keyPressEvent
    // adds ssShift so the direction isn't lost.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return 189;
    default: return 0;
  }
}

Qt::CursorShape ToQtCursor(TCursor c) {
  switch (c) {
    case TCursor::crDefault:
    case TCursor::crArrow: return Qt::ArrowCursor;
    case TCursor::crNone: return Qt::BlankCursor;
    case TCursor::crCross: return Qt::CrossCursor;
    case TCursor::crIBeam: return Qt::IBeamCursor;
    // Qt names the diagonals by slash direction: BDiag runs from bottom left to top right (NE-SW),
    // FDiag from top left to bottom right (NW-SE). Swapping them turns the corner cursors the
    // wrong way.
    case TCursor::crSizeNESW: return Qt::SizeBDiagCursor;
    case TCursor::crSizeNS: return Qt::SizeVerCursor;
    case TCursor::crSizeNWSE: return Qt::SizeFDiagCursor;
    case TCursor::crSizeWE: return Qt::SizeHorCursor;
    case TCursor::crUpArrow: return Qt::UpArrowCursor;
    case TCursor::crHourGlass: return Qt::WaitCursor;
    case TCursor::crDrag:
    case TCursor::crMultiDrag: return Qt::DragMoveCursor;
    case TCursor::crNoDrop:
    case TCursor::crNo: return Qt::ForbiddenCursor;
    case TCursor::crHSplit: return Qt::SplitHCursor;
    case TCursor::crVSplit: return Qt::SplitVCursor;
    case TCursor::crHandPoint: return Qt::PointingHandCursor;
    case TCursor::crSizeAll: return Qt::SizeAllCursor;
  }
  // Reached by values without a case above, which get the plain arrow.
  return Qt::ArrowCursor;
}

namespace {

// One slot for the whole process, since one control at a time can hold the mouse. It doesn't own
// the control, so whoever tears down a peer must clear it; ~QtPeerBase does that.
TControl*& CaptureSlot() {
  static TControl* capture = nullptr;
  return capture;
}

TMouseButton ButtonFromQt(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    // Move events come with NoButton and land here too; that does no harm, because Mouse passes no
    // button on for a move.
    default: return TMouseButton::mbLeft;
  }
}

Qt::WindowFlags FlagsFor(TWindowKind kind) {
  switch (kind) {
    case TWindowKind::wkTopLevel: return Qt::Window;
    // The tool tip type keeps a popup above other windows without a frame or a task bar entry of
    // its own.
    case TWindowKind::wkPopup: return Qt::ToolTip | Qt::FramelessWindowHint;
    default: return Qt::Widget;
  }
}

}  // namespace

// Just records the holder. The real grab is made and dropped with grabMouse and releaseMouse, and
// callers must keep the two in step.
void NoteCapture(TControl* control) { CaptureSlot() = control; }
TControl* CapturedControl() { return CaptureSlot(); }

// ---- OxWidget ----

OxWidget::OxWidget(TControl& control, TWindowKind kind, QWidget* parent)
    : QWidget(parent, FlagsFor(kind)), control_(control), kind_(kind) {
  // Without tracking Qt sends moves only while a button is down, and neither the hover cursor nor
  // MouseMove would work on a plain hover.
  setMouseTracking(true);
  // Qt won't erase the background before paintEvent, so PaintNonClient and Paint have to cover the
  // whole area they are given. This avoids flicker from a fill that is painted over at once.
  setAttribute(Qt::WA_NoSystemBackground, true);
  if (kind == TWindowKind::wkPopup) {
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setFocusPolicy(Qt::NoFocus);
  } else {
    // No focus from Qt's own click handling: it would hand the focus of a click on a widget that
    // takes none (a tool button) to the nearest window above that does (the panel holding the
    // tool bar). A press on a tab stop focuses it below; SetFocus works whatever the policy.
    setFocusPolicy(Qt::NoFocus);
  }
}

OxWidget::~OxWidget() { detached_ = true; }

// The inner host is made at the first margin that isn't zero and then kept: if the margins go back
// to zero, it simply fills the whole widget.
void OxWidget::SetMargins(const TRect& m) {
  margins_ = m;
  bool any = m.Left || m.Top || m.Right || m.Bottom;
  if (any && !host_) {
    host_ = new QWidget(this);
    host_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Reparent the children made before the margins existed.
    for (QObject* o : children()) {
      if (auto* w = qobject_cast<QWidget*>(o); w && w != host_ && !w->isWindow()) w->setParent(host_);
    }
    host_->show();
  }
  if (host_) host_->setGeometry(ClientQRect());
  update();
}

// The client area in widget coordinates, the base of all conversions between widget and client
// points. Margins wider than the widget give an empty size, not a negative one: width 10 with
// margins of 8 and 8 gives 0.
QRect OxWidget::ClientQRect() const {
  return QRect(margins_.Left, margins_.Top, std::max(0, width() - margins_.Left - margins_.Right),
               std::max(0, height() - margins_.Top - margins_.Bottom));
}

// The host's corner is the client area's corner, so a child placed in it uses client coordinates
// directly. Without margins the widget itself has the same property.
QWidget* OxWidget::ChildParent() { return host_ ? host_ : this; }

// The right and bottom edges lie outside: with left margin 4 and client width 100, x from 4 to 103
// is inside and 104 is margin.
bool OxWidget::InClient(const QPoint& p) const { return ClientQRect().contains(p); }

bool OxWidget::event(QEvent* e) {
  // Tab reaches the control when it wants it; otherwise it moves the focus (focusNextPrevChild).
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && Control() &&
        TControlDispatch::WantTabs(*Control())) {
      // Called directly because QWidget::event would use Tab to move the focus before the control
      // ever saw the key.
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::event(e);
}

bool OxWidget::focusNextPrevChild(bool next) {
  TControl* c = Control();
  if (!c) return QWidget::focusNextPrevChild(next);
  // Our own tab order over our controls and the toolkit's widgets alike: the tab stops of the
  // window, moving on from the control that has the focus (a widget's Tab arrives here through
  // its parents).
  TControl* from = ControlOfWidget(QApplication::focusWidget());
  if (!from) from = c;
  TControl* topControl = from;
  while (topControl->Parent()) topControl = topControl->Parent();
  auto* top = dynamic_cast<TWinControl*>(topControl);
  auto* self = dynamic_cast<TWinControl*>(from);
  // Without a TWinControl at the root there is no tab order to search; false tells Qt that the
  // focus was not moved.
  if (!top) return false;
  Guarded([&] {
    if (TWinControl* n = top->FindNextControl(self, next, true); n && n->CanFocus()) n->SetFocus();
  });
  // Reported as handled even when no control could take the focus, so the Tab key isn't passed on
  // as an ordinary key press.
  return true;
}

void OxWidget::paintEvent(QPaintEvent* e) {
  TControl* c = Control();
  if (!c) return;
  QPainter p(this);
  QRect client = ClientQRect();
  bool hasMargins = margins_.Left || margins_.Top || margins_.Right || margins_.Bottom;
  if (hasMargins) {
    QRegion nc = QRegion(rect()) - QRegion(client);
    if (e->region().intersects(nc)) {
      p.save();
      // The margins are painted in widget coordinates, clipped to the damaged part outside the
      // client area, so a frame drawn as one big rectangle can't spill into the client area.
      p.setClipRegion(nc & e->region());
      QtCanvas canvas(p);
      Guarded([&] { TControlDispatch::PaintNonClient(*c, canvas); }, c);
      p.restore();
    }
  }
  QRect update = e->rect() & client;
  // Nothing of the client area is damaged, for example when only the border needs repainting, so
  // Paint is skipped.
  if (update.isEmpty()) return;
  p.save();
  // From here on the painter works in client coordinates, and the clip and the rectangle given to
  // Paint are shifted to match. With margins 4 left and 20 top, damage at (10, 30) reaches the
  // control as (6, 10).
  p.translate(client.topLeft());
  p.setClipRect(update.translated(-client.topLeft()));
  {
    QtCanvas canvas(p);
    TRect r = FromQRect(update.translated(-client.topLeft()));
    Guarded([&] { TControlDispatch::Paint(*c, canvas, r); }, c);
  }
  p.restore();
}

void OxWidget::UpdateCursor(const QPoint& pos) {
  TControl* c = Control();
  if (!c) return;
  TCursor cur = c->Cursor();
  // During a press that began in the margins, the non-client cursor stays even when the pointer
  // crosses the client area, so a sizing drag doesn't flicker between shapes. NonClientCursor gets
  // widget coordinates.
  if (!InClient(pos) || ncPress_) {
    Guarded([&] { cur = TControlDispatch::NonClientCursor(*c, {pos.x(), pos.y()}); }, c);
  }
  setCursor(ToQtCursor(cur));
}

// what: 0 press, 1 move, 2 release, 3 double click
void OxWidget::Mouse(QMouseEvent* e, int what) {
  TControl* c = Control();
  if (!c) return;
  e->accept();
  QPoint wp = e->position().toPoint();
  // Client coordinates can be negative or beyond the client size during a drag or capture: with a
  // left margin of 4, widget x 1 becomes -3.
  QPoint cp = wp - ClientQRect().topLeft();
  TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  TMouseButton button = ButtonFromQt(e->button());
  bool captured = CapturedControl() == c;
  // The press decides where the whole gesture belongs. A control that holds the capture gets its
  // presses as client ones, wherever they land.
  if (what == 0 || what == 3) ncPress_ = !InClient(wp) && !captured;
  // A margin point counts as non-client only if no other button is down. In a move button() is
  // NoButton, so any held button shows up in the mask, and a drag from the client area into the
  // margins goes on as client moves. On a press the mask removes the button just pressed.
  bool nc = ncPress_ || (!captured && !InClient(wp) && !(e->buttons() & ~e->button()));
  if (what == 1) UpdateCursor(wp);
  Guarded([&] {
    if (nc) {
      TPoint w{wp.x(), wp.y()};
      if (what == 0 || what == 3) TControlDispatch::NonClientMouseDown(*c, button, shift, w);
      else if (what == 1) TControlDispatch::NonClientMouseMove(*c, shift, w);
      else TControlDispatch::NonClientMouseUp(*c, button, shift, w);
      return;
    }
    switch (what) {
      case 0: TControlDispatch::MouseDown(*c, button, shift, cp.x(), cp.y()); break;
      case 1: TControlDispatch::MouseMove(*c, shift, cp.x(), cp.y()); break;
      case 2: TControlDispatch::MouseUp(*c, button, shift, cp.x(), cp.y()); break;
      case 3: TControlDispatch::DoubleClick(*c, button, shift, cp.x(), cp.y()); break;
    }
  }, c);
  // Cleared after the dispatch, so the release still goes to the margins, and only when the last
  // button is up: with left and right both down, letting go of one keeps the gesture non-client.
  if (what == 2 && !(e->buttons())) ncPress_ = false;
}

void OxWidget::mousePressEvent(QMouseEvent* e) {
  // The inner host passes presses up to us; children handle their own.
  if (TControl* c = Control(); c && kind_ == TWindowKind::wkChild && e->button() == Qt::LeftButton) {
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->TabStop() && w->CanFocus() && !hasFocus())
      setFocus(Qt::MouseFocusReason);
  }
  Mouse(e, 0);
}
void OxWidget::mouseMoveEvent(QMouseEvent* e) { Mouse(e, 1); }
void OxWidget::mouseReleaseEvent(QMouseEvent* e) { Mouse(e, 2); }
void OxWidget::mouseDoubleClickEvent(QMouseEvent* e) { Mouse(e, 3); }

void OxWidget::wheelEvent(QWheelEvent* e) {
  TControl* c = Control();
  if (!c) return;
  QPoint cp = e->position().toPoint() - ClientQRect().topLeft();
  // The vertical turn wins; a purely sideways one is used when y is 0. So (120, 0) gives 120, and
  // (30, -120) gives -120.
  int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  bool used = false;
  Guarded([&] {
    used = TControlDispatch::MouseWheel(*c, ShiftFromQt(e->modifiers(), e->buttons()), delta, {cp.x(), cp.y()});
  }, c);
  // An ignored wheel event goes on to the parent widget, so a control that can't use it lets an
  // outer one scroll.
  if (used)
    e->accept();
  else
    e->ignore();
}

// One Qt key press becomes KeyDown with the virtual code, then one KeyPress for each character of
// its text. Either handler may destroy the control, hence the weak reference tested after each
// call.
void OxWidget::keyPressEvent(QKeyEvent* e) {
  TControl* c = Control();
  if (!c) return;
  Word key = VirtualKeyFromQt(e->key(), e->modifiers());
  TShiftState shift = ShiftFromQt(e->modifiers(), QGuiApplication::mouseButtons());
  if (e->key() == Qt::Key_Backtab) shift += TShiftStateItem::ssShift;
  TWeakRef alive(c);
  if (key != 0) Guarded([&] { TControlDispatch::KeyDown(*c, key, shift); }, c);
  if (alive.IsNull() || detached_) return;
  QString text = e->text();
  if (!text.isEmpty()) {
    // Split by code point, not by UTF-16 unit: an emoji stored as a surrogate pair gives one
    // KeyPress, not two.
    for (char32_t ch : text.toUcs4()) {
      char32_t k = ch;
      Guarded([&] { TControlDispatch::KeyPress(*c, k); }, c);
      if (alive.IsNull() || detached_) return;
    }
  }
  e->accept();
}

void OxWidget::keyReleaseEvent(QKeyEvent* e) {
  TControl* c = Control();
  if (!c) return;
  Word key = VirtualKeyFromQt(e->key(), e->modifiers());
  if (key == 0) return;
  TShiftState shift = ShiftFromQt(e->modifiers(), QGuiApplication::mouseButtons());
  Guarded([&] { TControlDispatch::KeyUp(*c, key, shift); }, c);
  e->accept();
}

void OxWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (TControl* c = Control()) Guarded([&] { TControlDispatch::FocusIn(*c); }, c);
}

void OxWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  TControl* c = Control();
  if (!c) return;
  // Losing the focus to another window or a menu ends any mouse mode, as losing capture does.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
    if (CapturedControl() == c) {
      // The grab and the record go first, so CancelMode runs with the capture already gone, and
      // FocusOut comes last, when the mode has ended.
      releaseMouse();
      NoteCapture(nullptr);
    }
    Guarded([&] { TControlDispatch::CancelMode(*c); }, c);
  }
  Guarded([&] { TControlDispatch::FocusOut(*c); }, c);
}

// Windows and popups can be moved by the user or the window manager, so their new place is told to
// the control. A child's geometry is set from the control's side through SetBounds, and reporting
// it would only echo that back.
void OxWidget::ReportBounds() {
  TControl* c = Control();
  if (!c || kind_ == TWindowKind::wkChild) return;
  TRect b = FromQRect(geometry());
  Guarded([&] { TControlDispatch::BoundsChanged(*c, b); }, c);
}

void OxWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The host is fitted first, so the area holding the children already has its new size when
  // BoundsChanged runs.
  if (host_) host_->setGeometry(ClientQRect());
  ReportBounds();
}

void OxWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  ReportBounds();
}

void OxWidget::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  if (TControl* c = Control()) Guarded([&] { TControlDispatch::MouseLeave(*c); }, c);
}

void OxWidget::closeEvent(QCloseEvent* e) {
  TControl* c = Control();
  if (!c) return;
  // Starts as true, so if CloseRequested throws inside the guard, the window still closes rather
  // than becoming impossible to close.
  bool accept = true;
  Guarded([&] { accept = TControlDispatch::CloseRequested(*c); }, c);
  if (accept)
    e->accept();
  else
    e->ignore();
}

// A hidden widget must not keep the mouse grabbed, or the rest of the program would get no clicks.
// The control is told, so it can drop a drag in progress.
void OxWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  TControl* c = Control();
  if (c && CapturedControl() == c) {
    releaseMouse();
    NoteCapture(nullptr);
    Guarded([&] { TControlDispatch::CancelMode(*c); }, c);
  }
}

// ---- Peers ----

namespace {

// What every peer does with its widget.
template <typename Base>
class QtPeerBase : public Base {
 public:
  // widget_ is still null here. The derived constructor must set it before any other call, because
  // the methods below use it unchecked.
  QtPeerBase(TControl& control, TWindowKind kind) : control_(control), kind_(kind) {}
  ~QtPeerBase() override {
    // The capture slot holds a bare pointer, which would dangle once the control is gone.
    if (CapturedControl() == &control_) NoteCapture(nullptr);
  }

  void SetBounds(const TRect& b) override { widget_->setGeometry(ToQRect(b)); }
  void SetVisible(bool v) override { widget_->setVisible(v); }
  void SetEnabled(bool e) override { widget_->setEnabled(e); }
  // A child has no title bar, so its caption is ignored here; QtStdPeer overrides this to pass the
  // text to its widget.
  void SetCaption(const String& caption) override {
    if (kind_ != TWindowKind::wkChild) widget_->setWindowTitle(ToQString(caption));
  }
  TSize ClientSize() const override { return {control_.ClientWidth(), control_.ClientHeight()}; }
  // Takes client coordinates and shifts them by the client origin: with an origin of (4, 20), (0,
  // 0) becomes (4, 20). A null rectangle means the whole client area, without the margins.
  void Invalidate(const TRect* r) override {
    QPoint o = ClientOrigin();
    if (r)
      widget_->update(ToQRect(*r).translated(o));
    else
      widget_->update(QRect(o, QSize(control_.ClientWidth(), control_.ClientHeight())));
  }
  void InvalidateNonClient() override { widget_->update(); }
  // Paints at once, before returning, while Invalidate just queues a paint for the event loop.
  void Update() override { widget_->repaint(); }
  void ScrollRect(const TRect& r, int dx, int dy) override {
    // The form with a rectangle moves the pixels but not the child widgets, and Qt asks for a
    // repaint of the strip that is uncovered.
    widget_->scroll(dx, dy, ToQRect(r).translated(ClientOrigin()));
  }
  TPoint ClientToScreen(TPoint p) const override {
    QPoint g = widget_->mapToGlobal(QPoint(p.X, p.Y) + ClientOrigin());
    return {g.x(), g.y()};
  }
  TPoint ScreenToClient(TPoint p) const override {
    QPoint l = widget_->mapFromGlobal(QPoint(p.X, p.Y)) - ClientOrigin();
    return {l.x(), l.y()};
  }
  void SetCapture(bool capture) override {
    TControl* previous = CapturedControl();
    if (capture) {
      if (previous == &control_) return;
      if (previous) {
        // Clearing the slot first sends the nested SetCapture(false) into the last branch, which
        // just lets go of the grab. The old holder hears of its loss through CancelMode before the
        // new grab is made.
        NoteCapture(nullptr);
        if (previous->Peer()) previous->Peer()->SetCapture(false);
        Guarded([&] { TControlDispatch::CancelMode(*previous); }, previous);
      }
      widget_->grabMouse();
      NoteCapture(&control_);
    } else if (previous == &control_) {
      widget_->releaseMouse();
      NoteCapture(nullptr);
    } else {
      // This control isn't the recorded holder, so the slot is left alone; it may name another
      // control.
      widget_->releaseMouse();
    }
  }
  void SetFocus() override {
    // A window is activated, and Qt then gives the focus to the widget in it that had it last. A
    // child takes the focus directly.
    if (kind_ != TWindowKind::wkChild) {
      widget_->activateWindow();
      return;
    }
    if (widget_->focusPolicy() == Qt::NoFocus) widget_->setFocusPolicy(Qt::ClickFocus);
    widget_->setFocus(Qt::OtherFocusReason);
  }
  bool Focused() const override { return widget_->hasFocus(); }
  void SetCursor(TCursor c) override { widget_->setCursor(ToQtCursor(c)); }
  void BringToFront() override { widget_->raise(); }
  void ShowHint(const String& text, TPoint pos) override {
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(widget_->mapToGlobal(QPoint(pos.X, pos.Y)), ToQString(text), widget_);
  }
  // Ignored by default, which suits the scroll bar; the window and standard-control peers override
  // it.
  void SetNonClientMargins(const TRect&) override {}
  bool GrabImage(TBitmap& bitmap) override {
    // The conversion gives one 32-bit word per pixel, the layout CopyImage relies on when it casts
    // the scan lines.
    QImage img = widget_->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return false;
    CopyImage(img, bitmap);
    return true;
  }
  bool GrabShownImage(TBitmap& bitmap) override {
    // The screen's copy of the top-level window (its backing store offscreen), cut to ours.
    QWidget* top = widget_->window();
    QWindow* handle = top ? top->windowHandle() : nullptr;
    // A window has no native handle until it is created, and a hidden widget has nothing on the
    // screen to copy.
    if (!handle || !handle->screen() || !widget_->isVisible()) return false;
    QPoint at = widget_->mapTo(top, QPoint(0, 0));
    QImage img = handle->screen()
                     ->grabWindow(handle->winId(), at.x(), at.y(), widget_->width(), widget_->height())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return false;
    CopyImage(img, bitmap);
    return true;
  }

 protected:
  static void CopyImage(const QImage& img, TBitmap& bitmap) {
    bitmap.SetSize(img.width(), img.height());
    // Copied by rows because the source's row stride is QImage's business, while the bitmap's rows
    // are packed: at width 10, row 3 starts at pixel 30.
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
      std::copy(line, line + img.width(), bitmap.Bits() + static_cast<std::size_t>(y) * img.width());
    }
    bitmap.Touch();
  }
  virtual QPoint ClientOrigin() const { return QPoint(0, 0); }
  TControl& control_;
  TWindowKind kind_;
  QPointer<QWidget> widget_;
};

class QtWindowPeer : public QtPeerBase<TWindowPeer>, public QtHostPeer {
 public:
  QtWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent) : QtPeerBase(control, kind) {
    // Only a child gets a Qt parent; for a window or popup the given parent is not used.
    QWidget* pw = kind == TWindowKind::wkChild ? ParentWidget(parent) : nullptr;
    ox_ = new OxWidget(control, kind, pw);
    widget_ = ox_;
  }
  ~QtWindowPeer() override {
    // Qt deletes a widget's children with it, so the widget may be gone already; the QPointer is
    // then null and nothing is deleted twice. Otherwise it is detached before hide() and delete,
    // as both can raise events while the control is being torn down.
    if (ox_) {
      ox_->Detach();
      ox_->hide();
      delete ox_.data();
    }
  }
  void SetNonClientMargins(const TRect& m) override { ox_->SetMargins(m); }
  OxWidget* Widget() const { return ox_; }
  QWidget* MainWidget() const override { return ox_; }
  QWidget* ChildParent() const override { return ox_->ChildParent(); }
  QPoint ClientOriginInWidget() const override { return ox_->ClientQRect().topLeft(); }

 protected:
  QPoint ClientOrigin() const override { return ox_->ClientQRect().topLeft(); }

 private:
  QPointer<OxWidget> ox_;
};

// Qt's scroll bar behind TScrollBar. Its actions are reported as scroll codes and the thumb is
// put back where the control's position says afterwards, so the owner stays in charge.
class QtScrollBarPeer : public QtPeerBase<TScrollBarPeer> {
 public:
  // The control's positions are 64-bit while QScrollBar counts in int, so map_ converts both ways
  // between positions and the bar's steps, which start at 0.
  QtScrollBarPeer(TScrollBar& bar, TWindowPeer* parent)
      : QtPeerBase(bar, TWindowKind::wkChild), bar_(bar), map_(bar.ScrollParams()) {
    qbar_ = new QScrollBar(bar.Kind() == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical,
                           ParentWidget(parent));
    qbar_->setFocusPolicy(Qt::NoFocus);
    widget_ = qbar_;
    QObject::connect(qbar_, &QAbstractSlider::actionTriggered, qbar_, [this](int action) { Action(action); });
    QObject::connect(qbar_, &QAbstractSlider::sliderReleased, qbar_, [this] { Released(); });
  }
  ~QtScrollBarPeer() override {
    if (qbar_) {
      // The lambdas hold this peer's pointer, so they are cut off before the bar is deleted.
      QObject::disconnect(qbar_, nullptr, nullptr, nullptr);
      delete qbar_.data();
    }
  }

  void SetScrollParams(const TScrollParams& params, bool enabled) override {
    map_ = TScrollRangeMap(params);
    // Moving the slider from code would otherwise raise actionTriggered and come back to the
    // control as if the user had scrolled.
    QSignalBlocker block(qbar_);
    qbar_->setRange(0, map_.StepMax());
    qbar_->setPageStep(std::max(1, map_.PageSteps()));
    // An arrow moves a tenth of a page, but at least one step: 25 page steps give 2, and 5 give 0,
    // raised to 1, so the arrows never go dead.
    qbar_->setSingleStep(std::max(1, map_.PageSteps() / 10));
    qbar_->setValue(map_.ToSteps(params.Position));
    qbar_->setSliderPosition(map_.ToSteps(params.Position));
    qbar_->setEnabled(enabled && bar_.Enabled());
  }
  // The bar is usable only when the control is enabled and has something to scroll;
  // SetScrollParams applies the same double condition.
  void SetEnabled(bool e) override { qbar_->setEnabled(e && bar_.CanScroll()); }
  QWidget* QWidgetOf() const { return qbar_; }

 private:
  void Dispatch(TScrollCode code) {
    // When actionTriggered is raised, Qt has already moved sliderPosition to the wanted place but
    // not yet value(), so this reads the request, not the old position.
    std::int64_t pos = map_.FromSteps(qbar_->sliderPosition());
    TWeakRef alive(&bar_);
    Guarded([&] { bar_.Scroll(code, pos); }, &bar_);
    // The handler may have destroyed the bar, so the weak reference is tested before any member is
    // touched. Once actionTriggered returns, Qt takes the slider position as the new value;
    // writing the control's own position here makes a refused or limited move snap back.
    if (!alive.IsNull() && qbar_) qbar_->setSliderPosition(map_.ToSteps(bar_.Position()));
  }
  void Action(int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: Dispatch(TScrollCode::scLineDown); break;
      case QAbstractSlider::SliderSingleStepSub: Dispatch(TScrollCode::scLineUp); break;
      case QAbstractSlider::SliderPageStepAdd: Dispatch(TScrollCode::scPageDown); break;
      case QAbstractSlider::SliderPageStepSub: Dispatch(TScrollCode::scPageUp); break;
      case QAbstractSlider::SliderToMinimum: Dispatch(TScrollCode::scTop); break;
      case QAbstractSlider::SliderToMaximum: Dispatch(TScrollCode::scBottom); break;
      // Sent for every movement during a drag; the final position follows from Released.
      case QAbstractSlider::SliderMove: Dispatch(TScrollCode::scTrack); break;
      default: break;
    }
  }
  void Released() {
    Dispatch(TScrollCode::scPosition);
    Dispatch(TScrollCode::scEndScroll);
  }

  TScrollBar& bar_;
  TScrollRangeMap map_;
  QPointer<QScrollBar> qbar_;
};

// The window of a standard control: the toolkit's widget of its kind (QtStdControls.cpp).
class QtStdPeer : public QtPeerBase<TWindowPeer>, public QtHostPeer {
 public:
  // std_ makes and keeps the toolkit widget, and widget_ merely points to it, so the shared
  // methods of the base work on it.
  QtStdPeer(TControl& control, TStdKind kind, TWindowPeer* parent)
      : QtPeerBase(control, TWindowKind::wkChild), std_(MakeStdWidget(control, kind, ParentWidget(parent))) {
    widget_ = std_->MainWidget();
  }
  TStdControlPeer* Std() override { return std_.get(); }
  void SetCaption(const String& caption) override { std_->SetText(caption); }
  void SetNonClientMargins(const TRect& m) override { std_->SetMargins(m); }
  QWidget* MainWidget() const override { return std_->MainWidget(); }
  QWidget* ChildParent() const override { return std_->ChildParent(); }
  QPoint ClientOriginInWidget() const override { return std_->ClientOrigin(); }

 protected:
  QPoint ClientOrigin() const override { return std_->ClientOrigin(); }

 private:
  std::unique_ptr<QtStdWidget> std_;
};

}  // namespace

QWidget* ParentWidget(TWindowPeer* parent) {
  // A null parent fails the cast as well, so a control without a parent peer gets a widget without
  // a Qt parent.
  if (auto* p = dynamic_cast<QtHostPeer*>(parent)) return p->ChildParent();
  return nullptr;
}

std::unique_ptr<TWindowPeer> MakeWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent) {
  return std::make_unique<QtWindowPeer>(control, kind, parent);
}

std::unique_ptr<TScrollBarPeer> MakeScrollBarPeer(TScrollBar& bar, TWindowPeer* parent) {
  return std::make_unique<QtScrollBarPeer>(bar, parent);
}

std::unique_ptr<TWindowPeer> MakeStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent) {
  return std::make_unique<QtStdPeer>(control, kind, parent);
}

// The way back from VirtualKeyFromQt, but not an exact inverse: the pad modifier isn't part of the
// result, so VK_NUMPAD0 + 5 gives Key_5, which reads back as '5'.
int QtKeyFromVirtual(Word vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_APPS: return Qt::Key_Menu;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: return Qt::Key_unknown;
  }
}

// Mouse buttons in the set are ignored, since Qt keeps them apart from the keyboard modifiers.
Qt::KeyboardModifiers ModifiersToQt(TShiftState s) {
  Qt::KeyboardModifiers m;
  if (s.Contains(TShiftStateItem::ssShift)) m |= Qt::ShiftModifier;
  if (s.Contains(TShiftStateItem::ssCtrl)) m |= Qt::ControlModifier;
  if (s.Contains(TShiftStateItem::ssAlt)) m |= Qt::AltModifier;
  return m;
}

QWidget* WidgetOf(TControl& c) {
  // Creates the peer if there is none yet, so asking for the widget can have that side effect.
  // ClientOriginOf doesn't do this and answers (0, 0) for a control without a peer.
  c.HandleNeeded();
  if (auto* p = dynamic_cast<QtHostPeer*>(c.Peer())) return p->MainWidget();
  // A scroll bar peer can't hold children and isn't a QtHostPeer, so it needs its own test.
  if (auto* p = dynamic_cast<QtScrollBarPeer*>(c.Peer())) return p->QWidgetOf();
  return nullptr;
}

QPoint ClientOriginOf(TControl& c) {
  if (auto* p = dynamic_cast<QtHostPeer*>(c.Peer())) return p->ClientOriginInWidget();
  return QPoint(0, 0);
}

// Climbs from the widget to the nearest one that belongs to a control, so an inner part, such as
// the host inside an OxWidget, leads to its owner. Null means no ancestor belongs to one.
TControl* ControlOfWidget(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (auto* ox = dynamic_cast<OxWidget*>(w)) return ox->Control();
    // The toolkit's own widgets behind standard controls name their control.
    QVariant v = w->property(kControlProperty);
    // The property holds the control's address as an integer, so it must be removed or its widget
    // destroyed before the control goes away.
    if (v.isValid()) return reinterpret_cast<TControl*>(v.value<quintptr>());
  }
  return nullptr;
}

}  // namespace ox::qt
