#!/usr/bin/env bash
# clang-tidy over every source of the tree with the checks of .clang-tidy
# (and cli/.clang-tidy), any finding an error. It reads the compile commands
# of build-tidy/, configured with clang and not built: nothing is generated
# that a source includes. JOBS sets how many files are checked at a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
CC=clang CXX=clang++ bash scripts/configure.sh build-tidy -DCMAKE_CXX_COMPILER=clang++ -DWIRLO_TESTS=ON
dirs="platform|screen|issue|search|output|browse|shell|cli|tools|fuzz|bench|tests"
log=build-tidy/tidy.log
# run-clang-tidy asks for colours whatever the output is; the log goes
# without. pipefail makes its status the pipeline's.
if run-clang-tidy -p build-tidy -j "${JOBS:-$(nproc)}" -quiet "$root/($dirs)/" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >"$log"; then
  echo "tidy: $(grep -c '"file"' build-tidy/compile_commands.json) files, no findings"
else
  # The findings, each once (a header's come with every file that includes it).
  grep -E "^$root/.*(warning|error):" "$log" | sort -u >&2 || tail -40 "$log" >&2
  echo "tidy: clang-tidy found the above (all of it in $log)" >&2
  exit 1
fi
