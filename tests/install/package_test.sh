#!/usr/bin/env bash
# Builds the Debian package as a maintainer would (dpkg-buildpackage -us -uc
# -b) from a copy of the source tree, so that the checkout stays as it is,
# and checks it: lintian finds no error and no warning, and no hardening
# flag is missing; the package has the version of the build, depends on the
# package of every shared library the programs are linked with, holds the
# stripped programs (their debug symbols in the -dbgsym package), the man
# pages gzipped and naming the installed samples directory, and the
# samples; the autopkgtests pass on the unpacked package.
#   package_test.sh SOURCE_DIR VERSION COMMAND...
set -euo pipefail
source=$1 version=$2
shift 2
commands=("$@")
fail() { echo "package_test: $*" >&2; exit 1; }
for tool in dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian; do
  command -v "${tool%%:*}" >/dev/null ||
    { echo "package_test: ${tool%%:*} is not installed (Debian package ${tool#*:})"; exit 77; }
done
changelog=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "$changelog" = "$version" ] || fail "debian/changelog is at version $changelog, CMakeLists.txt at $version"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The copy: what git knows of (committed or not, nothing ignored), or the
# whole tree but its build folders where it is not a git checkout.
tree="$scratch/wirlo-$version"
mkdir "$tree"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -cf - --null -T -) | tar -xf - -C "$tree"
else
  tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$tree"
fi

# The unit tests ran already in this ctest run: the package build leaves
# them out, as DEB_BUILD_OPTIONS=nocheck does for a maintainer in a hurry.
# It uses Debian's default compiler, whatever compiler this build has (with
# clang's DWARF 5, Debian 12's dwz fails on the debug symbols).
jobs=$(nproc)
(cd "$tree" && env -u CC -u CXX DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -b -Pnocheck) \
  >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log"; fail "dpkg-buildpackage failed"; }

arch=$(dpkg --print-architecture)
deb="$scratch/wirlo_${version}_$arch.deb"
dbgsym="$scratch/wirlo-dbgsym_${version}_$arch.deb"
changes="$scratch/wirlo_${version}_$arch.changes"
for f in "$deb" "$dbgsym" "$changes"; do
  [ -f "$f" ] || fail "no $(basename "$f"); made: $(cd "$scratch" && ls)"
done

# lintian on the packages and the .changes, its notes shown too for the
# hardening tags, which are only notes to lintian.
lintian_rc=0
# lintian leaves its mldbm-elf-* caches in TMPDIR: a folder of the scratch.
mkdir "$scratch/lintian-tmp"
TMPDIR="$scratch/lintian-tmp" lintian --fail-on error,warning --display-info "$changes" >"$scratch/lintian.log" 2>&1 ||
  lintian_rc=$?
[ "$lintian_rc" -eq 0 ] || { cat "$scratch/lintian.log"; fail "lintian finds errors or warnings"; }
if grep -q "hardening-" "$scratch/lintian.log"; then
  cat "$scratch/lintian.log"
  fail "a hardening flag is missing"
fi

depends=$(dpkg-deb -f "$deb" Depends)
dpkg-deb -x "$deb" "$scratch/unpacked"
for cmd in "${commands[@]}"; do
  bin="$scratch/unpacked/usr/bin/$cmd"
  [ -x "$bin" ] || fail "the package lacks /usr/bin/$cmd"
  for lib in $(ldd "$bin" | awk '$2 == "=>" && $3 ~ /^\// {print $3}'); do
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(realpath "$lib")" 2>/dev/null || true)
    pkg=${owner%%:*}
    [ -n "$pkg" ] || continue  # a library of no package (a local build)
    case ", $depends" in *", $pkg "* | *", $pkg,"* | *", $pkg") ;; *) fail "Depends lacks $pkg (for $lib): $depends" ;; esac
  done
  page="$scratch/unpacked/usr/share/man/man1/$cmd.1.gz"
  [ -f "$page" ] || fail "the package lacks the gzipped man page of $cmd"
  text=$(zcat "$page") || fail "the man page of $cmd does not unpack"
  named=$(grep -o '[^ ]*/wirlo/samples' <<<"$text" | sort -u) || true  # none named is fine too
  [ -z "$named" ] || [ "$named" = /usr/share/wirlo/samples ] || fail "$cmd.1 names $named"
done
zcat "$scratch/unpacked/usr/share/man/man1/e-wirlo.1.gz" | grep -c "^\.I /usr/share/wirlo/samples$" >/dev/null ||
  fail "e-wirlo.1 does not name /usr/share/wirlo/samples"
for f in "$source"/samples/*; do
  cmp -s "$f" "$scratch/unpacked/usr/share/wirlo/samples/$(basename "$f")" ||
    fail "the package lacks the sample $(basename "$f") as it is"
done
debug_files=$(dpkg-deb -c "$dbgsym")
grep -q '/usr/lib/debug/\.build-id/.*\.debug$' <<<"$debug_files" || fail "the -dbgsym package has no debug symbols"

# The autopkgtests, run as autopkgtest runs them (the scripts themselves, in
# the source tree) on the unpacked package.
tests=$(sed -n 's/^Tests: *//p' "$source/debian/tests/control" | tr ', ' '\n\n' | sed '/^$/d')
passed=()
for t in $tests; do
  if [ "$t" = read-sample ] && ! command -v tmux >/dev/null; then
    echo "package_test: tmux is not installed, the autopkgtest $t is not run"
    continue
  fi
  (cd "$tree" && WIRLO_ROOT="$scratch/unpacked" "debian/tests/$t") >"$scratch/$t.log" 2>&1 ||
    { cat "$scratch/$t.log"; fail "the autopkgtest $t fails"; }
  passed+=("$t")
done

echo "package_test: ok ($(basename "$deb"), Depends: $depends; autopkgtests passed: ${passed[*]})"
