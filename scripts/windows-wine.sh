#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator of the windows build (ctest uses it). The
# program finds Qt's DLLs and plugins in the Qt for MinGW of scripts/windows-qt.sh, and MinGW's
# run-time DLLs where Debian installs them.
# Uses $WINEPREFIX when set (scripts/windows-test.sh makes one per run), else Wine's default.
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
qt=$("$(dirname "$0")/windows-qt.sh" --print-path)
winpath=()
for dir in "$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    winpath+=("Z:${dir//\//\\}")
done
WINEPATH=$(IFS=';' && echo "${winpath[*]}")
export WINEPATH QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins"
for wine in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$wine" >/dev/null 2>&1; then
        exec "$wine" "$@"
    fi
done
echo "windows-wine: no wine64 found (scripts/setup.sh --windows installs it)" >&2
exit 127
