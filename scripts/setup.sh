#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and tests need and
# that are not installed yet. Safe to run again: it does nothing when all are there.
# Usage: scripts/setup.sh [--windows]   (--windows adds MinGW, Wine and NSIS, and builds Qt for
# MinGW with scripts/windows-qt.sh into its cache)
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config python3
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    qt6-tools-dev qt6-l10n-tools
    fonts-arphic-uming fonts-arphic-ukai
    xvfb xauth xdotool imagemagick python3-xlib
    dpkg-dev file desktop-file-utils groff-base lintian
)
windows=false
if [[ "${1:-}" == "--windows" ]]; then
    windows=true
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 nsis)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} > 0)); then
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    echo "setup: installing ${missing[*]}" >&2
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
fi
if $windows; then
    # Qt for MinGW: built once per machine into a cache, reused afterwards.
    "$(dirname "$0")/windows-qt.sh" >&2
fi
