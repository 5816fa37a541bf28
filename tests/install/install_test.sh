#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, once with the configured prefix
# and once with another one given to cmake --install, and checks what a
# packager gets: every program answers --version with the version its man
# page names, the man pages are there, name every exit status and setting
# that --help names and the samples directory of the prefix installed into,
# and the sample issues are there, the README with the LICENSE beside it.
#   install_test.sh BUILD_DIR PREFIX SOURCE_DIR COMMAND...
set -euo pipefail
build=$1 prefix=$2 source=$3
shift 3
commands=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

# check_tree DESTDIR PREFIX
check_tree() {
  local root=$1$2 prefix=$2
  for cmd in "${commands[@]}"; do
    [ -x "$root/bin/$cmd" ] || fail "$root/bin/$cmd is missing"
    local answer
    answer=$("$root/bin/$cmd" --version) || fail "$cmd --version failed"
    local page="$root/share/man/man1/$cmd.1"
    [ -f "$page" ] || fail "$page is missing"
    # .TH NAME 1 DATE "wirlo VERSION" ...: the version the page names.
    local version
    version=$(sed -n 's/^\.TH [^ ]* 1 [^ ]* "wirlo \([^"]*\)".*/\1/p' "$page")
    [ -n "$version" ] || fail "$page names no version in its .TH line"
    case $answer in
      "$cmd $version" | "$cmd $version "*) ;;
      *) fail "$cmd --version says '$answer', its man page names version $version" ;;
    esac
    # A samples directory named is the one of the prefix installed into.
    local named
    named=$(grep -o '[^ ]*/wirlo/samples' "$page" | sort -u) || true  # none named is fine too
    [ -z "$named" ] || [ "$named" = "$prefix/share/wirlo/samples" ] ||
      fail "$cmd.1 names $named, not $prefix/share/wirlo/samples"
    # Every exit status and every setting --help names has its entry in the
    # man page, so that the two cannot drift apart.
    local help
    help=$("$root/bin/$cmd" --help)
    for code in $(sed -n '/^Exit status:/,/^$/p' <<<"$help" | awk '/^  [0-9]+ / {print $1}'); do
      grep -q -x "\.B $code" "$page" || fail "$cmd --help names exit status $code, its man page does not"
    done
    for setting in $(sed -n '/^Settings:/,/^$/p' <<<"$help" | awk '/^  [A-Z][A-Z0-9_]+ / {print $1}'); do
      grep -q -x "\.B $setting" "$page" || fail "$cmd --help names the setting $setting, its man page does not"
    done
  done
  grep -q "^\.I $prefix/share/wirlo/samples\$" "$root/share/man/man1/e-wirlo.1" ||
    fail "e-wirlo.1 does not name $prefix/share/wirlo/samples"
  for f in "$source"/samples/*; do
    cmp -s "$f" "$root/share/wirlo/samples/$(basename "$f")" || fail "sample $(basename "$f") not installed as it is"
  done
  for f in README.md LICENSE; do
    cmp -s "$source/$f" "$root/share/doc/wirlo/$f" || fail "$f not installed in share/doc/wirlo as it is"
  done
}

DESTDIR="$scratch/one" cmake --install "$build" >/dev/null
check_tree "$scratch/one" "$prefix"

DESTDIR="$scratch/two" cmake --install "$build" --prefix /opt/zek >/dev/null
check_tree "$scratch/two" /opt/zek
# Nothing of the tests or tools is installed.
extra=$(cd "$scratch/two/opt/zek/bin" && ls | grep -v -x -F "${commands[@]/#/-e}" || true)
[ -z "$extra" ] || fail "more than the programs installed: $extra"
echo "install_test: ok"
