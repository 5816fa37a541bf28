#!/usr/bin/env bash
# The site of the sample archive in the tools of the web: every page through
# an HTML5 validator (html-validate), and the browser test (Debian's
# chromium driven by playwright-core, with axe-core).
#   run_tests.sh html|browser WIRLO SOURCE_DIR
# Skips (77) with the reason when a tool is missing; scripts/setup.sh
# installs them all (the npm packages into tests/site/node_modules).
set -euo pipefail
what=$1 wirlo=$2 source=$3
here="$source/tests/site"
if [ ! -d "$here/node_modules/html-validate" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "SKIP: the npm packages of tests/site are not installed (scripts/setup.sh installs them)"
  exit 77
fi
command -v node >/dev/null || { echo "SKIP: no node (apt-get install nodejs)"; exit 77; }
case $what in
  html)
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/wirlo-site-html-XXXXXX")
    trap 'rm -rf "$tmp"' EXIT
    "$wirlo" -C "$source/samples" site "$tmp/site" >/dev/null
    cd "$tmp/site"
    # Every page, in eight runs side by side.
    find . -name '*.html' -print0 | sort -z |
      xargs -0 -n 400 -P 8 "$here/node_modules/.bin/html-validate" \
        --config "$here/.htmlvalidate.json" --formatter text
    echo "$(find . -name '*.html' | wc -l) pages are valid HTML"
    ;;
  browser)
    exec node "$here/browser_test.mjs" "$wirlo" "$source/samples"
    ;;
esac
