#!/usr/bin/env bash
# End-to-end figures: the window (under Xvfb) and talvexctl monitor against the simulated
# reader at 20, 100 and 200 reports/s on 115200 baud, beside the window's poll loop with the
# real and with the spinning receive path. Needs Xvfb and xdotool (scripts/setup.sh).
# Usage: bench/e2e/run.sh [seconds-per-run] [rates]   (defaults: 30 and 20,100,200)
# Start to first paint from X events: /usr/bin/python3 bench/e2e/first_paint.py (python3-xlib).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 bench/e2e/e2e.py bench --seconds "${1:-30}" --rates "${2:-20,100,200}"
