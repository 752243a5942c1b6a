#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's qt6-base source package, the version of
# the host tools in qt6-base-dev-tools, with only what TalvexSnr uses: Core, Gui, Widgets, Test,
# the windows and offscreen platform plugins (offscreen draws text with the bundled FreeType),
# the Windows style and PNG.
# Installs into ${TALVEX_QT_CACHE:-$HOME/.cache/talvexsnr}/qt6-mingw/<version>-<flags hash> and
# prints that path on its last line. An install with a .complete marker is reused as it is.
# Needs: scripts/setup.sh --windows; root (or sudo) only for the apt calls of the first build.
# Usage: scripts/windows-qt.sh [--print-path]   (--print-path: only print the path, build nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

print_only=false
[[ "${1:-}" == "--print-path" ]] && print_only=true

debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
    echo "windows-qt: qt6-base-dev-tools is not installed (scripts/setup.sh --windows)" >&2
    exit 1
}
version=${debian_version%%+*}  # 6.4.2+dfsg-10 -> 6.4.2
version=${version%%-*}

# Everything Qt's configuration depends on: the toolchain file's text and these options.
flags=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF -DFEATURE_png=ON
)
toolchain_text=$(cat "$root/cmake/mingw-w64-x86_64.cmake")
hash=$(printf '%s\n' "$debian_version" "${flags[@]}" "$toolchain_text" | sha256sum | cut -c1-12)
cache=${TALVEX_QT_CACHE:-$HOME/.cache/talvexsnr}/qt6-mingw
install=$cache/$version-$hash

if $print_only || [[ -f "$install/.complete" ]]; then
    echo "$install"
    exit 0
fi
# One build at a time per install: a second run waits for the first and then reuses its Qt.
mkdir -p "$cache"
exec 9>"$install.lock"
flock 9
if [[ -f "$install/.complete" ]]; then
    echo "$install"
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

# apt-get source needs a deb-src line for the archive the host tools came from: a sources file
# of its own beside the machine's, with the same archives and suites.
fetch_source() {
    local list=/etc/apt/sources.list.d/talvexsnr-qt-src.sources
    if [[ ! -f $list ]]; then
        local machine=/etc/apt/sources.list.d/debian.sources
        if [[ -f $machine ]]; then
            sed 's/^Types:.*/Types: deb-src/' "$machine" | "${sudo_cmd[@]}" tee "$list" >/dev/null
        else
            . /etc/os-release
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\n%s\n%s\n' \
                "$VERSION_CODENAME" "Components: main" \
                "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
                "${sudo_cmd[@]}" tee "$list" >/dev/null
        fi
        "${sudo_cmd[@]}" apt-get update -qq
    fi
    mkdir -p "$cache/source"
    # Unpacked by hand below: dpkg-source runs as the calling user, and a pinned version.
    (cd "$cache/source" && apt-get source --download-only -qq "qt6-base=$debian_version")
}

src=$cache/source/qt6-base-$version
if [[ ! -f "$src/.unpacked-$debian_version" ]]; then
    dsc=$cache/source/qt6-base_${debian_version#*:}.dsc
    [[ -f $dsc ]] || fetch_source
    rm -rf "$src"
    (cd "$cache/source" && dpkg-source --no-check -x "${dsc##*/}" "qt6-base-$version" >/dev/null)
    touch "$src/.unpacked-$debian_version"
fi

# The installed qt-cmake chain-loads the toolchain file by its path: keep a copy beside Qt.
rm -rf "$install"
mkdir -p "$install"
cp "$root/cmake/mingw-w64-x86_64.cmake" "$install/mingw-w64-x86_64.cmake"
build=$cache/build-$version-$hash
rm -rf "$build"
started=$SECONDS
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$install/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$install" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${flags[@]}" >"$build.configure.log" 2>&1 || {
    tail -40 "$build.configure.log" >&2
    exit 1
}
echo "windows-qt: configured in $((SECONDS - started)) s" >&2
cmake --build "$build" -j "${TALVEX_QT_JOBS:-6}"
cmake --install "$build" >/dev/null
echo "windows-qt: built and installed in $((SECONDS - started)) s" >&2
rm -rf "$build" "$build.configure.log"
touch "$install/.complete"
echo "$install"
