#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, address + undefined sanitizers) and runs
# each for a bounded time, starting from its corpus in fuzz/corpus/<target>/ (copied: the
# committed corpus stays as it is).
# Prints per target the executions run and the findings; exits 1 if any target found something.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [target ...]
#   seconds default to 30; with no targets named every fuzz_* target is run.
# Environment: FUZZ_BUILD (build folder, default build/fuzz), FUZZ_WORK (corpora and findings,
#   default $FUZZ_BUILD/work), FUZZ_GUI=OFF leaves out the Qt targets (views, window field parsing),
#   FUZZ_WERROR=OFF builds with warnings that are not errors.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=${FUZZ_BUILD:-build/fuzz}
work=${FUZZ_WORK:-$build/work}
gui=${FUZZ_GUI:-ON}
werror=${FUZZ_WERROR:-ON}

mkdir -p "$(dirname "$build")"
cmake --preset fuzz -B "$build" -DTALVEX_GUI="$gui" -DTALVEX_WERROR="$werror" \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 2; }

if (($# > 0)); then
    targets=("$@")
else
    mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\): .*/\1/p' | grep -v '_autogen' | sort)
fi
cmake --build "$build" --target "${targets[@]}" >"$build.build.log" 2>&1 || { tail -50 "$build.build.log"; exit 2; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$work"
status=0
printf '%-22s %10s %8s %6s  %s\n' target executions exec/s cov findings
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    corpus="$work/corpus/$name"
    findings="$work/findings/$name"
    mkdir -p "$corpus" "$findings"
    if [[ -d fuzz/corpus/$name ]]; then cp -n fuzz/corpus/$name/* "$corpus"/ 2>/dev/null || true; fi
    log="$work/$name.log"
    set +e
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=2048 -timeout=10 -rss_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
    rc=$?
    set -e
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
    found=$(find "$findings" -type f | wc -l)
    printf '%-22s %10s %8s %6s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$found"
    if ((rc != 0 || found > 0)); then
        status=1
        echo "  finding(s) in $findings (log: $log):"
        (grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$log" || true) | head -5 | sed 's/^/    /'
    fi
done
exit $status
