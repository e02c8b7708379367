#!/usr/bin/env python3
"""Draws the difficulty curve: win rate by level, one line a skill profile.

Usage: scripts/plot-difficulty.py CURVE.csv OUT.png

CURVE.csv is what scripts/difficulty.sh writes: a header "level,name,<profile>..." and
one row a level with its win rate (percent) for each profile. The plot uses Debian's
python3-matplotlib (run under Debian's /usr/bin/python3 when another python3 comes first
on the PATH); on a machine without it, the package is installed first (apt-get, through
sudo when not run as root).
"""
import csv
import os
import shutil
import subprocess
import sys


def ensure_matplotlib():
    try:
        import matplotlib  # noqa: F401
        return
    except ImportError:
        pass
    # Debian's package serves Debian's Python: another python3 first on the PATH (a
    # virtual environment, pyenv) hands over to it.
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
        probe = subprocess.run([system, "-c", "import matplotlib"], capture_output=True)
        if probe.returncode == 0:
            os.execv(system, [system] + sys.argv)
    apt = ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "python3-matplotlib"]
    if os.geteuid() != 0:
        if not shutil.which("sudo"):
            sys.exit("plot-difficulty: python3-matplotlib is missing; install it: apt-get install python3-matplotlib")
        apt = ["sudo"] + apt
    print("plot-difficulty: installing python3-matplotlib", file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(apt, env=env).returncode != 0:
        # The package lists may be missing on a fresh machine.
        update = (["sudo"] if apt[0] == "sudo" else []) + ["apt-get", "update", "-qq"]
        subprocess.run(update, env=env, check=True)
        subprocess.run(apt, env=env, check=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot-difficulty.py CURVE.csv OUT.png")
    src, out = sys.argv[1], sys.argv[2]
    with open(src, newline="") as f:
        rows = list(csv.reader(f))
    if len(rows) < 2 or rows[0][:2] != ["level", "name"] or len(rows[0]) < 3:
        sys.exit(f"plot-difficulty: {src}: expected a header 'level,name,<profile>...' and one row a level")
    profiles = rows[0][2:]
    levels, names, rates = [], [], {p: [] for p in profiles}
    for n, row in enumerate(rows[1:], start=2):
        if len(row) != len(rows[0]):
            sys.exit(f"plot-difficulty: {src}, line {n}: expected {len(rows[0])} values, got {len(row)}")
        try:
            levels.append(int(row[0]))
            for p, v in zip(profiles, row[2:]):
                rates[p].append(float(v))
        except ValueError:
            sys.exit(f"plot-difficulty: {src}, line {n}: expected a level index and win rates, got {row}")
        names.append(row[1])

    ensure_matplotlib()
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    looks = {"perfect": ("#8a8a8a", "s", ":"), "regular": ("#1f6fd1", "o", "-"), "novice": ("#d9480f", "^", "-")}
    fig, ax = plt.subplots(figsize=(10, 4.8), dpi=100)
    # The targets: a novice's first six levels at 70 % or more, no level under 30 %.
    ax.axhspan(0, 30, color="#d9480f", alpha=0.07, lw=0)
    ax.plot([-0.4, 5.4], [70, 70], color="#d9480f", lw=1, ls="--", alpha=0.6)
    ax.text(5.5, 70, "novice target, indexes 0-5", va="center", fontsize=8, color="#d9480f")
    ax.text(len(levels) - 0.6, 31.5, "no level under 30 %", ha="right", fontsize=8, color="#d9480f")
    for p in profiles:
        color, marker, style = looks.get(p, ("black", "x", "-"))
        ax.plot(levels, rates[p], color=color, marker=marker, ls=style, lw=1.8, ms=5, label=p)
    ax.set_xticks(levels)
    # Indexes, as in the tables; the game shows each level as index + 1.
    ax.set_xticklabels([f"{i} {n}" for i, n in zip(levels, names)], rotation=55, ha="right", fontsize=8)
    ax.set_xlabel("level (index; shown in the game as index + 1)", fontsize=9)
    ax.set_ylim(-3, 103)
    ax.set_xlim(-0.6, len(levels) - 0.4)
    ax.set_ylabel("levels won (%)")
    ax.set_title("Chromashot: win rate by level for three skill profiles of the playtest bot")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(loc="lower left", fontsize=9)
    fig.tight_layout()
    # No software version in the file, so the same figures make the same picture.
    fig.savefig(out, metadata={"Software": None})
    print(f"plot-difficulty: wrote {out}")


if __name__ == "__main__":
    main()
