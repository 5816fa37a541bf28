#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1); further
# arguments go to the configure step. The configure output is shown only
# when it fails; the build shows its progress and every compile error.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
bash scripts/setup.sh
bash scripts/configure.sh "$dir" -DWIRLO_TESTS=ON "$@"
cmake --build "$dir" -j"$(nproc)"
