#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator of the windows build (ctest uses it).
# Uses $WINEPREFIX when set (scripts/windows-test.sh makes one per run), else Wine's default.
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
for wine in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$wine" >/dev/null 2>&1; then
        exec "$wine" "$@"
    fi
done
echo "windows-wine: no wine64 found (scripts/setup.sh --windows installs it)" >&2
exit 127
