// The standard controls on Qt's widgets; the window side is QtStdPeer in QtWindow.cpp. One class
// holds the widget of each kind, sets it from the control's state with the widget's signals
// blocked (so only a user's action comes back), and turns the widget's user signals into
// TControlDispatch::StdNotify calls inside the application's guard. Containers (group box, tabs)
// host child windows in an inner widget over their client area.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/qt/QtBackend_p.h"

namespace ox::qt {

namespace {

// Code-point offsets of our edits against the UTF-16 offsets Qt counts in.
int Utf16Offset(const QString& t, int points) {
  // Walks the string one code point at a time, a surrogate pair taking two units. With a letter,
  // an emoji and a letter (four units), 2 points give offset 3. Zero or negative points give 0,
  // and a count past the end stops at the string's size.
  int i = 0;
  for (; i < t.size() && points > 0; --points) i += t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
  return i;
}
// The way back from Utf16Offset: in the same four-unit string, offset 3 gives 2 points. An offset
// that falls inside a pair counts the whole pair, so 2 gives 2 as well.
int PointOffset(const QString& t, int units) {
  int n = 0;
  for (int i = 0; i < t.size() && i < units; ++n) i += t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
  return n;
}

// A line edit its control draws over (buttons, placeholder, marks) after the style drew it; the
// presses the overlay takes never reach the edit.
class OverlayLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Borrowed, not owned. With no overlay the class behaves as a plain QLineEdit; the control is
  // only handed to Guarded with each overlay call.
  TEditOverlay* overlay = nullptr;
  TControl* control = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The edit paints first, so the overlay lands on top of the text and frame. The overlay gets
    // the full widget rectangle, not just the text area.
    QLineEdit::paintEvent(e);
    if (!overlay) return;
    QPainter p(this);
    QtCanvas canvas(p);
    Guarded([&] { overlay->PaintOverlay(canvas, TRect{0, 0, width(), height()}); }, control);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A press the overlay takes sets taken_, which also keeps the following moves and the left
    // release from the edit; otherwise it would start selecting text under an overlay button.
    if (e->button() == Qt::LeftButton && Offer(0, e)) {
      taken_ = true;
      return e->accept();
    }
    QLineEdit::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The overlay hears hover moves while the left button is up, and the edit still gets those
    // too. During a text selection begun in the edit the overlay hears nothing; during a press it
    // took, the edit hears nothing.
    if (taken_ || (overlay && !(e->buttons() & Qt::LeftButton))) {
      Offer(1, e);
      if (taken_) return e->accept();
    }
    QLineEdit::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (taken_ && e->button() == Qt::LeftButton) {
      // Cleared before the overlay is told, because its handler runs application code that may
      // start something new or destroy the edit. After the call only the event is touched.
      taken_ = false;
      Offer(2, e);
      return e->accept();
    }
    QLineEdit::mouseReleaseEvent(e);
  }
  // Leaving is reported as a move to -1, -1, a point outside the edit. While the overlay holds a
  // press this is left out, since Qt keeps sending moves to the widget where the button went down.
  void leaveEvent(QEvent* e) override {
    // Nothing stays hot once the mouse left.
    if (overlay && !taken_) Guarded([&] { overlay->OverlayMouse(1, -1, -1); }, control);
    QLineEdit::leaveEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // A quick second click on a button is another press of it, not a word selection.
    if (e->button() == Qt::LeftButton && Offer(0, e)) {
      taken_ = true;
      return e->accept();
    }
    QLineEdit::mouseDoubleClickEvent(e);
  }

 private:
  // The code in what is 0 for a press, 1 for a move and 2 for a release, with the position in the
  // edit's own pixels. Without an overlay the answer is false and the event takes QLineEdit's
  // usual path.
  bool Offer(int what, QMouseEvent* e) {
    if (!overlay) return false;
    bool took = false;
    const QPoint at = e->position().toPoint();
    QPointer<QLineEdit> self(this);
    Guarded([&] { took = overlay->OverlayMouse(what, at.x(), at.y()); }, control);
    return took && self;
  }
  // True from a press or double click the overlay took until the left button is released.
  bool taken_ = false;
};

// A tool bar's panel: the style's tool-bar background behind buttons we place ourselves.
class ToolBarPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QStyleOptionToolBar opt;
    opt.initFrom(this);
    // initFrom knows nothing of orientation or tool bar area, as this is no QToolBar, so both are
    // filled in by hand for the style.
    opt.state |= QStyle::State_Horizontal;
    opt.toolBarArea = Qt::TopToolBarArea;
    style()->drawControl(QStyle::CE_ToolBar, &opt, &p, this);
  }
};

// A page control: the tab row on top, the style's tab-widget frame around the sheets.
class TabsPanel : public QWidget {
 public:
  explicit TabsPanel(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {
    // The panel paints the frame itself, so the tab bar must not add its own base line; without
    // expanding, tabs keep the width of their captions.
    bar->setDrawBase(false);
    bar->setExpanding(false);
  }
  QTabBar* bar;
  // SetMargins overwrites this with the control's top margin. Both the frame in paintEvent and the
  // bar's height in resizeEvent are taken from it, so they must use the same value to meet.
  int rowHeight = 26;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    // The frame begins one pixel above the end of the tab row, so the tabs overlap its top edge.
    // With a row of 26 and a height of 200 it starts at 25 and is 175 high, ending at 200. The max
    // keeps the height from going negative in a very low control.
    opt.rect = QRect(0, rowHeight - 1, width(), std::max(0, height() - rowHeight + 1));
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = bar->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    bar->setGeometry(0, 0, width(), rowHeight);
  }
};

// The bar between two areas, drawn by the style; drags are reported in pixels since the press.
class SplitterBar : public QWidget {
 public:
  explicit SplitterBar(QWidget* parent) : QWidget(parent) {}
  std::function<void(TStdNotify, int)> notify;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QStyleOption opt;
    opt.initFrom(this);
    // In Qt's terms a horizontal splitter has its areas side by side, which is the upright bar
    // that is dragged left and right here.
    opt.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &opt, &p, this);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // Screen coordinates are used because the bar may itself be moved during the drag, which would
    // shift its local coordinates. Each report is the whole distance since the press, not a step:
    // pressed at 500 and now at 512 gives 12.
    startX_ = e->globalPosition().toPoint().x();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_ && notify) notify(TStdNotify::snDragged, e->globalPosition().toPoint().x() - startX_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !dragging_) return;
    // The drag is over before the listener runs. The end is reported with 0, so a receiver that
    // needs the final distance has to keep the last snDragged value.
    dragging_ = false;
    if (notify) notify(TStdNotify::snDragEnded, 0);
  }

 private:
  bool dragging_ = false;
  int startX_ = 0;
};

// Needed where a caption is put inside markup: angle brackets and ampersands in it must show as
// characters and not be read as tags.
QString PlainToHtml(const String& text) { return ToQString(text).toHtmlEscaped(); }

// The control is held by reference, so the peer must be destroyed before it. The kind is fixed at
// construction and decides which widget Make creates; the static casts throughout rely on that
// pairing, so a new kind has to be handled in both places.
class StdWidget : public QtStdWidget {
 public:
  StdWidget(TControl& control, TStdKind kind, QWidget* parent) : control_(control), stdKind_(kind) {
    // Make runs in the body and not in the initializer list because it may set host_, which is
    // declared after widget_ and would be reset by its own initialization afterwards.
    widget_ = Make(parent);
    widget_->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&control)));
    filter_ = std::make_unique<Filter>(*this);
    widget_->installEventFilter(filter_.get());
  }

  ~StdWidget() override {
    // Qt deletes child widgets with their parent, so the widget may already be gone; the QPointer
    // is null then and nothing is left to detach.
    if (!widget_) return;
    // The control is going: nothing the widget and its parts (tab bar, short cut, menus) do
    // while they are torn down may reach it.
    widget_->removeEventFilter(filter_.get());
    widget_->setProperty(kControlProperty, QVariant());
    widget_->blockSignals(true);
    for (QObject* o : widget_->findChildren<QObject*>()) o->blockSignals(true);
    for (auto& m : menus_)
      if (m) delete m.data();
    widget_->hide();
    // This also deletes whatever is still a child of the widget: the host, the panel labels, the
    // short cut and any child windows placed in ChildParent.
    delete widget_.data();
  }

  // ---- QtStdWidget ----
  QWidget* MainWidget() const override { return widget_; }
  // Only group boxes and tabs have a host; for other kinds children go straight into the widget.
  QWidget* ChildParent() const override { return host_ ? host_.data() : widget_.data(); }
  QPoint ClientOrigin() const override { return QPoint(margins_.Left, margins_.Top); }
  void SetMargins(const TRect& m) override {
    margins_ = m;
    // On a page control the top margin is also the height of the tab row, so the sheets begin
    // where the row ends.
    if (auto* tabs = dynamic_cast<TabsPanel*>(widget_.data())) tabs->rowHeight = m.Top;
    PlaceHost();
  }

  // ---- TStdControlPeer ----
  void SetText(const String& text) override {
    // Kept because labels and status bars are rebuilt from it later, when SetFlags or SetItems
    // changes how the text is shown.
    text_ = text;
    QSignalBlocker block(widget_);
    switch (stdKind_) {
      case TStdKind::skLabel: ShowLabelText(); break;
      case TStdKind::skButton: static_cast<QPushButton*>(widget_.data())->setText(ToQString(text)); break;
      case TStdKind::skToolButton: static_cast<QToolButton*>(widget_.data())->setText(ToQString(text)); break;
      case TStdKind::skCheckBox:
      case TStdKind::skRadioButton: static_cast<QAbstractButton*>(widget_.data())->setText(ToQString(text)); break;
      case TStdKind::skGroupBox: static_cast<QGroupBox*>(widget_.data())->setTitle(ToQString(text)); break;
      case TStdKind::skEdit: {
        auto* e = static_cast<QLineEdit*>(widget_.data());
        // Setting a line edit's text moves its cursor to the end and drops selection and undo
        // history. Skipping equal text keeps these when the control hands back what the user just
        // typed; the memo does the same below.
        if (e->text() != ToQString(text)) e->setText(ToQString(text));
        break;
      }
      case TStdKind::skMemo: {
        auto* m = static_cast<QPlainTextEdit*>(widget_.data());
        if (m->toPlainText() != ToQString(text)) m->setPlainText(ToQString(text));
        break;
      }
      case TStdKind::skStatusBar: ShowPanels(); break;
      default: break;
    }
  }

  void SetHint(const String& hint) override { widget_->setToolTip(ToQString(hint)); }

  void SetFont(const TFontData& font) override {
    widget_->setFont(ToQFont(font));
    QPalette p = widget_->palette();
    if (IsSystemColor(font.Color) || font.Color == clDefault || font.Color == clNone) {
      widget_->setPalette(QPalette());  // the style's colours, following style changes
      return;
    }
    // Only the active and inactive groups get the colour. The disabled group is left to the style,
    // so a disabled control still looks greyed.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(QPalette::Active, role, ToQColor(font.Color)), p.setColor(QPalette::Inactive, role, ToQColor(font.Color));
    widget_->setPalette(p);
  }

  void SetFlags(TStdFlags flags) override {
    flags_ = flags;
    QSignalBlocker block(widget_);
    switch (stdKind_) {
      case TStdKind::skLabel: ShowLabelText(); break;
      case TStdKind::skEdit: {
        auto* e = static_cast<QLineEdit*>(widget_.data());
        e->setReadOnly(flags.Contains(TStdFlag::sfReadOnly));
        e->setEchoMode(flags.Contains(TStdFlag::sfPassword) ? QLineEdit::Password : QLineEdit::Normal);
        break;
      }
      case TStdKind::skMemo: {
        auto* m = static_cast<QPlainTextEdit*>(widget_.data());
        m->setReadOnly(flags.Contains(TStdFlag::sfReadOnly));
        m->setLineWrapMode(flags.Contains(TStdFlag::sfWordWrap) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        break;
      }
      default: break;
    }
  }

  void SetItems(const std::vector<TStdItem>& items) override {
    // Stored because ShowPanels builds the status bar's labels from them, also when only the text
    // changes.
    items_ = items;
    QSignalBlocker block(widget_);
    switch (stdKind_) {
      case TStdKind::skComboBox: {
        auto* c = static_cast<QComboBox*>(widget_.data());
        c->clear();
        for (const TStdItem& i : items) c->addItem(ToQString(i.Text));
        // Clearing and refilling makes Qt pick its own current item, so the remembered index is
        // put back. This also covers an index that was set before its items arrived.
        c->setCurrentIndex(index_);
        break;
      }
      case TStdKind::skTabs: {
        QTabBar* bar = static_cast<TabsPanel*>(widget_.data())->bar;
        // The tab bar is an object of its own: blocking the panel does not silence it, and its
        // currentChanged fires for changes made by code too. Without this blocker, refilling would
        // come back as the user choosing tabs.
        QSignalBlocker blockBar(bar);
        while (bar->count() > 0) bar->removeTab(bar->count() - 1);
        for (const TStdItem& i : items) bar->addTab(ToQString(i.Text));
        bar->setCurrentIndex(index_);
        break;
      }
      case TStdKind::skStatusBar: ShowPanels(); break;
      default: break;
    }
  }

  void SetItemIndex(int index) override {
    // Remembered so that the next SetItems can restore it.
    index_ = index;
    QSignalBlocker block(widget_);
    if (stdKind_ == TStdKind::skComboBox) static_cast<QComboBox*>(widget_.data())->setCurrentIndex(index);
    if (stdKind_ == TStdKind::skTabs) {
      QTabBar* bar = static_cast<TabsPanel*>(widget_.data())->bar;
      QSignalBlocker blockBar(bar);
      bar->setCurrentIndex(index);
    }
  }

  void SetChecked(bool checked) override {
    if (auto* b = qobject_cast<QAbstractButton*>(widget_.data())) {
      QSignalBlocker block(b);
      b->setChecked(checked);
    }
  }

  void SetRange(int min, int max, int position) override {
    if (auto* p = qobject_cast<QProgressBar*>(widget_.data())) {
      // The range goes first, because QProgressBar ignores a value outside its current range:
      // going from 0..100 to 0..500 with position 300, the other order would lose the 300.
      p->setRange(min, max);
      p->setValue(position);
    }
  }

  void SetImage(const TBitmap* image) override {
    auto* b = qobject_cast<QAbstractButton*>(widget_.data());
    if (!b) return;
    auto* tool = qobject_cast<QToolButton*>(b);
    // No image or an empty one removes the icon, and a tool button goes back to showing text only.
    if (!image || image->Width() == 0 || image->Height() == 0) {
      b->setIcon(QIcon());
      if (tool) tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
      return;
    }
    // The bitmap's premultiplied ARGB words, copied out of the image.
    const QImage img(reinterpret_cast<const uchar*>(image->Bits()), image->Width(), image->Height(), image->Width() * 4,
                     QImage::Format_ARGB32_Premultiplied);
    b->setIcon(QIcon(QPixmap::fromImage(img.copy())));
    // Without this the icon would be held to the style's default size, and a larger bitmap would
    // be scaled down.
    b->setIconSize(QSize(image->Width(), image->Height()));
    if (tool) tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }

  void SetShortCut(Word key, TShiftState shift) override {
    // The old short cut is removed first, so there is at most one per widget; key 0 just leaves
    // none.
    delete shortcut_.data();
    if (key == 0) return;
    shortcut_ = new QShortcut(QKeySequence(QKeyCombination(ModifiersToQt(shift), Qt::Key(QtKeyFromVirtual(key)))), widget_);
    // Window context lets the key work wherever the focus is in the window, which tool buttons
    // need since they take no focus. It is reported as snClick, the same as a mouse click.
    shortcut_->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut_, &QShortcut::activated, shortcut_, [this] { Notify(TStdNotify::snClick, 0); });
  }

  void SetMenu(TMenuItem* root) override {
    auto* bar = qobject_cast<QMenuBar*>(widget_.data());
    if (!bar) return;
    // The bar is emptied before its old menus go. They are released with deleteLater because a
    // rebuild can be set off by a click in one of them, whose code is then still running.
    bar->clear();
    for (auto& m : menus_)
      if (m) m->deleteLater();
    menus_.clear();
    if (!root) return;
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* item = root->Items(i);
      if (!item->Visible() || item->IsLine()) continue;
      // An item with children becomes a drop-down filled by BuildQMenu; one without becomes an
      // action directly on the bar. Hidden items and lines were skipped above.
      if (item->Count() > 0) {
        QMenu* m = bar->addMenu(MenuText(item->Caption()));
        m->setEnabled(item->Enabled());
        menus_.emplace_back(m);
        BuildQMenu(m, *item);
        continue;
      }
      QAction* a = bar->addAction(MenuText(item->Caption()));
      a->setEnabled(item->Enabled());
      // The action can outlive its menu item, so the handler holds a weak reference and does
      // nothing once the item is gone.
      TWeakRef ref(item);
      QObject::connect(a, &QAction::triggered, a, [ref] {
        if (auto* it = static_cast<TMenuItem*>(ref.Get())) Guarded([it] { it->Click(); }, it);
      });
    }
  }

  TStdState State() const override {
    TStdState s;
    // State is read back from the Qt widget rather than from the stored fields, so it tells what
    // is really on display. ItemIndex stays -1 for kinds without a choice.
    s.Enabled = widget_->isEnabled();
    s.Focusable = widget_->focusPolicy() != Qt::NoFocus;
    s.ItemIndex = -1;
    if (shortcut_) s.ShortCut = FromQString(shortcut_->key().toString(QKeySequence::PortableText));
    switch (stdKind_) {
      case TStdKind::skLabel: s.Text = FromQString(static_cast<QLabel*>(widget_.data())->text()); break;
      case TStdKind::skButton:
      case TStdKind::skToolButton:
      case TStdKind::skCheckBox:
      case TStdKind::skRadioButton: {
        auto* b = static_cast<QAbstractButton*>(widget_.data());
        s.Text = FromQString(b->text());
        s.Checked = b->isChecked();
        if (!b->icon().isNull()) s.ImageWidth = b->iconSize().width(), s.ImageHeight = b->iconSize().height();
        break;
      }
      case TStdKind::skGroupBox: s.Text = FromQString(static_cast<QGroupBox*>(widget_.data())->title()); break;
      case TStdKind::skEdit: {
        auto* e = static_cast<QLineEdit*>(widget_.data());
        const QString t = e->text();
        s.Text = FromQString(t);
        // Without a selection the cursor position stands for an empty one. Offsets are turned into
        // code points: with an emoji selected after one letter, Qt reports 1 to 3, giving SelStart
        // 1 and SelLength 1.
        const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        const int end = e->hasSelectedText() ? e->selectionEnd() : start;
        s.SelStart = PointOffset(t, start);
        s.SelLength = PointOffset(t, end) - s.SelStart;
        const QMargins m = e->textMargins();
        s.TextMarginLeft = m.left(), s.TextMarginRight = m.right();
        break;
      }
      case TStdKind::skMemo: s.Text = FromQString(static_cast<QPlainTextEdit*>(widget_.data())->toPlainText()); break;
      case TStdKind::skComboBox: {
        auto* c = static_cast<QComboBox*>(widget_.data());
        for (int i = 0; i < c->count(); ++i) s.Items.push_back(FromQString(c->itemText(i)));
        s.ItemIndex = c->currentIndex();
        s.Text = FromQString(c->currentText());
        break;
      }
      case TStdKind::skTabs: {
        QTabBar* bar = static_cast<TabsPanel*>(widget_.data())->bar;
        for (int i = 0; i < bar->count(); ++i) s.Items.push_back(FromQString(bar->tabText(i)));
        s.ItemIndex = bar->currentIndex();
        break;
      }
      case TStdKind::skStatusBar:
        for (QLabel* l : panels_) s.Items.push_back(FromQString(l->text()));
        break;
      case TStdKind::skMenuBar:
        for (QAction* a : widget_->actions()) s.Items.push_back(FromQString(a->text()));
        break;
      case TStdKind::skProgressBar: s.Position = static_cast<QProgressBar*>(widget_.data())->value(); break;
      default: break;
    }
    return s;
  }

  void SetTextMargins(int left, int right) override {
    if (stdKind_ == TStdKind::skEdit) static_cast<QLineEdit*>(widget_.data())->setTextMargins(left, 0, right, 0);
  }
  void SetSelection(int start, int length) override {
    if (stdKind_ != TStdKind::skEdit) return;
    auto* e = static_cast<QLineEdit*>(widget_.data());
    QSignalBlocker block(e);
    const QString t = e->text();
    // Both ends are converted separately, as the number of units depends on the characters between
    // them. Start 1 and length 1 over an emoji gives 1 to 3, so two units are selected. A length
    // of zero, or a start past the end, only places the cursor.
    const int from = Utf16Offset(t, start), to = Utf16Offset(t, start + length);
    if (to > from) e->setSelection(from, to - from);
    else e->setCursorPosition(from);
  }
  void SetOverlay(TEditOverlay* overlay) override {
    // OverlayLineEdit has no Q_OBJECT, so qobject_cast could not tell it from a QLineEdit. Passing
    // null takes the overlay away, and the update repaints the edit without it.
    if (auto* e = dynamic_cast<OverlayLineEdit*>(widget_.data())) {
      e->overlay = overlay;
      e->update();
    }
  }
  void InvalidateOverlay() override {
    if (stdKind_ == TStdKind::skEdit) widget_->update();
  }

  bool ChooseMenuItem(const std::vector<String>& path) override {
    if (path.empty()) return false;
    QList<QAction*> actions = widget_->actions();
    QAction* found = nullptr;
    // Follows the path one menu level at a time: for File, Open it finds File on the bar, goes on
    // in that menu's actions and finds Open there. Captions are compared without accelerators, and
    // the last of equal ones wins. A missing or disabled step, or a path ending at a submenu,
    // gives false and triggers nothing.
    for (size_t level = 0; level < path.size(); ++level) {
      found = nullptr;
      for (QAction* a : actions)
        if (!a->isSeparator() && StripAccelerator(FromQString(a->text())) == StripAccelerator(path[level])) found = a;
      if (!found || !found->isEnabled()) return false;
      if (level + 1 < path.size()) {
        if (!found->menu()) return false;
        actions = found->menu()->actions();
      }
    }
    if (found->menu()) return false;
    found->trigger();
    return true;
  }

 private:
  // Focus and size changes of the widget, for every kind.
  class Filter : public QObject {
   public:
    explicit Filter(StdWidget& peer) : peer_(peer) {}
    bool eventFilter(QObject*, QEvent* e) override {
      // False is returned for everything except a consumed key, so the widget still handles the
      // events seen here.
      TControl& c = peer_.control_;
      switch (e->type()) {
        case QEvent::FocusIn: Guarded([&] { TControlDispatch::FocusIn(c); }, &c); break;
        case QEvent::FocusOut: Guarded([&] { TControlDispatch::FocusOut(c); }, &c); break;
        // The widget already has its new size when this event arrives, so the host can be fitted
        // to it at once.
        case QEvent::Resize: peer_.PlaceHost(); break;
        case QEvent::MouseButtonRelease:
          // A plain label reports its clicks as a link reports being followed (a caption label
          // focuses its control); a link label already does through linkActivated.
          if (peer_.stdKind_ == TStdKind::skLabel && !peer_.flags_.Contains(TStdFlag::sfLink)) {
            auto* m = static_cast<QMouseEvent*>(e);
            // As with a button, the click counts only if the mouse is still over the label when
            // the button is released.
            if (m->button() == Qt::LeftButton && peer_.widget_->rect().contains(m->position().toPoint()))
              peer_.Notify(TStdNotify::snClick, 0);
          }
          break;
        case QEvent::KeyPress:
          // Edits offer each key to their control first (a grid's in-place editor leaves Enter,
          // Esc and the arrows to its grid); a key the control consumed never reaches the widget.
          if (peer_.stdKind_ == TStdKind::skEdit || peer_.stdKind_ == TStdKind::skMemo) {
            auto* k = static_cast<QKeyEvent*>(e);
            Word key = VirtualKeyFromQt(k->key(), k->modifiers());
            TShiftState shift = ShiftFromQt(k->modifiers(), QGuiApplication::mouseButtons());
            // Qt delivers Shift+Tab as a key of its own, Backtab; the control is to see it with
            // Shift in any case.
            if (k->key() == Qt::Key_Backtab) shift += TShiftStateItem::ssShift;
            // Zero means consumed after the call below, so a key with no virtual code must leave
            // here or it would be swallowed.
            if (key == 0) break;
            // The handler may destroy the control, and this peer with it. The weak reference is
            // tested first, and on that path the peer is not touched again. KeyDown takes the key
            // by reference, so a handler consumes it by setting it to 0.
            TWeakRef alive(&c);
            Guarded([&] { TControlDispatch::KeyDown(c, key, shift); }, &c);
            if (alive.IsNull() || key == 0) return true;
          }
          break;
        default: break;
      }
      return false;
    }

   private:
    StdWidget& peer_;
  };

  void Notify(TStdNotify what, int value, const String& text = String()) {
    // The address is copied to a local so that the guarded call does not depend on this peer,
    // which the handler may destroy.
    TControl* c = &control_;
    Guarded([&] { TControlDispatch::StdNotify(*c, what, value, text); }, c);
  }

  QWidget* Make(QWidget* parent) {
    // Each connection uses the sending widget as its context and so ends with it. The clicked,
    // textEdited and activated signals do not come from the setters used here, but textChanged,
    // currentChanged and the cursor and selection signals do, which is why those setters block
    // signals.
    switch (stdKind_) {
      case TStdKind::skLabel: {
        auto* l = new QLabel(parent);
        l->setFocusPolicy(Qt::NoFocus);
        QObject::connect(l, &QLabel::linkActivated, l, [this](const QString&) { Notify(TStdNotify::snClick, 0); });
        return l;
      }
      case TStdKind::skButton: {
        auto* b = new QPushButton(parent);
        QObject::connect(b, &QPushButton::clicked, b, [this] { Notify(TStdNotify::snClick, 0); });
        return b;
      }
      case TStdKind::skToolButton: {
        auto* b = new QToolButton(parent);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A tool button leaves the focus where the user works.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, b, [this] { Notify(TStdNotify::snClick, 0); });
        return b;
      }
      case TStdKind::skToolSeparator: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
      }
      case TStdKind::skCheckBox:
      case TStdKind::skRadioButton: {
        QAbstractButton* b = stdKind_ == TStdKind::skCheckBox ? static_cast<QAbstractButton*>(new QCheckBox(parent))
                                                              : new QRadioButton(parent);
        // Radio groups are the controls' own: the widget must let a button be cleared.
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, b, [this](bool on) { Notify(TStdNotify::snToggled, on ? 1 : 0); });
        return b;
      }
      case TStdKind::skGroupBox: {
        auto* g = new QGroupBox(parent);
        MakeHost(g);
        return g;
      }
      case TStdKind::skEdit: {
        auto* e = new OverlayLineEdit(parent);
        e->control = &control_;
        QObject::connect(e, &QLineEdit::textEdited, e,
                         [this](const QString& t) { Notify(TStdNotify::snTextEdited, 0, FromQString(t)); });
        // One user action can raise both this and selectionChanged, so the control may hear
        // snSelected twice. The notification carries no position.
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [this](int, int) { Notify(TStdNotify::snSelected, 0); });
        QObject::connect(e, &QLineEdit::selectionChanged, e, [this] { Notify(TStdNotify::snSelected, 0); });
        return e;
      }
      case TStdKind::skMemo: {
        auto* m = new QPlainTextEdit(parent);
        // Tab moves on to the next control instead of being typed into the memo.
        m->setTabChangesFocus(true);
        // QPlainTextEdit has no signal for user edits alone, so this one relies on SetText
        // blocking signals. The whole text is sent with each change.
        QObject::connect(m, &QPlainTextEdit::textChanged, m,
                         [this, m] { Notify(TStdNotify::snTextEdited, 0, FromQString(m->toPlainText())); });
        return m;
      }
      case TStdKind::skComboBox: {
        auto* c = new QComboBox(parent);
        // Leaves out focus by mouse wheel, which a combo box would otherwise accept.
        c->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(c, &QComboBox::activated, c, [this](int i) { Notify(TStdNotify::snIndexChosen, i); });
        return c;
      }
      case TStdKind::skProgressBar: return new QProgressBar(parent);
      case TStdKind::skToolBar: {
        auto* t = new ToolBarPanel(parent);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
      }
      case TStdKind::skStatusBar: {
        auto* s = new QStatusBar(parent);
        s->setSizeGripEnabled(false);
        return s;
      }
      case TStdKind::skTabs: {
        auto* t = new TabsPanel(parent);
        // The tabs can be reached with the Tab key, but clicking one does not take the focus.
        t->bar->setFocusPolicy(Qt::TabFocus);
        QObject::connect(t->bar, &QTabBar::currentChanged, t->bar,
                         [this](int i) { Notify(TStdNotify::snIndexChosen, i); });
        MakeHost(t);
        return t;
      }
      case TStdKind::skMenuBar: {
        auto* m = new QMenuBar(parent);
        // Keeps the bar inside the window on platforms such as macOS, where Qt would otherwise
        // move it to the system's menu bar.
        m->setNativeMenuBar(false);
        return m;
      }
      case TStdKind::skSplitter: {
        auto* s = new SplitterBar(parent);
        s->notify = [this](TStdNotify what, int dx) { Notify(what, dx); };
        return s;
      }
    }
    return new QWidget(parent);
  }

  void MakeHost(QWidget* w) {
    // The host gets no geometry yet: Make is still running and widget_ is not assigned. SetMargins
    // or the first resize places it.
    host_ = new QWidget(w);
    host_->show();
  }

  void PlaceHost() {
    // Right and Bottom are widths of the margins here, not coordinates. A 200 by 100 widget with
    // margins 4, 20, 4, 4 gets its host at 4, 20 with size 192 by 76; margins larger than the
    // widget give size 0.
    if (host_ && widget_)
      host_->setGeometry(margins_.Left, margins_.Top, std::max(0, widget_->width() - margins_.Left - margins_.Right),
                         std::max(0, widget_->height() - margins_.Top - margins_.Bottom));
  }

  void ShowLabelText() {
    auto* l = static_cast<QLabel*>(widget_.data());
    Qt::Alignment h = flags_.Contains(TStdFlag::sfAlignRight)    ? Qt::AlignRight
                      : flags_.Contains(TStdFlag::sfAlignCenter) ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
    bool wrap = flags_.Contains(TStdFlag::sfWordWrap);
    // Wrapped text starts at the top, a single line is centred vertically. If both alignment flags
    // are set, right wins over centre.
    l->setAlignment(h | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    l->setWordWrap(wrap);
    if (flags_.Contains(TStdFlag::sfLink)) {
      l->setTextFormat(Qt::RichText);
      l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      // The target is a dummy, as the linkActivated handler ignores it and just reports a click.
      l->setText("<a href=\"#\">" + PlainToHtml(text_) + "</a>");
    } else {
      l->setTextFormat(Qt::PlainText);
      l->setText(ToQString(text_));
    }
  }

  void ShowPanels() {
    auto* bar = static_cast<QStatusBar*>(widget_.data());
    for (QLabel* l : panels_) {
      // removeWidget only takes the label off the bar and does not free it, hence the delete after
      // it.
      bar->removeWidget(l);
      delete l;
    }
    panels_.clear();
    std::vector<TStdItem> shown = items_;
    // With no items the control's text becomes a single panel. Width 0 means flexible: with widths
    // 120 and 0 the first label is fixed at 120 pixels and the second stretches over the rest.
    if (shown.empty()) shown.push_back({text_, 0});
    for (const TStdItem& i : shown) {
      auto* l = new QLabel(ToQString(i.Text), bar);
      l->setTextFormat(Qt::PlainText);
      if (i.Width > 0) l->setFixedWidth(i.Width);
      bar->addWidget(l, i.Width > 0 ? 0 : 1);
      l->show();
      panels_.push_back(l);
    }
  }

  TControl& control_;
  TStdKind stdKind_;
  QPointer<QWidget> widget_;
  std::unique_ptr<Filter> filter_;
  QPointer<QWidget> host_;
  QPointer<QShortcut> shortcut_;
  std::vector<QPointer<QMenu>> menus_;
  // Plain pointers to labels the status bar owns; ShowPanels must delete and clear them together,
  // since State reads through them.
  std::vector<QLabel*> panels_;
  std::vector<TStdItem> items_;
  TRect margins_;
  TStdFlags flags_;
  String text_;
  int index_ = -1;
};

}  // namespace

// The Qt parent and the returned object can each delete the widget, whichever goes first.
std::unique_ptr<QtStdWidget> MakeStdWidget(TControl& control, TStdKind kind, QWidget* parent) {
  return std::make_unique<StdWidget>(control, kind, parent);
}

}  // namespace ox::qt
