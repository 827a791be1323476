# Reads the sample workbook with third-party readers: openpyxl (both its normal and its
# streaming read-only mode) and xlrd 1.2, the second reader Debian has for xlsx.
# Usage: check_readers.py openpyxl|xlrd DIR   Exit 77 = reader not installed (skipped).
import sys

which, folder = sys.argv[1], sys.argv[2]
names = ["  lead", 'a < b & "c"', "Zo\u00eb \u0416 \U0001F600", "ctl\x01here"]
amounts = [1234.5 * (i + 1) for i in range(4)]
failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


if which == "openpyxl":
    try:
        import openpyxl
    except ImportError:
        print("SKIP: python3-openpyxl is not installed (./run installs it)")
        sys.exit(77)
    wb = openpyxl.load_workbook(folder + "/sample.xlsx")
    ws = wb.active
    check("sheet title", ws.title, "Sheet1")
    check("A1", ws["A1"].value, "Order")
    check("merges", sorted(str(r) for r in ws.merged_cells.ranges), ["A1:B1", "C1:C2"])
    for col, width in zip("ABCD", [10, 20, 15, 90 / 7]):
        check("width " + col, round(ws.column_dimensions[col].width, 6), round(width, 6))
    check("title bold", ws["A1"].font.b, True)
    check("title fill", ws["A1"].fill.fgColor.rgb, "FFDDEBF7")
    check("title fill kind", ws["A1"].fill.fill_type, "solid")
    check("title border", ws["A1"].border.left.style, "thin")
    for i in range(4):
        r = 3 + i
        check("A%d" % r, (ws.cell(r, 1).value, ws.cell(r, 1).data_type), (i + 1, "n"))
        # openpyxl keeps the spreadsheet escape of a control character as it is written.
        want = names[i].replace("\x01", "_x0001_")
        check("B%d" % r, (ws.cell(r, 2).value, ws.cell(r, 2).data_type), (want, "s"))
        check("C%d" % r, (ws.cell(r, 3).value, ws.cell(r, 3).data_type), (amounts[i], "n"))
        check("C%d format" % r, ws.cell(r, 3).number_format, "#,##0.00")
        check("D%d" % r, ws.cell(r, 4).value, "2024-01-%d" % (28 + i))
    check("footer", ws["C7"].value, sum(amounts))
    check("footer italic", ws["C7"].font.i, True)
    check("data bold", ws["A3"].font.b, False)
    ro = openpyxl.load_workbook(folder + "/sample.xlsx", read_only=True).active
    rows = list(ro.iter_rows(values_only=True))
    check("read-only row count", len(rows), 7)
    check("read-only row 3", rows[2][:3], (1, names[0], amounts[0]))
    empty = openpyxl.load_workbook(folder + "/empty.xlsx")
    check("empty has a sheet", empty.active is not None, True)
    check("empty sheet cells", empty.active.max_row, 1)
    check("empty A1", empty.active["A1"].value, None)
elif which == "xlrd":
    try:
        import xlrd
    except ImportError:
        print("SKIP: python3-xlrd is not installed (./run installs it)")
        sys.exit(77)
    if int(xlrd.__version__.split(".")[0]) >= 2:
        print("SKIP: xlrd %s reads only .xls" % xlrd.__version__)
        sys.exit(77)
    sh = xlrd.open_workbook(folder + "/sample.xlsx").sheet_by_index(0)
    check("rows", sh.nrows, 7)
    check("cols", sh.ncols, 4)
    check("A1", sh.cell_value(0, 0), "Order")
    for i in range(4):
        check("A%d" % (3 + i), (sh.cell_type(2 + i, 0), sh.cell_value(2 + i, 0)), (xlrd.XL_CELL_NUMBER, i + 1))
        check("C%d" % (3 + i), (sh.cell_type(2 + i, 2), sh.cell_value(2 + i, 2)), (xlrd.XL_CELL_NUMBER, amounts[i]))
    for i in range(3):  # the control-character one is the reader's own business
        check("B%d" % (3 + i), (sh.cell_type(2 + i, 1), sh.cell_value(2 + i, 1)), (xlrd.XL_CELL_TEXT, names[i]))
    check("C7", sh.cell_value(6, 2), sum(amounts))
else:
    print("unknown reader " + which)
    sys.exit(2)

for f in failures:
    print("FAIL " + f)
sys.exit(1 if failures else 0)
