#!/usr/bin/env bash
# "make run" on a machine without a display says so, names the headless way to try
# it and fails at once instead of hanging or dumping core.
# Usage: run_without_display.sh <run-calculator script> <orvane binary>
set -u
runner=$1
orvane=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0

start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$runner" "$orvane" >"$out" 2>&1
code=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))

check() {
    if eval "$2"; then echo "ok   $1"; else echo "FAIL: $1" >&2; failures=$((failures + 1)); fi
}
check "non-zero exit without a signal (got $code)" '[ "$code" -ne 0 ] && [ "$code" -lt 124 ]'
check "at once (${elapsed_ms} ms)" '[ "$elapsed_ms" -lt 3000 ]'
check "says it needs a display" 'grep -qi "needs a display" "$out"'
check "names xvfb-run -a make run" 'grep -qF "xvfb-run -a make run" "$out"'
# The hint must work as typed: through sudo for a user who is not root.
hint="apt install xvfb, then"
[ "$(id -u)" -eq 0 ] || hint="sudo $hint"
check "its hint installs xvfb ($hint)" 'grep -qF ": $hint" "$out"'
[ "$failures" -eq 0 ] || { cat "$out" >&2; exit 1; }
