#!/usr/bin/env bash
# Records what a player hears over a bot run of the first levels and measures it: no
# stretch of digital silence longer than 2 s, no peak above 0.98 of full scale. Also
# checks that the same seed writes the same bytes. (A muted run writing silence and
# the music switch are checked by the tests: tests/scenarios/FeedbackTest.cpp.)
#   bash scripts/mix-check.sh [LEVELS]   (default 5; needs the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
levels="${1:-5}"
bin=build/release/chromashot
tool=build/release/bench/audio/bench_mix_levels
[ -x "$bin" ] && [ -x "$tool" ] || { echo "build the release preset first (cmake --build --preset release)"; exit 2; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run() {  # run NAME [extra flags]: a bot run from a fresh save, recorded to $out/NAME.wav
  local name="$1"; shift
  "$bin" --headless --fixed-dt 0.016 --seed 1 --bot --bot-levels "$levels" --save-dir "$out/$name-save" \
    --audio-out "$out/$name.wav" "$@" > "$out/$name.txt" 2>&1
}
run first
cat "$out/first.txt" | grep -E '^(level|bot)' || true
"$tool" "$out/first.wav" --max-silence 2 --max-peak 0.98
run again
cmp "$out/first.wav" "$out/again.wav" && echo "same bytes from the same seed"
