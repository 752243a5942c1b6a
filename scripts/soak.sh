#!/usr/bin/env bash
# Soak: talvexctl monitor and, under Xvfb, the window, each against its own simulated reader,
# side by side for a given time at a given report rate (115200 baud). Reports per program RSS at
# start and end, CPU used per second, and for monitor the reports received versus sent with the
# gaps in inventoryCount. Needs Xvfb and xdotool (scripts/setup.sh).
# Usage: scripts/soak.sh [seconds] [reports-per-second]   (defaults: 600 and 20)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/e2e/e2e.py soak --seconds "${1:-600}" --rate "${2:-20}"
