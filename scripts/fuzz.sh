#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, address + undefined sanitizers) and runs
# each for a bounded time, starting from its corpus in fuzz/corpus/<target>/ (copied: the
# committed corpus stays as it is, unless FUZZ_MERGE=1).
# Prints per target the executions run and the findings; exits 1 if any target found something.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [target ...]
#   seconds default to 30; with no targets named every fuzz_* target is run.
# Environment: FUZZ_BUILD (build folder, default build/fuzz), FUZZ_WORK (corpora and findings,
#   default $FUZZ_BUILD/work), FUZZ_GUI=OFF leaves out the Qt targets (views, window field parsing),
#   FUZZ_WERROR=OFF builds with warnings that are not errors, FUZZ_RUNS=N stops a target after N
#   executions in all (whichever comes first), FUZZ_JOBS=N runs N targets at a time,
#   FUZZ_WORKERS=N runs each target as N processes on one shared corpus (each takes up what the
#   others add, and each runs its share of FUZZ_RUNS; the table sums them), FUZZ_MERGE=1
#   minimizes each work corpus (-merge=1 into a fresh folder with the seeds) into
#   fuzz/corpus/<target>/ for committing. The table's corpus column counts fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=${FUZZ_BUILD:-build/fuzz}
work=${FUZZ_WORK:-$build/work}
gui=${FUZZ_GUI:-ON}
werror=${FUZZ_WERROR:-ON}
runs=${FUZZ_RUNS:-}
jobs=${FUZZ_JOBS:-1}
workers=${FUZZ_WORKERS:-1}
merge=${FUZZ_MERGE:-0}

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

# Runs one target from its work corpus (the committed one copied in) as $workers processes,
# each logging to $work/<name>.<worker>.log; the exit status (the first failing worker's, or 0)
# goes to $work/<name>.rc.
run_one() {
    local name=${1#fuzz_}
    local corpus="$work/corpus/$name" findings="$work/findings/$name"
    mkdir -p "$corpus" "$findings"
    rm -f "$work/$name".[0-9]*.log
    if [[ -d fuzz/corpus/$name ]]; then cp -n fuzz/corpus/$name/* "$corpus"/ 2>/dev/null || true; fi
    local limit=()
    if [[ -n $runs ]]; then limit=(-runs="$(((runs + workers - 1) / workers))"); fi
    local worker pids=() rc=0
    for ((worker = 1; worker <= workers; ++worker)); do
        "$build/fuzz/$1" -max_total_time="$seconds" "${limit[@]}" -max_len=2048 -timeout=10 \
            -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
            >"$work/$name.$worker.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        if ! wait "$pid" && ((rc == 0)); then rc=1; fi
    done
    echo "$rc" >"$work/$name.rc"
}

# Sums one final statistic over a target's worker logs.
sum_stat() {
    sed -n "s/^stat::$2: *//p" "$work/$1".[0-9]*.log | awk '{ s += $1 } END { print s + 0 }'
}

# Replaces the inputs beside the seeds in fuzz/corpus/<name>/ with the work corpus minimized:
# merged into a fresh folder that starts with the seeds.
merge_one() {
    local name=${1#fuzz_}
    local fresh
    fresh=$(mktemp -d)
    mkdir -p "fuzz/corpus/$name"
    cp fuzz/corpus/"$name"/seed* "$fresh"/ 2>/dev/null || true
    "$build/fuzz/$1" -merge=1 -max_len=2048 -timeout=10 -rss_limit_mb=1024 "$fresh" \
        "$work/corpus/$name" >"$work/$name.merge.log" 2>&1
    find "fuzz/corpus/$name" -type f ! -name 'seed*' -delete
    find "$fresh" -type f ! -name 'seed*' -exec cp {} "fuzz/corpus/$name"/ \;
    rm -rf "$fresh"
}

pids=()
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    run_one "$target" &
    pids+=($!)
done
wait "${pids[@]}" 2>/dev/null || true

status=0
printf '%-22s %10s %8s %6s %7s  %s\n' target executions exec/s cov corpus findings
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    findings="$work/findings/$name"
    rc=$(cat "$work/$name.rc" 2>/dev/null || echo 1)
    if [[ $merge == 1 && $rc == 0 ]]; then merge_one "$target"; fi
    execs=$(sum_stat "$name" number_of_executed_units)
    rate=$(sum_stat "$name" average_exec_per_sec)
    cov=$( (grep -ho 'cov: [0-9]*' "$work/$name".[0-9]*.log || true) | cut -d' ' -f2 | sort -n | tail -1)
    files=$(find "fuzz/corpus/$name" -type f 2>/dev/null | wc -l)
    found=$(find "$findings" -type f | wc -l)
    printf '%-22s %10s %8s %6s %7s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$files" \
        "$found"
    if ((rc != 0 || found > 0)); then
        status=1
        echo "  finding(s) in $findings (logs: $work/$name.<worker>.log):"
        (grep -hE 'ERROR|invariant|SUMMARY|Test unit written' "$work/$name".[0-9]*.log || true) |
            head -5 | sed 's/^/    /'
    fi
done
exit $status
