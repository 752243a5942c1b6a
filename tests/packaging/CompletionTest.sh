#!/usr/bin/env bash
# CompletionTest.sh TALVEXCTL COMPLETION: what the bash completion offers for a table of command
# lines, against the built talvexctl.
set -uo pipefail
program=$1 completion=$2
# shellcheck source=/dev/null
source "$completion"

status=0
# Each case: the words before the cursor | the word being completed | the offers, sorted.
while IFS='|' read -r before current expected; do
    read -r -a COMP_WORDS <<<"$program $before"
    COMP_WORDS+=("$current")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _talvexctl
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$expected" ]]; then
        echo "talvexctl $before '$current': got '$got', want '$expected'"
        status=1
    fi
done <<CASES
|--|--address --baud --help --json --port --version
|--p|--port
--port /dev/ttyUSB0|get-a|get-alarm
--baud 9600 --port /dev/ttyUSB0 --json|card-read-v|card-read-value
--port /dev/ttyUSB0|config-system|config-system config-system02 config-system12
--port /dev/ttyUSB0 monitor|--|--count --duration --format --quiet --reconnect
--port /dev/ttyUSB0 monitor --format|j|jsonl
--port /dev/ttyUSB0 get-alarm||
--port /dev/ttyUSB0 inventory|--|
--port /dev/ttyUSB0 --address||
--port|${completion%/*}/talv|$completion
--port /dev/ttyUSB0 --baud||
--port /dev/ttyUSB0 monitor --count||
--port /dev/ttyUSB0 monitor --reconnect|--q|--quiet
|he|help
help|set-a|set-alarm
help set-alarm||
CASES
exit $status
