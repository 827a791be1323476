// The accessibility model of our controls (Accessible.h) as Qt's accessibility objects, which
// Qt's bridge hands to screen readers (AT-SPI on Linux). A factory answers for the widgets of
// controls that have a model: grids become tables whose cells are made when a reader asks for
// them and kept in a bounded cache, other controls become widgets with named, pressable parts.
// The interfaces read the model on every question and hold no copy of it; a control that went
// away leaves interfaces that answer as invalid.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/qt/QtBackend_p.h"

namespace ox::qt {

namespace {

// Cell interfaces kept for reuse; past this the cache starts again, so reading a million rows
// one by one holds no more than this many.
constexpr int kCellCacheCap = 4096;
// Lists a reader asks for (selected rows of a select-all, say) stop here; counts stay exact. A
// list of cells fits the cache, so no cell of it is deleted while the list is made.
constexpr int kListCap = 2000;
static_assert(kListCap < kCellCacheCap);

// Row and cell counts are 64-bit in the model but int in Qt's interfaces, so a value out of range
// is pinned to the nearest limit instead of wrapping: 3,000,000,000 rows are reported as
// 2,147,483,647.
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// The control behind exactly this widget (not one of its children).
TControl* ControlAt(QWidget* w) {
  TControl* c = ControlOfWidget(w);
  if (!c || !c->Peer()) return nullptr;
  // A peer of another kind makes the cast null and so yields no control. The comparison with
  // MainWidget() then rejects widgets that merely belong to the control, which keeps them from
  // being answered with the control's model.
  auto* host = dynamic_cast<QtHostPeer*>(c->Peer());
  return host && host->MainWidget() == w ? c : nullptr;
}

// The mapping loses detail where several of our roles share one of Qt's: group rows and filter
// rows both become Row, and a search panel reads as editable text just as an edit does. The return
// after the switch covers a value outside the enumeration.
QAccessible::Role ToRole(TAccRole r) {
  switch (r) {
    case TAccRole::arClient: return QAccessible::Client;
    case TAccRole::arTable: return QAccessible::Table;
    case TAccRole::arCell: return QAccessible::Cell;
    case TAccRole::arColumnHeader: return QAccessible::ColumnHeader;
    case TAccRole::arRowHeader: return QAccessible::RowHeader;
    case TAccRole::arEditText: return QAccessible::EditableText;
    case TAccRole::arButton: return QAccessible::Button;
    case TAccRole::arLabel: return QAccessible::StaticText;
    case TAccRole::arFooter: return QAccessible::Footer;
    case TAccRole::arGroupRow: return QAccessible::Row;
    case TAccRole::arFilterRow: return QAccessible::Row;
    case TAccRole::arSearchPanel: return QAccessible::EditableText;
    case TAccRole::arCheckBox: return QAccessible::CheckBox;
  }
  return QAccessible::Client;
}

// A fresh State has its flags cleared, so a flag not assigned here stays off. Callers add what the
// model does not express, such as offscreen for data cells.
QAccessible::State ToState(const TAccStates& s) {
  QAccessible::State q;
  q.focusable = s.Contains(TAccState::asFocusable);
  q.focused = s.Contains(TAccState::asFocused);
  q.selectable = s.Contains(TAccState::asSelectable);
  q.selected = s.Contains(TAccState::asSelected);
  q.multiSelectable = s.Contains(TAccState::asMultiSelectable);
  q.readOnly = s.Contains(TAccState::asReadOnly);
  q.editable = s.Contains(TAccState::asEditable);
  q.checkable = s.Contains(TAccState::asCheckable);
  q.checked = s.Contains(TAccState::asChecked);
  q.checkStateMixed = s.Contains(TAccState::asMixed);
  q.pressed = s.Contains(TAccState::asPressed);
  q.disabled = s.Contains(TAccState::asDisabled);
  q.invisible = s.Contains(TAccState::asInvisible);
  return q;
}

// Shared by the interfaces of one control's parts: where the model is and how client pixels map
// to the screen.
class ModelRef {
 public:
  // The widget is held through a QPointer, which turns null when the widget is destroyed. The
  // accessors below start from it on each call, so an interface that outlives its widget gets null
  // answers and not a dangling pointer.
  explicit ModelRef(QWidget* w) : widget_(w) {}
  QWidget* Widget() const { return widget_.data(); }
  // Resolved again on each call, because the control can lose its peer while the widget still
  // exists; ControlAt then gives null and the interfaces above it answer as invalid.
  TControl* Control() const { return widget_ ? ControlAt(widget_.data()) : nullptr; }
  TAccessible* Model() const {
    TControl* c = Control();
    return c ? c->Accessible() : nullptr;
  }
  TAccTable* Table() const {
    TAccessible* m = Model();
    return m ? m->Table() : nullptr;
  }
  // The rectangle is in client pixels, so the client origin is mapped to the screen first and the
  // offsets are added to it. With the origin at (100, 200), a part at left 5, top 10 lands at
  // (105, 210). Empty bounds give a null rectangle, so something not shown gets no position on the
  // screen.
  QRect ToScreen(const TRect& r) const {
    TControl* c = Control();
    if (!c || r.IsEmpty()) return {};
    QPoint origin = widget_->mapToGlobal(ClientOriginOf(*c));
    return QRect(origin.x() + r.Left, origin.y() + r.Top, r.Width(), r.Height());
  }
  // The native window belongs to the top-level widget. Qt returns null here until that window has
  // been created.
  QWindow* Window() const { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  // Goes through Qt's own lookup, so that parts and cells report the interface Qt has registered
  // for the widget as their parent instead of building a second one.
  QAccessibleInterface* Owner() const { return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr; }

 private:
  QPointer<QWidget> widget_;
};

// ---- parts that are not cells: footers, hooked-in strips, an edit's buttons ----
class PartIface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The index is the position in the model's list of children and never changes. After the model's
  // parts change, the same object describes whichever part now has that index.
  PartIface(QWidget* w, int index) : ref_(w), index_(index) {}
  // An index past the end of a list that has shrunk makes the part invalid, as does a model that
  // is gone.
  bool isValid() const override { return ref_.Model() && index_ < ref_.Model()->ChildCount(); }
  // A part has no QObject of its own. Qt can find it again only by the id it was registered under,
  // which is why PartCache stores ids.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return ref_.Window(); }
  QAccessibleInterface* parent() const override { return ref_.Owner(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    TAccItem item = Item();
    switch (t) {
      case QAccessible::Name: return ToQString(item.Name);
      case QAccessible::Value: return ToQString(item.Value);
      case QAccessible::Description: return ToQString(item.Description);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return ref_.ToScreen(Item().Bounds); }
  QAccessible::Role role() const override { return ToRole(Item().Role); }
  QAccessible::State state() const override { return ToState(Item().States); }
  // Only buttons offer the press action. The cast to the exact base matters: the result travels as
  // void* and Qt reads it back as that base, whose address inside the object differs from that of
  // the first base.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface && Item().Role == TAccRole::arButton ? static_cast<QAccessibleActionInterface*>(this)
                                                                                  : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    // The model is looked up at the moment of the press, so a request that arrives after the
    // control went away does nothing.
    if (TAccessible* m = ref_.Model()) Guarded([&] { m->PressChild(index_); });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  int Index() const { return index_; }

 private:
  // Each question fetches a fresh item, so a new caption or state shows without any notice to this
  // object. Without a model the default item gives the answers.
  TAccItem Item() const {
    TAccessible* m = ref_.Model();
    return m ? m->Child(index_) : TAccItem{};
  }
  ModelRef ref_;
  int index_;
};

// Keeps the part interfaces of one control, registered with Qt so their ids stay stable.
class PartCache {
 public:
  // Registered interfaces live in Qt's registry, not in this object, so they have to be deleted
  // through their ids when the control's interface goes.
  ~PartCache() { Clear(); }
  // Returns the registered interface for the index or makes one. Qt can drop an interface on its
  // own, in which case its id resolves to null; the stale entry is then erased and a new part
  // registered under a new id.
  QAccessibleInterface* Get(QWidget* w, int index) {
    if (auto it = ids_.find(index); it != ids_.end()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
      ids_.erase(it);
    }
    auto* iface = new PartIface(w, index);
    ids_.insert(index, QAccessible::registerAccessibleInterface(iface));
    return iface;
  }
  // Pointers handed out by Get are dead after this call, so callers must fetch parts again and not
  // hold on to them.
  void Clear() {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
  }

 private:
  QHash<int, QAccessible::Id> ids_;
};

// ---- a control with a model but no table: an edit with its label, value and buttons ----
class ControlIface : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ControlIface(QWidget* w) : QAccessibleWidget(w), ref_(w) {}
  QAccessible::Role role() const override {
    TAccessible* m = ref_.Model();
    return m ? ToRole(m->Item().Role) : QAccessible::Client;
  }
  // Without a model the widget's own text is used. With one, name, value and description come from
  // the model even when they are empty, and other kinds of text still come from the widget.
  QString text(QAccessible::Text t) const override {
    TAccessible* m = ref_.Model();
    if (!m) return QAccessibleWidget::text(t);
    TAccItem item = m->Item();
    switch (t) {
      case QAccessible::Name: return ToQString(item.Name);
      case QAccessible::Value: return ToQString(item.Value);
      case QAccessible::Description: return ToQString(item.Description);
      default: return QAccessibleWidget::text(t);
    }
  }
  // Starts from what Qt knows about the widget, such as focus and visibility, and lets the model
  // decide only whether the value can be edited. Focusable is combined, so either side can switch
  // it on and neither can switch it off.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (TAccessible* m = ref_.Model()) {
      QAccessible::State own = ToState(m->Item().States);
      s.readOnly = own.readOnly;
      s.editable = own.editable;
      s.focusable = s.focusable || own.focusable;
    }
    return s;
  }
  // Replaces the widget's count of child widgets with the model's parts, so that readers meet the
  // named parts and not the widgets the control is built from. child() and indexOfChild() use the
  // same numbering.
  int childCount() const override {
    TAccessible* m = ref_.Model();
    return m ? m->ChildCount() : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return parts_.Get(widget(), index);
  }
  // A part knows its index, so no search is needed. An interface of another class is not a child
  // and gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    auto* part = dynamic_cast<const PartIface*>(child);
    return part ? part->Index() : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // The text interface is offered only when the widget itself is a QLineEdit, since cursor and
  // selection are read from it. Other questions go to the widget's interface.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface && Edit()) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- text of the value, read-only to readers (typing goes through the edit itself) ----
  void selection(int, int* start, int* end) const override {
    // QLineEdit reports -1 as the start when nothing is selected, so that case is turned into the
    // empty range 0 to 0.
    QLineEdit* e = Edit();
    *start = e && e->hasSelectedText() ? e->selectionStart() : 0;
    *end = e && e->hasSelectedText() ? e->selectionEnd() : 0;
  }
  int selectionCount() const override { return Edit() && Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return Edit() ? Edit()->cursorPosition() : 0; }
  void setCursorPosition(int) override {}
  // Turns Qt's start and end offsets into a start and a length. For the value "hello", 1 and 3
  // give mid(1, 2), which is "el"; a negative end takes the rest, "ello".
  QString text(int start, int end) const override { return Value().mid(start, end < 0 ? -1 : end - start); }
  int characterCount() const override { return static_cast<int>(Value().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports an empty run at the offset with no attributes, as the value has no formatting to
  // describe.
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  // Null for a widget of another class, which the callers above treat as no cursor and no
  // selection.
  QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(widget()); }
  // The characters come from the model's value, while cursor and selection come from the line
  // edit.
  QString Value() const { return text(QAccessible::Value); }
  ModelRef ref_;
  // Mutable because child() is const in Qt's interface but creates parts on demand.
  mutable PartCache parts_;
};

// Cells need the table to build their lists of titles, and the table creates cells, so the two
// classes refer to each other. The cell methods that use the table are defined after it.
class TableIface;

// ---- one cell of a grid: a data cell, a title (row = level) or a row header ----
enum class CellKind { Data, Header, RowHeader };

class CellIface : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
 public:
  // The meaning of the row depends on the kind: a 64-bit data row for Data and RowHeader, the
  // title level for Header. A row header has no column and is created with -1.
  CellIface(QWidget* w, CellKind kind, std::int64_t row, int col) : ref_(w), kind_(kind), row_(row), col_(col) {}
  // The position is checked against the model's present size, so a cell of a deleted row or column
  // turns invalid by itself. Titles are measured against the number of levels, not the number of
  // rows.
  bool isValid() const override {
    TAccTable* t = ref_.Table();
    if (!t) return false;
    switch (kind_) {
      case CellKind::Data: return row_ < t->RowCount() && col_ < t->ColumnCount();
      case CellKind::Header: return row_ < t->HeaderLevelCount() && col_ < t->ColumnCount();
      case CellKind::RowHeader: return row_ < t->RowCount();
    }
    return false;
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return ref_.Window(); }
  QAccessibleInterface* parent() const override { return ref_.Owner(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Name and value give the same string, because readers differ in which of the two they ask a
  // table cell for.
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name && t != QAccessible::Value) return {};
    return ToQString(Cell().Name);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return ref_.ToScreen(Cell().Bounds); }
  QAccessible::Role role() const override { return ToRole(Cell().Role); }
  // The model's flags are refined for data cells. An invisible one is also marked offscreen, and
  // one the model calls focused counts as such only while the grid's widget has the keyboard
  // focus, so a grid in the background does not claim it.
  QAccessible::State state() const override {
    QAccessible::State s = ToState(Cell().States);
    if (kind_ == CellKind::Data && s.invisible) s.offscreen = true;
    if (kind_ == CellKind::Data) s.focused = s.focused && ref_.Widget() && ref_.Widget()->hasFocus();
    return s;
  }
  // Each kind of cell answers as a table cell, but only data cells can become the current cell and
  // so offer the action.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface && kind_ == CellKind::Data) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // ---- QAccessibleTableCellInterface ----
  int columnExtent() const override { return Cell().ColSpan; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  int columnIndex() const override { return kind_ == CellKind::RowHeader ? -1 : Cell().Col; }
  int rowExtent() const override { return Cell().RowSpan; }
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  // A title reports the row the model gives for it, while data cells and row headers report their
  // own. The result is pinned to the int range, so rows beyond it share the largest number.
  int rowIndex() const override { return Clamp(kind_ == CellKind::Header ? Cell().Row : row_); }
  bool isSelected() const override { return Cell().States.Contains(TAccState::asSelected); }
  QAccessibleInterface* table() const override { return ref_.Owner(); }

  // ---- QAccessibleActionInterface: a reader moves the current cell here ----
  QStringList actionNames() const override { return {setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name != setFocusAction()) return;
    // The grid takes the keyboard focus too, so the reader's next key goes to this cell.
    TAccTable* t = ref_.Table();
    // Only a TWinControl has SetFocus, so for another kind of control the request is dropped
    // before anything changes.
    auto* control = dynamic_cast<TWinControl*>(ref_.Control());
    if (!t || !control) return;
    Guarded([&] {
      // The order matters: the cell becomes current first, and the control takes the focus only if
      // the table accepted the move. A refused move leaves the focus where it was.
      if (t->SetCurrentCell(row_, col_) && control->CanFocus()) control->SetFocus();
    });
    // The window is activated whether or not the move was accepted. The widget is read again
    // through the QPointer, as the calls above ran code of the control.
    if (QWidget* w = ref_.Widget()) w->window()->activateWindow();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  CellKind Kind() const { return kind_; }
  std::int64_t Row() const { return row_; }
  int Col() const { return col_; }

 private:
  // The single place where a cell reads the model; text, bounds, role, state and spans all come
  // through here, each with a fresh read. Row headers have only a text in the model, so their cell
  // is put together here as a read-only one and its other fields keep their defaults.
  TAccCell Cell() const {
    TAccTable* t = ref_.Table();
    if (!t) return {};
    switch (kind_) {
      case CellKind::Data: return t->Cell(row_, col_);
      case CellKind::Header: return t->HeaderCell(static_cast<int>(row_), col_);
      case CellKind::RowHeader: {
        TAccCell c;
        c.Role = TAccRole::arRowHeader;
        c.Row = row_;
        c.Name = t->RowHeaderText(row_);
        c.States = {TAccState::asReadOnly};
        return c;
      }
    }
    return {};
  }
  ModelRef ref_;
  CellKind kind_;
  std::int64_t row_;
  int col_;
};

// ---- a grid as a table ----
// Children in index order: the titles level by level, then the data cells row by row, then the
// parts (footers and the rest). Indexes are ints, so a table too large for them offers its
// first rows by index and all of them through cellAt.
class TableIface : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TableIface(QWidget* w) : QAccessibleWidget(w, QAccessible::Table), ref_(w) {}
  // The cells are registered with Qt and would outlive the table, so they are deleted through
  // their ids here.
  ~TableIface() override { ClearCells(); }

  // An accessible name set on the widget wins over the model's name, which fills in only when the
  // widget has none. The description comes from the model.
  QString text(QAccessible::Text t) const override {
    TAccessible* m = ref_.Model();
    if (!m) return QAccessibleWidget::text(t);
    if (t == QAccessible::Name) {
      QString own = QAccessibleWidget::text(t);
      return own.isEmpty() ? ToQString(m->Item().Name) : own;
    }
    if (t == QAccessible::Description) return ToQString(m->Item().Description);
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.multiSelectable = true;
    return s;
  }
  // With 2 title levels, 5 columns, 100 rows and 3 parts this is 10 + 500 + 3 = 513. IndexedRows
  // limits the rows so that the whole sum stays within int.
  int childCount() const override {
    TAccTable* t = ref_.Table();
    if (!t) return 0;
    return HeaderChildren(*t) + Clamp(IndexedRows(*t) * t->ColumnCount()) + PartCount();
  }
  // Splits the index in the same order childCount() adds up. With 10 titles in 5 columns, 500 data
  // cells and 3 parts, index 7 is level 1, column 2; index 12 is row 0, column 2; index 510 is the
  // first part. Without columns both ranges are empty, so the divisions by the column count are
  // not reached.
  QAccessibleInterface* child(int index) const override {
    TAccTable* t = ref_.Table();
    if (!t || index < 0) return nullptr;
    const int cols = t->ColumnCount();
    const int headers = HeaderChildren(*t);
    if (index < headers) return Cell(CellKind::Header, index / cols, index % cols);
    std::int64_t i = index - headers;
    const std::int64_t cells = IndexedRows(*t) * cols;
    if (i < cells) return Cell(CellKind::Data, i / cols, static_cast<int>(i % cols));
    i -= cells;
    if (i < PartCount()) return parts_.Get(widget(), static_cast<int>(i));
    return nullptr;
  }
  // The inverse of child(), and the two must change together. Row headers and data rows past
  // IndexedRows have no index and give -1, though they can still be reached as cells.
  int indexOfChild(const QAccessibleInterface* child) const override {
    TAccTable* t = ref_.Table();
    if (!t || !child) return -1;
    const int cols = t->ColumnCount();
    if (auto* part = dynamic_cast<const PartIface*>(child))
      return HeaderChildren(*t) + Clamp(IndexedRows(*t) * cols) + part->Index();
    auto* cell = dynamic_cast<const CellIface*>(child);
    if (!cell) return -1;
    if (cell->Kind() == CellKind::Header) return Clamp(cell->Row() * cols + cell->Col());
    if (cell->Kind() == CellKind::Data && cell->Row() < IndexedRows(*t))
      return Clamp(HeaderChildren(*t) + cell->Row() * cols + cell->Col());
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    TAccessible* m = ref_.Model();
    if (!m) return nullptr;
    // While an editor is open inside the grid its widget is the focused child. If there is none,
    // or it has no widget, the current cell is taken, and a negative row means there is no current
    // cell.
    if (TControl* editor = m->FocusControl())
      if (QWidget* w = WidgetOf(*editor)) return QAccessible::queryAccessibleInterface(w);
    TAccCell cur = m->Table()->CurrentCell();
    return cur.Row >= 0 ? Cell(CellKind::Data, cur.Row, cur.Col) : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    TAccTable* t = ref_.Table();
    TControl* c = ref_.Control();
    if (!t || !c) return nullptr;
    // Screen pixels become widget pixels and then client pixels, the reverse of
    // ModelRef::ToScreen, because CellAt works in client coordinates.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y)) - ClientOriginOf(*c);
    TAccCell at = t->CellAt({local.x(), local.y()});
    if (at.Row < 0) return nullptr;
    // For a title the row returned by CellAt is the level, which is what a Header cell expects.
    return Cell(at.Role == TAccRole::arColumnHeader ? CellKind::Header : CellKind::Data, at.Row, at.Col);
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- QAccessibleTableInterface ----
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Positions outside the table are turned away before Cell(), which would otherwise create and
  // cache an interface for them.
  QAccessibleInterface* cellAt(int row, int column) const override {
    TAccTable* t = ref_.Table();
    if (!t || row < 0 || column < 0 || row >= t->RowCount() || column >= t->ColumnCount()) return nullptr;
    return Cell(CellKind::Data, row, column);
  }
  int columnCount() const override { return ref_.Table() ? ref_.Table()->ColumnCount() : 0; }
  int rowCount() const override { return ref_.Table() ? Clamp(ref_.Table()->RowCount()) : 0; }
  QString columnDescription(int column) const override {
    TAccTable* t = ref_.Table();
    if (!t || t->HeaderLevelCount() == 0) return {};
    // The titles from the top level down, as a reader says a multi-level header.
    QStringList parts;
    // A title spanning several levels is read once, and a title equal to the one before it is
    // skipped. "Sales" above "Q1" gives "Sales Q1"; "Sales" with a row span of 2 gives just
    // "Sales". The step is at least 1, so a span of 0 cannot stall the loop.
    for (int level = 0; level < t->HeaderLevelCount();) {
      TAccCell h = t->HeaderCell(level, column);
      if (!h.Name.empty() && (parts.isEmpty() || parts.back() != ToQString(h.Name))) parts << ToQString(h.Name);
      level += std::max(1, h.RowSpan);
    }
    return parts.join(QLatin1Char(' '));
  }
  QString rowDescription(int row) const override {
    TAccTable* t = ref_.Table();
    return t ? ToQString(t->RowHeaderText(row)) : QString();
  }
  // Computed from the selection's description and not by listing cells, so it stays exact and
  // cheap where selectedCells() stops at its limit.
  int selectedCellCount() const override {
    TAccTable* t = ref_.Table();
    return t ? Clamp(t->Selection().CellCount(t->RowCount(), t->ColumnCount())) : 0;
  }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  // Only whole rows count, so a selected block of cells or columns gives 0 here.
  int selectedRowCount() const override {
    TAccTable* t = ref_.Table();
    if (!t) return 0;
    TAccSelection s = t->Selection();
    if (s.Kind == TAccSelectionKind::askAll) return Clamp(t->RowCount());
    return s.Kind == TAccSelectionKind::askRows ? static_cast<int>(s.Rows.size()) : 0;
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> out;
    TAccTable* t = ref_.Table();
    if (!t) return out;
    const TAccSelection s = t->Selection();
    const int cols = t->ColumnCount();
    // Room for the longest possible list is made before the first cell is fetched. The cells are
    // then fetched with mayClear false, since emptying the cache midway would delete interfaces
    // already in the list.
    ReserveCells(kListCap);
    // The limit is enforced here, and the loops over row ranges also test it so that a select-all
    // over a huge table ends early. With 300 columns, six full rows give 1800 cells, the seventh
    // adds 200, and the loop stops at 2000.
    auto add = [&](std::int64_t r, int c) {
      if (out.size() < kListCap) out << Cell(CellKind::Data, r, c, false);
    };
    switch (s.Kind) {
      case TAccSelectionKind::askRows:
        for (std::int64_t r : s.Rows)
          for (int c = 0; c < cols; ++c) add(r, c);
        break;
      case TAccSelectionKind::askCells:
        for (std::int64_t r = s.Top; r <= s.Bottom && out.size() < kListCap; ++r)
          for (int c = s.Left; c <= s.Right; ++c) add(r, c);
        break;
      case TAccSelectionKind::askColumns:
        for (std::int64_t r = 0; r < t->RowCount() && out.size() < kListCap; ++r)
          for (int c : s.Columns) add(r, c);
        break;
      case TAccSelectionKind::askAll:
        for (std::int64_t r = 0; r < t->RowCount() && out.size() < kListCap; ++r)
          for (int c = 0; c < cols; ++c) add(r, c);
        break;
      case TAccSelectionKind::askNone: break;
    }
    return out;
  }
  QList<int> selectedColumns() const override {
    QList<int> out;
    TAccTable* t = ref_.Table();
    if (!t) return out;
    TAccSelection s = t->Selection();
    if (s.Kind == TAccSelectionKind::askColumns)
      for (int c : s.Columns) out << c;
    // Select-all counts as all columns only when there are rows; an empty table has no selected
    // columns.
    if (s.Kind == TAccSelectionKind::askAll && t->RowCount() > 0)
      for (int c = 0; c < t->ColumnCount(); ++c) out << c;
    return out;
  }
  // The list stops at kListCap while selectedRowCount() gives the full number, so the two can
  // differ for large selections.
  QList<int> selectedRows() const override {
    QList<int> out;
    TAccTable* t = ref_.Table();
    if (!t) return out;
    TAccSelection s = t->Selection();
    if (s.Kind == TAccSelectionKind::askRows)
      for (std::int64_t r : s.Rows)
        if (out.size() < kListCap) out << Clamp(r);
    if (s.Kind == TAccSelectionKind::askAll)
      for (std::int64_t r = 0; r < t->RowCount() && out.size() < kListCap; ++r) out << Clamp(r);
    return out;
  }
  bool isColumnSelected(int column) const override {
    TAccTable* t = ref_.Table();
    return t && t->Selection().ColumnSelected(column, t->RowCount());
  }
  bool isRowSelected(int row) const override {
    TAccTable* t = ref_.Table();
    return t && t->Selection().RowSelected(row, t->RowCount());
  }
  // The four requests return what the table answers, so a reader learns when the selection was
  // refused. The flag passed on is true to select and false to unselect.
  bool selectRow(int row) override { return Request([&](TAccTable& t) { return t.SelectRow(row, true); }); }
  bool selectColumn(int column) override { return Request([&](TAccTable& t) { return t.SelectColumn(column, true); }); }
  bool unselectRow(int row) override { return Request([&](TAccTable& t) { return t.SelectRow(row, false); }); }
  bool unselectColumn(int column) override { return Request([&](TAccTable& t) { return t.SelectColumn(column, false); }); }
  // Nothing to update, as cells read the model live. Notify() empties the cache itself before it
  // reports a changed structure.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // ---- what the sink uses ----
  // With mayClear false the cache grows past its bound for this call (the caller reserved room,
  // so that the cells it collects stay alive).
  QAccessibleInterface* Cell(CellKind kind, std::int64_t row, int col, bool mayClear = true) const {
    // Looks the cell up by kind and position, so repeated questions about one cell get the same
    // interface and id. If Qt has dropped the interface, the entry is replaced.
    const Key key{kind, row, col};
    if (auto it = cells_.find(key); it != cells_.end()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
      cells_.erase(it);
    }
    // When the cache is full it is emptied as a whole, with no record of which cells were used
    // last. Pointers from earlier calls are dead after that, so a caller collecting several cells
    // reserves room first and passes mayClear as false.
    if (mayClear && cells_.size() >= kCellCacheCap) ClearCells();
    auto* iface = new CellIface(widget(), kind, row, col);
    cells_.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
  }
  // Drops the parts together with the cells. It is const, with mutable caches behind it, because
  // Qt's const questions can trigger it.
  void ClearCells() const {
    for (QAccessible::Id id : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
    parts_.Clear();
  }
  // Makes room for n cells to be collected into one answer.
  void ReserveCells(int n) const {
    // With 2096 cells cached, a request for 2000 just fits the 4096 and keeps them; with 2097 the
    // cache is emptied.
    if (cells_.size() + n > kCellCacheCap) ClearCells();
  }
  // The current cell announced last, so repeated notices of one move are told once.
  std::int64_t lastRow = -1;
  int lastCol = -1;

 private:
  // The kind is part of the key because numbers repeat across kinds: title level 0, column 2 and
  // data row 0, column 2 are different cells.
  struct Key {
    CellKind kind;
    std::int64_t row;
    int col;
    friend bool operator==(const Key&, const Key&) = default;
    // QHash finds this function through the key's type. It must cover the same fields as the
    // comparison above, so a new field has to be added here as well.
    friend size_t qHash(const Key& k, size_t seed = 0) {
      return qHashMulti(seed, static_cast<int>(k.kind), static_cast<qint64>(k.row), k.col);
    }
  };
  int HeaderChildren(TAccTable& t) const { return t.HeaderLevelCount() * t.ColumnCount(); }
  int PartCount() const {
    TAccessible* m = ref_.Model();
    return m ? m->ChildCount() : 0;
  }
  // The number of rows whose cells can be numbered within int after titles and parts take their
  // share. With 10 columns, 10 titles and 3 parts that is (2,147,483,647 - 13) / 10 = 214,748,363
  // rows. Counting at least one column avoids a division by zero.
  std::int64_t IndexedRows(TAccTable& t) const {
    const int cols = std::max(1, t.ColumnCount());
    const std::int64_t room = (INT_MAX - HeaderChildren(t) - PartCount()) / cols;
    return std::min<std::int64_t>(t.RowCount(), room);
  }
  template <typename F>
  bool Request(F&& f) {
    // The result stays false when the table is gone, so a late request is reported as refused.
    TAccTable* t = ref_.Table();
    bool done = false;
    if (t) Guarded([&] { done = f(*t); });
    return done;
  }
  ModelRef ref_;
  mutable QHash<Key, QAccessible::Id> cells_;
  mutable PartCache parts_;
};

// Collects the titles above a data cell from the top level down; titles and row headers themselves
// have none. They come from the table's cache, so a title reached from different cells of a column
// is one and the same interface.
QList<QAccessibleInterface*> CellIface::columnHeaderCells() const {
  QList<QAccessibleInterface*> out;
  TAccTable* t = ref_.Table();
  auto* owner = dynamic_cast<TableIface*>(ref_.Owner());
  if (!t || !owner || kind_ != CellKind::Data) return out;
  owner->ReserveCells(t->HeaderLevelCount());
  for (int level = 0; level < t->HeaderLevelCount();) {
    TAccCell h = t->HeaderCell(level, col_);
    // The model's own position for the title is used where it gives one, so that cells under a
    // merged title share one interface. A negative position falls back to the level and column
    // asked for. The step then skips the levels the title spans.
    out << owner->Cell(CellKind::Header, h.Row >= 0 ? h.Row : level, h.Col >= 0 ? h.Col : col_, false);
    level += std::max(1, h.RowSpan);
  }
  return out;
}

// At most one row header exists per data row, and a row whose header text is empty reports none.
QList<QAccessibleInterface*> CellIface::rowHeaderCells() const {
  TAccTable* t = ref_.Table();
  auto* owner = dynamic_cast<TableIface*>(ref_.Owner());
  if (!t || !owner || kind_ != CellKind::Data || t->RowHeaderText(row_).empty()) return {};
  return {owner->Cell(CellKind::RowHeader, row_, -1)};
}

// Called by Qt for an object that needs an interface. Returning null declines it, and Qt goes on
// to its other factories, so plain widgets and controls without a model keep their usual
// behaviour.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  TControl* c = ControlAt(w);
  if (!c) return nullptr;
  TAccessible* model = nullptr;
  Guarded([&] { model = c->Accessible(); });
  if (!model) return nullptr;
  // The choice between table and plain control is made once, when the interface is created;
  // Notify() later tells the two apart by their class.
  if (model->Table()) return new TableIface(w);
  return new ControlIface(w);
}

// Events from controls to Qt's bridge.
class QtAccessibleSink : public TAccessibleSink {
 public:
  // Qt hands events on only while its bridge has a reader (AT-SPI on Linux); until then nothing
  // is asked of the model.
  bool Listening() const override { return QAccessible::isActive(); }
  void Notify(TControl& control, TAccEvent event) override {
    if (!control.HandleAllocated()) return;
    QWidget* w = WidgetOf(control);
    if (!w) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return;
    // Null for a control without a table. The events about data and structure are then ignored,
    // and the others refer to the control as a whole.
    auto* table = dynamic_cast<TableIface*>(iface);
    switch (event) {
      case TAccEvent::aeCurrentChanged: {
        TAccTable* t = table ? control.Accessible()->Table() : nullptr;
        // A control without cells has no current cell to name, so the event is passed on as focus
        // on the control itself, and only while it has the focus.
        if (!t) {
          if (w->hasFocus()) Send(QAccessibleEvent(iface, QAccessible::Focus));
          return;
        }
        TAccCell cur = t->CurrentCell();
        // A negative row means no current cell. The remembered position filters out repeated
        // notices, which would make a reader say the same cell again.
        if (cur.Row < 0 || (cur.Row == table->lastRow && cur.Col == table->lastCol)) return;
        table->lastRow = cur.Row;
        table->lastCol = cur.Col;
        // Focus moves within the grid only while it has the focus; otherwise the new current
        // cell is what the selection inside the grid now points at.
        QAccessibleInterface* cell = table->Cell(CellKind::Data, cur.Row, cur.Col);
        Send(QAccessibleEvent(cell, w->hasFocus() ? QAccessible::Focus : QAccessible::SelectionWithin));
        return;
      }
      case TAccEvent::aeSelectionChanged: Send(QAccessibleEvent(iface, QAccessible::SelectionWithin)); return;
      case TAccEvent::aeDataChanged:
        if (table) {
          QAccessibleTableModelChangeEvent e(iface, QAccessibleTableModelChangeEvent::DataChanged);
          Send(e);
        }
        return;
      case TAccEvent::aeStructureChanged:
        if (table) {
          // After a structural change the same row and column may mean another cell, so the old
          // interfaces go before Qt is told to start over.
          table->ClearCells();
          // Resetting the row is enough to have the next current cell announced even at the old
          // position, since a real row is never -1 and the column is then not compared alone.
          table->lastRow = -1;
          QAccessibleTableModelChangeEvent e(iface, QAccessibleTableModelChangeEvent::ModelReset);
          Send(e);
        }
        return;
      case TAccEvent::aeValueChanged: {
        // The new value is read from the interface at this moment, so the model must already hold
        // it when the control sends the event.
        QAccessibleValueChangeEvent e(iface, iface->text(QAccessible::Value));
        Send(e);
        return;
      }
      case TAccEvent::aeStateChanged: {
        // The flags set here name the states that may have changed, not their new values; a reader
        // asks state() for those.
        QAccessible::State changed;
        changed.readOnly = changed.editable = changed.disabled = true;
        QAccessibleStateChangeEvent e(iface, changed);
        Send(e);
        return;
      }
    }
  }

 private:
  // Takes events built in the call itself, while the overload below takes named ones of derived
  // classes. Both pass the address on, and the event needs to live only until the call returns.
  static void Send(QAccessibleEvent&& e) { QAccessible::updateAccessibility(&e); }
  static void Send(QAccessibleEvent& e) { QAccessible::updateAccessibility(&e); }
};

// One sink for the whole program, created on first use. Its address stays the same, which
// RemoveAccessibility() relies on to recognise it.
QtAccessibleSink& Sink() {
  static QtAccessibleSink sink;
  return sink;
}

}  // namespace

// The factory is registered with Qt only once, however often this is called, but the sink is set
// each time, so calling it after RemoveAccessibility() turns the events on again.
void InstallAccessibility() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    QAccessible::installFactory(Factory);
  }
  SetAccessibleSink(&Sink());
}

// Stops the events but leaves the factory installed. The current sink can only be read by
// replacing it, so null is put in first.
void RemoveAccessibility() {
  TAccessibleSink* previous = SetAccessibleSink(nullptr);
  // If another sink had been set in the meantime it is put back, so only our own is removed.
  if (previous != &Sink()) SetAccessibleSink(previous);
}

}  // namespace ox::qt
