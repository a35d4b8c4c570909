#!/usr/bin/env bash
# Loads the same SavedVariables files with stock lua5.4 (dofile) and with our parser
# (bench/tools/LuaParseOnce), in the same run, and prints for each file:
#   - whole processes: best wall time of the runs, the ratio, and peak resident memory;
#   - inside the process: best time of reading and parsing the file (for lua5.4, dofile
#     timed with os.clock after a full collection), and the ratio.
# Usage: bench/compare_lua.sh [build folder] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-15}
parser=$build/bench/LuaParseOnce
realdata=$root/../shared/realdata
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -x $parser ]] || { echo "build $parser first" >&2; exit 1; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed" >&2; exit 1; }

"$parser" --write-generated "$work/Generated.lua"
: >"$work/Empty.lua"
files=()
for file in "$realdata/retail-twistingnether/Syndicator.lua" "$realdata/classic-gehennas/Auctionator.lua"; do
  [[ -f $file ]] && files+=("$file")
done
files+=("$work/Generated.lua")

# Best wall time in milliseconds over the runs. Timed from python3 rather than with
# date(1) around each run, which adds a shell fork and noise of its own.
best_ms() {
  python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
best = float("inf")
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    best = min(best, time.perf_counter() - start)
print(f"{best * 1000:.2f}")
PY
}

# Peak resident memory in KB of one run.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

echo "idle process: lua5.4 $(peak_kb lua5.4 -e '') KB, parser $(peak_kb "$parser" "$work/Empty.lua" || true) KB"
printf '%-16s %9s | %8s %8s %6s %11s %11s | %8s %8s %6s\n' file bytes lua_ms ours_ms ratio lua_peak_KB ours_peak_KB \
  lua_in ours_in ratio
for file in "${files[@]}"; do
  lua_ms=$(best_ms lua5.4 -e "dofile('$file')")
  ours_ms=$(best_ms "$parser" "$file")
  lua_kb=$(peak_kb lua5.4 -e "dofile('$file')")
  ours_kb=$(peak_kb "$parser" "$file")
  ratio=$(awk -v a="$lua_ms" -v b="$ours_ms" 'BEGIN { printf "%.1fx", a / b }')
  lua_in=$(lua5.4 -e "local best = math.huge
    for _ = 1, $runs do
      collectgarbage(); local start = os.clock(); dofile('$file')
      best = math.min(best, os.clock() - start)
    end
    print(string.format('%.2f', best * 1000))")
  ours_in=$(awk -v us="$("$parser" --time "$runs" "$file")" 'BEGIN { printf "%.2f", us / 1000 }')
  ratio_in=$(awk -v a="$lua_in" -v b="$ours_in" 'BEGIN { printf "%.1fx", a / b }')
  printf '%-16s %9s | %8s %8s %6s %11s %11s | %8s %8s %6s\n' "$(basename "$file")" "$(stat -c %s "$file")" \
    "$lua_ms" "$ours_ms" "$ratio" "$lua_kb" "$ours_kb" "$lua_in" "$ours_in" "$ratio_in"
done
