#!/usr/bin/env bash
# ManPageTest.sh PROGRAM PAGE [COMPLETION]: PAGE renders without a warning, and the options that
# it describes (its .TP/.TQ tags) are the options that `PROGRAM --help` names; -h and --help may
# be described even where the help leaves them out. With COMPLETION (talvexctl's bash
# completion), the page's COMMANDS are also the command names that the completion reads from the
# help.
set -euo pipefail
program=$1 page=$2 completion=${3:-}

# Option words: a dash or two and a letter, after the start, a space or [ ( , |.
options() { grep -oE '(^|[][ (,|])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[][ (,|]//' | sort -u; }

# The page's tag lines as plain text: fonts dropped, \- as -, a leading macro dropped.
tags() {
    sed -n '/^\.T[PQ]/{n;p}' "$page" | sed -E 's/\\f[BIRP]//g; s/\\-/-/g; s/^\.[A-Z]+ //'
}

status=0
# The page renders without a warning (in UTF-8: pages quote the window's texts).
warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || { echo "$(basename "$page"): $warnings"; status=1; }

help=$("$program" --help 2>&1 || true)
help_options=$(options <<<"$help")
page_options=$(tags | options)
# -h and --help that the help leaves out.
unlisted=$(grep -vxF -f <(echo "$help_options") <<<$'-h\n--help' || true)
diff -u <(echo "$help_options") <(grep -vxF -f <(echo "$unlisted") <<<"$page_options" || true) ||
    { echo "$(basename "$page"): options differ (- in --help only, + in the page only)"; status=1; }
# Where the page describes -h or --help, they work.
for word in $(grep -xE -- '-h|--help' <<<"$page_options" || true); do
    "$program" "$word" >/dev/null 2>&1 || { echo "$(basename "$page"): $word fails"; status=1; }
done

if [[ -n $completion ]]; then
    # shellcheck source=/dev/null
    source "$completion"
    # The tags of the COMMANDS section less the options of a command.
    page_commands=$(sed -n '/^\.SH COMMANDS/,/^\.SH [^C]/p' "$page" | sed -n '/^\.T[PQ]/{n;p}' |
        sed -E 's/\\f[BIRP]//g; s/\\-/-/g; s/^\.[A-Z]+ //' | awk '$1 !~ /^-/ {print $1}' | sort)
    diff -u <(_talvexctl_commands "$program" | sort) <(echo "$page_commands") || {
        echo "$(basename "$page"): commands differ (- in --help only, + in the page only)"
        status=1
    }
fi
exit $status
