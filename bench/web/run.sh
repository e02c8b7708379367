#!/usr/bin/env bash
# The browser build against the desktop's, figures printed, nothing asserted:
#   1. the playtest bot's 24 levels: wasm under node against the native binary (time ratio);
#   2. the voxel burst of 3,000 and 10,000 voxels (bench/physics): p99 step, wasm against native;
#   3. the same 3,000-voxel burst in Rapier (@dimforge/rapier3d-compat) under node,
#      against our debris step in wasm under node (ratio of means and of p99s);
#   4. frames a second of the page in headless chromium at 393x851x3 during a burst.
# Each figure with a target is printed as a ratio to it: the slowest simulation frame
# of the bot's run under node (16.7 ms; the native build's 8 ms beside it) and the
# page's frames a second (60).
#
#   bash bench/web/run.sh              (builds what it needs; run on an idle machine)
#   WEB_CORES=9-12 bash bench/web/run.sh   every run pinned to those cores (taskset -c);
#                                      give node at least two: V8 compiles the wasm's hot
#                                      functions on other threads, as a browser does
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs
jobs=${WEB_JOBS:-4}
cores=${WEB_CORES:-}
if [ -n "$cores" ] && ! [[ "$cores" =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]]; then
  echo "bench/web/run.sh: WEB_CORES=$cores: expected a core list such as 9-12 or 1,3" >&2
  exit 2
fi
pin() { if [ -n "$cores" ]; then taskset -c "$cores" "$@"; else "$@"; fi; }

bash scripts/web.sh >/dev/null
cmake --build --preset web -j "$jobs" --target bench_voxel_burst >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target chromashot bench_voxel_burst >/dev/null
if [ ! -f bench/web/node_modules/.package-lock.json ] ||
   [ bench/web/package-lock.json -nt bench/web/node_modules/.package-lock.json ]; then
  (cd bench/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node_run() { pin node --no-experimental-fetch "$@"; }
seconds() {  # COMMAND...: the wall time it took, in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== the bot's 24 levels (--headless --fixed-dt 0.016 --seed 1), best of 3"
best() { local b=""; for _ in 1 2 3; do local s; s=$("$@"); if [ -z "$b" ] || (( $(echo "$s < $b" | bc -l) )); then b=$s; fi; done; echo "$b"; }
bot_args=(--headless --fixed-dt 0.016 --seed 1 --bot --bot-levels 24)
native_bot() { rm -rf "$tmp/n"; seconds pin ./build/release/chromashot "${bot_args[@]}" --save-dir "$tmp/n"; }
wasm_bot() { (cd build/web-build && seconds node_run chromashot.js "${bot_args[@]}" --save-dir /tmp/bot); }
n=$(best native_bot)
w=$(best wasm_bot)
printf "native %.2f s, wasm under node %.2f s: wasm / native %.2f\n" "$n" "$w" "$(echo "$w / $n" | bc -l)"
pin ./build/release/chromashot "${bot_args[@]}" --save-dir "$tmp/n2" | tail -1 | sed 's/^/  native: /'
(cd build/web-build && node_run chromashot.js "${bot_args[@]}" --save-dir /tmp/bot 2>/dev/null | tail -1 | sed 's/^/  wasm:   /')

echo "== the slowest simulation frame of the bot's 24 levels (--stats), 3 runs each"
# "stats: simulation ms a frame (slowest: frame 19): mean ... max 11.498" -> "11.498 19"
slowest() { sed -n 's/^stats: simulation \(cpu \)*ms a frame\( (slowest: frame \([0-9]*\))\)*: .* max \([0-9.]*\)$/\4 \3/p'; }
for run in 1 2 3; do
  rm -rf "$tmp/s"
  nat=$(pin ./build/release/chromashot "${bot_args[@]}" --stats --save-dir "$tmp/s" 2>/dev/null | slowest | tail -1)
  was=$(cd build/web-build && node_run chromashot.js "${bot_args[@]}" --stats --save-dir /tmp/bot 2>/dev/null | slowest | tail -1)
  read -r nm nf <<< "$nat"; read -r wm wf <<< "$was"
  met() { if (( $(echo "$1 <= $2" | bc -l) )); then echo met; else echo NOT met; fi; }
  printf "  run %d: wasm under node %6.2f ms (frame %s) = %.2fx the target of 16.7 ms (%s); native, CPU time %5.2f ms (frame %s) = %.2fx its 8 ms (%s)\n" \
    "$run" "$wm" "$wf" "$(echo "$wm / 16.7" | bc -l)" "$(met "$wm" 16.7)" "$nm" "$nf" "$(echo "$nm / 8" | bc -l)" "$(met "$nm" 8)"
done

echo "== voxel bursts (bench/physics/VoxelBurstBench.cpp, 300 steps, 3 runs): our debris step"
field() { sed -n "s/^engine step time ms: .*$1 \([0-9.]*\).*/\1/p"; }
for count in 3000 10000; do
  nat=$(pin ./build/release/bench/physics/bench_voxel_burst "$count" 300 3)
  was=$(cd build/web-build/bench/physics && node_run bench_voxel_burst.js "$count" 300 3)
  nm=$(echo "$nat" | field mean); np=$(echo "$nat" | field p99)
  wm=$(echo "$was" | field mean); wp=$(echo "$was" | field p99)
  printf "%6d voxels: native mean %.3f ms p99 %.3f ms; wasm mean %.3f ms p99 %.3f ms; wasm / native p99 %.2f\n" \
    "$count" "$nm" "$np" "$wm" "$wp" "$(echo "$wp / $np" | bc -l)"
  [ "$count" = 3000 ] && { wm3=$wm; wp3=$wp; }
done

echo "== the 3,000-voxel burst in Rapier under node (the same scenery, sizes, throws and steps)"
rap=$(cd bench/web && pin node RapierBurst.mjs 3000 300 3)
echo "$rap" | sed 's/^/  /'
rm_=$(echo "$rap" | sed -n 's/^rapier step time ms: mean \([0-9.]*\).*/\1/p')
rp=$(echo "$rap" | sed -n 's/.* p99 \([0-9.]*\).*/\1/p')
printf "Rapier / our debris (both wasm under node): mean %.1fx, p99 %.1fx\n" \
  "$(echo "$rm_ / $wm3" | bc -l)" "$(echo "$rp / $wp3" | bc -l)"

echo "== the page during a burst"
port=$((20000 + RANDOM % 20000))
WEB_SERVE_QUIET=1 python3 scripts/web-serve.py --port "$port" --dir build/web >/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 1
(cd bench/web && pin node PageFps.mjs "http://127.0.0.1:$port/")
