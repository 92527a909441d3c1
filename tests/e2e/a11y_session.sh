# shellcheck shell=bash
# What a screen-reader session adds to the end-to-end harness: the accessibility bus with
# no screen reader announced yet, switching the reader on later, pyatspi questions each in
# a process of its own, and Orca with its speech going to a null audio device.
# Sourced after harness.sh.

A11Y_PROBE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_probe.py

# A session bus and the AT-SPI bus, with no screen reader running: IsEnabled stays false
# until a11y_reader_on. Qt is not told to connect regardless; whatever makes the program
# findable must come from the program. Orca writes its settings and dconf into HOME.
a11y_start_bus() {
    export HOME=$E2E_TMP/home
    mkdir -p "$HOME"
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
        XDG_CACHE_HOME=$HOME/.cache
    e2e_start_accessibility
    unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
}

# What a screen reader does when it starts: tells every toolkit through the bus.
a11y_reader_on() {
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        dbus-send --session --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
            string:$property variant:boolean:true
    done
}

# a11y_probe SECONDS COMMAND ARGS...: one pyatspi question in its own process; the probe's
# output, and its exit code (124 when it did not answer in time).
a11y_probe() {
    local seconds=$1
    shift
    timeout "$seconds" /usr/bin/python3 "$A11Y_PROBE" "$1" "${A11Y_APP:-orvane}" "${@:2}" 2>>"$E2E_TMP/probe.log"
}

# Turns the probe's "ok"/"FAIL" lines into the harness's checks.
a11y_report() {
    local line any=0
    while IFS= read -r line; do
        case $line in
            "ok   "*) echo "$line"; any=1 ;;
            "FAIL "*) e2e_fail "${line#FAIL }"; any=1 ;;
            *) echo "     $line" ;;
        esac
    done
    [ "$any" = 1 ] || e2e_fail "the probe answered nothing"
}

# Waits up to the given seconds for the program on the desktop.
a11y_wait_found() {
    local seconds=$1 i
    for i in $(seq 1 $((seconds * 4))); do
        a11y_probe 3 found && return 0
        sleep 0.25
    done
    return 1
}

# How Orca's namespace is made here: "root" needs no user namespace; "user" maps the user
# to themselves in one, so the session bus still knows them; "sudo" makes it as root and
# drops back to the user inside (chroots and kernels that refuse unprivileged user
# namespaces). Sets A11Y_WAY; where none works, fails and says why in A11Y_NO_NAMESPACE.
# shellcheck disable=SC2034  # both read by the tests
a11y_namespace_way() {
    if [ "$(id -u)" = 0 ]; then
        A11Y_WAY=root
    elif unshare --map-current-user --pid --fork --kill-child --mount-proc true 2>/dev/null; then
        A11Y_WAY=user
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        A11Y_WAY=sudo
    else
        A11Y_NO_NAMESPACE="no PID namespace for Orca: unshare --map-current-user is refused here and sudo -n is not allowed"
        return 1
    fi
}

# Orca with speech through speech-dispatcher and espeak-ng into a null ALSA device; its
# debug log is A11Y_ORCA_LOG. Started after the program, as a user who switches the reader
# on while it runs.
# Orca runs in a PID namespace of its own: it neither sees nor ends a reader the user (or a
# parallel test) runs, which it would otherwise refuse to start beside, and everything it
# starts (speech-dispatcher included) ends with the namespace when its first process, the
# one recorded here, is stopped. As root, the namespace's /proc is made private before its
# own is mounted there, rather than everything (unshare --mount-proc): in a chroot "/" is
# no mount point, and making it private fails. A user cannot mount there (mount(8) wants
# root): unshare mounts /proc itself, which needs "/" as a mount point, and a user
# namespace is refused in a chroot anyway.
# Usage: a11y_start_orca WAY (A11Y_WAY)
a11y_start_orca() {
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
    printf 'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n' \
        >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    A11Y_ORCA_LOG=$E2E_TMP/orca.log
    : >"$A11Y_ORCA_LOG"
    # The debug log goes to the terminal that script gives it: Orca's file is line
    # buffered only on a terminal, and script writes each line through to the log.
    # The namespace's first process is a shell that ends on TERM (unshare ignores it), and
    # the namespace ends with it.
    local reader=(script -qfc "orca --debug-file=/dev/stdout" "$A11Y_ORCA_LOG")
    local init='trap "exit 0" TERM; "$@" & wait'
    local private_proc='mount --make-private /proc && mount -t proc proc /proc || exit 1'
    local namespace=(unshare --pid --fork --kill-child)
    case $1 in
        root)
            "${namespace[@]}" --mount --propagation unchanged sh -c "$private_proc
                $init" sh "${reader[@]}" >"$E2E_TMP/orca-start.log" 2>&1 </dev/null &
            ;;
        user)
            "${namespace[@]}" --map-current-user --mount-proc sh -c "$init" sh "${reader[@]}" \
                >"$E2E_TMP/orca-start.log" 2>&1 </dev/null &
            ;;
        sudo)
            # Root runs only unshare, mount and setpriv, with sudo's own environment; the
            # session's variables reach the user's shell through a file of its own.
            export -p >"$E2E_TMP/orca.env"
            # shellcheck disable=SC2024  # the log is meant to be the user's, not root's
            sudo -n "${namespace[@]}" --mount --propagation unchanged sh -c "$private_proc"'
                exec "$@"' sh setpriv --reuid="$(id -u)" --regid="$(id -g)" --init-groups \
                bash -c 'source "$1"; shift; '"$init" bash "$E2E_TMP/orca.env" "${reader[@]}" \
                >"$E2E_TMP/orca-start.log" 2>&1 </dev/null &
            ;;
    esac
    local unshare_pid=$! _
    for _ in $(seq 1 80); do
        grep -q "SPEECH OUTPUT" "$A11Y_ORCA_LOG" 2>/dev/null && break
        sleep 0.25
    done
    # The shell is stopped before unshare (the list is stopped last first). Under sudo it
    # is the first of sudo's descendants that is the user's own: the rest are root's.
    local first
    if [ "$1" = sudo ]; then
        first=$(e2e_first_own_descendant "$unshare_pid")
    else
        first=$(pgrep -P "$unshare_pid")
    fi
    mapfile -t A11Y_ORCA_PIDS < <(echo "$unshare_pid"; [ -n "$first" ] && echo "$first")
    E2E_PIDS+=("${A11Y_ORCA_PIDS[@]}")
    grep -q "SPEECH OUTPUT" "$A11Y_ORCA_LOG" || { cat "$E2E_TMP/orca-start.log" >&2; return 1; }
}

# Ends Orca's namespace and forgets its PIDs, which may be reused.
a11y_stop_orca() {
    local i pid kept=()
    for ((i = ${#A11Y_ORCA_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_stop_pid "${A11Y_ORCA_PIDS[$i]}"
    done
    for pid in "${E2E_PIDS[@]}"; do
        [[ " ${A11Y_ORCA_PIDS[*]} " == *" $pid "* ]] || kept+=("$pid")
    done
    E2E_PIDS=("${kept[@]}")
    A11Y_ORCA_PIDS=()
}

# Marks the log so that a11y_spoken_since reads only what came after.
a11y_mark() {
    A11Y_MARK=$(wc -l <"$A11Y_ORCA_LOG")
}

# The utterances since the last mark, one per line, without the log's decoration.
a11y_spoken_since() {
    tail -n +"$((A11Y_MARK + 1))" "$A11Y_ORCA_LOG" |
        sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p"
}
