#!/usr/bin/env bash
# Configures the build folder $1 (further arguments go to cmake), with Ninja
# when it is there and the folder is new. Quiet unless cmake fails, which
# shows cmake's own report.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
shift
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "configure: cmake failed in $dir (see above)" >&2
  exit 1
fi
