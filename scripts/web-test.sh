#!/usr/bin/env bash
# The browser build's test: builds the page (scripts/web.sh), installs puppeteer-core
# (pinned in tests/web/package.json; it drives Debian's chromium and downloads no
# browser) and plays the page as a phone in headless chromium
# (tests/web/page.test.mjs), after checking that the wasm build repeats itself from
# one seed under node (tests/web/determinism.test.mjs). Screenshots go to build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --browser
bash scripts/web.sh
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# The wasm repeats itself from one seed (under node, a few seconds).
node --no-experimental-fetch tests/web/determinism.test.mjs build/web-build/chromashot.js 4
node tests/web/page.test.mjs --dir build/web --shots build/web-test "$@"
