#!/usr/bin/env bash
# Builds the Debian package as the README says (cmake --workflow --preset package) and checks it:
# its file list, its control fields, that apt can install it here, lintian, and the programs of an
# extracted copy: each one's --help, the simulated reader answering talvexctl, a logged test drawn
# by talvex-render, the window running for a second with -platform offscreen, the desktop entry
# and the bash completion. (The man pages are checked against the programs by ctest.)
# Usage: scripts/package-check.sh [--no-build]   (--no-build checks the .deb already built)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != "--no-build" ]]; then
    cmake --workflow --preset package
fi

build=build/package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/talvexsnr_${version}_${arch}.deb
work=$(mktemp -d)
sim_pid=
cleanup() {
    if [[ -n $sim_pid ]]; then kill "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# A desktop session has a runtime directory; a build machine often has none, and Qt warns then.
export XDG_RUNTIME_DIR=$work/runtime
fail() {
    echo "package-check: $*" >&2
    exit 1
}
[[ -f $deb ]] || fail "no $deb (version $version from the project)"

# The file list, exactly.
icon_sizes=(16 22 24 32 48 64 128 256)
{
    printf '%s\n' usr/bin/TalvexSnr usr/bin/talvex-render usr/bin/talvex-sim usr/bin/talvexctl
    echo usr/share/applications/TalvexSnr.desktop
    echo usr/share/bash-completion/completions/talvexctl
    echo usr/share/doc/talvexsnr/changelog.gz
    echo usr/share/doc/talvexsnr/copyright
    for s in "${icon_sizes[@]}"; do
        echo "usr/share/icons/hicolor/${s}x${s}/apps/TalvexSnr.png"
    done
    for p in TalvexSnr talvex-render talvex-sim talvexctl; do
        echo "usr/share/man/man1/$p.1.gz"
    done
} | sort >"$work/expected-files"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/files"
diff -u "$work/expected-files" "$work/files" ||
    fail "the file list differs (- expected, + in the package)"

# Control fields: the version from the project, a maintainer, the libraries dpkg-shlibdeps found
# and the views' font.
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version is not $version"
dpkg-deb -f "$deb" Maintainer | grep -Eq '^[^<]+ <[^@>]+@[^>]+>$' || fail "no Maintainer field"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-arphic-uming; do
    grep -Fxq "$dependency" <<<"$depends_names" || fail "Depends lacks $dependency: $depends"
done
apt-get install --simulate --quiet "./$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package here"; }

# Debian's package checks: no error and no warning (informational tags are let through).
lintian --fail-on error,warning "$deb" || fail "lintian found the faults above"

# The installed programs, from an extracted copy.
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for program in TalvexSnr talvexctl talvex-sim talvex-render; do
    "$bin/$program" --help >"$work/help" 2>&1 || fail "$program --help: status $?"
    grep -q . "$work/help" || fail "$program --help printed nothing"
done
for program in TalvexSnr talvexctl talvex-sim talvex-render; do
    [[ $("$bin/$program" --version) == "$program $version" ]] ||
        fail "$program --version is not $version"
done

"$bin/talvex-sim" --link "$work/reader" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 50); do [[ -s $work/sim.out ]] && break; sleep 0.1; done
[[ -e $work/reader ]] || fail "talvex-sim did not start: $(cat "$work/sim.err")"
"$bin/talvexctl" --port "$work/reader" get-alarm | grep -q '^get-alarm: ok' ||
    fail "talvexctl get-alarm got no answer from talvex-sim"
"$bin/talvexctl" --port "$work/reader" monitor --count 30 >"$work/reports.csv" ||
    fail "talvexctl monitor failed"
[[ $(wc -l <"$work/reports.csv") -eq 31 ]] || fail "monitor did not write a header and 30 rows"
"$bin/talvex-render" --out "$work/pictures" "$work/reports.csv" || fail "talvex-render failed"
for picture in snr channel pa; do
    file "$work/pictures/$picture.png" | grep -q 'PNG image data' || fail "no $picture.png"
done

# The window, started as the desktop entry starts it, still running after a second.
desktop=$root/usr/share/applications/TalvexSnr.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
for s in "${icon_sizes[@]}"; do
    [[ -f $root/usr/share/icons/hicolor/${s}x${s}/apps/$icon.png ]] || fail "no $s px icon $icon"
done
status=0
PATH=$bin:$PATH timeout 1 $exec_line -platform offscreen 2>"$work/window.err" || status=$?
[[ $status -eq 124 ]] ||
    fail "the window ended within a second (status $status): $(cat "$work/window.err")"
[[ ! -s $work/window.err ]] || fail "the window wrote to stderr: $(cat "$work/window.err")"

# The completion offers the commands of the installed talvexctl.
completions=$(PATH=$bin:$PATH bash -c '
    source "$1"
    COMP_WORDS=(talvexctl --port /dev/ttyUSB0 get-a); COMP_CWORD=3
    _talvexctl; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/talvexctl")
[[ $completions == get-alarm ]] || fail "the completion of 'get-a' is '$completions'"

echo "package-check: $deb is good ($(stat -c %s "$deb") bytes; Depends: $depends)"
