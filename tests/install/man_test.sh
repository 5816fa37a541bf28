#!/usr/bin/env bash
# The man pages format without a single warning, from man, from groff at
# its strictest and from mandoc's lint (a date it can read, source lines
# under 80 bytes, ...).
#   man_test.sh PAGE...
set -euo pipefail
for tool in groff mandoc; do
  command -v $tool >/dev/null || { echo "man_test: $tool is not installed"; exit 77; }
done
status=0
for page in "$@"; do
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "man warns on $page:"; echo "$out"; status=1; }
  fi
  out=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$out" ] || { echo "groff warns on $page:"; echo "$out"; status=1; }
  out=$(mandoc -Tlint -Wstyle "$page" 2>&1) || true
  [ -z "$out" ] || { echo "mandoc warns on $page:"; echo "$out"; status=1; }
done
exit $status
