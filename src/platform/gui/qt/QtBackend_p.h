// The Qt backend's classes: the canvas over QPainter, the widget that hosts a control and turns
// Qt events into the control's virtual methods, the window peers, and conversions.
//
// This file is not part of the API. It exists purely as an implementation detail of gui/qt and
// is the only kind of header outside the demo allowed to include Qt.
#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/ScrollBar.h"
#include "orvex/platform/gui/Styles.h"

class QMenu;
class QStyle;

namespace ox::qt {

// The dynamic property naming the control behind a toolkit widget (a quintptr).
inline constexpr const char* kControlProperty = "oxControl";

// ---- Conversions ----
inline QColor ToQColor(TColor rgb) { return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
inline TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
inline QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline String FromQString(const QString& s) { return s.toStdString(); }
QFont ToQFont(const TFontData& font);
// Our palette as a QPalette for the toolkit's style engine, and the platform's own as ours.
QPalette ToQPalette(const TVisualStyle& style);
TVisualStyle FromQPalette(const String& name, const QPalette& palette);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// 0 for keys without a virtual-key code.
Word VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
Qt::CursorShape ToQtCursor(TCursor cursor);

// Runs fn with every exception handed to the application's handler.
template <typename F>
void Guarded(F&& fn, TObject* sender = nullptr);

// The style engine and palette that themed elements are drawn with now.
QStyle* ActiveQStyle();

// ---- Canvas ----
class QtCanvas : public TCanvas {
 public:
  // The painter must outlive the canvas.
  explicit QtCanvas(QPainter& painter);
  ~QtCanvas() override;
  TSize ThemeElementSize(TThemedElement element) override;

 protected:
  void DoFillRect(const TRect& rect, TColor rgb) override;
  void DoPolyline(std::span<const TPoint> points, TColor rgb, int width, TPenStyle style, TPenMode mode) override;
  void DoPolygon(std::span<const TPoint> points, TColor rgb) override;
  void DoSelectFont(const TFontData& font) override;
  int DoTextAdvance(std::string_view text) override;
  TTextMetric DoTextMetrics() override;
  void DoTextLine(int x, int y, std::string_view text, TColor rgb, bool rightToLeft) override;
  void DoTextLineVertical(int x, int y, std::string_view text, TColor rgb) override;
  void DoSetClip(const TRect* clip) override;
  void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) override;
  void DoBlend(const TRect& rect, TColor rgb, int opacity) override;
  void DoThemeElement(TThemedElement element, TThemedState state, const TRect& rect) override;

 private:
  QPainter& p_;
  QFont font_;
  std::optional<QFontMetricsF> metrics_;
};

// A canvas over a TBitmap's pixels, with its own painter. The surface is a base so that it is
// built before the canvas that paints on it and outlives it.
struct QtBitmapSurface {
  QImage image;
  QPainter painter;
  explicit QtBitmapSurface(TBitmap& b);
  ~QtBitmapSurface();
};

class QtBitmapCanvas : private QtBitmapSurface, public QtCanvas {
 public:
  explicit QtBitmapCanvas(TBitmap& bitmap);
  ~QtBitmapCanvas() override;
};

// ---- Windows ----
// The QWidget behind a control: paints through a QtCanvas, forwards input, hosts children in an
// inner widget placed over the client area when the control has non-client margins.
class OxWidget : public QWidget {
 public:
  OxWidget(TControl& control, TWindowKind kind, QWidget* parent);
  ~OxWidget() override;
  // nullptr once the peer let go of the control (events during teardown are dropped).
  TControl* Control() const { return detached_ ? nullptr : &control_; }
  void Detach() { detached_ = true; }
  void SetMargins(const TRect& margins);
  const TRect& Margins() const { return margins_; }
  QRect ClientQRect() const;
  // Where child windows go.
  QWidget* ChildParent();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool InClient(const QPoint& p) const;
  void Mouse(QMouseEvent* e, int what);
  void UpdateCursor(const QPoint& p);
  void ReportBounds();

  TControl& control_;
  bool detached_ = false;
  TWindowKind kind_;
  TRect margins_;
  QWidget* host_ = nullptr;
  bool ncPress_ = false;  // the press began in the non-client area: the drag stays there
};

void NoteCapture(TControl* control);
TControl* CapturedControl();

// A peer whose widget can hold the windows of child controls.
class QtHostPeer {
 public:
  virtual ~QtHostPeer() = default;
  // The widget the control's window is.
  virtual QWidget* MainWidget() const = 0;
  // Where child windows go, and where the client area starts in MainWidget.
  virtual QWidget* ChildParent() const = 0;
  virtual QPoint ClientOriginInWidget() const = 0;
};

// The widget child windows of this peer go in (nullptr for none: a top-level window).
QWidget* ParentWidget(TWindowPeer* parent);

// The toolkit widget of one standard control with everything kind-specific about it; the
// window peer in QtWindow.cpp holds one and forwards the standard-control calls to it.
class QtStdWidget : public TStdControlPeer {
 public:
  virtual QWidget* MainWidget() const = 0;
  virtual QWidget* ChildParent() const = 0;
  // Where the client area (and child windows) start in MainWidget.
  virtual QPoint ClientOrigin() const = 0;
  virtual void SetMargins(const TRect& margins) = 0;
};
std::unique_ptr<QtStdWidget> MakeStdWidget(TControl& control, TStdKind kind, QWidget* parent);

std::unique_ptr<TWindowPeer> MakeStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent);
// Fills a menu with the visible items under `items`; the actions run the items' clicks.
void BuildQMenu(QMenu* menu, TMenuItem& items);
// A caption with Qt's own "&" rules is ours; this keeps it for the toolkit.
inline QString MenuText(const String& caption) { return ToQString(caption); }
std::unique_ptr<TWindowPeer> MakeWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent);
std::unique_ptr<TScrollBarPeer> MakeScrollBarPeer(TScrollBar& bar, TWindowPeer* parent);
// The control whose window holds this widget, nullptr for foreign widgets.
TControl* ControlOfWidget(QWidget* widget);
// The widget behind a control (its window made first), and where its client area starts in it.
QWidget* WidgetOf(TControl& control);
QPoint ClientOriginOf(TControl& control);
int QtKeyFromVirtual(Word vk);
// Installs the accessibility factory for our controls' widgets (once) and makes the Qt bridge
// the sink of their accessibility events; RemoveAccessibility takes the sink away again.
void InstallAccessibility();
void RemoveAccessibility();
Qt::KeyboardModifiers ModifiersToQt(TShiftState shift);

}  // namespace ox::qt

#include "orvex/platform/gui/Application.h"

template <typename F>
void ox::qt::Guarded(F&& fn, TObject* sender) {
  ox::Application().Guard(std::forward<F>(fn), sender);
}
