// What screen readers learn of a control that draws itself: a small model of roles, names,
// values and states, with a table side for grids, that the backend turns into the toolkit's
// accessibility objects (gui/qt/QtAccessible.cpp). Answers are values made on demand, so asking
// for one cell of a million-row grid costs one cell; nothing here holds a row per row.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/core/Set.h"
#include "orvex/platform/core/Types.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TControl;

enum class TAccRole {
  arClient,        // a plain custom control
  arTable,         // a grid
  arCell,          // a data cell
  arColumnHeader,  // a title cell
  arRowHeader,     // an indicator cell (record number)
  arEditText,      // a single-line edit
  arButton,        // a pressable part (an edit button)
  arLabel,         // static text that names another element
  arFooter,        // a summary strip under the data (footer cells)
  arGroupRow,      // a group heading row that spans the data columns
  arFilterRow,     // the row of per-column filter cells
  arSearchPanel,   // the incremental search strip
  arCheckBox,
};

enum class TAccState {
  asFocusable, asFocused, asSelectable, asSelected, asMultiSelectable, asReadOnly, asEditable,
  asRequired, asCheckable, asChecked, asMixed, asPressed, asDisabled, asInvisible,
};
using TAccStates = TSet<TAccState, 16>;

// One element as a reader sees it now. Bounds are client pixels of the control; empty for an
// element out of view.
struct TAccItem {
  TAccRole Role = TAccRole::arClient;
  String Name;
  String Value;
  String Description;
  TAccStates States;
  TRect Bounds;
};

// A table cell: data cell, title cell (Row is the title level, 0 the top one), or row header.
// Row and column are absolute in the whole data, not in the rows on screen.
struct TAccCell : TAccItem {
  std::int64_t Row = -1;
  int Col = -1;
  int RowSpan = 1;
  int ColSpan = 1;
};

enum class TAccSelectionKind { askNone, askRows, askCells, askColumns, askAll };

// The selection in table coordinates. Rows lists the selected rows of a row selection in
// ascending order; a rectangle is Top..Bottom x Left..Right; Columns ascending. askAll covers the
// whole table and lists nothing.
struct TAccSelection {
  TAccSelectionKind Kind = TAccSelectionKind::askNone;
  std::vector<std::int64_t> Rows;
  std::vector<int> Columns;
  std::int64_t Top = -1, Bottom = -1;
  int Left = -1, Right = -1;
  bool RowSelected(std::int64_t row, std::int64_t rowCount) const;
  bool ColumnSelected(int col, std::int64_t rowCount) const;
  bool CellSelected(std::int64_t row, int col) const;
  // Cells covered, rows covered wholly, columns covered wholly, for a table of this size.
  std::int64_t CellCount(std::int64_t rowCount, int colCount) const;
};

// The table side of a grid.
class TAccTable {
 public:
  virtual ~TAccTable() = default;
  virtual std::int64_t RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  // Levels of column titles (1 for plain titles, more for a multi-level header; 0 for none).
  virtual int HeaderLevelCount() const = 0;
  // The title at `level` over column `col`; ColSpan tells how many columns it covers and Col the
  // first of them, so a shared title answers alike for each column under it.
  virtual TAccCell HeaderCell(int level, int col) const = 0;
  // The row header text (the record number); empty when the grid shows none.
  virtual String RowHeaderText(std::int64_t row) const = 0;
  // A data cell, read through the same pipeline painting uses.
  virtual TAccCell Cell(std::int64_t row, int col) const = 0;
  // The current cell; Row -1 without one.
  virtual TAccCell CurrentCell() const = 0;
  // The data or title cell under a client point (a reader's mouse review); Row -1 for none.
  // Only Role, Row and Col are filled.
  virtual TAccCell CellAt(TPoint clientPoint) const = 0;
  virtual TAccSelection Selection() const = 0;
  virtual String Summary() const { return {}; }
  // A reader's requests. Each returns whether it was done (a grid may refuse a kind).
  virtual bool SetCurrentCell(std::int64_t row, int col) = 0;
  virtual bool SelectRow(std::int64_t row, bool select) = 0;
  virtual bool SelectColumn(int col, bool select) = 0;
};

// What a control tells readers. Children are the parts that are not table cells (footers, the
// filter row, an edit's buttons): a fixed short list asked for by index.
class TAccessible {
 public:
  virtual ~TAccessible() = default;
  virtual TAccItem Item() const = 0;
  virtual int ChildCount() const { return 0; }
  virtual TAccItem Child(int index) const { return {}; }
  // Presses a child (a button); false when it has no such action.
  virtual bool PressChild(int index) { return false; }
  // The table side; nullptr for controls that are not grids.
  virtual TAccTable* Table() { return nullptr; }
  // A control of ours that stands in for the focus inside this one (the in-place editor while
  // editing); nullptr for none.
  virtual TControl* FocusControl() const { return nullptr; }
};

enum class TAccEvent {
  aeCurrentChanged,    // the current cell moved (or, for an edit, the focus arrived)
  aeSelectionChanged,
  aeDataChanged,       // cell texts changed, the row count did not
  aeStructureChanged,  // rows or columns came or went, titles changed
  aeValueChanged,      // an edit's value
  aeStateChanged,      // read-only, required, enabled
};

// The backend's end of the events. Controls call NotifyAccessible; it costs one test while no
// reader listens.
class TAccessibleSink {
 public:
  virtual ~TAccessibleSink() = default;
  // Whether a reader is connected; when false no event is handed on.
  virtual bool Listening() const = 0;
  virtual void Notify(TControl& control, TAccEvent event) = 0;
};

// Installs the sink (nullptr: none) and returns the previous one; the caller keeps ownership.
TAccessibleSink* SetAccessibleSink(TAccessibleSink* sink);
bool AccessibleListening();
void NotifyAccessible(TControl& control, TAccEvent event);

// Texts readers speak that the library supplies (in the interface language).
String AccessibleRequiredText();

}  // namespace ox
