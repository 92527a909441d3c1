#!/usr/bin/env bash
# Presses whose conversion overflows lose no memory that valid presses do not: the real
# program under valgrind, 15 mouse presses that each bring up the error box, against 15
# that convert; the bytes valgrind finds lost at exit are compared.
#
# Only losses the program has a hand in count: blocks definitely or indirectly lost whose
# allocation stack passes through the orvane binary itself. Libraries lose blocks of
# their own, made in their threads (libdbus's read buffer in Qt's D-Bus thread), by
# amounts that can vary with the machine's load; none of those stacks reach the program.
# The child libdbus forks to autolaunch a session bus is silenced: where dbus-launch is
# missing it exits without exec, and valgrind then checks a copy of the heap whose other
# threads are gone, a snapshot that depends on when the fork happened.
# Usage: press_leaks.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1
presses=15

# Runs one session of presses on "in to mm" from the given start text under valgrind,
# which writes its findings to $E2E_TMP/valgrind-<start>.xml. With a box expected, each
# press is answered by closing it with Enter.
run_presses() {
    local start=$1 expect_box=$2 i box
    # 64 callers: an allocation deep in Qt under the program's frames (in a box's nested
    # event loop, say) still shows them.
    e2e_launch valgrind --leak-check=full --show-leak-kinds=definite,indirect \
        --num-callers=64 --child-silent-after-fork=yes \
        --xml=yes --xml-file="$E2E_TMP/valgrind-$start.xml" "$orvane"
    E2E_WIN=$(e2e_wait_window "Orvane 1.0" 120)
    [ -n "$E2E_WIN" ] || e2e_die "the window did not appear under valgrind"
    e2e_wait_focus "$E2E_WIN" || e2e_die "the window did not get the focus"
    e2e_set_field "$start"
    for i in $(seq 1 "$presses"); do
        e2e_click_button 0
        if [ "$expect_box" = yes ]; then
            box=$(e2e_wait_window "orvane" 30)
            [ -n "$box" ] || e2e_die "press $i brought up no box"
            e2e_wait_focus "$box"
            xdotool key Return
            e2e_wait_window_gone "orvane" 30 || e2e_die "the box of press $i stayed"
            e2e_wait_focus "$E2E_WIN"
        fi
    done
    xdotool key alt+F4
    wait "$E2E_APP_PID"
}

# Prints the bytes definitely plus indirectly lost through the program's own code, and
# each such loss on standard error. A document valgrind did not finish (a crash, valgrind
# stopping early) does not parse: that fails rather than reading as nothing lost.
own_losses() {
    /usr/bin/python3 - "$1" "$(realpath "$orvane")" <<'EOF'
import sys
import xml.etree.ElementTree as ET

path, binary = sys.argv[1], sys.argv[2]
root = ET.parse(path).getroot()
total = 0
for error in root.iter("error"):
    if error.findtext("kind") not in ("Leak_DefinitelyLost", "Leak_IndirectlyLost"):
        continue
    frames = error.find("stack").findall("frame")
    own = [f for f in frames if f.findtext("obj") == binary]
    if not own:
        continue
    size = int(error.find("xwhat").findtext("leakedbytes"))
    total += size
    where = own[0]
    print(f"  {size} bytes {error.findtext('kind')[5:]} from {where.findtext('fn')}"
          f" ({where.findtext('file')}:{where.findtext('line')})", file=sys.stderr)
print(total)
EOF
}

e2e_start_x

e2e_case "$presses overflow presses against $presses valid presses, under valgrind"
run_presses 1 no
valid=$(own_losses "$E2E_TMP/valgrind-1.xml") ||
    e2e_die "no leak check from the valid presses"
run_presses 1e308 yes
overflow=$(own_losses "$E2E_TMP/valgrind-1e308.xml") ||
    e2e_die "no leak check from the overflow presses"
echo "lost through the program: valid presses $valid bytes," \
    "overflow presses $overflow bytes"
e2e_expect_true "overflow presses lose nothing more ($overflow <= $valid bytes)" \
    test "$overflow" -le "$valid"

e2e_finish
