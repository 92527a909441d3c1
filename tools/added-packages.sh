# shellcheck shell=bash
# build/added-packages and apt's own record of the runs that filled it, shared by
# tools/install-deps (which writes it) and tools/remove-build-deps (which trusts nothing
# in it that apt's history does not confirm). The list, one item a line:
#   machine-id ID    first line: the machine it was made on (/etc/machine-id, else
#                    D-Bus's; "-" where it had none yet)
#   run UUID         an apt run of install-deps, tagged -o Orvane::Run=UUID, which apt
#                    writes into the Commandline of its entry in its history log
#   locale LINE      a line install-deps appended to /etc/locale.gen
#   architecture A   a foreign architecture install-deps added to dpkg's (for NAME:A)
#   NAME             a package one of those runs installed (NAME:ARCH when foreign)
# Sourced from the tree's top; the caller defines as_root.

ADDED_LIST=build/added-packages

# Debian's grammar of package names (at least two of a-z 0-9 + - ., beginning with a
# letter or digit), with the architecture of a foreign package: nothing that dpkg-query
# or apt could read as a pattern.
ADDED_NAME_RE='^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$'
ADDED_RUN_RE='^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
ADDED_LOCALE_RE='^[A-Za-z0-9_.@-]+ [A-Za-z0-9_-]+$'
ADDED_ARCH_RE='^[a-z0-9][a-z0-9-]*$'
# The dependency packages install-deps makes, one a layer; they alone were asked for by
# name, so apt marks them installed by hand.
ADDED_DEPS_RE='^orvane-[a-z]+-deps$'

added_machine_id() {
    local file id
    for file in /etc/machine-id /var/lib/dbus/machine-id; do
        [ -r "$file" ] || continue
        id=$(tr -cd '0-9a-f' <"$file")
        [ -n "$id" ] && { echo "$id"; return; }
    done
    echo -
}

# added_read FILE: the list's parts into ADDED_MACHINE (empty when the first line is
# not a machine-id line), ADDED_RUNS, ADDED_LOCALES, ADDED_ARCHS, ADDED_NAMES, and
# ADDED_BAD (lines that are none of these).
added_read() {
    local line first=1
    ADDED_MACHINE="" ADDED_RUNS=() ADDED_LOCALES=() ADDED_ARCHS=() ADDED_NAMES=() ADDED_BAD=()
    while IFS= read -r line || [ -n "$line" ]; do
        if [ $first -eq 1 ]; then
            first=0
            if [[ $line =~ ^machine-id\ ([0-9a-f]+|-)$ ]]; then
                ADDED_MACHINE=${BASH_REMATCH[1]}
                continue
            fi
        fi
        if [[ $line =~ ^run\ (.*)$ ]] && [[ ${BASH_REMATCH[1]} =~ $ADDED_RUN_RE ]]; then
            ADDED_RUNS+=("${line#run }")
        elif [[ $line =~ ^locale\ (.*)$ ]] && [[ ${BASH_REMATCH[1]} =~ $ADDED_LOCALE_RE ]]; then
            ADDED_LOCALES+=("${line#locale }")
        elif [[ $line =~ ^architecture\ (.*)$ ]] && [[ ${BASH_REMATCH[1]} =~ $ADDED_ARCH_RE ]]; then
            ADDED_ARCHS+=("${line#architecture }")
        elif [[ $line =~ $ADDED_NAME_RE ]]; then
            ADDED_NAMES+=("$line")
        else
            ADDED_BAD+=("$line")
        fi
    done <"$1"
}

# added_write: ADDED_MACHINE, ADDED_RUNS, ADDED_LOCALES, ADDED_ARCHS and ADDED_NAMES back
# into the list (names sorted, each once); the list goes when it names no package, no
# locale and no architecture.
added_write() {
    if [ ${#ADDED_NAMES[@]} -eq 0 ] && [ ${#ADDED_LOCALES[@]} -eq 0 ] && [ ${#ADDED_ARCHS[@]} -eq 0 ]; then
        rm -f "$ADDED_LIST"
        return
    fi
    {
        echo "machine-id $ADDED_MACHINE"
        [ ${#ADDED_RUNS[@]} -eq 0 ] || printf 'run %s\n' "${ADDED_RUNS[@]}" | awk '!seen[$0]++'
        [ ${#ADDED_LOCALES[@]} -eq 0 ] || printf 'locale %s\n' "${ADDED_LOCALES[@]}" | awk '!seen[$0]++'
        [ ${#ADDED_ARCHS[@]} -eq 0 ] || printf 'architecture %s\n' "${ADDED_ARCHS[@]}" | awk '!seen[$0]++'
        [ ${#ADDED_NAMES[@]} -eq 0 ] || printf '%s\n' "${ADDED_NAMES[@]}" | sort -u
    } >"$ADDED_LIST.new"
    mv "$ADDED_LIST.new" "$ADDED_LIST"
}

# added_history: every package an apt run installed, oldest first, one "TAG NAME" a line:
# TAG is the run's Orvane::Run id, "-" for a run without one. From apt's history log and
# its rotated copies. The architecture is dropped where it is the machine's or "all".
added_history() {
    local history native file files=()
    eval "$(apt-config shell history Dir::Log::History/f)"
    native=$(dpkg --print-architecture)
    # history.log.N(.gz): the higher N, the older.
    mapfile -t files < <(find "$(dirname "$history")" -maxdepth 1 -name "$(basename "$history").*" \
        -printf '%f\n' 2>/dev/null | sort -t. -k3,3nr)
    for file in "${files[@]}" "$(basename "$history")"; do
        file=$(dirname "$history")/$file
        [ -e "$file" ] || continue
        if [ -r "$file" ]; then zcat -f "$file"; else as_root zcat -f "$file"; fi
    done | awk -v native="$native" '
        /^Start-Date:/ { tag = "-" }
        /^Commandline:/ && match($0, /Orvane::Run=[0-9a-f-]+/) { tag = substr($0, RSTART + 12, RLENGTH - 12) }
        /^Install:/ {
            rest = substr($0, 9)
            while (match(rest, /[a-z0-9][a-z0-9+.-]*:[a-z0-9-]+ \([^)]*\)/)) {
                item = substr(rest, RSTART, RLENGTH)
                rest = substr(rest, RSTART + RLENGTH)
                sub(/ .*/, "", item)
                arch = item
                sub(/:.*/, "", item)
                sub(/^[^:]*:/, "", arch)
                print tag, (arch == native || arch == "all") ? item : item ":" arch
            }
        }'
}

# added_installed: the installed packages, named as in the list.
added_installed() {
    local native
    native=$(dpkg --print-architecture)
    dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' |
        awk -v native="$native" '$3 == "installed" { print ($2 == native || $2 == "all") ? $1 : $1 ":" $2 }'
}
