#!/usr/bin/env bash
# Kills bot runs with SIGKILL at random moments and checks the save after each kill:
# it parses and passes its checksum (the game starts on it without setting it aside as
# corrupt), no temporary file of a dead writer is left once the game has started
# again, the level index never goes backwards from the last level a run reported won,
# and the coin balance never drops (the bot spends none).
#
#   scripts/kill-test.sh KILLS [BINARY] [MAX_SECONDS]
#
# BINARY defaults to build/release/chromashot; each run lives a random time up to
# MAX_SECONDS (default 3). One save folder is used for the whole test, so progress
# builds up over the kills. Prints one line at the end; exits 1 on the first lost or
# corrupt save. Not run by CI in this long form; the suite runs a short one.
set -uo pipefail
kills="${1:?usage: kill-test.sh KILLS [BINARY] [MAX_SECONDS]}"
bin="${2:-$(dirname "$0")/../build/release/chromashot}"
max="${3:-3}"
[[ -x "$bin" ]] || { echo "kill-test: no game binary at $bin"; exit 2; }
command -v python3 > /dev/null || { echo "kill-test: needs python3 to read the state dump"; exit 2; }
work="$(mktemp -d /tmp/chromashot-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT
save="$work/save"
mkdir -p "$save"
export SDL_AUDIODRIVER=dummy
RANDOM=${KILL_SEED:-1}

expected=0   # the level index the save must have reached at least
coins=0      # the balance it must keep at least
for ((k = 1; k <= kills; ++k)); do
  "$bin" --headless --fixed-dt 0.02 --seed "$k" --bot --save-dir "$save" > "$work/run.log" 2>&1 &
  pid=$!
  # A random moment: anywhere from the start-up to MAX_SECONDS in, in milliseconds.
  sleep "$(awk -v r="$RANDOM" -v m="$max" 'BEGIN { printf "%.3f", 0.05 + (r / 32767) * m }')"
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  won=$(sed -n 's/^level \([0-9]*\): won.*/\1/p' "$work/run.log" | tail -1)
  [[ -n "$won" && $((won + 1)) -gt $expected ]] && expected=$((won + 1))

  # Start again on the save, as a player would, and read what it loaded.
  if ! "$bin" --headless --frames 2 --save-dir "$save" --dump-state "$work/state.json" > "$work/check.log" 2>&1; then
    echo "kill-test: kill $k: the game did not start again on the save:"; cat "$work/check.log"; exit 1
  fi
  if grep -q "prefs:" "$work/check.log" || compgen -G "$save/prefs.json.corrupt-*" > /dev/null; then
    echo "kill-test: kill $k: the save was corrupt:"; cat "$work/check.log"; exit 1
  fi
  if compgen -G "$save/prefs.json.tmp*" > /dev/null; then
    echo "kill-test: kill $k: temporary files left after a restart:"; ls "$save"; exit 1
  fi
  read -r level balance < <(python3 -c '
import json, sys
p = json.load(open(sys.argv[1])).get("preferences", {})
print(p.get("LevelIndex", 0), p.get("PlayerCoins", 0))' "$work/state.json") || { echo "kill-test: kill $k: no state dump"; exit 1; }
  if ((level < expected)); then
    echo "kill-test: kill $k: the save went back to level $level after level $((expected - 1)) was reported won"; exit 1
  fi
  if ((balance < coins)); then
    echo "kill-test: kill $k: the balance went down from $coins to $balance"; exit 1
  fi
  expected=$level
  coins=$balance
done
echo "kill-test: $kills kills, 0 lost or corrupt saves; the save reached level $expected with $coins coins"
