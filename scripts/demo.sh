#!/usr/bin/env bash
# Builds the two programs (nothing else) into build/ and starts E-WIRLO on
# the bundled sample issues. Arguments go to the program. To quit: ESC back
# to the title menu, then 9.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
# A machine without GoogleTest can still build and run the programs.
if ! bash scripts/configure.sh build 2>/dev/null; then
  echo "demo: configuring without the tests" >&2
  bash scripts/configure.sh build -DWIRLO_TESTS=OFF
fi
cmake --build build -j"$(nproc)" --target e-wirlo ewirlo
cd "$root/samples"
exec "$root/build/e-wirlo" "$@"
