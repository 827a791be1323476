# Third-party readers of the grid's spreadsheet exports, for the interop tests. Cells travel
# back as lines of fields like csvtool.py's, each field "x" + hex of "TYPE|VALUE" in UTF-8.
#   gridreaders.py xls FILE OUT    xlrd: TYPE is xlrd's ctype (0 empty, 1 text, 2 number, 6 blank)
#   gridreaders.py xlsx FILE OUT   openpyxl: TYPE is its data_type ('n', 's', ...)
#   gridreaders.py merges FILE OUT openpyxl: one line, a field "m|A1:B2" per merged range, sorted
# Runs under Debian's python3, where python3-xlrd and python3-openpyxl live.
import sys


def field(kind, value):
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    text = "" if value is None else str(value)
    return "x" + ("%s|%s" % (kind, text)).encode("utf-8").hex()


def main():
    mode, path, out = sys.argv[1:4]
    rows = []
    if mode == "xls":
        import xlrd
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        for r in range(sheet.nrows):
            rows.append([field(c.ctype, c.value) for c in sheet.row(r)])
    elif mode == "merges":
        import openpyxl
        sheet = openpyxl.load_workbook(path).active
        rows.append([field("m", r) for r in sorted(str(m) for m in sheet.merged_cells.ranges)])
    else:
        import openpyxl
        sheet = openpyxl.load_workbook(path).active
        for row in sheet.iter_rows():
            rows.append([field(c.data_type, c.value) for c in row])
    with open(out, "w", encoding="ascii") as f:
        f.write("".join(" ".join(r) + "\n" for r in rows))


main()
