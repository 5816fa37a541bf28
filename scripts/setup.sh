#!/usr/bin/env bash
# Installs what the build and the tests need and a fresh Debian machine may
# lack: the compiler and CMake, ncursesw, GoogleTest, Google Benchmark, tmux
# and Python 3 for the end-to-end tests. Installs nothing that is already there.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in g++ cmake ninja-build libncurses-dev libgtest-dev libbenchmark-dev tmux python3 ncurses-term; do
  have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}" >&2
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
