#!/usr/bin/env bash
# wirlo grep over an archive of big issues beside rg -c and grep -c over the
# same .DBT files, in one run, warm cache, for a rare, an absent and a
# common word, at 60, 120 and 240 issues of 4000 posts (the issues of
# mksamples --big), with wirlo's peak memory. Run by hand:
#   bash bench/cli_grep.sh [BUILD_DIR] [ISSUE_COUNTS...]
# The archive goes into a scratch directory under TMPDIR, removed at the end.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(60 120 240)
for tool in hyperfine rg grep /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "cli_grep.sh: $tool is needed" >&2; exit 77; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/wirlo-cli-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM

# The texts of the generator's issues share one vocabulary, so no word of
# theirs is rare: the rare word replaces one word of equal length in four
# issues spread over the archive, the absent word is in none; the common
# word, for comparison, is in about a fifth of all posts.
rare=Quarzkristal
absent=Quarzuhrwerk
common=Hieroglyphen
results="$scratch/results.tsv"
: >"$results"
for n in "${counts[@]}"; do
  dir="$scratch/$n"
  mkdir -p "$dir"
  step=$((n >= 4 ? n / 4 : 1))  # fewer than four issues: the rare word in each
  for ((i = 0; i < n; i++)); do
    name="$(printf '%04d-%02d' $((1990 + i / 12)) $((1 + i % 12)))"
    "$build/mksamples" --big "$name" 4000 "$dir"
    if ((i % step == step / 2)); then
      perl -0777 -pi -e "s/Virenscanner/$rare/" "$dir/$name.DBT"
    fi
  done
  files=("$dir"/*.DBT)
  mb=$(du -cm "${files[@]}" | tail -1 | cut -f1)
  cat "$dir"/* >/dev/null  # warm cache
  for word in "$rare" "$absent" "$common"; do
    hyperfine -N -i -w 3 -r 20 --export-json "$scratch/h.json" \
      "$build/wirlo -C $dir grep -c $word" "rg -c $word ${files[*]}" "grep -c $word ${files[*]}" >/dev/null
    # Status 1 (nothing found) is an answer here, not a failure.
    rss=$( { /usr/bin/time -f %M "$build/wirlo" -C "$dir" grep -c "$word" >/dev/null || true; } 2>&1 | tail -1)
    found=$( { "$build/wirlo" -C "$dir" grep -l "$word" || true; } | wc -l)
    python3 - "$scratch/h.json" "$n" "$mb" "$word" "$rss" "$found" >>"$results" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ms = [x["mean"] * 1000 for x in r]
med = [x["median"] * 1000 for x in r]
print("\t".join(sys.argv[2:5] + [sys.argv[6]] + ["%.1f" % m for m in ms] + ["%.2f" % (ms[0] / ms[1]),
                 "%.2f" % (med[0] / med[1]), "%.1f" % (r[0]["max"] * 1000), sys.argv[5]]))
PY
  done
  rm -rf "$dir"
done
echo "| issues | .DBT MB | word | posts found | wirlo ms | rg -c ms | grep -c ms | wirlo / rg | medians | wirlo max ms | wirlo peak RSS KB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
while IFS=$'\t' read -r n mb word found w r g ratio mratio wmax rss; do
  echo "| $n | $mb | $word | $found | $w | $r | $g | $ratio | $mratio | $wmax | $rss |"
done <"$results"
