# Bridges the interop tests and Python's csv module. Rows travel between the two as lines of
# fields separated by blanks, each field "x" followed by its UTF-8 bytes in hexadecimal.
#   csvtool.py read FILE ENCODING DELIMITER OUT   parse FILE with csv.reader, write the rows to OUT
#   csvtool.py write IN DELIMITER FILE            read rows from IN, write FILE with csv.writer (UTF-8)
import csv
import sys


def encode_rows(rows):
    return "".join(" ".join("x" + f.encode("utf-8").hex() for f in row) + "\n" for row in rows)


def decode_rows(text):
    return [[bytes.fromhex(f[1:]).decode("utf-8") for f in line.split(" ")] for line in text.splitlines()]


def main():
    if sys.argv[1] == "read":
        _, _, path, encoding, delimiter, out = sys.argv
        with open(path, newline="", encoding=encoding) as f:
            rows = list(csv.reader(f, delimiter=delimiter, quotechar='"'))
        with open(out, "w", encoding="ascii") as f:
            f.write(encode_rows(rows))
    else:
        _, _, src, delimiter, path = sys.argv
        with open(src, encoding="ascii") as f:
            rows = decode_rows(f.read())
        with open(path, "w", newline="", encoding="utf-8") as f:
            csv.writer(f, delimiter=delimiter).writerows(rows)


main()
