#!/bin/sh
# Container and XML checks of the sample: unzip -t on the packages, xmllint --noout on every
# part and on the XML Spreadsheet file. Usage: check_package.sh DIR   Exit 77 = tool missing.
dir=$1
for tool in unzip xmllint; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (./run installs it)"; exit 77; }
done
set -e
for book in sample empty; do
  unzip -tq "$dir/$book.xlsx"
  rm -rf "$dir/$book.parts"
  mkdir "$dir/$book.parts"
  unzip -q "$dir/$book.xlsx" -d "$dir/$book.parts"
  n=0
  for part in $(cd "$dir/$book.parts" && find . -type f | sort); do
    xmllint --noout "$dir/$book.parts/$part"
    n=$((n + 1))
  done
  [ "$n" -eq 9 ] || { echo "FAIL: $book.xlsx has $n parts, want 9"; exit 1; }
done
xmllint --noout "$dir/sample.xml"
echo "all parts well-formed"
