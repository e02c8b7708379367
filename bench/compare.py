#!/usr/bin/env python3
"""Runs a benchmark of this tree against the same benchmark of an earlier commit.

    python3 bench/compare.py [REV] [--bench game,render,node] [--cores LIST] [--rounds N]
                             [--jobs N] [-- BENCH ARGS...]

REV (default HEAD~1, the commit before this one) is unpacked with `git archive` under
/tmp/chromashot-compare/<commit>/ and built there with the bench preset (ccache makes
that quick; a second comparison against the same commit reuses the build). This tree is
built with the same preset. Then the old and the new program run alternately, round by
round, pinned with taskset to the cores given (default one core, the machine's last), so
that whatever else loads the machine falls on both alike. Each figure is printed old and
new (the median of the rounds, and every round's), new/old, and the target beside it.

  game    bench_game: the playtest bot over the whole level list with the frame report;
          the simulation frame's max, p99 and mean (wall clock and CPU time) and the
          run's wall and CPU seconds; the bot's lines must be the same in old and new.
  render  bench_render: its closing figures (the cleared frame, each target's frame time
          and its ratio to the cleared frame of the same run); LP_NUM_THREADS=0 unless
          set, so that llvmpipe draws on the pinned core.
  node    the browser build (the web preset) under node: the bot over the whole level
          list with the frame report; the simulation frame's max (target 16.7 ms), p99
          and mean, and the run's wall and CPU seconds; the bot's lines compared. Needs
          this tree's build/web-libs (bash scripts/web.sh makes it); give it two cores
          or more, since V8 compiles the hot functions on other threads.

BENCH ARGS go to both programs (e.g. `-- --benchmark_filter=BaseFrame` for render,
`-- --bot-levels 5` for game). Figures only: nothing is asserted, the exit status is 0
when both sides ran.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tarfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CACHE = os.path.join(os.environ.get("TMPDIR", "/tmp"), "chromashot-compare")

PROGRAMS = {"game": "bench/game/bench_game", "render": "bench/render/bench_render"}
BENCHES = ("game", "render", "node")

# bench_game: "stats: simulation ms a frame (slowest: frame 1): mean 0.110  p50 0.058  p99 0.996  max 4.800"
SIM_LINE = re.compile(
    r"^stats: simulation (cpu )?ms a frame(?: \(slowest: frame (\d+)\))?: "
    r"mean ([\d.]+)\s+p50 ([\d.]+)\s+p99 ([\d.]+)\s+max ([\d.]+)")
BOT_LINE = re.compile(r"^(level \d+:|bot:)")
# bench_render's closing block.
CLEAR_LINE = re.compile(r"^targets, against a cleared frame of ([\d.]+) ms")
TARGET_LINE = re.compile(
    r"^\s+(.+?)\s+([\d.]+) ms = \s*([\d.]+)x a cleared frame \(target <= ([\d.]+)( ms|x)")


def fail(message):
    print("compare: " + message, file=sys.stderr)
    sys.exit(2)


def git(*args):
    return subprocess.run(["git", "-C", SOURCE, *args], check=True, capture_output=True, text=True).stdout.strip()


def resolve(rev):
    # The revision is only ever handed to git as one argument after --end-of-options, and
    # only the commit's full hash names the folder, so no revision can act as an option
    # or point the build somewhere else.
    result = subprocess.run(["git", "-C", SOURCE, "rev-parse", "--verify", "--quiet", "--end-of-options",
                             rev + "^{commit}"], capture_output=True, text=True)
    sha = result.stdout.strip()
    if result.returncode != 0 or not re.fullmatch(r"[0-9a-f]{40}", sha):
        fail(f"'{rev}': expected a commit of this repository (a hash, a branch, HEAD~1...)")
    return sha


def unpack(sha):
    tree = os.path.join(CACHE, sha)
    done = os.path.join(tree, ".unpacked")
    if os.path.exists(done):
        return tree
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    archive = subprocess.Popen(["git", "-C", SOURCE, "archive", "--format=tar", sha], stdout=subprocess.PIPE)
    with tarfile.open(fileobj=archive.stdout, mode="r|") as tar:
        tar.extractall(tree, filter="data") if hasattr(tarfile, "data_filter") else tar.extractall(tree)
    if archive.wait() != 0:
        fail(f"git archive {sha} failed")
    open(done, "w").close()
    return tree


def build(tree, targets, jobs, log):
    for cmd in (["cmake", "--preset", "bench"],
                ["cmake", "--build", "--preset", "bench", "-j", str(jobs), "--target", *targets]):
        with open(log, "a") as out:
            if subprocess.run(cmd, cwd=tree, stdout=out, stderr=subprocess.STDOUT).returncode != 0:
                fail(f"building in {tree} failed: {' '.join(cmd)} (see {log})")


def build_web(tree, jobs, log):
    # The wasm libraries are this tree's (scripts/web-libs.sh caches them per version).
    libs = os.path.join(SOURCE, "build", "web-libs")
    if not os.path.isdir(libs):
        fail(f"{libs} is missing: run bash scripts/web.sh once in this tree")
    if tree != SOURCE:
        os.makedirs(os.path.join(tree, "build"), exist_ok=True)
        link = os.path.join(tree, "build", "web-libs")
        if not os.path.islink(link):
            os.symlink(os.path.realpath(libs), link)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    for cmd in (["cmake", "--preset", "web"], ["cmake", "--build", "--preset", "web", "-j", str(jobs), "--target", "chromashot"]):
        with open(log, "a") as out:
            if subprocess.run(cmd, cwd=tree, stdout=out, stderr=subprocess.STDOUT, env=env).returncode != 0:
                fail(f"building in {tree} failed: {' '.join(cmd)} (see {log})")


def levels_in_config(tree):
    import json
    path = os.path.join(tree, "assets", "GameConfig.json")
    try:
        with open(path) as f:
            return len(json.load(f)["fields"]["levels"])
    except (OSError, ValueError, KeyError, TypeError) as e:
        fail(f"{path}: cannot count the levels of /fields/levels ({e})")


def command(tree, bench, args):
    """The program line of one run and the folder it runs in."""
    if bench == "node":
        # The bot over the whole level list, as bench_game plays it natively; the save
        # folder is inside the wasm's memory file system, fresh every run.
        line = ["node", "--no-experimental-fetch", "chromashot.js", "--headless", "--fixed-dt", "0.016", "--seed", "1",
                "--bot", "--bot-levels", str(levels_in_config(tree)), "--stats", "--save-dir", "/tmp/bot", *args]
        return line, os.path.join(tree, "build", "web-build")
    return [os.path.join(tree, "build/bench", PROGRAMS[bench]), *args], tree


def run(tree, bench, cores, args, env):
    """One run from its source folder (the benchmarks read assets/): output, wall s, CPU s."""
    start = time.monotonic()
    line, cwd = command(tree, bench, args)
    program = line[0] if bench != "node" else "chromashot.js under node"
    proc = subprocess.Popen(["taskset", "-c", cores, *line],
                            cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    if proc.returncode != 0:
        fail(f"{program} in {tree} exited with {proc.returncode}:\n{out[-2000:]}")
    return out, wall, usage.ru_utime + usage.ru_stime


def game_figures(out, wall, cpu):
    figures = {}
    for line in out.splitlines():
        m = SIM_LINE.match(line)
        if m:
            kind = "CPU" if m.group(1) else "wall"
            figures[f"simulation frame, {kind} ms: max"] = float(m.group(6))
            figures[f"simulation frame, {kind} ms: p99"] = float(m.group(5))
            figures[f"simulation frame, {kind} ms: mean"] = float(m.group(3))
    figures["whole run, wall s"] = wall
    figures["whole run, CPU s"] = cpu
    return figures


GAME_TARGETS = {"simulation frame, wall ms: max": 8.0, "simulation frame, CPU ms: max": 8.0}
NODE_TARGETS = {"simulation frame, wall ms: max": 16.7}


def slowest_frame(out):
    for line in out.splitlines():
        m = SIM_LINE.match(line)
        if m and m.group(2):
            return m.group(2)
    return "?"


def render_figures(out, wall, cpu):
    figures, targets = {}, {}
    for line in out.splitlines():
        m = CLEAR_LINE.match(line)
        if m:
            figures["cleared frame, ms"] = float(m.group(1))
            continue
        m = TARGET_LINE.match(line)
        if m:
            what = re.sub(r"\s+", " ", m.group(1))
            figures[what + ", ms"] = float(m.group(2))
            if m.group(5) == "x":
                figures[what + ", x a cleared frame"] = float(m.group(3))
                targets[what + ", x a cleared frame"] = float(m.group(4))
            else:
                targets[what + ", ms"] = float(m.group(4))
    figures["whole run, wall s"] = wall
    figures["whole run, CPU s"] = cpu
    return figures, targets


def bot_lines(out):
    return [line for line in out.splitlines() if BOT_LINE.match(line)]


def show(name, old_rounds, new_rounds, targets):
    keys = list(dict.fromkeys([k for r in new_rounds + old_rounds for k in r]))
    width = max(len(k) for k in keys) + 2
    print(f"\n{name}: median of the rounds (each round's figure in brackets)")
    print(f"  {'figure':<{width}}{'old':<26}{'new':<26}{'new/old':<10}target")
    for k in keys:
        old = [r[k] for r in old_rounds if k in r]
        new = [r[k] for r in new_rounds if k in r]
        cell = lambda v: (f"{statistics.median(v):.3f} (" + " ".join(f"{x:.3g}" for x in v) + ")") if v else "-"
        ratio = f"{statistics.median(new) / statistics.median(old):.2f}x" if old and new and statistics.median(old) > 0 else "-"
        target = ""
        if k in targets:
            unit = "x" if k.endswith("cleared frame") else " ms"
            met = lambda v: "met" if v and statistics.median(v) <= targets[k] else "NOT met"
            target = f"<= {targets[k]:g}{unit}: old {met(old)}, new {met(new)}"
        print(f"  {k:<{width}}{cell(old):<26}{cell(new):<26}{ratio:<10}{target}")


def main():
    argv = sys.argv[1:]
    bench_args = []
    if "--" in argv:
        cut = argv.index("--")
        argv, bench_args = argv[:cut], argv[cut + 1:]
    parser = argparse.ArgumentParser(prog="bench/compare.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("rev", nargs="?", default="HEAD~1", help="the earlier commit (default HEAD~1)")
    parser.add_argument("--bench", default="game", help="game, render or node, or several with commas (default game)")
    parser.add_argument("--cores", default=str((os.cpu_count() or 1) - 1), help="taskset's core list (default: the last core)")
    parser.add_argument("--rounds", type=int, default=3, help="old and new runs each (default 3)")
    parser.add_argument("--jobs", type=int, default=4, help="build jobs (default 4)")
    opts = parser.parse_args(argv)
    benches = opts.bench.split(",")
    for b in benches:
        if b not in BENCHES:
            fail(f"--bench {opts.bench}: expected game, render or node, or several of them with commas")
    if not re.fullmatch(r"\d+(-\d+)?(,\d+(-\d+)?)*", opts.cores):
        fail(f"--cores {opts.cores}: expected a core list such as 9 or 9-12 or 1,3")
    if opts.rounds < 1:
        fail(f"--rounds {opts.rounds}: expected at least 1")

    sha = resolve(opts.rev)
    head = git("rev-parse", "HEAD")
    dirty = git("status", "--porcelain", "--untracked-files=no") != ""
    os.makedirs(CACHE, exist_ok=True)
    log = os.path.join(CACHE, sha + ".log")
    targets = [PROGRAMS[b].rsplit("/", 1)[1] for b in benches if b in PROGRAMS]
    print(f"compare: building {sha[:9]} ({opts.rev}) in {os.path.join(CACHE, sha)} (log {log})", flush=True)
    old_tree = unpack(sha)
    if targets:
        build(old_tree, targets, opts.jobs, log)
    if "node" in benches:
        build_web(old_tree, opts.jobs, log)
    print(f"compare: building this tree ({head[:9]}{' with its uncommitted changes' if dirty else ''})", flush=True)
    this_log = os.path.join(CACHE, "this-tree.log")
    if targets:
        build(SOURCE, targets, opts.jobs, this_log)
    if "node" in benches:
        build_web(SOURCE, opts.jobs, this_log)
        if re.fullmatch(r"\d+", opts.cores):
            print("compare: node on one core: V8's compiler threads share it with the game, so the slowest "
                  "frames are theirs; give node two cores or more (--cores 9-12)", flush=True)

    env = dict(os.environ)
    env.setdefault("LP_NUM_THREADS", "0")
    print(f"compare: old = {sha[:9]} ({opts.rev}), new = this tree ({head[:9]}{' + changes' if dirty else ''}); "
          f"taskset -c {opts.cores}, {opts.rounds} rounds, old and new alternately, "
          f"LP_NUM_THREADS={env['LP_NUM_THREADS']}; {load()}", flush=True)
    for bench in benches:
        old_rounds, new_rounds, targets_seen = [], [], {}
        old_bot = new_bot = None
        slowest = {"old": [], "new": []}
        for i in range(opts.rounds):
            for side, tree, rounds in (("old", old_tree, old_rounds), ("new", SOURCE, new_rounds)):
                out, wall, cpu = run(tree, bench, opts.cores, bench_args, env)
                slowest[side].append(slowest_frame(out))
                if bench in ("game", "node"):
                    rounds.append(game_figures(out, wall, cpu))
                    if i == 0:
                        if side == "old":
                            old_bot = bot_lines(out)
                        else:
                            new_bot = bot_lines(out)
                else:
                    figures, t = render_figures(out, wall, cpu)
                    rounds.append(figures)
                    targets_seen.update(t)
            print(f"compare: {bench} round {i + 1} of {opts.rounds} done; {load()}", flush=True)
        title = "the browser build under node" if bench == "node" else "bench_" + bench
        show(title, old_rounds, new_rounds,
             GAME_TARGETS if bench == "game" else NODE_TARGETS if bench == "node" else targets_seen)
        if bench in ("game", "node"):
            print(f"  the slowest frame of each round (CPU time where there is a thread clock): "
                  f"old {' '.join(slowest['old'])}, new {' '.join(slowest['new'])}")
            if old_bot == new_bot:
                print(f"  the bot's lines: the same in old and new ({len(new_bot)} lines)")
            else:
                diff = next((n for n, (a, b) in enumerate(zip(old_bot, new_bot)) if a != b), min(len(old_bot), len(new_bot)))
                print(f"  the bot's lines DIFFER from line {diff + 1}:")
                print("    old: " + (old_bot[diff] if diff < len(old_bot) else "(none)"))
                print("    new: " + (new_bot[diff] if diff < len(new_bot) else "(none)"))
    print(f"\ncompare: {load()}")


def load():
    one, five, fifteen = os.getloadavg()
    return f"load average {one:.2f} {five:.2f} {fifteen:.2f} on {os.cpu_count()} cores"


if __name__ == "__main__":
    main()
