#!/usr/bin/env bash
# Builds the three programs (nothing else: e-wirlo, ewirlo and wirlo) into
# build/ and starts E-WIRLO on the bundled sample issues. Arguments go to
# the program. To quit: ESC back to the title menu, then 9.
#
# The samples are read where they lie (-C samples); the program runs in a
# scratch directory of its own, as a user would stand in theirs, so that an
# export (E) lands there and the checkout stays as it was. The scratch
# directory is removed at the end unless an export is in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh programs
# A machine without GoogleTest can still build and run the programs.
if ! bash scripts/configure.sh build 2>/dev/null; then
  echo "demo: configuring without the tests" >&2
  bash scripts/configure.sh build -DWIRLO_TESTS=OFF
fi
cmake --build build -j"$(nproc)" --target e-wirlo ewirlo wirlo-cli
scratch="$(mktemp -d "${TMPDIR:-/tmp}/wirlo-demo-XXXXXX")"
cd "$scratch"
status=0
"$root/build/e-wirlo" -C "$root/samples" "$@" || status=$?
cd /
if rmdir "$scratch" 2>/dev/null; then
  :
else
  echo "demo: the exports of this run are in $scratch" >&2
fi
exit "$status"
