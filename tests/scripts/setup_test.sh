#!/usr/bin/env bash
# scripts/setup.sh on machines it cannot see from here: stand-ins for
# dpkg-query, id, sudo and apt-get on a PATH of their own record what the
# script asked. Each case gives the missing packages, who runs it, which
# tools exist and whether apt-get works, and what must happen: nothing,
# an install of exactly the missing packages, or the list of what to install
# with the build let go on. The script never fails its caller.
#   setup_test.sh SOURCE_DIR
set -uo pipefail
setup="$1/scripts/setup.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# run_case NAME MISSING UID TOOLS APT_WORKS EXPECT [INSTALLED [ARG]]
#   MISSING  packages dpkg-query reports as not installed (space-separated)
#   TOOLS    stand-ins present besides dpkg-query: apt-get, sudo
#   EXPECT   nothing | install | tell
#   INSTALLED what the install must name (MISSING when not given)
#   ARG      the script's argument (programs: the demo's packages only)
run_case() {
  local name=$1 missing=$2 uid=$3 tools=$4 apt_works=$5 expect=$6 installed=${7:-$2} arg=${8:-}
  local bin="$scratch/$name/bin" log="$scratch/$name/calls"
  mkdir -p "$bin"
  : >"$log"
  for t in bash grep; do ln -s "$(command -v $t)" "$bin/$t"; done
  cat >"$bin/dpkg-query" <<STUB
#!$(command -v bash)
for m in $missing; do [ "\${@: -1}" = "\$m" ] && exit 1; done
echo "install ok installed"
STUB
  printf '#!%s\necho %s\n' "$(command -v bash)" "$uid" >"$bin/id"
  if [[ " $tools " == *" apt-get "* ]]; then
    printf '#!%s\necho "apt-get $*" >>%s\nexit %s\n' "$(command -v bash)" "$log" "$([ "$apt_works" = yes ] && echo 0 || echo 100)" >"$bin/apt-get"
  fi
  if [[ " $tools " == *" sudo "* ]]; then
    printf '#!%s\necho "sudo" >>%s\nexec "$@"\n' "$(command -v bash)" "$log" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  local out rc
  out=$(PATH="$bin" "$(command -v bash)" "$setup" $arg 2>&1)
  rc=$?
  local calls
  calls=$(cat "$log")
  local why=""
  [ $rc -eq 0 ] || why="exit status $rc"
  case $expect in
    nothing)
      [ -z "$out" ] || why="$why; said: $out"
      [ -z "$calls" ] || why="$why; called: $calls" ;;
    install)
      grep -q "^apt-get install -y -qq $installed\$" <<<"$calls" || why="$why; no install of '$installed' in: $calls"
      # Not root: through sudo.
      [ "$uid" = 0 ] || grep -q "^sudo$" <<<"$calls" || why="$why; not through sudo: $calls" ;;
    tell)
      grep -q "apt-get install" <<<"$calls" && [ "$apt_works" = yes ] && why="$why; installed anyway: $calls"
      grep -q -- "$missing" <<<"$out" || why="$why; did not name '$missing': $out"
      grep -q "trying the build" <<<"$out" || why="$why; did not let the build go on: $out" ;;
  esac
  if [ -n "$why" ]; then
    echo "FAIL $name:$why"
    failed=1
  else
    echo "ok   $name"
  fi
}

run_case all_there "" 0 "apt-get" yes nothing
run_case all_there_no_apt "" 1000 "" yes nothing
run_case root_installs "tmux man-db" 0 "apt-get" yes install
run_case user_with_sudo "tmux" 1000 "apt-get sudo" yes install
run_case user_without_sudo "libgtest-dev tmux" 1000 "apt-get" yes tell
run_case no_apt_get "cmake" 0 "" yes tell
run_case apt_get_fails "ninja-build" 0 "apt-get" no tell
# The demo installs what the programs need, none of the tests' tools.
run_case demo_installs_the_programs_needs "cmake cups xvfb tmux" 0 "apt-get" yes install "cmake" programs
run_case demo_with_all_it_needs "cups xvfb tmux" 0 "apt-get" yes nothing "" programs
exit $failed
