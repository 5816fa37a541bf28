#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and the end-to-end runs
# of both programs in tmux.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" build
cd "$root/build"
ctest --output-on-failure -j"$(nproc)"
