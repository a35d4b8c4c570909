#!/usr/bin/env bash
# Times the command-line tool as whole processes against python3's json.load of the same
# snapshot.json, in the same run, run by run in turn: `hoardwell summary` and
# `hoardwell items --limit 50` on the valuation benchmark's 20,000-item account and on a
# snapshot of about 50 MB (the same account with price history for 15,000 items).
# Prints per command the median wall time, the peak resident memory and their ratios.
# Usage: bench/compare_snapshot_cli.sh [build folder] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
writer=$build/bench/WriteBenchSnapshot
cli=$build/Hoardwell.app/Contents/Helpers/hoardwell
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -x $writer && -x $cli ]] || { echo "build $writer and $cli first" >&2; exit 1; }

"$writer" "$work/account/Hoardwell/snapshot.json"
"$writer" "$work/large/Hoardwell/snapshot.json" 15000

python3 - "$runs" "$cli" "$work" <<'PY'
import os, statistics, subprocess, sys, time
runs, cli, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def run(command, env):
    start = time.perf_counter()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command} failed with status {status}")
    return elapsed, usage.ru_maxrss * 1024

for name in ("account", "large"):
    home = os.path.join(work, name)
    snapshot = os.path.join(home, "Hoardwell", "snapshot.json")
    size = os.path.getsize(snapshot)
    env = dict(os.environ, XDG_DATA_HOME=home)
    python = ["python3", "-c", "import json, sys; json.load(open(sys.argv[1], encoding='utf-8'))", snapshot]
    commands = {"summary": [cli, "summary"], "items --limit 50": [cli, "items", "--limit", "50"], "json.load": python}
    times = {key: [] for key in commands}
    peaks = {key: [] for key in commands}
    for _ in range(runs):
        for key, command in commands.items():
            elapsed, peak = run(command, env)
            times[key].append(elapsed)
            peaks[key].append(peak)
    print(f"{name}: {size / 1e6:.1f} MB, {runs} runs each, medians")
    base = statistics.median(times["json.load"])
    for key in commands:
        wall = statistics.median(times[key])
        peak = max(peaks[key])
        print(f"  {key:18} {wall * 1000:9.1f} ms  {base / wall:6.1f}x faster than json.load"
              f"  peak {peak / 1e6:7.1f} MB = {peak / size:4.2f}x the file")
PY
