#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator of the windows build (ctest uses it). The
# program finds Qt's DLLs (and through them Qt's plugins) in the Qt for MinGW of
# scripts/windows-qt.sh, and MinGW's run-time DLLs where Debian installs them.
# Wine leaves out the QT_* variables of the Linux environment; this passes them on (through
# cmd's set), so that e.g. QT_QPA_PLATFORM=offscreen reaches the program.
# Uses $WINEPREFIX when set (scripts/windows-test.sh makes one per run), else Wine's default.
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
qt=$("$(dirname "$0")/windows-qt.sh" --print-path)
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
winepath=()
for dir in "$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    winepath+=("$(windows_path "$dir")")
done
WINEPATH=$(IFS=';' && echo "${winepath[*]}")
export WINEPATH

wine=
for candidate in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then
        wine=$candidate
        break
    fi
done
if [[ -z $wine ]]; then
    echo "windows-wine: no wine64 found (scripts/setup.sh --windows installs it)" >&2
    exit 127
fi

mapfile -t qt_vars < <(compgen -e | grep '^QT_' || true)
if ((${#qt_vars[@]} == 0)); then
    exec "$wine" "$@"
fi
# One command line for cmd: "set NAME=value&& ... program args"; values must hold no blanks.
line=(cmd /c)
for name in "${qt_vars[@]}"; do line+=(set "$name=${!name}&&"); done
program=$1
shift
[[ $program == /* ]] && program=$(windows_path "$program")
exec "$wine" "${line[@]}" "$program" "$@"
