#!/usr/bin/env bash
# The libFuzzer build of the README, made as the README says (clang, in
# build-fuzz/), and each fuzzer run once over every input of its committed
# corpus: the targets compile with coverage and the sanitizers, and no input
# that once showed a fault shows it again. Fuzzing for new inputs is the
# README's longer run; this only replays. JOBS sets the build's jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
CXX=clang++ cmake -S . -B build-fuzz -DWIRLO_FUZZ=ON -DWIRLO_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"${JOBS:-$(nproc)}"
failed=0
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  fuzzer="build-fuzz/fuzz/${name}_fuzzer"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer was not built" >&2
    failed=1
    continue
  fi
  # Files, not the folder: libFuzzer then runs each input once and exits,
  # and writes nothing into the committed corpus.
  if "$fuzzer" "$corpus"* >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz: $name: $(find "$corpus" -type f | wc -l) inputs replayed"
  else
    tail -30 "build-fuzz/$name.log" >&2
    echo "fuzz: $name failed (build-fuzz/$name.log)" >&2
    failed=1
  fi
done
exit "$failed"
