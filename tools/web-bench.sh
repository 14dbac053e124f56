#!/usr/bin/env bash
# The page's figures in headless chromium (make bench-web): size gzipped, load
# to first frame, renderer CPU at the title, the flight's step period.
# Usage: tools/web-bench.sh WEB_BUILD_DIR (built by make web).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web_build=$(cd "${1:-build-web}" && pwd)
bash "$root/tests/web/prepare.sh" node "$web_build/node"
TOLMARK_WEB_DIR="$web_build/web" NODE_PATH="$web_build/node/node_modules" node "$root/bench/web/web_bench.js"
