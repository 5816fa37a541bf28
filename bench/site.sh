#!/usr/bin/env bash
# wirlo site over an archive of 16 issues of 4000 posts (64,000 posts; the
# issues of mksamples --big), beside its peers in one run, warm cache:
#   - MHonArc (Debian's mhonarc) over an mbox of the same posts (wirlo mbox,
#     or bench/site_mbox.py from wirlo show's lines);
#   - cp -a of the finished site into a fresh folder (the floor: writing
#     those files);
#   - a second run over the unchanged archive, and a run after one issue
#     changed (a word of its texts replaced);
#   - Pagefind (npm, pagefind --site) over the same site;
#   - one-word queries in headless chromium on both search pages: the bytes
#     each loads, the time from the keystroke to the first results.
# Wall time and peak memory of each by /usr/bin/time. Run by hand:
#   bash bench/site.sh [BUILD_DIR]
# Everything goes into a scratch directory under TMPDIR, removed at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
wirlo="$build/wirlo"
pagefind="$here/../tests/site/node_modules/.bin/pagefind"
for tool in mhonarc /usr/bin/time python3 node "$pagefind" /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "site.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 77; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/wirlo-site-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM
cd "$scratch"

mkdir arch
for ((i = 0; i < 16; i++)); do
  "$build/mksamples" --big "$(printf '%04d-%02d' $((1990 + i / 12)) $((1 + i % 12)))" 4000 arch >/dev/null
done
# The mailbox of the same posts: wirlo's own, or one made of wirlo show's
# lines where this wirlo has no mbox yet.
"$wirlo" -C arch mbox -o archive.mbox 2>/dev/null || python3 "$here/site_mbox.py" "$wirlo" arch >archive.mbox

# timed NAME COMMAND...: one run, its wall time (s) and peak RSS (KiB).
declare -A wall rss
timed() {
  local name=$1
  shift
  /usr/bin/time -f "%e %M" -o "time.$name" "$@" >"out.$name" 2>"err.$name" || {
    echo "site.sh: $name failed:" >&2
    cat "err.$name" >&2
    exit 1
  }
  read -r wall[$name] rss[$name] <"time.$name"
}
bytes() { du -s --apparent-size -B1 "$@" | awk '{s += $1} END {print s}'; }

cat arch/*.DB? >/dev/null                   # the issues in the page cache
"$wirlo" -C arch site warmup >/dev/null     # and the program
rm -rf warmup
timed site "$wirlo" -C arch site site
timed cp cp -a site site-copy
rm -rf site-copy
timed again "$wirlo" -C arch site site
# One issue changes: a word of its texts replaced by one of the same length.
perl -0777 -pi -e 's/Virenscanner/Quarzkristal/g' arch/1990-06.DBT
timed changed "$wirlo" -C arch site site
mkdir mh
timed mhonarc mhonarc -quiet -outdir mh archive.mbox
mkdir pf
timed pagefind "$pagefind" --site site --output-path pf/pagefind

html=$(find site -name '*.html' -printf '%s\n' | awk '{s += $1} END {print s}')
pages=$(find site -name '*.html' | wc -l)
index=$(bytes site/s/w site/s/d site/s/m.js site/s/f.js)
excerpts=$(bytes site/s/x)
pf_index=$(bytes pf/pagefind/index pf/pagefind/pagefind-entry.json $(ls -d pf/pagefind/pf_meta 2>/dev/null) $(ls pf/pagefind/*.pf_meta 2>/dev/null))
pf_all=$(bytes pf/pagefind)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f %%", 100 * a / b}'; }

echo
echo "wirlo site over 16 issues x 4000 posts ($(grep -c '^From ' archive.mbox) messages in the mbox, $(bytes arch) bytes of issue files)"
printf '%-44s %10s %12s\n' "run" "wall s" "peak RSS KiB"
printf '%-44s %10s %12s\n' "wirlo site, new site ($pages pages)" "${wall[site]}" "${rss[site]}"
printf '%-44s %10s %12s\n' "cp -a of that site" "${wall[cp]}" "${rss[cp]}"
printf '%-44s %10s %12s\n' "wirlo site again, nothing changed" "${wall[again]}" "${rss[again]}"
printf '%-44s %10s %12s\n' "wirlo site after one issue changed" "${wall[changed]}" "${rss[changed]}"
printf '%-44s %10s %12s\n' "MHonArc over the mbox" "${wall[mhonarc]}" "${rss[mhonarc]}"
printf '%-44s %10s %12s\n' "Pagefind over the site" "${wall[pagefind]}" "${rss[pagefind]}"
echo "  $(cat out.again)"
echo "  $(cat out.changed)"
echo "MHonArc / wirlo site:                 $(ratio "${wall[mhonarc]}" "${wall[site]}") x (goal: at least 20)"
echo "wirlo site / cp -a:                   $(ratio "${wall[site]}" "${wall[cp]}") x (goal: at most 2)"
echo "changed run / new run:                $(pct "${wall[changed]}" "${wall[site]}") (goal: at most 10 %)"
echo "peak RSS of wirlo site:               $((rss[site] / 1024)) MiB (goal: at most 64)"
echo "site's pages:                         $html bytes"
echo "wirlo's index (words, posts, filters): $index bytes, $(pct "$index" "$html") of the pages (goal: at most 30 %)"
echo "  with the excerpts' texts:           $((index + excerpts)) bytes, $(pct $((index + excerpts)) "$html")"
echo "Pagefind's index (index, meta):       $pf_index bytes; its whole bundle $pf_all bytes, $(pct "$pf_all" "$html")"
echo
echo "one-word queries in headless chromium (first results; bytes loaded by the query):"
node "$here/site_query.mjs" site pf Drucker Hieroglyphen Grafikkarte Virenscanner Quarzkristal Festplatte |
  tee queries.tsv | awk -F'\t' '{printf "  %-9s %-14s %8s ms %10s bytes  %s\n", $1, $2, $3, $4, $5}'
awk -F'\t' -v index_bytes="$index" -v pf_index="$pf_index" '
  { ms[$1] = ms[$1] " " $3; b[$1] = b[$1] " " $4 }
  function median(list,   a, n, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    printf "median time to first results: wirlo %.1f ms, Pagefind %.1f ms (Pagefind / wirlo %.2f)\n",
      median(ms["wirlo"]), median(ms["pagefind"]), median(ms["pagefind"]) / median(ms["wirlo"])
    printf "median bytes a query loads: wirlo %d (%.2f %% of its index), Pagefind %d (%.2f %% of its index)\n",
      median(b["wirlo"]), 100 * median(b["wirlo"]) / index_bytes, median(b["pagefind"]), 100 * median(b["pagefind"]) / pf_index
  }' queries.tsv
