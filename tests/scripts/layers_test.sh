#!/usr/bin/env bash
# The layers of the program: a source includes headers of its own directory
# and of the layers below it, never of a layer above, and search/ and
# output/ not each other.
#
#   layers_test.sh SOURCE_DIR LAYER... [DIR=USES...]
#
# The LAYERs come lowest first, as CMakeLists.txt lists them; directories of
# one layer are joined by "+" and stay apart from each other. DIR=A,B,C names
# a directory beside the top layer that may use only A, B and C. A layer's
# folders belong to it (platform/files/ is platform/), and an include names a
# header by its folder: one that is not there (a header that has moved to a
# folder of its layer) is a fault too.
set -euo pipefail
root="$1"
shift

declare -A allowed=()
below=""
for spec in "$@"; do
  if [[ "$spec" == *=* ]]; then
    dir="${spec%%=*}"
    allowed[$dir]="$dir ${spec#*=}"
    allowed[$dir]="${allowed[$dir]//,/ }"
    continue
  fi
  group="${spec//+/ }"
  for dir in $group; do allowed[$dir]="${below# } $dir"; done
  below="$below $group"
done

faults=0
checked=0
for dir in "${!allowed[@]}"; do
  [[ -d "$root/$dir" ]] || continue
  while IFS= read -r -d '' file; do
    checked=$((checked + 1))
    line_no=0
    while IFS= read -r line; do
      line_no=$((line_no + 1))
      [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      target="${BASH_REMATCH[1]}"
      [[ "$target" == */* ]] || continue  # beside the file itself
      used="${target%%/*}"
      if [[ " ${allowed[$dir]} " != *" $used "* ]]; then
        echo "${file#"$root"/}:$line_no: $dir/ includes \"$target\"; $dir/ may use: ${allowed[$dir]}"
        faults=$((faults + 1))
      elif [[ ! -f "$root/$target" ]]; then
        echo "${file#"$root"/}:$line_no: includes \"$target\", which is not there"
        faults=$((faults + 1))
      fi
    done <"$file"
  done < <(find "$root/$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done

if ((checked == 0)); then
  echo "no sources found under $root" >&2
  exit 1
fi
if ((faults > 0)); then
  echo "$faults include(s) across the layers in $checked files"
  exit 1
fi
echo "$checked files keep to the layers"
