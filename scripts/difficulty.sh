#!/usr/bin/env bash
# Measures the difficulty curve as people meet it. The playtest bot plays every level of
# the level list once per seed with each skill profile (perfect: the exact bot; regular
# and novice: a person's hand, assets/botskills/), headless, with a fixed frame time and
# a fresh save each run; an idle bot starts each level once per seed and never fires.
# It writes, between the markers of docs/levels.md:
#   - per profile, a table with one row a level: win rate; mean shots and mean game
#     seconds over the won runs; the share of the losses by cause (the player hit by an
#     enemy or a thrown prop, the villagers all killed, the missiles run low); timeouts;
#   - the idle player's grace: game seconds from the first touch until an enemy reaches
#     the player (mean and least), and idle runs lost otherwise;
#   - the three targets of the curve, and whether they hold;
# and the plot docs/difficulty-curve.png (win rate by level, one line a profile) through
# scripts/plot-difficulty.py.
#
# Usage: scripts/difficulty.sh [SEEDS]        (default 20 seeds: 1..SEEDS)
# Environment: CHROMASHOT  the game binary (default build/release/chromashot; build
#                          it with: cmake --preset release && cmake --build --preset release)
#              JOBS        runs at a time (default 4, at most 4), under nice
#              DOC         the Markdown file to write into (default docs/levels.md);
#                          "-" prints the tables instead and draws no plot
#              OUT         keep every run's line in this file (default: thrown away)
#              LINES_FROM  tabulate the lines of an earlier run (an OUT file) instead
#                          of playing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${CHROMASHOT:-$root/build/release/chromashot}
seeds=${1:-20}
jobs=${JOBS:-4}
doc=${DOC:-$root/docs/levels.md}
skills=(perfect regular novice)
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then jobs=4; fi
if ((jobs > 4)); then jobs=4; fi
if [[ ! -x $bin ]]; then
  echo "difficulty.sh: no game binary at $bin (build the release preset first)" >&2
  exit 2
fi
if ! [[ $seeds =~ ^[1-9][0-9]*$ ]]; then
  echo "difficulty.sh: expected a number of seeds (a whole number >= 1), got '$seeds'" >&2
  exit 2
fi
begin='<!-- difficulty table: written by scripts/difficulty.sh -->'
end='<!-- end of the difficulty table -->'
if [[ $doc != - ]] && ! { grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc"; }; then
  echo "difficulty.sh: $doc has no lines '$begin' and '$end' to write between" >&2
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

# One run: MODE SKILL LEVEL SEED -> "MODE SKILL LEVEL SEED <the bot's line>"
run_one() {
  local mode=$1 skill=$2 level=$3 seed=$4 save line
  local flags=(--bot-skill "$skill")
  [[ $mode == idle ]] && flags=(--bot-idle)
  save=$(mktemp -d "$work/save.XXXXXX")
  # --verbose logs the cause of a loss ("bot: level 3 lost: villagers killed"), which
  # the exact bot's line leaves out.
  out=$(nice -n 10 "$bin" --headless --fixed-dt 0.016 --seed "$seed" "${flags[@]}" --bot-levels 1 --level "$level" \
    --save-dir "$save" --verbose 2>&1 || true)
  rm -rf "$save"
  line=$(grep -m1 '^level ' <<<"$out" || true)
  cause=$(grep -m1 '^bot: level [0-9]* lost: ' <<<"$out" | sed 's/^bot: level [0-9]* lost: //' || true)
  echo "$mode $skill $level $seed ${line:-level $level: crashed}${cause:+ | $cause}"
}
export -f run_one
export bin work

started=$(date +%s)
if [[ -n ${LINES_FROM:-} ]]; then
  cp "$LINES_FROM" "$work/lines"  # tabulate runs made before
else
  for ((l = 0; l < ${#names[@]}; ++l)); do
    for ((s = 1; s <= seeds; ++s)); do
      for k in "${skills[@]}"; do echo "play $k $l $s"; done
      echo "idle - $l $s"
    done
  done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ | sort -k1,1 -k2,2 -k3,3n -k4,4n >"$work/lines"
fi
took=$(($(date +%s) - started))
[[ -n ${OUT:-} ]] && cp "$work/lines" "$OUT"
if grep -q ': crashed$' "$work/lines"; then
  echo "difficulty.sh: some runs printed no line (crashed):" >&2
  grep ': crashed$' "$work/lines" | head -5 >&2
  exit 1
fi

printf '%s\n' "${names[@]}" >"$work/names"
# Lines look like: "play novice 3 7 level 3: won, 9 shots, 4 missed, 38.94 s, +321 coins, balance 321"
#   or, lost: "... balance 0, villagers killed | villagers killed" (the cause from the
#   log after the bar); idle: "idle - 3 7 level 3: lost, 0 shots, 0 missed, 23.02 s,
#   +0 coins, balance 0, 22.50 s after the first touch, player reached | enemy reached the player"
awk -v seeds="$seeds" -v skills="${skills[*]}" -v csv="$work/curve.csv" '
  FNR == NR { name[NR - 1] = $0; n = NR; next }
  {
    cause = ""
    if ((bar = index($0, " | ")) > 0) { cause = substr($0, bar + 3); $0 = substr($0, 1, bar - 1) }
    mode = $1; k = $2; l = $3
    outcome = $7; sub(",", "", outcome)
    if (mode == "play") {
      runs[k, l]++
      if (outcome == "won") { won[k, l]++; shots[k, l] += $8; secs[k, l] += $12 }
      else if (outcome == "timeout") timeout[k, l]++
      else if (outcome == "lost") {
        lost[k, l]++
        if (cause ~ /^(enemy reached|thrown prop hit) the player$/) hit[k, l]++
        else if (cause == "villagers killed") vill[k, l]++
        else if (cause == "missiles ran low") miss[k, l]++
      }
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
  function pct(a, b) { return b ? sprintf("%d %%", int(100 * a / b + 0.5)) : "-" }
  function rate(k, l) { return runs[k, l] ? 100 * won[k, l] / runs[k, l] : 0 }
  END {
    nk = split(skills, sk, " ")
    header = "level,name"
    for (i = 1; i <= nk; i++) header = header "," sk[i]
    print header > csv
    for (l = 0; l < n; l++) {
      line = l "," name[l]
      for (i = 1; i <= nk; i++) line = line "," rate(sk[i], l)
      print line > csv
    }
    for (i = 1; i <= nk; i++) {
      k = sk[i]
      printf "**%s**\n\n", k
      print "| # | level | wins | shots to win | time to win (s) | losses: player hit / villagers / missiles | timed out |"
      print "|---|---|---|---|---|---|---|"
      for (l = 0; l < n; l++) {
        w = won[k, l] + 0; lo = lost[k, l] + 0
        s = w ? sprintf("%.1f", shots[k, l] / w) : "-"
        t = w ? sprintf("%.1f", secs[k, l] / w) : "-"
        c = lo ? pct(hit[k, l], lo) " / " pct(vill[k, l], lo) " / " pct(miss[k, l], lo) : "-"
        to = timeout[k, l] ? timeout[k, l] "" : "-"
        printf "| %d | %s | %s (%d/%d) | %s | %s | %s | %s |\n", l, name[l], pct(w, runs[k, l]), w, runs[k, l], s, t, c, to
      }
      print ""
    }
    print "**idle** (the first touch, then nothing)"
    print ""
    print "| # | level | first touch to an enemy at the player, mean / least (s) | lost otherwise |"
    print "|---|---|---|---|"
    for (l = 0; l < n; l++) {
      g = graced[l] ? sprintf("%.1f / %.1f", grace[l] / graced[l], least[l]) : "-"
      o = other[l] ? sprintf("%d/%d, first after %.1f s", other[l], seeds, otherLeast[l]) : "-"
      printf "| %d | %s | %s | %s |\n", l, name[l], g, o
    }
    print ""
    # The targets: a novice wins the first six levels (shown as 1-6) at least 70 % of
    # the time, no level under 30 %, no level 25 points harder than the one before;
    # a regular player wins the last level at least half the time.
    early = 1; atLeast30 = 1; spike = 1; worst = 100; worstAt = 0; jump = 0; jumpAt = 0
    for (l = 0; l < n; l++) {
      r = rate("novice", l)
      if (l < 6 && r < 70) early = 0
      if (r < worst) { worst = r; worstAt = l }
      if (r < 30) atLeast30 = 0
      if (l > 0 && rate("novice", l - 1) - r > jump) { jump = rate("novice", l - 1) - r; jumpAt = l }
    }
    if (jump > 25) spike = 0
    last = rate("regular", n - 1)
    print "Targets:"
    print ""
    min6 = 100; for (l = 0; l < 6 && l < n; l++) if (rate("novice", l) < min6) min6 = rate("novice", l)
    printf "- novice, levels 1-6 (indexes 0-5) won at least 70 %% of the time: %s (the least %d %%)\n", early ? "holds" : "FAILS", min6
    printf "- novice, no level under 30 %%: %s (the least %d %%, level %d)\n", atLeast30 ? "holds" : "FAILS", worst, worstAt
    printf "- novice, no level more than 25 points harder than the one before: %s (the largest drop %d points, at level %d)\n", spike ? "holds" : "FAILS", jump, jumpAt
    printf "- regular, the last level won at least half the time: %s (%d %%)\n", (last >= 50 ? "holds" : "FAILS"), last
  }' "$work/names" "$work/lines" >"$work/table"

summary="${#names[@]} levels, $seeds seeds, $((${#names[@]} * seeds * (${#skills[@]} + 1))) runs"
if [[ -n ${LINES_FROM:-} ]]; then summary+=", tabulated from an earlier run"; else summary+=" in ${took} s on $jobs processes"; fi
if [[ $doc == - ]]; then
  cat "$work/table"
  echo "$summary"
  exit 0
fi
{
  echo "Made by \`scripts/difficulty.sh $seeds\` ($summary)."
  echo
  cat "$work/table"
} >"$work/block"
# Replace what stands between the markers, keep the rest of the file.
awk -v begin="$begin" -v end="$end" -v block="$work/block" '
  $0 == begin { print; while ((getline line < block) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }' "$doc" >"$work/doc"
cp "$work/doc" "$doc"
py=/usr/bin/python3
[[ -x $py ]] || py=python3
"$py" "$root/scripts/plot-difficulty.py" "$work/curve.csv" "$(dirname "$doc")/difficulty-curve.png"
cat "$work/table"
echo "$summary; written into $doc"
