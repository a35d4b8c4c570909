#!/bin/sh
# Runs a Qt test on the xcb platform under a throwaway X server with openbox managing the
# windows, so stacking and focus are the window manager's. Without Xvfb, xauth or openbox
# it exits 77 (skipped), or fails under CI. The test gets a bus address of its own that
# leads nowhere, so no D-Bus session is autolaunched and left behind.
set -u

if [ "${1:-}" = "--inside-x" ]; then
    shift
    ready=$(mktemp -u)
    openbox --sm-disable --startup "touch $ready" &
    wm=$!
    # A busy machine may be slow to start it: up to the tests' patience of 90 s.
    tries=0
    while [ ! -e "$ready" ]; do
        tries=$((tries + 1))
        if ! kill -0 "$wm" 2>/dev/null; then
            echo "openbox ended before it was ready" >&2
            exit 1
        fi
        if [ "$tries" -gt 900 ]; then
            echo "openbox was not ready after 90 s" >&2
            kill "$wm"
            exit 1
        fi
        sleep 0.1
    done
    rm -f "$ready"
    "$@"
    status=$?
    kill "$wm"
    wait "$wm" 2>/dev/null
    exit "$status"
fi

. "$(dirname "$0")/../TestSupport/require-tool.sh"
require_tool xvfb-run xvfb
require_tool Xvfb xvfb
require_tool xauth xauth
require_tool openbox openbox
export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/hoardwell-test-bus"
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh "$0" --inside-x "$@"
