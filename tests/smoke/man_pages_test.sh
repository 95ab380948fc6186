#!/bin/bash
# Every manual page renders without a single warning from groff's man macros, and names its
# command, its options, exit status and files. Exits 77 (skipped) when groff is missing.
# Usage: man_pages_test.sh PAGE...
set -u
if ! command -v groff >/dev/null 2>&1; then
  echo "SKIPPED: groff is not installed"
  exit 77
fi
failures=0
for page in "$@"; do
  name=$(basename "$page" .1)
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "FAILED: $page: $warnings"; failures=$((failures + 1)); }
  text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$heading" <<<"$text" || { echo "FAILED: $page has no $heading"; failures=$((failures + 1)); }
  done
  grep -qE "^ *$name +- " <<<"$text" || { echo "FAILED: $page does not name $name"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ] || exit 1
echo "PASSED"
