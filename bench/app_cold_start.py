#!/usr/bin/env python3
"""Cold start of the desktop program on the demo account, as whole processes under Xvfb.

Four programs, RUNS times each, interleaved:
  app    the program until the first frame with the overview of a snapshot is drawn (a build
         configured with -DHOARDWELL_STARTUP_MARKER=ON logs that moment and quits)
  bare   ReadAndValueOnce: the same folder read and valued, nothing else, until it exits
  empty  EmptyWindowOnce: a QApplication until its empty window's first frame is drawn
  plain  PlainWindowOnce: the program's window in stock widgets with fixed texts (menu bar,
         toolbar, a sidebar list beside tiles and cards of labels; no icon, theme or data)
         until its first frame
The app and the two windows are timed to the moment they log (on the monotonic clock),
so no shutdown counts; the bare pipeline is timed to its exit. Each start waits for the
machine to settle after the one before: without the pause, a start right after another
process ran slows by 15-30 ms here, and the figures would depend on the order.

Prints the median wall time of each, the program's start-up beyond Qt's own (app - empty)
against twice the bare pipeline, what the same window in stock widgets costs beyond Qt's
own (plain - empty), and the peak memory of each.

  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOARDWELL_STARTUP_MARKER=ON
  cmake --build build-bench --target Hoardwell ReadAndValueOnce EmptyWindowOnce PlainWindowOnce
  bench/app_cold_start.py build-bench [RUNS]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


MOMENT = re.compile(r" at ([0-9.]+) ms$", re.MULTILINE)
SETTLE_SECONDS = 0.3


def run(command, env):
    """Seconds to the moment the process logs (else to its exit) and its peak resident kilobytes."""
    time.sleep(SETTLE_SECONDS)
    start = time.clock_gettime(time.CLOCK_MONOTONIC)
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    end = time.clock_gettime(time.CLOCK_MONOTONIC)
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed: {error}")
    moment = MOMENT.search(error)
    return (float(moment.group(1)) / 1000 if moment else end) - start, usage.ru_maxrss


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    app = os.path.join(build, "Hoardwell.app/Contents/MacOS/Hoardwell")
    bare = os.path.join(build, "bench/ReadAndValueOnce")
    empty = os.path.join(build, "bench/EmptyWindowOnce")
    plain = os.path.join(build, "bench/PlainWindowOnce")

    home = tempfile.mkdtemp(prefix="hoardwell-bench-")
    xvfb = None
    try:
        game_root = os.path.join(home, ".wine/drive_c/Program Files (x86)/World of Warcraft")
        support = os.path.join(home, ".local/share/Hoardwell")
        shutil.copytree(os.path.join(root, "samples/demo/wow-root"), game_root)
        shutil.copytree(os.path.join(root, "samples/demo/Prices"), os.path.join(support, "Prices"))
        folder = os.path.join(game_root, "_retail_/WTF/Account/DEMOACCOUNT/SavedVariables")

        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE)
        display = xvfb.stdout.readline().decode().strip()

        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                   http_proxy="http://127.0.0.1:9", https_proxy="http://127.0.0.1:9", ALL_PROXY="http://127.0.0.1:9",
                   # A bus address that leads nowhere: with none, Qt autolaunches a session bus
                   # that outlives each start and carries this home.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        commands = {"app": [app], "bare": [bare, folder], "empty": [empty], "plain": [plain]}
        for command in commands.values():
            run(command, env)  # warm-up: caches, fonts, the settings file
        figures = {name: [] for name in commands}
        for _ in range(runs):
            for name, command in commands.items():
                figures[name].append(run(command, env))

        medians = {name: statistics.median(w for w, _ in values) for name, values in figures.items()}
        peaks = {name: max(kb for _, kb in values) for name, values in figures.items()}
        for name in commands:
            walls = [w for w, _ in figures[name]]
            print(f"{name:6} median {medians[name] * 1000:8.1f} ms  (min {min(walls) * 1000:.1f}, "
                  f"max {max(walls) * 1000:.1f})  peak {peaks[name] / 1024:.1f} MB")
        beyond_qt = medians["app"] - medians["empty"]
        print(f"app - empty = {beyond_qt * 1000:.1f} ms against 2 x bare = {2 * medians['bare'] * 1000:.1f} ms")
        print(f"plain - empty = {(medians['plain'] - medians['empty']) * 1000:.1f} ms")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
