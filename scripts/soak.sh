#!/usr/bin/env bash
# Long bot runs that look for crashes, sanitizer reports and memory growth. Not run by
# CI; the figures go into the notes of whoever runs it.
#
#   scripts/soak.sh sanitizers LEVELS [JOBS] [--minutes N]
#       LEVELS bot levels with the AddressSanitizer/UBSan build (build/test), split
#       over JOBS runs in parallel (default 3), each with its own seed and save folder.
#       Counts won, lost and timed-out levels, sanitizer reports and non-zero exits,
#       and the peak memory of each run.
#   scripts/soak.sh long LEVELS [SAMPLE_SECONDS] [--minutes N]
#       One run of LEVELS bot levels with the optimised build (build/release),
#       sampling its resident memory every SAMPLE_SECONDS (default 10) into a table
#       (seconds, levels done, RSS in KB); prints the first sample after 20 levels,
#       the last one, and the growth between them.
#
#   --minutes N gives the soak a time budget: each run is asked to stop with SIGTERM
#   after N minutes (LEVELS is then an upper bound; "all" means no bound). The game
#   ends such a run as a quit does, with exit 143, so its last levels pass through the
#   leak check at exit too; that exit counts as a clean end. A run that is still there
#   a minute later is killed and counts as a failure.
#
# Environment: BIN (the game binary), OUT (a folder for the logs, default a new one under /tmp), FIXED_DT
# (default 0.02), SEED (first seed, default 1). Run it under `nice`; it uses one core
# a job.
set -uo pipefail
cd "$(dirname "$0")/.."
minutes=""
args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
  --minutes)
    minutes="${2:-}"
    [[ "$minutes" =~ ^[0-9]+$ && "$minutes" -gt 0 ]] || { echo "soak: --minutes expects a whole number of minutes above 0"; exit 2; }
    shift 2
    ;;
  *) args+=("$1"); shift ;;
  esac
done
set -- "${args[@]+"${args[@]}"}"
mode="${1:-}"
levels="${2:-}"
if [[ -z "$mode" || -z "$levels" ]]; then
  sed -n '2,24p' "$0"
  exit 2
fi
[[ "$levels" == all ]] && levels=100000000
# With a time budget, each run goes under `timeout`, which sends SIGTERM at the end of
# it (and SIGKILL a minute later, for a run that does not stop); --preserve-status
# passes the game's own exit status on.
budget=()
[[ -n "$minutes" ]] && budget=(timeout --preserve-status -s TERM -k 60 "${minutes}m")
# The status of a run: 0, or 143 for one the budget stopped, are clean ends.
clean() { [[ $1 -eq 0 || ( -n "$minutes" && $1 -eq 143 ) ]]; }
out="${OUT:-$(mktemp -d /tmp/chromashot-soak-XXXXXX)}"
mkdir -p "$out"
dt="${FIXED_DT:-0.02}"
seed0="${SEED:-1}"

case "$mode" in
sanitizers)
  jobs="${3:-3}"
  bin="${BIN:-build/test/chromashot}"
  [[ -x "$bin" ]] || { echo "soak: $bin is missing (cmake --build --preset test)"; exit 2; }
  per=$(((levels + jobs - 1) / jobs))
  echo "soak: $levels levels under the sanitizers, $jobs runs of $per${minutes:+, at most $minutes minutes}, logs in $out"
  pids=()
  for ((j = 0; j < jobs; ++j)); do
    seed=$((seed0 + j))
    mkdir -p "$out/save-$j"
    # halt_on_error=0 lets ASan go on after a report, so one run counts them all.
    ASAN_OPTIONS="halt_on_error=0:detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
      SDL_AUDIODRIVER=dummy /usr/bin/time -f "peak_rss_kb %M" \
      "${budget[@]}" "$bin" --headless --fixed-dt "$dt" --seed "$seed" --bot --bot-levels "$per" --save-dir "$out/save-$j" \
      > "$out/run-$j.log" 2>&1 &
    pids+=($!)
  done
  exits=0
  for ((j = 0; j < jobs; ++j)); do
    wait "${pids[$j]}"
    rc=$?
    echo "rc $rc" >> "$out/run-$j.log"
    clean "$rc" || exits=$((exits + 1))
  done
  won=0 lost=0 timedout=0 reports=0 peak=0
  for ((j = 0; j < jobs; ++j)); do
    log="$out/run-$j.log"
    won=$((won + $(grep -c ': won,' "$log")))
    lost=$((lost + $(grep -c ': lost,' "$log")))
    timedout=$((timedout + $(grep -c ': timeout,' "$log")))
    reports=$((reports + $(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log")))
    p=$(sed -n 's/^peak_rss_kb //p' "$log" | tail -1)
    [[ -n "$p" && "$p" -gt "$peak" ]] && peak=$p
  done
  echo "soak: $((won + lost + timedout)) levels: $won won, $lost lost, $timedout timed out;" \
    "$reports sanitizer reports; $exits non-zero exits of $jobs runs; peak RSS $((peak / 1024)) MB (largest run)"
  [[ $reports -eq 0 && $exits -eq 0 ]]
  ;;
long)
  every="${3:-10}"
  bin="${BIN:-build/release/chromashot}"
  [[ -x "$bin" ]] || { echo "soak: $bin is missing (cmake --build --preset release)"; exit 2; }
  log="$out/long.log"
  samples="$out/long-memory.tsv"
  echo "soak: one run of $levels levels (optimised build), memory every ${every}s into $samples"
  mkdir -p "$out/save"
  SDL_AUDIODRIVER=dummy "${budget[@]}" "$bin" --headless --fixed-dt "$dt" --seed "$seed0" --bot --bot-levels "$levels" \
    --save-dir "$out/save" > "$log" 2>&1 &
  pid=$!
  start=$(date +%s)
  printf 'seconds\tlevels\trss_kb\n' > "$samples"
  while kill -0 "$pid" 2> /dev/null; do
    # Under a budget the game is the child of `timeout`.
    game=$pid
    [[ -n "$minutes" ]] && game=$(pgrep -P "$pid" | head -1)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/${game:-$pid}/status" 2> /dev/null)
    [[ -n "$rss" ]] && printf '%s\t%s\t%s\n' $(($(date +%s) - start)) "$(grep -c '^level ' "$log")" "$rss" >> "$samples"
    sleep "$every"
  done
  wait "$pid"
  rc=$?
  first=$(awk -F'\t' 'NR > 1 && $2 >= 20 {print; exit}' "$samples")
  last=$(tail -1 "$samples")
  done_levels=$(grep -c '^level ' "$log")
  echo "soak: exit $rc, $done_levels levels ($(grep -c ': won,' "$log") won)"
  echo "soak: first sample (after 20 levels): $first"
  echo "soak: last sample:                    $last"
  if [[ -n "$first" ]]; then
    f=$(cut -f3 <<< "$first") l=$(cut -f3 <<< "$last")
    echo "soak: growth $(((l - f) / 1024)) MB ($((l - f)) KB) between them"
  fi
  clean "$rc"
  ;;
*)
  echo "soak: unknown mode '$mode' (sanitizers or long)"
  exit 2
  ;;
esac
