# shellcheck shell=bash
# One list of the checks that did not run, and why, which tools/report-not-run prints
# when make test ends. Sourced by any script that may have to leave a check out.
#   not_applicable CHECK REASON   this machine's release or architecture cannot run the
#                                 check by design (docs/building-and-testing.md lists
#                                 each such case); reported, never a failure
#   not_run CHECK REASON          the check could have run but did not here (no root, a
#                                 refused namespace ...); under CI=true the run fails
# The list is $ORVANE_NOT_RUN, by default build/not-run of the tree this file is in;
# each line is "n/a" or "not-run", a tab, the check, a tab, the reason.

ORVANE_NOT_RUN=${ORVANE_NOT_RUN:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/not-run}
export ORVANE_NOT_RUN

not_run_record() {
    local kind=$1 check=$2 reason=$3
    mkdir -p "$(dirname "$ORVANE_NOT_RUN")"
    # One line each, whatever the text held.
    printf '%s\t%s\t%s\n' "$kind" "${check//[$'\t\n']/ }" "${reason//[$'\t\n']/ }" >>"$ORVANE_NOT_RUN"
}

not_applicable() {
    echo "NOT APPLICABLE: $1: $2"
    not_run_record n/a "$1" "$2"
}

not_run() {
    echo "NOT RUN: $1: $2"
    not_run_record not-run "$1" "$2"
}
