#!/usr/bin/env bash
# Sets up, builds the window and starts it: on the named serial port, or on a simulated reader
# when no port is named.   Usage: scripts/run.sh [PORT]   (PORT: a device path or COMn)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target TalvexSnr
if (($# > 0)); then
    exec ./build/default/app/TalvexSnr --port "$1"
fi
exec ./build/default/app/TalvexSnr --demo
