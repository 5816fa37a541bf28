#!/usr/bin/env bash
# The man pages format without a single warning, from man and from groff at
# its strictest.
#   man_test.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "man warns on $page:"; echo "$out"; status=1; }
  fi
  command -v groff >/dev/null || { echo "man_test: groff is not installed"; exit 77; }
  out=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$out" ] || { echo "groff warns on $page:"; echo "$out"; status=1; }
done
exit $status
