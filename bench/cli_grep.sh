#!/usr/bin/env bash
# wirlo beside ripgrep over the same files, in one run, warm cache, with
# wirlo's peak memory:
#  - over 60, 120 and 240 issues of 4000 posts (the issues of mksamples
#    --big): grep -c of a rare and an absent word beside rg -a -c (and
#    GNU grep -c) over the .DBT files; of a common word, -i and -n beside
#    rg -a -c, rg -a -i -c and rg -a -n over the .DBT and .DBF files (the
#    bytes wirlo must read); list beside rg -a -c of an absent word over the
#    .DBF files; thread beside list;
#  - over 1200 and 4800 small issues (20 posts), in one folder and with -r
#    in year folders: a rare and an absent word beside rg -a -c;
#  - the patterns of a rare word: grep -c -w and -E beside rg -a -c -w and
#    rg -a -c -e over the .DBT files (WIRLO_BENCH_ONLY=patterns: only these,
#    over the big archives given).
# rg needs -a: without it it skips the .DBT files as binary. hyperfine
# writes the output into a pipe (--output=pipe): GNU grep stops at the first
# match when its output is /dev/null. Run by hand:
#   bash bench/cli_grep.sh [BUILD_DIR] [BIG_ISSUE_COUNTS...]
# The archives go into a scratch directory under TMPDIR, removed at the end.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(60 120 240)
small_counts=(${WIRLO_BENCH_SMALL:-1200 4800})
runs=${WIRLO_BENCH_RUNS:-10}
only=${WIRLO_BENCH_ONLY:-}
[ "$only" != patterns ] || small_counts=()
for tool in hyperfine rg grep /usr/bin/time python3 perl; do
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

issue_name() { printf '%04d-%02d' $((1990 + $1 / 12)) $((1 + $1 % 12)); }

# An archive of n issues of `posts` posts in dir, flat or in year folders;
# the rare word in four of them.
make_archive() {
  local dir=$1 n=$2 posts=$3 years=$4 step i name sub
  mkdir -p "$dir"
  step=$((n >= 4 ? n / 4 : 1))
  for ((i = 0; i < n; i++)); do
    name="$(issue_name "$i")"
    sub="$dir"
    if [ "$years" = 1 ]; then sub="$dir/${name%%-*}"; mkdir -p "$sub"; fi
    "$build/mksamples" --big "$name" "$posts" "$sub"
    if ((i % step == step / 2)); then
      perl -0777 -pi -e "s/(Virenscanner|Hieroglyphen)/$rare/" "$sub/$name.DBT"
    fi
  done
  find "$dir" -type f -exec cat {} + >/dev/null  # warm cache
}

# One row: hyperfine over wirlo's command and its peers (each a string,
# split at blanks), run in the archive's folder so that the file names stay
# short (an argument holds at most 128 KB), then wirlo's peak RSS; the row
# is written as soon as it is measured.
#   row DIR ARCHIVE WHAT WIRLO_CMD PEER_NAME PEER_CMD [PEER2_NAME PEER2_CMD]
row() {
  local dir=$1 archive=$2 what=$3 wcmd=$4 pname=$5 pcmd=$6 p2name=${7:-} p2cmd=${8:-}
  local cmds=("$wcmd" "$pcmd")
  [ -z "$p2cmd" ] || cmds+=("$p2cmd")
  (cd "$dir" && hyperfine -N -i -w 3 -r "$runs" --output=pipe --export-json "$scratch/h.json" "${cmds[@]}" >/dev/null 2>&1)
  # Status 1 (nothing found) is an answer here, not a failure.
  local rss
  # shellcheck disable=SC2086
  (cd "$dir" && /usr/bin/time -f %M -o "$scratch/rss" $wcmd >/dev/null 2>&1) || true
  rss=$(tail -1 "$scratch/rss")
  python3 - "$scratch/h.json" "$archive" "$what" "$pname" "$p2name" "$rss" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
archive, what, pname, p2name, rss = sys.argv[2:7]
ms = [x["mean"] * 1000 for x in r]
med = [x["median"] * 1000 for x in r]
p2 = "%s %.1f" % (p2name, ms[2]) if len(r) > 2 else "-"
print("| %s | %s | %.1f | %.1f | %s | %.1f | %.2f | %.2f | %s | %s |" % (
    archive, what, ms[0], r[0]["max"] * 1000, pname, ms[1], ms[0] / ms[1], med[0] / med[1], p2, rss), flush=True)
PY
}

echo "| archive | wirlo | wirlo ms | wirlo max ms | peer | peer ms | wirlo / peer | medians | other peer ms | wirlo peak RSS KB |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for n in "${counts[@]}"; do
  dir="$scratch/big$n"
  make_archive "$dir" "$n" 4000 0
  dbt=$(cd "$dir" && ls ./*.DBT | tr '\n' ' ')
  dbf=$(cd "$dir" && ls ./*.DBF | tr '\n' ' ')
  mb=$(du -cm "$dir" | tail -1 | cut -f1)
  a="$n × 4000 ($mb MB)"
  w="$build/wirlo -C ."
  pattern="${rare:0:6}[a-z]+al"  # needs PCRE2 beyond its literal Quarzk
  row "$dir" "$a" "grep -c -w $rare" "$w grep -c -w $rare" "rg -a -c -w (.DBT)" "rg -a -c -w $rare $dbt"
  row "$dir" "$a" "grep -c -E $pattern" "$w grep -c -E $pattern" "rg -a -c -e (.DBT)" "rg -a -c -e $pattern $dbt"
  if [ "$only" = patterns ]; then rm -rf "$dir"; continue; fi
  row "$dir" "$a" "grep -c $rare" "$w grep -c $rare" "rg -a -c (.DBT)" "rg -a -c $rare $dbt" "grep -c" "grep -c $rare $dbt"
  row "$dir" "$a" "grep -c $absent" "$w grep -c $absent" "rg -a -c (.DBT)" "rg -a -c $absent $dbt" "grep -c" "grep -c $absent $dbt"
  row "$dir" "$a" "grep -c $common" "$w grep -c $common" "rg -a -c (.DBT .DBF)" "rg -a -c $common $dbt $dbf" "grep -c" "grep -c $common $dbt"
  row "$dir" "$a" "grep -ic ${common,,}" "$w grep -ic ${common,,}" "rg -a -i -c (.DBT .DBF)" "rg -a -i -c ${common,,} $dbt $dbf"
  row "$dir" "$a" "grep -n $common" "$w grep -n $common" "rg -a -n (.DBT .DBF)" "rg -a -n $common $dbt $dbf"
  row "$dir" "$a" "list" "$w list" "rg -a -c $absent (.DBF)" "rg -a -c $absent $dbf"
  row "$dir" "$a" "thread" "$w thread $(issue_name $((n / 2)))-1000-001" "wirlo list" "$w list"
  rm -rf "$dir"
done

for n in "${small_counts[@]}"; do
  for years in 0 1; do
    dir="$scratch/small$n-$years"
    make_archive "$dir" "$n" 20 "$years"
    dbt=$(cd "$dir" && find . -name '*.DBT' | sort | tr '\n' ' ')
    mb=$(du -cm "$dir" | tail -1 | cut -f1)
    if [ "$years" = 1 ]; then a="$n × 20 ($mb MB), -r, year folders"; w="$build/wirlo -r -C ."
    else a="$n × 20 ($mb MB)"; w="$build/wirlo -C ."; fi
    row "$dir" "$a" "grep -c $rare" "$w grep -c $rare" "rg -a -c (.DBT)" "rg -a -c $rare $dbt"
    row "$dir" "$a" "grep -c $absent" "$w grep -c $absent" "rg -a -c (.DBT)" "rg -a -c $absent $dbt"
    rm -rf "$dir"
  done
done
