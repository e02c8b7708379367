#!/usr/bin/env bash
# Builds the libFuzzer harness of the JSON data loader (every game type registered)
# with clang under AddressSanitizer and UBSan (the "fuzz" preset, build/fuzz), and runs
# it, seeded with fuzz/corpus and every file of assets/.
#   scripts/fuzz.sh [SECONDS] [RUNS]   (default 600 s; RUNS stops after that many inputs)
# Findings (crash-*, leak-*, timeout-*) are written to build/fuzz/findings/. JOBS
# (default 3) limits the build's parallel compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
runs="${2:--1}"
out=build/fuzz
echo "fuzz: building $out/template_fuzz"
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "${JOBS:-3}" --target template_fuzz
mkdir -p "$out/corpus" "$out/findings"
cp -n fuzz/corpus/*.json "$out/corpus/" 2> /dev/null || true
# The game's own files, flattened into names of their own.
find assets -name '*.json' | while read -r f; do cp -n "$f" "$out/corpus/asset-$(echo "${f#assets/}" | tr / _)"; done
echo "fuzz: running for ${seconds}s (at most $runs inputs)"
"$out/template_fuzz" -max_total_time="$seconds" -runs="$runs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/json.dict -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus"
