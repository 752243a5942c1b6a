#!/usr/bin/env bash
# Builds every part for Windows (scripts/windows-build.sh) and writes into build/:
#   TalvexSnr-<version>-win64.zip        one folder with the programs, the Qt DLLs and plugins
#                                        they load and MinGW's run-time DLLs, runnable unpacked
#   TalvexSnr-<version>-win64-setup.exe  its installer (NSIS): Start-menu entry, uninstaller, /S
# Needs: scripts/setup.sh --windows (MinGW, Qt for MinGW, nsis).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows-build.sh >/dev/null
out=build/windows-cpack
rm -rf "$out"
cpack --config build/windows/CPackConfig.cmake -B "$out" >"$out.log" 2>&1 || {
    tail -30 "$out.log" >&2
    exit 1
}
rm -f "$out.log"
for file in "$out"/TalvexSnr-*-win64.zip "$out"/TalvexSnr-*-win64-setup.exe; do
    mv "$file" build/
    echo "windows-package: build/${file##*/} ($(du -k "build/${file##*/}" | cut -f1) KiB)"
done
rm -rf "$out"
