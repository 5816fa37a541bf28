#!/usr/bin/env bash
# wirlo reads its issues on several threads: its tests built with
# ThreadSanitizer into build-tsan/, so that a data race between the workers
# fails the run even when the output happens to come out right.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" build-tsan -DWIRLO_TESTS=ON -DWIRLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build "$root/build-tsan" -j"$(nproc)" --target wirlo_tests
cd "$root/build-tsan"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest --output-on-failure -j"$(nproc)" -R '^Cli'
