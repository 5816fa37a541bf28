#!/usr/bin/env bash
# The unit tests built with clang and every warning an error, into
# build-clang/: a second compiler finds what GCC lets pass, and a result
# that depends on the compiler (the committed samples, the goldens) fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CC=clang CXX=clang++
bash "$root/scripts/build.sh" build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror -DWIRLO_BENCH=OFF
cd "$root/build-clang"
# Not the package test: the package is built with Debian's compiler.
ctest --output-on-failure -j"$(nproc)" -LE 'e2e|package'
