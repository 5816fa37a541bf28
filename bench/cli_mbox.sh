#!/usr/bin/env bash
# wirlo mbox over an archive of big issues (those of mksamples --big) beside
# cat copying the mailbox it wrote, in one run, warm cache, with wirlo's
# peak memory:
#   wirlo mbox > out.mbox        beside  cat out.mbox > copy
#   wirlo mbox -o out.mbox       beside  cat out.mbox > copy && sync copy
# (-o puts the file in place only once it is on the disk, so its peer
# syncs too). Every timed run starts after a sync, so that the writing back
# of the run before does not weigh on the next. Run by hand:
#   bash bench/cli_mbox.sh [BUILD_DIR] [ISSUE_COUNTS...]     (default 120)
# The archive and the mailboxes go into a scratch directory under TMPDIR,
# removed at the end.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(120)
for tool in hyperfine cat sync /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "cli_mbox.sh: $tool is needed" >&2; exit 77; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/wirlo-mbox-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM

results="$scratch/results.tsv"
: >"$results"
for n in "${counts[@]}"; do
  dir="$scratch/$n"
  mkdir -p "$dir"
  for ((i = 0; i < n; i++)); do
    "$build/mksamples" --big "$(printf '%04d-%02d' $((1990 + i / 12)) $((1 + i % 12)))" 4000 "$dir"
  done
  out="$scratch/out.mbox" copy="$scratch/copy"
  "$build/wirlo" -C "$dir" mbox >"$out"
  mb=$(du -m "$out" | cut -f1)
  messages=$(grep -c '^From ' "$out" || true)
  cat "$dir"/* "$out" >/dev/null  # warm cache
  hyperfine -w 1 -r 10 -p sync --export-json "$scratch/h.json" \
    "'$build/wirlo' -C '$dir' mbox > '$out'" "cat '$out' > '$copy'" \
    "'$build/wirlo' -C '$dir' mbox -o '$out'" "cat '$out' > '$copy' && sync '$copy'" >/dev/null
  rss=$( { /usr/bin/time -f %M "$build/wirlo" -C "$dir" mbox >"$out"; } 2>&1 | tail -1)
  python3 - "$scratch/h.json" "$n" "$mb" "$messages" "$rss" >>"$results" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
med = [x["median"] * 1000 for x in r]
mean = [x["mean"] * 1000 for x in r]
print("\t".join(sys.argv[2:5] + ["%.0f" % m for m in med] + ["%.2f" % (med[0] / med[1]), "%.2f" % (mean[0] / mean[1]),
                 "%.2f" % (med[2] / med[3]), sys.argv[5]]))
PY
  rm -rf "$dir" "$out" "$copy"
done
echo "| issues | mailbox MB | messages | wirlo mbox > file ms | cat > copy ms | wirlo mbox -o ms | cat + sync ms | > file / cat (medians) | (means) | -o / cat + sync | wirlo peak RSS KB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
while IFS=$'\t' read -r n mb msgs w c wo cs ratio mratio oratio rss; do
  echo "| $n | $mb | $msgs | $w | $c | $wo | $cs | $ratio | $mratio | $oratio | $rss |"
done <"$results"
