#!/usr/bin/env python3
"""Latency the assistant helper adds to a tool call over running the command-line tool directly.

Usage: bench/mcp_latency.py BUILD_FOLDER [CALLS]

Makes CALLS (default 200) sequential "items_list" calls through hoardwell-mcp and as many
direct runs of "hoardwell items" on the fixture snapshot, and reports the medians. The
helper polls the tool every 0.025 s, which bounds what it adds per call.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
calls = int(sys.argv[2]) if len(sys.argv) > 2 else 200
helpers = os.path.join(build, "Hoardwell.app", "Contents", "Helpers")
arguments = {"decision": "sell", "limit": 10}
words = ["items", "--decision", "sell", "--limit", "10"]


def milliseconds(samples):
    ordered = sorted(samples)
    return {
        "median": statistics.median(ordered) * 1000,
        "p90": ordered[int(len(ordered) * 0.9) - 1] * 1000,
        "max": ordered[-1] * 1000,
    }


with tempfile.TemporaryDirectory() as work:
    os.makedirs(os.path.join(work, "data", "Hoardwell"))
    os.makedirs(os.path.join(work, "tmp"))
    shutil.copy(os.path.join(root, "tests", "fixtures", "cli", "snapshot.json"),
                os.path.join(work, "data", "Hoardwell", "snapshot.json"))
    environment = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), TMPDIR=os.path.join(work, "tmp"))

    direct = []
    for _ in range(calls):
        started = time.perf_counter()
        subprocess.run([os.path.join(helpers, "hoardwell")] + words, env=environment, check=True,
                       stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        direct.append(time.perf_counter() - started)

    helper = subprocess.Popen([os.path.join(helpers, "hoardwell-mcp")], env=environment, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, bufsize=0)

    def request(identifier, method, params):
        message = {"jsonrpc": "2.0", "id": identifier, "method": method, "params": params}
        helper.stdin.write((json.dumps(message) + "\n").encode())
        answer = json.loads(helper.stdout.readline())
        if "error" in answer or answer["result"].get("isError"):
            sys.exit("unexpected answer: %s" % answer)
        return answer

    request(0, "initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                              "clientInfo": {"name": "bench", "version": "1"}})
    through = []
    for identifier in range(1, calls + 1):
        started = time.perf_counter()
        request(identifier, "tools/call", {"name": "items_list", "arguments": arguments})
        through.append(time.perf_counter() - started)
    helper.stdin.close()
    helper.wait()

direct_ms = milliseconds(direct)
through_ms = milliseconds(through)
print("%d sequential calls of items_list (hoardwell %s)" % (calls, " ".join(words)))
print("  direct run of hoardwell : median %6.2f ms  p90 %6.2f ms  max %6.2f ms" %
      (direct_ms["median"], direct_ms["p90"], direct_ms["max"]))
print("  through hoardwell-mcp   : median %6.2f ms  p90 %6.2f ms  max %6.2f ms" %
      (through_ms["median"], through_ms["p90"], through_ms["max"]))
print("  added by the helper     : median %6.2f ms (the 25 ms poll bounds it)" %
      (through_ms["median"] - direct_ms["median"]))
