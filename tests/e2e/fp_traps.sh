#!/usr/bin/env bash
# The program with a library loaded that enables floating-point traps, as
# feenableexcept in a library's constructor does (fp_traps.cpp, preloaded): every answer
# as without it, the overflow reported as an overflow, nothing killed by SIGFPE. The
# batch tool under each trap; the window under the traps Qt itself survives (an
# unmasked precision exception stops Qt's own start-up, before any code of ours runs).
# Usage: fp_traps.sh <orvane binary> <orvane-convert binary> <trap library>
source "$(dirname "$0")/harness.sh"
orvane=$1
convert=$2
traps_library=$3

# A sanitizer build checks that its runtime comes first among the libraries; the trap
# library does not need it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# with_traps TRAPS COMMAND...: the command with the library unmasking TRAPS.
with_traps() {
    local traps=$1
    shift
    ORVANE_TEST_FP_TRAPS=$traps LD_PRELOAD=$traps_library "$@"
}

TRAP_SETS=("invalid,divbyzero,overflow" underflow denormal precision
    "invalid,denormal,divbyzero,overflow,underflow,precision")

# The lines of a stream: every code, the texts that trap most (beyond both ranges,
# subnormal, inexact) and plain ones.
stream=$E2E_TMP/stream
for ((i = 0; i < 3000; i++)); do
    case $((i % 6)) in
        0) text="1e4999" ;;
        1) text="$((i * 7919)).$((i * 31))e-$((300 + i % 120))" ;;
        2) text="-17.7777777777778" ;;
        3) text="$((i * 104729))e$((i % 320))" ;;
        4) text="0.$((i * 3))" ;;
        5) text="1e-4950" ;;
    esac
    printf '%d\t%s\n' $((i % 26)) "$text"
done >"$stream"
"$convert" --separator . <"$stream" >"$E2E_TMP/stream-usual" 2>&1

for traps in "${TRAP_SETS[@]}"; do
    e2e_case "the batch tool, $traps unmasked"
    # code | text | what it writes | exit code
    while IFS='|' read -r code text expected status; do
        actual=$(with_traps "$traps" "$convert" --separator . "$code" "$text" 2>/dev/null)
        e2e_expect_eq "'$text' under code $code" "$expected|$status" "$actual|$?"
    done <<'ROWS'
0|1e4999||1
0|1e-400|0|0
0|5e-324|1.23516411460312E-322|0
18|   |-17.7777777777778|0
19|-17.7777777777778|-3.9791087091956E-14|0
1|1e-310|3.93700787401371E-312|0
0|1e308||2
24|1.7976931348623157E308|1.79769313486232E308|0
0|12|304.8|0
ROWS
    with_traps "$traps" "$convert" --separator . <"$stream" >"$E2E_TMP/stream-traps" 2>&1
    status=$?
    e2e_expect_eq "3,000 lines: exit code" 0 "$status"
    e2e_expect_true "3,000 lines: the answers without traps" \
        cmp -s "$E2E_TMP/stream-usual" "$E2E_TMP/stream-traps"
done

e2e_start_x
for traps in "invalid,divbyzero,overflow" underflow denormal; do
    e2e_case "the window, $traps unmasked"
    ORVANE_TEST_FP_TRAPS=$traps LD_PRELOAD=$traps_library e2e_start_app "$orvane"
    # input | the box it brings: information, error or none | the field afterwards
    while IFS='|' read -r input kind after; do
        e2e_set_field "$input"
        e2e_click_button 0
        if [ "$kind" != none ]; then
            box=$(e2e_wait_window "orvane" 5)
            if [ -z "$box" ]; then
                e2e_fail "'$input': no $kind box"
            else
                red=$(e2e_red_fraction "$box")
                e2e_expect_eq "'$input': the $kind box" "$kind" \
                    "$(awk -v f="$red" 'BEGIN { print (f > 0.001 ? "error" : "information") }')"
                e2e_wait_focus "$box"
                e2e_keys Return
                e2e_wait_window_gone "orvane" || e2e_fail "'$input': the box did not close"
                e2e_wait_focus "$E2E_WIN"
            fi
        fi
        e2e_expect_eq "'$input' in to mm: the field" "$after" "$(e2e_read_field)"
    done <<'ROWS'
1e4999|information|1e4999
1e308|error|1e308
1e-400|none|0
5e-324|none|1.23516411460312E-322
12|none|304.8
ROWS
    e2e_expect_true "still running" kill -0 "$E2E_APP_PID"
    e2e_stop_pid "$E2E_APP_PID"
done

e2e_finish
