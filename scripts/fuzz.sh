#!/usr/bin/env bash
# Builds the libFuzzer harness of the JSON template loader with clang, outside the
# normal build, and runs it for a bounded time.
#   scripts/fuzz.sh [SECONDS]   (default 600)
# Findings (crash-*, leak-*, timeout-*) are written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
out=build/fuzz
mkdir -p "$out/corpus" "$out/findings"
cp -n fuzz/corpus/*.json "$out/corpus/" 2>/dev/null || true
bin="$out/template_fuzz"
echo "fuzz: building $bin"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc -Itests/platform -Itests \
  src/platform/core/*.cpp src/platform/data/*.cpp fuzz/TemplateFuzz.cpp -o "$bin"
echo "fuzz: running for ${seconds}s"
"$bin" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/json.dict -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus"
