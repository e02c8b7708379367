#!/usr/bin/env bash
# The browser build: installs what it needs (Debian packages), builds Bullet,
# Recast/Detour and SDL2 for wasm once (scripts/web-libs.sh, cached), builds the game
# with emscripten (the "web" CMake preset) and writes the page into build/web/:
# our index.html, the JS, the wasm, the data package, the manifest, the icons and the
# service worker, each beside its .gz.
#
#   bash scripts/web.sh            build build/web/
#   bash scripts/web.sh --serve    build, then serve it on http://127.0.0.1:8080/ (PORT=...)
#   bash scripts/web.sh --debug    the same from the debug build (run-time checks, names in stacks)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
preset=web
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --debug) preset=web-debug ;;
    *) echo "web.sh: unknown argument '$a' (expected --serve or --debug)" >&2; exit 2 ;;
  esac
done
export NODE_PATH=/usr/share/nodejs
jobs=${WEB_JOBS:-4}

bash scripts/install-deps.sh --web
bash scripts/web-libs.sh >/dev/null

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
bin=build/$preset-build
[ "$preset" = web ] || bin=build/$preset

out=build/web
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp "$bin"/chromashot.js "$bin"/chromashot.wasm "$bin"/chromashot.data "$out.tmp/"
cp web/index.html web/sw.js web/manifest.webmanifest web/icon-192.png web/icon-512.png "$out.tmp/"
# What the page downloads with its progress bar and the service worker keeps offline;
# the version (a hash of the files) names the offline cache.
python3 - "$out.tmp" <<'EOF'
import hashlib, json, os, sys
d = sys.argv[1]
files = {f: os.path.getsize(os.path.join(d, f)) for f in sorted(os.listdir(d))}
h = hashlib.sha256()
for f in files:
    h.update(f.encode())
    h.update(open(os.path.join(d, f), "rb").read())
json.dump({"version": h.hexdigest()[:16], "files": files}, open(os.path.join(d, "files.json"), "w"), indent=1)
EOF
for f in "$out.tmp"/*; do gzip -9 -k -n "$f"; done
rm -rf "$out"
mv "$out.tmp" "$out"

total=$(cat "$out"/*.gz | wc -c)
echo "web.sh: build/web/ written; $(du -b "$out"/chromashot.wasm | cut -f1) bytes of wasm, $total bytes gzipped in all"

if [ "$serve" = 1 ]; then
  exec python3 scripts/web-serve.py --port "${PORT:-8080}" --dir "$out"
fi
