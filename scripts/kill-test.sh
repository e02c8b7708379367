#!/usr/bin/env bash
# Kills bot runs with SIGKILL at random moments and checks the save after each kill:
# it parses and passes its checksum (the game starts on it without setting it aside as
# corrupt), no temporary file of a dead writer is left once the game has started
# again, the level index never goes backwards from the last level a run reported won,
# and the coin balance never drops by more than the run spent. The bot shops: what it
# spent is read from the analytics log the run left, each upgrade at the price of the
# level it bought, and at most one missile refill (at the fail screen's price) after
# each level lost by the fail routine, the only moment a refill is sold. The game logs
# an upgrade before it pays for it, so a kill at any moment leaves no spend unlogged
# and the check holds whenever the kills fall.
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
coins=0      # the balance before the last run
failscreen="$(dirname "$0")/../assets/templates/screens/FailScreen.json"
prices="$(dirname "$0")/../assets/UpgradePrices.json"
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
  # The analytics log holds the killed run's events (and the restart's, which spends
  # nothing); it is read here and cleared for the next run.
  read -r level balance spent < <(python3 -c '
import json, os, sys
state, log, failscreen, prices = sys.argv[1:5]
p = json.load(open(state)).get("preferences", {})

# The upgrade panel prices a step by the level the stat has before it is bought, by
# the authored price table (a line in the level, and a second one past "above").
rules = {"Stability": {"perLevel": 50, "base": 50}, "ReloadSpeed": {"perLevel": 100, "above": 1000, "perLevelAbove": 50, "baseAbove": 500}}
rules["BulletSpeed"] = rules["ReloadSpeed"]
try:
    fields = json.load(open(prices)).get("fields", {})
    for stat, key in (("Stability", "stability"), ("ReloadSpeed", "reloadSpeed"), ("BulletSpeed", "bulletSpeed")):
        if key in fields:
            rules[stat] = fields[key]
except (OSError, ValueError, AttributeError):
    pass
def price(stat, level):
    r = rules.get(stat, {})
    first = r.get("perLevel", 0) * level + r.get("base", 0)
    if r.get("above", 0) > 0 and first > r["above"]:
        return r.get("perLevelAbove", 0) * level + r.get("baseAbove", 0)
    return first

refill = 50  # the fail screen default, unless its template sets another
try:
    for c in json.load(open(failscreen)).get("components", []):
        if c.get("type") == "FailScreen":
            refill = int(c.get("fields", {}).get("_initRefillPrice", refill))
except (OSError, ValueError, AttributeError):
    pass

spent = 0
if os.path.exists(log):
    for line in open(log, errors="replace"):
        try:
            e = json.loads(line)
        except ValueError:
            continue  # a line cut short by the kill: the spend it announced was not made
        args = e.get("args") or []
        if e.get("event") == "TrackDesignEvent" and args and str(args[0]).startswith("Upgrade:"):
            spent += price(str(args[0]).split(":")[-1], int(args[-1]) - 1)
        elif e.get("event") == "LevelFailed":
            spent += refill
    os.remove(log)
print(p.get("LevelIndex", 0), p.get("PlayerCoins", 0), spent)' "$work/state.json" "$save/analytics.jsonl" "$failscreen" "$prices") ||
    { echo "kill-test: kill $k: no state dump"; exit 1; }
  if ((level < expected)); then
    echo "kill-test: kill $k: the save went back to level $level after level $((expected - 1)) was reported won"; exit 1
  fi
  if ((balance < coins - spent)); then
    echo "kill-test: kill $k: the balance went down from $coins to $balance; the run spent at most $spent"; exit 1
  fi
  expected=$level
  coins=$balance
done
echo "kill-test: $kills kills, 0 lost or corrupt saves; the save reached level $expected with $coins coins"
