#!/usr/bin/env bash
# The browser test: plays the web build in Debian's chromium, headless, through the driver pinned
# in package-lock.json (puppeteer-core, which uses the installed browser and never fetches one).
#   tests/web/run.sh [BUILD_DIR] [--if-built]
# With --if-built (make test) a missing web build is a skip, said so, not a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build-web}
if [ ! -f "$BUILD/marrowfen.wasm" ]; then
  if [ "${2:-}" = "--if-built" ]; then
    echo "web test: skipped: no web build in $BUILD/ (make web builds it, make web-test runs it)"
    exit 0
  fi
  echo "web test: no web build in $BUILD/; run make web" >&2
  exit 1
fi
if ! command -v chromium >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "web test: chromium or node is missing: run scripts/install-web-deps.sh" >&2
  exit 1
fi
if [ ! -f tests/web/node_modules/puppeteer-core/package.json ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
PUPPETEER_SKIP_DOWNLOAD=1 node tests/web/play.js "$BUILD" "$BUILD/screenshots"
