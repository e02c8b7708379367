#!/usr/bin/env bash
# Measures the difficulty of every level in the level list: the playtest bot plays
# each level once per seed (headless, fixed frame time, a fresh save each run) and an
# idle bot starts each level and never fires. Prints a Markdown table, one row a level:
#   win rate, mean shots and mean game seconds over the won runs; the mean and least
#   game seconds from the first touch until an enemy reaches the idle player ("-" when
#   none does); and how often, and how soon at the least, the idle player lost in some
#   other way (a villager killed, the idle rule of a small budget) or timed out.
#
# Usage: scripts/difficulty.sh [SEEDS]        (default 10 seeds: 1..SEEDS)
# Environment: CHROMASHOT  the game binary (default build/release/chromashot; build
#                          it with: cmake --preset release && cmake --build --preset release)
#              JOBS        runs at a time (default 3, at most 3), under nice
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${CHROMASHOT:-$root/build/release/chromashot}
seeds=${1:-10}
jobs=${JOBS:-3}
if ((jobs > 3)); then jobs=3; fi
if [[ ! -x $bin ]]; then
  echo "difficulty.sh: no game binary at $bin (build the release preset first)" >&2
  exit 2
fi
if ! [[ $seeds =~ ^[1-9][0-9]*$ ]]; then
  echo "difficulty.sh: expected a number of seeds (a whole number >= 1), got '$seeds'" >&2
  exit 2
fi

# The level list, in play order, from the game's configuration.
mapfile -t names < <(grep -o '"levels/[^"]*\.json"' "$root/assets/GameConfig.json" | sed 's|.*levels/||; s|\.json"||')
if ((${#names[@]} == 0)); then
  echo "difficulty.sh: no levels found in $root/assets/GameConfig.json" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: MODE LEVEL SEED -> "MODE LEVEL SEED <the bot's line>"
run_one() {
  local mode=$1 level=$2 seed=$3 save flag=--bot
  save=$(mktemp -d "$work/save.XXXXXX")
  [[ $mode == idle ]] && flag=--bot-idle
  local line
  line=$(nice -n 10 "$bin" --headless --fixed-dt 0.016 --seed "$seed" "$flag" --bot-levels 1 --level "$level" \
    --save-dir "$save" 2>/dev/null | grep -m1 '^level ' || true)
  rm -rf "$save"
  echo "$mode $level $seed ${line:-level $level: crashed}"
}
export -f run_one
export bin work

for ((l = 0; l < ${#names[@]}; ++l)); do
  for ((s = 1; s <= seeds; ++s)); do
    echo "play $l $s"
    echo "idle $l $s"
  done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ >"$work/lines"

printf '%s\n' "${names[@]}" >"$work/names"
# Lines look like: "play 3 7 level 3: won, 9 shots, 4 missed, 38.94 s"
#   and: "idle 3 7 level 3: lost, 0 shots, 0 missed, 23.02 s, 22.50 s after the first touch, player reached"
awk -v seeds="$seeds" '
  FNR == NR { name[NR - 1] = $0; n = NR; next }
  {
    mode = $1; l = $2
    outcome = $6; sub(",", "", outcome)
    if (mode == "play") {
      if (outcome == "won") { won[l]++; shots[l] += $7; secs[l] += $11 }
    } else if ($0 ~ /player reached$/) {
      t = $(NF - 7)
      grace[l] += t; graced[l]++
      if (!(l in least) || t < least[l]) least[l] = t
    } else if ($0 ~ /player not reached$/) {
      t = $(NF - 8)
      other[l]++
      if (!(l in otherLeast) || t < otherLeast[l]) otherLeast[l] = t
    }
  }
  END {
    print "| # | level | bot wins | shots to win | time to win (s) | idle: first touch to an enemy at the player, mean / least (s) | idle: lost otherwise |"
    print "|---|---|---|---|---|---|---|"
    for (l = 0; l < n; l++) {
      w = won[l] + 0
      s = w ? sprintf("%.1f", shots[l] / w) : "-"
      t = w ? sprintf("%.1f", secs[l] / w) : "-"
      g = graced[l] ? sprintf("%.1f / %.1f", grace[l] / graced[l], least[l]) : "-"
      o = other[l] ? sprintf("%d/%d, first after %.1f s", other[l], seeds, otherLeast[l]) : "-"
      printf "| %d | %s | %d/%d | %s | %s | %s | %s |\n", l, name[l], w, seeds, s, t, g, o
    }
  }' "$work/names" "$work/lines"
