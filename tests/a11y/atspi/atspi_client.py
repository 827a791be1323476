"""A screen reader's view of our windows through AT-SPI: finds the application on the
accessibility bus, reads its grid as a table, moves the current cell as a reader does, presses a
key and waits for the focus event of the new cell, and reads an edit control.

Usage: atspi_client.py demo DBTEST_SQLITE | atspi_client.py target
Exits 0 when every check holds, 1 naming the first that failed."""
import sqlite3
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def check(cond, message):
    if not cond:
        fail(message)
    print("ok: " + message, flush=True)


def pump(seconds):
    """Runs the main loop for a while, so events reach the listeners."""
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def find_app(timeout=150):
    desktop = pyatspi.Registry.getDesktop(0)
    end = time.time() + timeout
    while time.time() < end:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "ox":
                return app
        time.sleep(0.2)
    fail("the application never appeared on the accessibility bus")


def walk(acc, pred, out, depth=0):
    """Every element matching pred; tables are not entered (their cells are asked for)."""
    if acc is None or depth > 40:
        return
    if pred(acc):
        out.append(acc)
    if acc.getRole() == pyatspi.ROLE_TABLE:
        return
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), pred, out, depth + 1)


def find_table(app, columns, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        tables = []
        walk(app, lambda a: a.getRole() == pyatspi.ROLE_TABLE, tables)
        for t in tables:
            if t.queryTable().nColumns == columns:
                return t
        time.sleep(0.3)
    fail("no table of %d columns" % columns)


class FocusEvents:
    """Cells that gained the focus, as (row, column, name)."""

    def __init__(self, table):
        self.table = table
        self.cells = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 != 1 or event.source is None:
            return
        src = event.source
        if src.getRole() != pyatspi.ROLE_TABLE_CELL:
            return
        index = src.getIndexInParent()
        t = self.table.queryTable()
        self.cells.append((t.getRowAtIndex(index), t.getColumnAtIndex(index), src.name))

    def wait_for(self, row, col, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            pump(0.2)
            if any(c[0] == row and c[1] == col for c in self.cells):
                return True
        return False


def move_to(table, row, col):
    cell = table.queryTable().getAccessibleAt(row, col)
    if cell is None:
        fail("no cell at (%d, %d)" % (row, col))
    cell.queryComponent().grabFocus()
    end = time.time() + 30
    while time.time() < end:
        pump(0.2)
        if cell.getState().contains(pyatspi.STATE_FOCUSED):
            return cell
    fail("cell (%d, %d) never became the focused cell" % (row, col))


def press(key):
    subprocess.run(["xdotool", "key", key], check=True)


def demo(db_path):
    app = find_app()
    table = find_table(app, 7)
    t = table.queryTable()
    con = sqlite3.connect(db_path)
    expected_rows = con.execute(
        "select count(*) from Items i join Parts p on p.PartNo = i.PartNo"
        " join Vendors v on v.VendorNo = p.VendorNo").fetchone()[0]
    check(t.nRows == expected_rows, "the main grid has %d rows, as the database (%d)" % (t.nRows, expected_rows))
    titles = [t.getColumnDescription(c) for c in range(t.nColumns)]
    check(titles == ["Vendor No", "Vendor Name", "Part No", "Part Description", "Part Cost", "Quantity",
                     "Preferred"], "the titles are %s" % titles)
    header = t.getColumnHeader(1)
    check(header is not None and header.name == "Vendor Name", "the column header object names its title")
    last = t.getAccessibleAt(t.nRows - 1, 1)
    check(last is not None and last.name != "", "the last row's vendor reads %r" % (last and last.name))
    events = FocusEvents(table)
    move_to(table, 0, 1)
    press("Down")
    check(events.wait_for(1, 1), "Down is heard as the focus moving to cell (1, 1): %s" % events.cells[-3:])


def target():
    app = find_app()
    table = find_table(app, 4)
    t = table.queryTable()
    check(t.nRows == 1000000, "the grid has a million rows (%d)" % t.nRows)
    check([t.getColumnDescription(c) for c in range(4)] == ["ID", "Name", "Amount", "Flag"], "the titles")
    events = FocusEvents(table)
    cell = move_to(table, 500000, 2)
    check(cell.name == "250000", "cell (500000, 2) reads %r" % cell.name)
    check(t.getRowDescription(500000) == "500001", "its row header is the record number")
    press("Down")
    check(events.wait_for(500001, 2), "Down is heard as the focus moving to (500001, 2): %s" % events.cells[-3:])
    check(t.getAccessibleAt(500001, 2).name == "250000.5", "the new cell reads 250000.5")
    edits = []
    walk(app, lambda a: a.name == "Customer name" and a.getRole() != pyatspi.ROLE_LABEL, edits)
    check(len(edits) == 1, "one edit is named by its label 'Customer name'")
    edit = edits[0]
    value = edit.queryText().getText(0, -1)
    check(value == "N500001", "the edit shows the current record's name (%r)" % value)
    check(edit.description == "required", "the edit says it is required (%r)" % edit.description)
    check(edit.getState().contains(pyatspi.STATE_EDITABLE), "the edit is editable")


if __name__ == "__main__":
    if sys.argv[1:2] == ["demo"]:
        demo(sys.argv[2])
    elif sys.argv[1:2] == ["target"]:
        target()
    else:
        fail("usage: atspi_client.py demo DBTEST_SQLITE | target")
    print("PASS", flush=True)
