#!/usr/bin/env bash
# The web page's tests in a headless browser: builds the page (scripts/web.sh, only what
# changed), installs tests/web's locked npm packages when they are missing, and runs
# tests/web/page.test.mjs in Debian's Chromium against the build's quorvane-render.
# The last line of the output is "N passed, N failed".
#
#   scripts/web-test.sh [NATIVE_BUILD_FOLDER]     # build/ by default
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:-$root/build}" && pwd)"
[[ -x "$native/bin/quorvane-render" ]] || { echo "web-test.sh: no quorvane-render in $native/bin" >&2; exit 1; }

bash "$root/scripts/web.sh" "$root/build-web" | tail -1

cd "$root/tests/web"
if [[ ! -d node_modules || package-lock.json -nt node_modules ]]; then
    # puppeteer-core drives the Debian browser: it is told not to fetch one of its own.
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-fund --no-audit
    touch node_modules
fi

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
QUORVANE_SITE="$root/build-web/site" QUORVANE_RENDER="$native/bin/quorvane-render" \
    node --test --test-reporter=spec page.test.mjs 2>&1 | tee "$log" || status=$?
passed="$(sed -n 's/^ℹ pass \([0-9]*\)$/\1/p' "$log" | tail -1)"
failed="$(sed -n 's/^ℹ fail \([0-9]*\)$/\1/p' "$log" | tail -1)"
echo "${passed:-0} passed, ${failed:-0} failed"
if (( status != 0 )) || [[ -z "$passed" ]]; then exit 1; fi
