// The Qt platform: starts (or joins) the QApplication, registers the DejaVu fonts so layouts do
// not depend on the machine's font configuration, follows our visual styles with Qt's style and
// palette, and provides timers, clipboard, pop-up menus, message boxes, input peeking, the event
// loop and the image codecs.
#include "orvex/platform/gui/qt/QtBackend_p.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/qt/QtPlatform_p.h"

namespace ox::qt {

// ---- Palettes ----

QPalette ToQPalette(const TVisualStyle& style) {
  // The low byte of a system colour constant is its index in the style's table.
  auto c = [&](TColor sys) { return ToQColor(style.SystemColors[sys & 0xFF]); };
  QPalette p;
  p.setColor(QPalette::Window, c(clBtnFace));
  p.setColor(QPalette::WindowText, c(clWindowText));
  p.setColor(QPalette::Base, c(clWindow));
  p.setColor(QPalette::AlternateBase, ToQColor(BlendColors(style.SystemColors[clWindow & 0xFF],
                                                           style.SystemColors[clBtnFace & 0xFF], 128)));
  p.setColor(QPalette::ToolTipBase, c(clInfoBk));
  p.setColor(QPalette::ToolTipText, c(clInfoText));
  p.setColor(QPalette::PlaceholderText, c(clGrayText));
  p.setColor(QPalette::Text, c(clWindowText));
  p.setColor(QPalette::Button, c(clBtnFace));
  p.setColor(QPalette::ButtonText, c(clBtnText));
  p.setColor(QPalette::BrightText, c(clHighlightText));
  p.setColor(QPalette::Light, c(clBtnHighlight));
  p.setColor(QPalette::Midlight, c(cl3DLight));
  p.setColor(QPalette::Dark, c(clBtnShadow));
  p.setColor(QPalette::Mid, ToQColor(BlendColors(style.SystemColors[clBtnFace & 0xFF],
                                                 style.SystemColors[clBtnShadow & 0xFF], 128)));
  p.setColor(QPalette::Shadow, c(cl3DDkShadow));
  p.setColor(QPalette::Highlight, c(clHighlight));
  p.setColor(QPalette::HighlightedText, c(clHighlightText));
  p.setColor(QPalette::Link, c(clHotLight));
  // Has to come after the calls above: setColor without a group writes the colour to every group
  // and would overwrite these disabled ones.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, c(clGrayText));
  return p;
}

// Nine colours are taken over and MakeVisualStyle builds the style from them, so a palette turned
// into a style and back by ToQPalette need not come out the same. The last one is read from the
// disabled group, which is where grey text is found.
TVisualStyle FromQPalette(const String& name, const QPalette& p) {
  auto c = [&](QPalette::ColorRole r) { return FromQColor(p.color(QPalette::Active, r)); };
  return MakeVisualStyle(name, c(QPalette::Button), c(QPalette::Dark), c(QPalette::Light), c(QPalette::Shadow),
                         c(QPalette::Base), c(QPalette::Text), c(QPalette::Highlight), c(QPalette::HighlightedText),
                         FromQColor(p.color(QPalette::Disabled, QPalette::Text)));
}

// nullptr when there is no application object or it is not a QApplication, for instance a plain
// QCoreApplication. Callers then fall back to classic drawing.
QStyle* ActiveQStyle() { return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr; }

namespace {

// Qt's own diagnostics stay quiet: the library logs nothing. Fatal messages still end the program.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (type == QtFatalMsg) {
    fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    abort();
  }
}

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu"};
const char* const kFontFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",  "DejaVuSansMono.ttf",
                                  "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};

// Fonts that are not installed are passed over without an error, and Qt's font matching finds a
// substitute for them.
void RegisterFonts() {
  for (const char* dir : kFontDirs) {
    for (const char* file : kFontFiles) {
      QString path = QString::fromUtf8(dir) + "/" + QString::fromUtf8(file);
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
  }
}

class QtTimerPeer : public TTimerPeer {
 public:
  // The timer is the context object of its own connection, so the connection ends with it. timer_
  // is declared after tick_ and is therefore destroyed first, so no tick can reach a destroyed
  // function. Guarded keeps exceptions from passing through Qt's event loop.
  explicit QtTimerPeer(std::function<void()> tick) : tick_(std::move(tick)) {
    // Qt's default coarse timers may be off by about 5 percent, which is 50 ms on a one second
    // interval.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Guarded([this] { tick_(); }); });
  }
  // Starting a running timer restarts it with the new interval.
  void Start(int intervalMs) override { timer_.start(intervalMs); }
  void Stop() override { timer_.stop(); }

 private:
  std::function<void()> tick_;
  QTimer timer_;
};

// Holds back user input while a peek runs, to be put back in order afterwards.
class PeekFilter : public QObject {
 public:
  struct Held {
    // Other events are still delivered during the peek and may destroy the receiver; the pointer
    // then turns null, and PeekInput drops the event.
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held;

  // Installed on the application object, this sees events before their receivers do. Returning
  // true keeps the event from its receiver. A clone is stored because the original does not
  // outlive its delivery.
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        held.push_back({QPointer<QObject>(o), std::unique_ptr<QEvent>(e->clone())});
        return true;
      default:
        return false;
    }
  }
};

// ikMouse takes every held event that is not a key, the wheel included. For the other kinds a
// nonzero key narrows key events to presses of that key, while key 0 lets releases match too. When
// both mouse and keys are wanted, mouse events match whatever the key is.
bool Matches(const QEvent& e, TInputKind kind, Word key) {
  bool isKey = e.type() == QEvent::KeyPress || e.type() == QEvent::KeyRelease;
  if (kind == TInputKind::ikMouse) return !isKey;
  if (kind == TInputKind::ikKey && !isKey) return false;
  if (!isKey || key == 0) return true;
  auto& k = static_cast<const QKeyEvent&>(e);
  return e.type() == QEvent::KeyPress && VirtualKeyFromQt(k.key(), k.modifiers()) == key;
}

QMessageBox::StandardButton ToQtButton(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbYes: return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo: return QMessageBox::No;
    case TMsgDlgBtn::mbOK: return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel: return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort: return QMessageBox::Abort;
    case TMsgDlgBtn::mbRetry: return QMessageBox::Retry;
    case TMsgDlgBtn::mbIgnore: return QMessageBox::Ignore;
    // YesAll is an older Qt name with the same value as YesToAll, so mbAll and mbYesToAll give the
    // same Qt button.
    case TMsgDlgBtn::mbAll: return QMessageBox::YesAll;
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoToAll;
    case TMsgDlgBtn::mbYesToAll: return QMessageBox::YesToAll;
    case TMsgDlgBtn::mbHelp: return QMessageBox::Help;
    case TMsgDlgBtn::mbClose: return QMessageBox::Close;
  }
  // Reached only by a value outside the cases above.
  return QMessageBox::Ok;
}

}  // namespace

// Walks the items in order and calls itself for submenus. The Qt menu is a copy of the items'
// state at this moment; later changes to the items do not show in it.
void BuildQMenu(QMenu* menu, TMenuItem& items) {
  for (int i = 0; i < items.Count(); ++i) {
    TMenuItem* item = items.Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    // An item with children only opens its submenu; its own click is not connected.
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      BuildQMenu(sub, *item);
      continue;
    }
    QAction* a = menu->addAction(ToQString(item->Caption()));
    if (item->RadioItem()) {
      // Radio items show as such only inside an exclusive group; the checks stay the items'.
      auto* group = menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
      // Made for the first radio item and owned by the menu, so later ones find it again. The
      // search covers direct children only, so that a group inside a submenu is not taken for this
      // menu's own.
      if (!group) group = new QActionGroup(menu);
      group->setExclusive(true);
      group->addAction(a);
    }
    // Must come before setChecked, since Qt does not check an action that is not checkable.
    // Ordinary unchecked items are not made checkable.
    a->setCheckable(item->Checked() || item->RadioItem());
    a->setChecked(item->Checked());
    a->setEnabled(item->Enabled());
    // The menu can stay open after the code that showed it has returned, so the item may be gone
    // by the time of the click. The weak reference then gives nullptr and nothing happens.
    TWeakRef ref(item);
    QObject::connect(a, &QAction::triggered, a, [ref] {
      if (auto* it = static_cast<TMenuItem*>(ref.Get())) Guarded([it] { it->Click(); }, it);
    });
  }
}

namespace {

class QtPlatform : public TPlatform {
 public:
  // The order matters: the application object comes first, since fonts, styles and palettes need
  // it. Then the styles are registered, and only then does ApplyStyle bring Qt in line with the
  // active one.
  QtPlatform() {
    qInstallMessageHandler(QuietMessageHandler);
    if (!QCoreApplication::instance()) {
      // A machine without a display still draws: pictures, tests and tools run headless.
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
          !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
      // QApplication keeps references to argc and argv for as long as it lives, so they are static
      // and not locals of the constructor.
      static int argc = 1;
      static char name[] = "ox";
      static char* argv[] = {name, nullptr};
      // Lives until the process ends: tearing Qt down during static destruction is not safe.
      new QApplication(argc, argv);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      throw EInvalidOperation("The program's Qt application object must be a QApplication");
    }
    RegisterFonts();
    QApplication::setFont(ToQFont(TFontData{}));
    // Noted before ApplyStyle can replace the style, so that the way back to the platform's look
    // stays known.
    systemStyleName_ = FromQString(QApplication::style()->name());
    TStyleManager::RegisterStyle(FromQPalette(TStyleManager::SystemStyleName(), QApplication::palette()));
    // Each of Qt's styles in its own standard palette, after the platform's look and before the
    // custom palettes drawn with Fusion.
    int at = 1;
    for (const QString& key : QStyleFactory::keys()) {
      // Created only to read its standard palette and deleted at the end of the round.
      std::unique_ptr<QStyle> style(QStyleFactory::create(key));
      // A style that cannot be created is left out without using up a position, so the list has no
      // gaps.
      if (!style) continue;
      TVisualStyle v = FromQPalette(FromQString(key), style->standardPalette());
      // A nonempty engine makes ApplyStyle choose exactly this Qt style when ours becomes active.
      v.Engine = FromQString(key);
      TStyleManager::RegisterStyle(v, at++);
    }
    styleListener_ = TStyleManager::AddChangeListener([this] { ApplyStyle(); });
    // The listener only hears of later changes, so the style that is active now is applied by
    // hand.
    ApplyStyle();
    InstallAccessibility();
    start_ = std::chrono::steady_clock::now();
  }

  // The listener holds this object's pointer and must be gone before the object is. The measuring
  // canvas paints on measureBitmap_, so it goes before the bitmap. The QApplication is left alone.
  ~QtPlatform() override {
    RemoveAccessibility();
    TStyleManager::RemoveChangeListener(styleListener_);
    measureCanvas_.reset();
  }

  const char* Name() const override { return "Qt"; }

  std::unique_ptr<TWindowPeer> CreateWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent) override {
    return MakeWindowPeer(control, kind, parent);
  }
  std::unique_ptr<TScrollBarPeer> CreateScrollBarPeer(TScrollBar& bar, TWindowPeer* parent) override {
    return MakeScrollBarPeer(bar, parent);
  }
  std::unique_ptr<TWindowPeer> CreateStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent) override {
    return MakeStdControlPeer(control, kind, parent);
  }
  TControl* CaptureControl() const override { return CapturedControl(); }
  TControl* FocusedControl() const override { return ControlOfWidget(QApplication::focusWidget()); }

  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) override {
    return std::make_unique<QtBitmapCanvas>(bitmap);
  }
  // Made on first use and then shared by every caller, so the font selected on it is whatever the
  // last user chose. One pixel is enough because text is only measured here, and the reference
  // holds as long as the platform object.
  TCanvas& MeasureCanvas() override {
    if (!measureCanvas_) {
      measureBitmap_.SetSize(1, 1);
      measureCanvas_ = std::make_unique<QtBitmapCanvas>(measureBitmap_);
    }
    return *measureCanvas_;
  }

  TShiftState ShiftState() const override {
    // The modifiers are asked from the window system at this moment, while the mouse buttons are
    // those known from the events Qt has processed so far.
    return ShiftFromQt(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
  }
  TPoint CursorPos() const override {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  int ScreenPixelsPerInch() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 96 is assumed, the same resolution the bitmap canvases use. The lower bound
    // of 1 keeps the value usable as a divisor.
    return screen ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch()))) : 96;
  }
  int DoubleClickTime() const override { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }
  int ScrollBarSize() const override { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

  // Looks for waiting input without letting it act. The filter catches all input while pending
  // events are processed, the held events are searched, and those not taken are posted back.
  // Painting, timers and posted calls do run meanwhile, so callers must expect their handlers to
  // be called.
  bool PeekInput(TInputKind kind, Word key, bool remove) override {
    PeekFilter filter;
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&filter);
    bool found = false;
    // Only the first match counts, and only it can be removed. Given a mouse move, a key press and
    // a key release, a removing peek for keys drops the press and posts the move and the release
    // back in that order.
    for (auto& h : filter.held) {
      bool take = false;
      if (!found && Matches(*h.event, kind, key)) {
        found = true;
        take = remove;
      }
      // postEvent takes ownership, hence the release. An event that was taken, or whose receiver
      // is gone, is deleted along with the filter.
      if (!take && h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
    }
    return found;
  }

  // Counts from the end of the constructor on a steady clock, so changes to the system time do not
  // make it jump.
  std::int64_t TickCount() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

  void Beep() override { QApplication::beep(); }
  // Sends a press and a release directly, so the handlers have finished when this returns.
  void SendKey(TControl& target, Word key, TShiftState shift, char32_t character) override {
    QWidget* w = WidgetOf(target);
    if (!w) return;
    // The handler of the press may destroy the widget, for example by closing its window; the
    // release is then left out.
    QPointer<QWidget> guard(w);
    // A character above U+FFFF becomes two QChars, which is why the text is built from UCS-4.
    // Character 0 means a key that types nothing.
    QString text = character ? QString::fromUcs4(&character, 1) : QString();
    QKeyEvent press(QEvent::KeyPress, QtKeyFromVirtual(key), ModifiersToQt(shift), text);
    QCoreApplication::sendEvent(w, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, QtKeyFromVirtual(key), ModifiersToQt(shift), text);
    QCoreApplication::sendEvent(w, &release);
  }

  void SendMouse(TControl& target, TMouseAction action, TMouseButton button, TShiftState shift,
                 TPoint clientPos) override {
    QWidget* w = WidgetOf(target);
    if (!w) return;
    // Qt counts from the widget's corner, not from the client area. With a client origin of (2,
    // 20) the client point (5, 5) becomes (7, 25).
    QPointF local = QPointF(clientPos.X, clientPos.Y) + QPointF(ClientOriginOf(target));
    QPointF global = QPointF(w->mapToGlobal(local.toPoint()));
    Qt::MouseButton b = button == TMouseButton::mbRight    ? Qt::RightButton
                        : button == TMouseButton::mbMiddle ? Qt::MiddleButton
                                                           : Qt::LeftButton;
    QEvent::Type type = QEvent::MouseMove;
    // Qt wants the buttons that are down after the event: a press includes its own button, a
    // release does not.
    Qt::MouseButtons held;
    switch (action) {
      case TMouseAction::maDown: type = QEvent::MouseButtonPress; held = b; break;
      case TMouseAction::maDoubleClick: type = QEvent::MouseButtonDblClick; held = b; break;
      case TMouseAction::maUp: type = QEvent::MouseButtonRelease; break;
      case TMouseAction::maMove:
        // No button causes a move, so the button is cleared and the held ones are read from the
        // shift state. A drag therefore needs ssLeft or its like in shift.
        b = Qt::NoButton;
        if (shift.Contains(TShiftStateItem::ssLeft)) held |= Qt::LeftButton;
        if (shift.Contains(TShiftStateItem::ssRight)) held |= Qt::RightButton;
        if (shift.Contains(TShiftStateItem::ssMiddle)) held |= Qt::MiddleButton;
        break;
    }
    QMouseEvent e(type, local, global, b, held, ModifiersToQt(shift));
    QCoreApplication::sendEvent(w, &e);
  }

  std::unique_ptr<TTimerPeer> CreateTimerPeer(std::function<void()> tick) override {
    return std::make_unique<QtTimerPeer>(std::move(tick));
  }

  std::vector<String> ClipboardFormats() override {
    std::vector<String> out;
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    if (!md) return out;
    for (const QString& f : md->formats()) out.push_back(FromQString(f));
    // Text may be offered under other names only. It is listed as text/plain all the same, because
    // ClipboardData answers that name whenever the clipboard has text.
    if (md->hasText() && std::find(out.begin(), out.end(), "text/plain") == out.end()) out.push_back("text/plain");
    return out;
  }

  // nullopt means the format is not there, while an empty result means it is there without data.
  // Plain text goes through Qt's own text conversion and comes back as UTF-8; other formats are
  // handed over as raw bytes.
  std::optional<TBytes> ClipboardData(const String& mime) override {
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    if (!md) return std::nullopt;
    QByteArray bytes;
    if (mime == "text/plain") {
      if (!md->hasText()) return std::nullopt;
      bytes = md->text().toUtf8();
    } else {
      QString m = ToQString(mime);
      if (!md->hasFormat(m)) return std::nullopt;
      bytes = md->data(m);
    }
    return TBytes(bytes.begin(), bytes.end());
  }

  void SetClipboardData(const std::vector<std::pair<String, TBytes>>& formats) override {
    QClipboard* cb = QGuiApplication::clipboard();
    if (formats.empty()) {
      cb->clear();
      return;
    }
    // All formats go into one object, because each setMimeData replaces the whole clipboard
    // content. The clipboard takes ownership of it.
    auto* md = new QMimeData;
    for (auto& [mime, data] : formats) {
      QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
      if (mime == "text/plain")
        md->setText(QString::fromUtf8(bytes));
      else
        md->setData(ToQString(mime), bytes);
    }
    cb->setMimeData(md);
  }

  // popup returns at once and does not wait for a choice. The Qt menu therefore lives on the heap
  // and deletes itself when it closes.
  void ShowPopupMenu(TPopupMenu& menu, TPoint screenPos) override {
    auto* qm = new QMenu;
    qm->setAttribute(Qt::WA_DeleteOnClose);
    BuildQMenu(qm, menu.Items());
    qm->popup(QPoint(screenPos.X, screenPos.Y));
  }

  TModalResult MessageDialog(const TMessageRequest& r) override {
    // Without a screen nobody can answer: take the default button instead of waiting forever.
    QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return ModalResultFor(r.DefaultButton);
    QMessageBox box;
    switch (r.Type) {
      case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
      case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
      case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
      case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
      case TMsgDlgType::mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setWindowTitle(ToQString(r.Caption));
    box.setText(ToQString(r.Text));
    QMessageBox::StandardButtons buttons;
    r.Buttons.ForEach([&](TMsgDlgBtn b) { buttons |= ToQtButton(b); });
    box.setStandardButtons(buttons);
    box.setDefaultButton(ToQtButton(r.DefaultButton));
    int answer = box.exec();
    // The answer when the box was closed in a way that matches none of the requested buttons.
    TModalResult result = TModalResult::mrCancel;
    // Qt reports its own button value, so each requested button is converted again and compared to
    // find the way back.
    r.Buttons.ForEach([&](TMsgDlgBtn b) {
      if (answer == ToQtButton(b)) result = ModalResultFor(b);
    });
    return result;
  }

  std::optional<String> FileDialog(const TFileDialogRequest& r) override {
    // Without a screen nobody can choose: the dialog is cancelled.
    QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return std::nullopt;
    // Qt's own dialog, not the desktop's: it looks like the rest of the window and shows under
    // any display.
    QFileDialog dialog(QApplication::activeWindow(), ToQString(r.Title), ToQString(r.InitialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(r.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's option is the negative of ours: it switches the question off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.OverwritePrompt);
    if (!r.DefaultExt.empty()) dialog.setDefaultSuffix(ToQString(r.DefaultExt));
    QStringList filters;
    QStringList parts = ToQString(r.Filter).split('|');
    // The filter is a list of names and patterns in turn. "Text|*.txt;*.md|All|*.*" becomes "Text
    // (*.txt *.md)" and "All (*.*)". A last name without a pattern is dropped, and an empty filter
    // yields no entry at all.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!r.FileName.empty()) dialog.selectFile(ToQString(r.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQString(dialog.selectedFiles().first());
  }

  // Runs a nested event loop until done() returns true; closing the window does not end it by
  // itself. The condition is tested before each batch of events, and the loop sleeps while there
  // are none, so whatever makes done() true should come about through an event.
  void RunModal(TControl& form, const std::function<bool()>& done) override {
    QWidget* w = WidgetOf(form);
    if (w) {
      w->setWindowModality(Qt::ApplicationModal);
      w->show();  // modality takes effect on showing
    }
    QPointer<QWidget> guard(w);
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // The form may have been destroyed inside the loop. If it is still there, it becomes an
    // ordinary window again, so that other windows get their input back; it is not hidden here.
    if (guard) guard->setWindowModality(Qt::NonModal);
  }

  void Post(std::function<void()> fn) override {
    // The queued connection makes the call wait for the event loop even when posted from the GUI
    // thread itself, so fn runs after the current handler has returned. Guarded keeps its
    // exceptions out of the loop.
    QMetaObject::invokeMethod(qApp, [fn = std::move(fn)] { Guarded(fn); }, Qt::QueuedConnection);
  }
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  // Unlike PeekInput, this throws the input away instead of putting it back. Returns whether Esc
  // was pressed among it.
  bool ProcessMessagesExceptInput() override {
    // Input reaches no widget meanwhile; Esc is noted. (ExcludeUserInputEvents would keep the
    // Esc press queued for later instead of telling us now.)
    struct TInputSink : QObject {
      bool escape = false;
      bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
          case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) escape = true;
            return true;
          case QEvent::KeyRelease:
          case QEvent::ShortcutOverride:
          case QEvent::Shortcut:
          case QEvent::MouseButtonPress:
          case QEvent::MouseButtonRelease:
          case QEvent::MouseButtonDblClick:
          case QEvent::MouseMove:
          case QEvent::Wheel:
          case QEvent::ContextMenu:
          case QEvent::TouchBegin:
          case QEvent::TouchUpdate:
          case QEvent::TouchEnd: return true;
          // Painting, timers and posted calls go through as usual.
          default: return false;
        }
      }
    } sink;
    qApp->installEventFilter(&sink);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The sink lives on the stack, so it is taken off before the method returns.
    qApp->removeEventFilter(&sink);
    return sink.escape;
  }
  void Run() override { QApplication::exec(); }
  // Ends the loop started by Run. A loop in RunModal is not affected and goes on until its own
  // condition holds.
  void Terminate() override { QCoreApplication::exit(0); }

 private:
  static TModalResult ModalResultFor(TMsgDlgBtn b);

  // The style's own engine comes first. A custom style without one is drawn with Fusion, and
  // everything else with the style the platform started with.
  void ApplyStyle() {
    const TVisualStyle& active = StyleServices().Active();
    const String wanted = !active.Engine.empty()            ? active.Engine
                          : StyleServices().IsCustomStyle() ? String("Fusion")
                                                            : systemStyleName_;
    // Replacing the application's style makes Qt set up every widget again, so it is done only on
    // a real change. Case is ignored because factory keys and style names may differ in it, as
    // "Fusion" and "fusion" do.
    if (QApplication::style()->name().compare(ToQString(wanted), Qt::CaseInsensitive) != 0) {
      // An unknown engine name gives nullptr, and the current style stays. setStyle takes
      // ownership of the new one.
      if (QStyle* s = QStyleFactory::create(ToQString(wanted))) QApplication::setStyle(s);
    }
    // Set even when the Qt style stayed the same: two custom styles can both use Fusion and differ
    // only in their colours.
    QApplication::setPalette(ToQPalette(StyleServices().Active()));
    for (QWidget* w : QApplication::allWidgets()) w->update();
  }

  String systemStyleName_;
  int styleListener_ = 0;
  // Declared before measureCanvas_, which paints on its pixels, so that it is destroyed after it.
  TBitmap measureBitmap_;
  std::unique_ptr<TCanvas> measureCanvas_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace
}  // namespace ox::qt

#include "orvex/platform/gui/Dialogs.h"

namespace ox::qt {

TModalResult QtPlatform::ModalResultFor(TMsgDlgBtn b) { return ModalResultOf(b); }

std::unique_ptr<TPlatform> CreateQtPlatform() { return std::make_unique<QtPlatform>(); }

// The file format follows from the extension of the path. An empty bitmap, an unknown extension
// and a failed write all end in the same exception.
void SaveBitmapFile(const TBitmap& bitmap, const String& path) {
  QImage img(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
             QImage::Format_ARGB32_Premultiplied);
  if (bitmap.Empty() || !img.save(ToQString(path))) throw EFCreateError("Cannot create file \"" + path + "\"");
}

// The bitmap is resized only after loading and the size check have succeeded, so a failure leaves
// its old picture in place.
void LoadBitmapFile(TBitmap& bitmap, const String& path) {
  QImage img;
  if (!img.load(ToQString(path))) throw EFOpenError("Cannot open file \"" + path + "\"");
  // The area is computed in 64 bits, since 70000 by 70000 is 4.9 billion and would not fit an int.
  if (img.width() > TBitmap::kMaxSide || img.height() > TBitmap::kMaxSide ||
      std::int64_t(img.width()) * img.height() > TBitmap::kMaxPixels)
    throw EFOpenError("The image in \"" + path + "\" is too large");
  // Brings whatever the file held to the 32-bit premultiplied layout the bitmap uses, so rows can
  // be copied as they are.
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  bitmap.SetSize(img.width(), img.height());
  // QImage is asked for the start of each row, and the bitmap's rows follow each other without
  // gaps, so row y starts at y times the width. constScanLine avoids the copy that the writable
  // scanLine could make.
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    std::copy(line, line + img.width(), bitmap.Bits() + static_cast<size_t>(y) * img.width());
  }
  bitmap.Touch();
}

// Reports every failure by returning false instead of throwing, and leaves the bitmap unchanged in
// that case.
bool DecodeBitmapBytes(TBitmap& bitmap, const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  // No copy is made, so the caller's data must stay in place until this returns.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  // The size from the header is checked before any pixels are decoded, so a small file that
  // claims a huge picture costs nothing.
  QSize claimed = reader.size();
  auto tooLarge = [](QSize s) {
    return s.width() > TBitmap::kMaxSide || s.height() > TBitmap::kMaxSide ||
           std::int64_t(s.width()) * s.height() > TBitmap::kMaxPixels;
  };
  // Some formats cannot tell their size in advance, which gives an invalid size here. The check
  // passes them on, and the decoded image is measured again below.
  if (claimed.isValid() && tooLarge(claimed)) return false;
  QImage img;
  if (!reader.read(&img) || img.isNull() || tooLarge(img.size())) return false;
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  bitmap.SetSize(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    std::copy(line, line + img.width(), bitmap.Bits() + static_cast<size_t>(y) * img.width());
  }
  bitmap.Touch();
  return true;
}

}  // namespace ox::qt
