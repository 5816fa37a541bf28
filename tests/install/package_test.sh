#!/usr/bin/env bash
# Makes the Debian package into a scratch directory and checks it: the two
# programs, their man pages and the samples are in it, and it depends on the
# package of every shared library the programs are linked with (ncursesw's
# terminfo library, the C and C++ run-time).
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "package_test: dpkg-dev is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for prog in e-wirlo ewirlo; do
  for lib in $(ldd "$build/$prog" | awk '$2 == "=>" && $3 ~ /^\// {print $3}'); do
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(realpath "$lib")" 2>/dev/null || true)
    pkg=${owner%%:*}
    [ -n "$pkg" ] || continue  # a library of no package (a local build)
    case ", $depends" in *", $pkg "* | *", $pkg,"* | *", $pkg") ;; *) fail "Depends lacks $pkg (for $lib): $depends" ;; esac
  done
done
contents=$(dpkg-deb -c "$deb")
for f in bin/e-wirlo bin/ewirlo share/man/man1/e-wirlo.1 share/man/man1/ewirlo.1 \
  share/wirlo/samples/1997-01.DBF share/wirlo/samples/1997-03.DBT; do
  grep -q "/$f\$" <<<"$contents" || fail "the package lacks $f"
done
# The packaged (stripped) programs run.
dpkg-deb -x "$deb" "$scratch/root"
for prog in e-wirlo ewirlo; do
  bin=$(find "$scratch/root" -path "*/bin/$prog" -type f)
  "$bin" --version >/dev/null || fail "the packaged $prog does not answer --version"
done
echo "package_test: ok ($(basename "$deb"), Depends: $depends)"
