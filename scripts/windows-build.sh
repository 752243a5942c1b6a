#!/usr/bin/env bash
# Cross-builds the Windows programs (reader, talvexctl.exe, unit tests) into build/windows with
# Debian's MinGW-w64. scripts/setup.sh --windows installs the compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows "$@"
