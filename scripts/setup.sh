#!/usr/bin/env bash
# Installs what the build and the tests need and a fresh Debian machine may
# lack: the compiler and CMake, ncursesw, GoogleTest, Google Benchmark, tmux
# and Python 3 for the end-to-end tests, man and dpkg-dev for the checks of
# the man pages and the package. Installs nothing that is already there.
# `setup.sh programs` installs only what building and running the
# three programs needs (the demo), not the tools of the tests.
# Where it cannot install (no apt-get, not root and no sudo, or apt-get
# fails) it says exactly what is missing and lets the build try with what
# the machine has; it never fails the caller.
set -uo pipefail
packages=(g++ cmake ninja-build libncurses-dev ncurses-term libpcre2-dev)
tools=(g++:g++ cmake:cmake ninja:ninja-build)
if [ "${1:-}" != programs ]; then
  packages+=(libgtest-dev libbenchmark-dev tmux python3 man-db dpkg-dev)
  packages+=(clang libclang-rt-dev)  # the second compiler of CI (scripts/clang.sh), libFuzzer (scripts/fuzz.sh)
  packages+=(clang-tidy)  # the checks of scripts/tidy.sh
  packages+=(groff mandoc)  # the checks of the man pages (tests/install/man_test.sh)
  packages+=(build-essential debhelper lintian)  # the Debian package and its check (tests/install/package_test.sh)
  packages+=(xvfb xterm x11-apps xdotool xfonts-base)  # the colours in a real xterm (tests/e2e/test_xterm_colours.py)
  packages+=(locales)  # an ISO-8859-1 locale made by the tests (tests/e2e/test_hostile_bytes.py, test_xterm_locales.py)
  packages+=(cups printer-driver-cups-pdf poppler-utils)  # printing through the spooler (tests/e2e/test_spooler.py)
  packages+=(chromium mhonarc)  # wirlo site in a browser (tests/site/), its benchmark (bench/site.sh)
  # Node and npm for the site's tests, unless a Node of its own is there.
  command -v npm >/dev/null || packages+=(nodejs npm)
  packages+=(notmuch mutt)  # with MHonArc, the mail programs that read wirlo mbox and maildir (tests/mail/)
  packages+=(hyperfine ripgrep)  # the benchmarks' timer and wirlo grep's peer (bench/cli_grep.sh, bench/cli_mbox.sh)
  tools+=(tmux:tmux python3:python3 man:man-db)
fi
need=()
mode="${1:-}"
# The npm packages of the site's tests (tests/site/package-lock.json), from
# the npm registry; never a browser: the tests drive Debian's chromium.
npm_packages() {
  [ "$mode" = programs ] && return 0
  command -v npm >/dev/null || return 0
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/site"
  [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ] && return 0
  echo "setup: installing the npm packages of tests/site" >&2
  (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "setup: npm ci in tests/site failed; the site's browser tests will say so and be skipped" >&2
}
if command -v dpkg-query >/dev/null; then
  have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
  for pkg in "${packages[@]}"; do
    have "$pkg" || need+=("$pkg")
  done
else
  # Not Debian: the tools can only be looked for by their commands.
  for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
  done
fi
[ ${#need[@]} -eq 0 ] && { npm_packages; exit 0; }

tell() {
  echo "setup: $1; please install these (Debian package names):" >&2
  echo "setup:   ${need[*]}" >&2
  echo "setup: on Debian, as root: apt-get install ${need[*]}" >&2
  echo "setup: trying the build with what is there" >&2
  npm_packages
  exit 0
}
command -v apt-get >/dev/null || tell "no apt-get on this machine"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || tell "not root and no sudo"
  SUDO=(sudo)
fi
echo "setup: installing ${need[*]}" >&2
"${SUDO[@]}" apt-get update -qq || tell "apt-get update failed"
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${need[@]}" >/dev/null ||
  tell "apt-get install failed"
npm_packages
