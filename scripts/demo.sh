#!/usr/bin/env bash
# Builds E-WIRLO and starts it on the bundled sample issues.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" >/dev/null
cd "$root/samples"
exec "$root/build/e-wirlo" "$@"
