#!/usr/bin/env bash
# Takes screenshots of the real main window under a virtual X server (Xvfb):
#   docs/screenshots/main-window.png   the window as it opens
#   docs/screenshots/demo-running.png  TalvexSnr --demo after Open and Start, graphs filling
# Usage: scripts/screenshot.sh [BUILD_DIR] [main|demo|all]   (defaults: build/default all)
# Needs xvfb-run, xdotool and ImageMagick's import (scripts/setup.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
what=${2:-all}
exe=$build/app/TalvexSnr
out=$root/docs/screenshots
if [[ ! -x $exe ]]; then
    echo "screenshot: $exe not found; build the target TalvexSnr first" >&2
    exit 1
fi
mkdir -p "$out"

if [[ -z ${TALVEX_SCREENSHOT_INNER:-} ]]; then
    TALVEX_SCREENSHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        "$0" "$build" "$what"
fi

# Inside the virtual display from here on.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
caption="Brisca TalvexSnr"
app_pid=

stop_app() {
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=
}
trap stop_app EXIT

# Starts the window with the given options; sets id to its X window once it is mapped.
start_window() {
    "$exe" "$@" >/dev/null 2>&1 &
    app_pid=$!
    id=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name "^${caption}\$" |
        head -n 1)
    if [[ -z $id ]]; then
        echo "screenshot: the window did not appear" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$id"
    sleep 1  # let the first paint finish
}

shoot() {
    import -window "$1" "$2"
    echo "screenshot: wrote $2"
}

if [[ $what == main || $what == all ]]; then
    start_window
    shoot "$id" "$out/main-window.png"
    stop_app
fi

if [[ $what == demo || $what == all ]]; then
    start_window --demo
    # As a user would: the focus starts on the port list; Tab three times reaches Open.
    xdotool key --window "$id" --delay 150 Tab Tab Tab space
    sleep 1
    # Start is enabled now: three steps back from Open (alarm Set, PaAlarm, Start).
    xdotool key --window "$id" --delay 150 shift+Tab shift+Tab shift+Tab space
    sleep 5  # about a hundred reports at 20 per second
    shoot "$id" "$out/demo-running.png"
    stop_app
fi
