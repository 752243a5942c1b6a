#!/usr/bin/env bash
# The Windows programs under Wine: cross-builds them, runs the unit tests as Windows programs (the
# window's and the views' on Qt's offscreen platform; tests/windows/wine-excluded.txt lists those
# left out, with the reason), then
#   - tests/windows/commands.txt through talvexctl.exe on a COM port (a simulated reader on a
#     pseudo-terminal behind dosdevices/comN), every result compared with the Linux talvexctl's
#     against a second simulated reader;
#   - the real TalvexSnr.exe on a virtual X display through a whole test on a COM port
#     (tests/windows/window_e2e.py): requests, recording and graphs against the Linux window's;
#   - talvex-render.exe's message naming a Chinese file on a Wine console (a pseudo-terminal);
#   - the packages of scripts/windows-package.sh: the zip runs where it is unpacked, the
#     installer installs silently, the installed program starts, the uninstaller removes it;
#     every program and DLL in them is stripped.
# One Wine prefix per run, in a temporary folder.
# Needs: scripts/setup.sh --windows. Usage: scripts/windows-test.sh [--unit-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

unit_only=false
[[ "${1:-}" == "--unit-only" ]] && unit_only=true

find_tool() {
    local t
    for t in "$@"; do
        if command -v "$t" >/dev/null 2>&1; then
            command -v "$t"
            return 0
        fi
    done
    echo "windows-test: none of $* found (scripts/setup.sh --windows)" >&2
    return 1
}
wine=$(find_tool wine64 /usr/lib/wine/wine64 wine)
wineserver=$(find_tool wineserver64 wineserver /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver)
objdump=$(find_tool x86_64-w64-mingw32-objdump)
nm=$(find_tool x86_64-w64-mingw32-nm)

work=$(mktemp -d "${TMPDIR:-/tmp}/talvex-windows.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
helper_pids=()
cleanup() {
    local pid
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }

# Prints the first line that a helper writes to file out, waiting up to 10 s for it.
wait_for_line() {
    local out=$1 err=$2 i
    for ((i = 0; i < 100; ++i)); do
        if [[ -s "$out" ]] && head -1 "$out" | grep -q .; then
            head -1 "$out"
            return 0
        fi
        sleep 0.1
    done
    echo "windows-test: no device path from a helper" >&2
    cat "$err" >&2
    return 1
}

# Starts a simulated reader named $1; sim_pty_$1 gets the path of its pseudo-terminal.
start_sim() {
    "$sim" >"$work/sim-$1.out" 2>"$work/sim-$1.err" &
    helper_pids+=($!)
    printf -v "sim_pty_$1" '%s' "$(wait_for_line "$work/sim-$1.out" "$work/sim-$1.err")"
}

step "cross-build"
scripts/windows-build.sh >"$work/build.log" 2>&1 || {
    tail -40 "$work/build.log"
    exit 1
}

step "Linux helpers"
linux_targets=(talvex-pty-pair)
$unit_only || linux_targets+=(talvex-sim talvexctl talvex-recording-sim talvex-render TalvexSnr)
if [[ ! -f build/default/CMakeCache.txt ]]; then
    cmake --preset default >/dev/null
fi
cmake --build build/default --target "${linux_targets[@]}" >"$work/linux-build.log" 2>&1 || {
    tail -40 "$work/linux-build.log"
    exit 1
}
pty_pair=build/default/tests/windows/talvex-pty-pair
sim=build/default/sim/talvex-sim
linux_ctl=build/default/cli/talvexctl
windows_ctl=build/windows/talvexctl.exe  # Qt puts a Windows build's programs in one folder

step "Wine prefix"
mkdir -p "$WINEPREFIX"
"$wineserver" -p >/dev/null 2>&1  # stays up for the whole run, so each program starts quickly
"$wine" wineboot -i >/dev/null 2>&1
# wineboot's session has no display, and a session keeps the display it started with: a new one,
# which the first program's display becomes.
new_wine_session() {
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -p >/dev/null 2>&1
}
new_wine_session

step "unit tests under Wine"
# Two COM ports wired to each other for the Win32 port tests.
"$pty_pair" >"$work/pair.out" 2>"$work/pair.err" &
helper_pids+=($!)
read -r pair_a pair_b < <(wait_for_line "$work/pair.out" "$work/pair.err")
ln -sfn "$pair_a" "$WINEPREFIX/dosdevices/com8"
ln -sfn "$pair_b" "$WINEPREFIX/dosdevices/com9"
mapfile -t unit_tests < <(find build/windows -maxdepth 1 -name '*_tests.exe' | sort)
if ((${#unit_tests[@]} == 0)); then
    echo "windows-test: no unit-test programs in build/windows" >&2
    exit 1
fi
# The graphs' Ming font for Qt's offscreen platform, which under Windows reads one font folder.
fonts='Z:\usr\share\fonts\truetype\arphic'
# The Qt test programs start the windows platform with FreeType fonts (views/QtPlatform.h; Wine
# hands a Windows program no QT_* variable of the host); under Wine its windows need a display,
# one of their own: a number from 140 whose lock file and socket are absent and that Xvfb then
# serves. Xvfb writes the number to -displayfd once it accepts connections, and ends without it
# when another server took the number meanwhile; the next number is tried then.
display=
for ((n = 140; n < 200; ++n)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; ++i)); do
        if [[ -s $work/display ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if [[ $(head -1 "$work/display") == "$n" ]]; then
        helper_pids+=("$xvfb_pid")
        display=:$n
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
done
[[ -n $display ]] || { echo "windows-test: no free X display from :140 to :199" >&2; exit 1; }
for exe in "${unit_tests[@]}"; do
    name=${exe##*/}
    excluded=$(awk -v p="${name%.exe}" '$1 == p { printf "%s%s", sep, $2; sep = ":" }' \
        tests/windows/wine-excluded.txt)
    # The window's Windows-only parts need native windows (the windows platform); the other Qt
    # tests run on the offscreen one. A program that hangs is stopped after five minutes.
    platform=(QT_QPA_PLATFORM=offscreen)
    [[ $name == win32_window_tests.exe ]] && platform=(-u QT_QPA_PLATFORM)
    if ! env "${platform[@]}" DISPLAY="$display" TALVEX_COM_A=COM8 TALVEX_COM_B=COM9 \
        QT_QPA_FONTDIR="$fonts" timeout 300 scripts/windows-wine.sh "$root/$exe" --gtest_brief=1 \
        ${excluded:+"--gtest_filter=-$excluded"} >"$work/unit.log" 2>&1; then
        tr -d '\r' <"$work/unit.log"
        echo "windows-test: FAILED $exe" >&2
        exit 1
    fi
    if grep -q '^\[  SKIPPED \]' "$work/unit.log"; then
        tr -d '\r' <"$work/unit.log"
        echo "windows-test: $exe skipped tests" >&2
        exit 1
    fi
    printf '%s: %s\n' "${exe##*/}" "$(grep -E '^\[  PASSED  \]' "$work/unit.log" | tr -d '\r')"
done
new_wine_session  # the window's runs below bring displays of their own
$unit_only && exit 0

step "talvex-render.exe on a console: a Chinese file name"
# Started on a terminal, a console program gets a Wine console, which shows on the terminal what
# the program wrote to it, with cursor moves in place of some blanks: both left out to compare.
name='不存在.csv'
script -qc "$root/scripts/windows-wine.sh $root/build/windows/talvex-render.exe 'Z:\\$name'" \
    "$work/console.txt" </dev/null >/dev/null 2>&1 || true
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console.txt" | tr -d ' \r' >"$work/console.shown"
if ! grep -q "talvex-render:cannotreadZ:.$name:" "$work/console.shown"; then
    tail -5 "$work/console.shown"
    echo "windows-test: the console did not show the file name $name" >&2
    exit 1
fi

com=COM7
start_sim linux
start_sim windows
linux_pty=$sim_pty_linux
windows_pty=$sim_pty_windows
ln -sfn "$windows_pty" "$WINEPREFIX/dosdevices/${com,,}"

step "command table: Wine talvexctl.exe on $com against Linux talvexctl"
failures=0
# Masks every number (and drops the answer status) and checks that the inventory counts (CSV
# column or JSON field) run on by one from row to row: no report lost or read twice.
shape_of() {
    awk -v label="$2" '
        function check(v) {
            if (seen && v + 0 != last + 1) {
                printf "inventory count %s after %s\n", v, last
                bad = 1
            }
            last = v
            seen = 1
        }
        /^\{/ {
            if (match($0, /"inventoryCount":[0-9]+/)) check(substr($0, RSTART + 17, RLENGTH - 17))
        }
        /^[^{]/ {
            n = split($0, f, ",")
            if (column) check(f[column])
            else for (i = 1; i <= n; ++i) if (f[i] == "inventoryCount") column = i
        }
        # A report taken as the answer carries no status byte: whether one is shown is timing too.
        { gsub(/,"answerStatus":[0-9]+|, answer status 0x[0-9A-F][0-9A-F]/, ""); gsub(/-?[0-9]+/, "N"); print }
        END {
            if (bad) {
                printf "%s: inventory counts skip or repeat\n", label > "/dev/stderr"
                exit 1
            }
        }
    ' "$1"
}

run_both() {
    local mode=$1 label=$2
    shift 2
    local linux_rc=0 windows_rc=0 side started=$SECONDS gapless=true
    "$linux_ctl" --port "$linux_pty" "$@" >"$work/linux.out" 2>"$work/linux.err" || linux_rc=$?
    "$wine" "$windows_ctl" --port "$com" "$@" >"$work/windows.raw" 2>"$work/windows.err" ||
        windows_rc=$?
    # The console ends lines with CR LF; messages name the program by its file name.
    tr -d '\r' <"$work/windows.raw" >"$work/windows.out"
    tr -d '\r' <"$work/windows.err" | sed 's/talvexctl\.exe/talvexctl/g' >"$work/windows.msg"
    mv "$work/linux.err" "$work/linux.msg"
    if [[ $mode == shape ]]; then
        for side in linux windows; do
            shape_of "$work/$side.out" "$side $label" >"$work/$side.shape" || gapless=false
            mv "$work/$side.shape" "$work/$side.out"
        done
    fi
    if ! $gapless || [[ $linux_rc -ne $windows_rc ]] ||
        ! cmp -s "$work/linux.out" "$work/windows.out" ||
        { [[ $linux_rc -ne 0 ]] && ! cmp -s "$work/linux.msg" "$work/windows.msg"; }; then
        echo "DIFFERS  $label: exit $linux_rc (Linux) vs $windows_rc (Windows)"
        diff "$work/linux.out" "$work/windows.out" | head -20 || true
        diff "$work/linux.msg" "$work/windows.msg" | head -10 || true
        failures=$((failures + 1))
    else
        printf 'same     %s (exit %d, %d lines, %ds)\n' "$label" "$linux_rc" \
            "$(wc -l <"$work/linux.out")" $((SECONDS - started))
    fi
}

while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    mode=exact
    if [[ "$line" == "~ "* ]]; then
        mode=shape
        line=${line#"~ "}
    fi
    read -r -a args <<<"$line"
    run_both "$mode" "$line" "${args[@]}"
    run_both "$mode" "--json $line" --json "${args[@]}"
done <tests/windows/commands.txt

if ((failures > 0)); then
    echo "windows-test: $failures results differ between Windows and Linux" >&2
    exit 1
fi

step "window: TalvexSnr on Linux, then TalvexSnr.exe on COM5, through a whole test"
e2e=(tests/windows/window_e2e.py --sim build/default/tests/windows/talvex-recording-sim
    --render build/default/render/talvex-render)
"${e2e[@]}" --work "$work/window-linux" -- build/default/app/TalvexSnr
system_menu=(--system-menu "$root/build/windows/talvex-system-menu.exe")
"${e2e[@]}" --work "$work/window-wine" --wine "$root/scripts/windows-wine.sh" --com 5 \
    "${system_menu[@]}" --about-menu --requests "$work/window-linux/requests.hex" -- \
    "$root/build/windows/TalvexSnr.exe"

step "packages: the zip unpacked, the installer, the installed program, the uninstaller"
# Fails when a program or DLL under folder $1 carries symbols or debug information.
check_stripped() {
    local file bad=0
    while IFS= read -r -d '' file; do
        if "$objdump" -h "$file" | grep -q ' \.debug' ||
            ! "$nm" "$file" 2>&1 | grep -q 'no symbols'; then
            echo "windows-test: ${file#"$1"/} in $2 is not stripped" >&2
            bad=1
        fi
    done < <(find "$1" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    return $bad
}
scripts/windows-package.sh
version=$(sed -n 's/^project(TalvexSnr VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$root/build/TalvexSnr-$version-win64.zip")
check_stripped "$work/unpacked" "the zip"
# Wine itself, without the Qt and MinGW folders on its path: the package's folder must do.
"${e2e[@]}" --work "$work/zip" --wine "$wine" --start-only "${system_menu[@]}" -- \
    "$work/unpacked/TalvexSnr-$version-win64/TalvexSnr.exe"
"$wine" "$root/build/TalvexSnr-$version-win64-setup.exe" /S
# The installer's session has no display; the next program's windows must not join it.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -p >/dev/null 2>&1
installed="$WINEPREFIX/drive_c/Program Files/TalvexSnr"
start_menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'TalvexSnr.lnk' | head -1)
if [[ ! -f "$installed/TalvexSnr.exe" || -z "$start_menu" ]]; then
    echo "windows-test: the installer left no program or no Start-menu entry" >&2
    exit 1
fi
check_stripped "$installed" "the installed folder"
"${e2e[@]}" --work "$work/installed" --wine "$wine" --start-only "${system_menu[@]}" -- \
    "$installed/TalvexSnr.exe"
# The uninstaller runs on from a copy of itself; wait for it to remove the folder.
"$wine" "$installed/Uninstall.exe" /S
for ((i = 0; i < 300; ++i)); do
    [[ -e "$installed" || -e "$start_menu" ]] || break
    sleep 0.1
done
if [[ -e "$installed" || -e "$start_menu" ]]; then
    echo "windows-test: the uninstaller left $installed or $start_menu" >&2
    exit 1
fi
step "done"
