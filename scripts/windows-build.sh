#!/usr/bin/env bash
# Cross-builds every part for Windows (reader, views, TalvexSnr.exe, talvex-render.exe,
# talvexctl.exe and their tests) into build/windows with Debian's MinGW-w64 and the project's Qt
# for MinGW (scripts/windows-qt.sh, built once into its cache). scripts/setup.sh --windows
# installs the compiler and builds Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
qt=$(scripts/windows-qt.sh)
# Qt's toolchain file loads the MinGW one and adds Qt to the paths CMake searches.
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
cache=build/windows/CMakeCache.txt
if [[ -f $cache ]] && ! grep -qE "^CMAKE_TOOLCHAIN_FILE:[A-Z]+=$toolchain\$" "$cache"; then
    rm -rf build/windows  # configured against another Qt: CMake keeps a toolchain once chosen
fi
# Configured once; the build configures again by itself when a CMakeLists.txt changes.
if [[ ! -f $cache ]]; then
    cmake --preset windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
fi
cmake --build --preset windows "$@"
