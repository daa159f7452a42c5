#!/usr/bin/env bash
# Serves the web page built by scripts/web.sh on the loopback interface, with the headers
# that make the page cross-origin isolated (shared memory between the page and its worker).
#
#   scripts/serve-web.sh [PORT] [SITE_FOLDER]     # port 8765, build-web/site by default
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${1:-8765}"
site="${2:-$root/build-web/site}"
[[ -f "$site/index.html" ]] || { echo "serve-web.sh: no page in $site (run scripts/web.sh)" >&2; exit 1; }
exec python3 "$root/web/serve.py" --port "$port" --folder "$site"
