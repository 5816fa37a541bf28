#!/usr/bin/env bash
# A write that fails is an error: --help and --version of the three programs
# (and one of wirlo's commands) into /dev/full end non-zero with the reason
# on standard error; into a file they still end with 0.
# Arguments: e-wirlo, ewirlo, wirlo, the source tree.
set -u
multi=$1 single=$2 cli=$3 src=$4
if [ ! -c /dev/full ]; then
  echo "skipped: this machine has no /dev/full"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/full-output.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # a command line; its run into /dev/full must fail with a reason
  "$@" >/dev/full 2>"$work/err"
  local rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "FAIL: $* >/dev/full exited 0"
    failed=1
  elif ! grep -q "No space left on device" "$work/err"; then
    echo "FAIL: $* >/dev/full (status $rc) gave no reason: $(cat "$work/err")"
    failed=1
  fi
  if ! "$@" >"$work/out" 2>/dev/null || [ ! -s "$work/out" ]; then
    echo "FAIL: $* into a file did not succeed"
    failed=1
  fi
}
for prog in "$multi" "$single" "$cli"; do
  for opt in --help -h --version -V; do check "$prog" "$opt"; done
done
check "$cli" -C "$src/samples" list
check "$cli" -C "$src/samples" grep -n Modem
exit $failed
