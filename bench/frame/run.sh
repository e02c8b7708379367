#!/usr/bin/env bash
# The drawn frame of a real level in a real window, against the 16.7 ms of a 60 Hz
# frame and against a cleared frame of the same window, so a regression shows on any
# machine:
#   - the playtest bot plays one level (default 22, "Canyon": five figures beaten in
#     eighteen seconds, their loose voxels on the ground together, 1,500 at the peak)
#     at 720x1280 under Xvfb with --stats; the frame report gives the drawn frame's
#     p50, p99 and max, draw calls and triangles;
#   - the same window drawing the empty scene for as many frames: the cleared frame.
# Builds nothing: give it built binaries.
#
#   bash bench/frame/run.sh [--old OLD_BINARY] [--runs N] [--level N] [--cores LIST] [--one-core]
#
#   NEW_BINARY   build/release/chromashot unless FRAME_NEW names another
#   --old BIN    also run BIN, alternately with the new one, and print new / old
#                ("against the previous commit": build it from `git archive`); each
#                binary plays the assets of the tree it was built in
#   --runs N     runs of each binary (default 3); the figures are the medians
#   --level N    the level the bot plays (default 22)
#   --cores L    taskset's cores (default 3-6); llvmpipe draws on its own threads there
#   --one-core   LP_NUM_THREADS=0 on the first of those cores: llvmpipe draws on the
#                calling thread, the steadiest figure on a shared machine
set -euo pipefail
cd "$(dirname "$0")/../.."

new=${FRAME_NEW:-build/release/chromashot}
old=""
runs=3
level=22
cores=3-6
onecore=0
while [ $# -gt 0 ]; do
  case "$1" in
    --old) old=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --level) level=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --one-core) onecore=1; shift ;;
    *) echo "bench/frame/run.sh: unknown argument '$1' (expected --old BIN, --runs N, --level N, --cores LIST or --one-core)" >&2; exit 2 ;;
  esac
done
for b in "$new" ${old:+"$old"}; do
  [ -x "$b" ] || { echo "bench/frame/run.sh: no binary at '$b' (build it first: cmake --build --preset release)" >&2; exit 2; }
done
if [ "$onecore" = 1 ]; then
  cores=${cores%%[-,]*}
  export LP_NUM_THREADS=0
fi

tmp=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "bench/frame/run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"

# field FILE WHAT STAT: a figure of the frame report ("draw ms", "p99").
field() { sed -n "s/^stats: $2[^:]*:.* $3 \([0-9.]*\).*/\1/p" "$1" | head -1; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# tree BIN: the folder whose assets the binary plays (the nearest one above it that has
# an assets folder: an old build plays its own commit's levels), else this one.
tree() {
  local d
  d=$(cd "$(dirname "$1")" && pwd)
  while [ "$d" != / ] && [ ! -d "$d/assets" ]; do d=$(dirname "$d"); done
  [ -d "$d/assets" ] && echo "$d" || pwd
}

# play BIN TAG RUN: the level, then the cleared frame for as many frames.
play() {
  local bin tag=$2 k=$3 out="$tmp/$2.level.$3" frames
  bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  pushd "$(tree "$bin")" >/dev/null
  taskset -c "$cores" "$bin" --fixed-dt 0.016 --seed 1 --bot --bot-levels 1 --level "$level" --stats \
    --save-dir "$tmp/save.$tag.$k" >"$out" 2>&1 || { echo "bench/frame/run.sh: $bin failed:"; tail -5 "$out"; exit 1; } >&2
  frames=$(sed -n 's/^stats: \([0-9]*\) frames simulated.*/\1/p' "$out")
  taskset -c "$cores" "$bin" --fixed-dt 0.016 --seed 1 --scene Empty --frames "$frames" --stats \
    --save-dir "$tmp/save.$tag.$k.clear" >"$tmp/$tag.clear.$k" 2>&1 || { echo "bench/frame/run.sh: $bin failed:"; tail -5 "$tmp/$tag.clear.$k"; exit 1; } >&2
  popd >/dev/null
  printf "  %s run %d: drawn p50 %s p99 %s max %s ms (cpu p50 %s p99 %s), cleared p99 %s ms, %s frames\n" "$tag" "$k" \
    "$(field "$out" "draw ms" p50)" "$(field "$out" "draw ms" p99)" "$(field "$out" "draw ms" max)" \
    "$(field "$out" "draw cpu ms" p50)" "$(field "$out" "draw cpu ms" p99)" \
    "$(field "$tmp/$tag.clear.$k" "draw ms" p99)" "$frames"
}

# figure TAG KIND WHAT STAT: the median over the runs.
figure() { for f in "$tmp/$1.$2".*; do field "$f" "$3" "$4"; done | median; }

echo "== drawn frame: the bot on level $level, 720x1280 window under Xvfb ($DISPLAY), taskset -c $cores" \
  "$([ "$onecore" = 1 ] && echo "LP_NUM_THREADS=0" || echo "llvmpipe's own threads"), $runs runs; $(uptime | sed 's/.*load/load/')"
for k in $(seq "$runs"); do
  play "$new" new "$k"
  [ -n "$old" ] && play "$old" old "$k"
done

report() {
  local tag=$1 p99 clear
  p99=$(figure "$tag" level "draw ms" p99)
  clear=$(figure "$tag" clear "draw ms" p99)
  printf "%s: drawn frame p50 %.2f ms, p99 %.2f ms, max %.2f ms; draw calls p50 %s, triangles p50 %s; peak loose voxels %s\n" \
    "$tag" "$(figure "$tag" level "draw ms" p50)" "$p99" "$(figure "$tag" level "draw ms" max)" \
    "$(figure "$tag" level "draw calls" p50)" "$(figure "$tag" level "triangles" p50)" \
    "$(for f in "$tmp/$tag.level".*; do sed -n 's/.*peak loose voxels \([0-9]*\).*/\1/p' "$f"; done | median)"
  printf "%s: drawing in the main thread's CPU time: p50 %s ms, p99 %s ms (with --one-core: all of it)\n" "$tag" \
    "$(figure "$tag" level "draw cpu ms" p50)" "$(figure "$tag" level "draw cpu ms" p99)"
  printf "%s: p99 / 16.7 ms = %.2f (target <= 1: %s); p99 / cleared frame's p99 (%.2f ms) = %.1fx\n" "$tag" \
    "$(echo "$p99 / 16.7" | bc -l)" "$( (( $(echo "$p99 <= 16.7" | bc -l) )) && echo met || echo NOT met)" \
    "$clear" "$(echo "$p99 / $clear" | bc -l)"
}
report new
if [ -n "$old" ]; then
  report old
  for s in p50 p99 max; do
    printf "against the previous commit: drawn frame %s new / old = %.3f\n" "$s" \
      "$(echo "$(figure new level "draw ms" $s) / $(figure old level "draw ms" $s)" | bc -l)"
  done
  # An old build without the CPU line prints nothing here.
  if [ -n "$(figure old level "draw cpu ms" p50 | grep -v nan)" ]; then
    for s in p50 p99; do
      printf "against the previous commit: drawing cpu %s new / old = %.3f\n" "$s" \
        "$(echo "$(figure new level "draw cpu ms" $s) / $(figure old level "draw cpu ms" $s)" | bc -l)"
    done
  fi
fi
