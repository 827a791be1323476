# The peer of the grid CSV benchmark: Python's C csv module. Reads the rows of IN (our CSV, so
# both sides write the same cell texts) into tuples, then times csv.writer writing them to OUT
# with every field quoted, ";" and CR LF, as our CSV writer does. Prints the write's seconds and
# this process's peak resident memory in MiB.
#   csvwriter_peer.py IN OUT
import csv
import resource
import sys
import time

src, out = sys.argv[1:3]
with open(src, newline="", encoding="utf-8") as f:
    rows = [tuple(r) for r in csv.reader(f, delimiter=";", quotechar='"')]
start = time.perf_counter()
with open(out, "w", newline="", encoding="utf-8") as f:
    csv.writer(f, delimiter=";", quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(rows)
seconds = time.perf_counter() - start
print("%.6f %.1f %d" % (seconds, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0, len(rows)))
