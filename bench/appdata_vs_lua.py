#!/usr/bin/env python3
"""Times the AppData.lua reader against lua5.4 loading the same generated file.

Usage: bench/appdata_vs_lua.py <build folder>

PriceSourcesBench writes its generated AppData.lua (about 5 MB) to a temporary file and
reports its own time; lua5.4 then loads that file with LoadData stubbed, measured both as a
whole process and inside Lua (loadfile plus the run, os.clock). Prints both ratios; the
stricter one, against the time inside Lua, is the one held to the target.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

TARGET = 3.0  # the reader at least this many times faster than lua5.4 loading the file

LUA_STUB = """
local started = os.clock()
local chunk = assert(loadfile(arg[1]))
chunk(nil, {LoadData = function() end})
io.write(string.format("%.6f", os.clock() - started))
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = os.path.join(sys.argv[1], "bench", "PriceSourcesBench")
    with tempfile.TemporaryDirectory() as folder:
        app_data = os.path.join(folder, "AppData.lua")
        stub = os.path.join(folder, "stub.lua")
        with open(stub, "w") as file:
            file.write(LUA_STUB)
        result = subprocess.run(
            [bench, "--benchmark_filter=AppData", "--benchmark_format=json", "--benchmark_repetitions=5"],
            env=dict(os.environ, HOARDWELL_BENCH_APPDATA=app_data), check=True, capture_output=True, text=True)
        runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
        reader_ms = statistics.median(b["real_time"] for b in runs)
        if runs[0]["time_unit"] == "us":
            reader_ms /= 1000

        process_ms, inside_ms = [], []
        for _ in range(15):
            started = time.perf_counter()
            out = subprocess.run(["lua5.4", stub, app_data], check=True, capture_output=True, text=True).stdout
            process_ms.append((time.perf_counter() - started) * 1000)
            inside_ms.append(float(out) * 1000)
        size_mb = os.path.getsize(app_data) / 1e6

    lua_process = statistics.median(process_ms)
    lua_inside = statistics.median(inside_ms)
    strict = lua_inside / reader_ms
    print(f"AppData.lua: {size_mb:.2f} MB")
    print(f"reader, parseAppData (median of 5 runs):       {reader_ms:8.2f} ms")
    print(f"lua5.4 whole process (median of 15):           {lua_process:8.2f} ms  ratio {lua_process / reader_ms:5.2f}x")
    print(f"lua5.4 loadfile and run, inside Lua (median):  {lua_inside:8.2f} ms  ratio {strict:5.2f}x  (strict)")
    print(f"target: at least {TARGET:.1f}x by the strict ratio: {'met' if strict >= TARGET else 'NOT met'}")


if __name__ == "__main__":
    main()
