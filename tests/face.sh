# shellcheck shell=bash
# The window's design face (fonts-wine's "MS Sans Serif") for the tests that check what
# the window does with its face: whether it is there, what a run without it records, and
# a command run as on a machine without it. Sourced.

# The design face's file, looked up where the program looks: the XDG data folders.
face_data_folders() {
    printf '%s\n' "${XDG_DATA_HOME:-${HOME:-/nonexistent}/.local/share}"
    tr ':' '\n' <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
}

# design_face_installed: whether the program would find the design face.
design_face_installed() {
    local folder
    while IFS= read -r folder; do
        [ -s "$folder/wine/fonts/ms_sans_serif.ttf" ] && return 0
    done < <(face_data_folders)
    [ -n "$(fc-list "MS Sans Serif" family 2>/dev/null)" ]
}

# design_face_left_out CHECK: records CHECK as left out for want of the design face: not
# applicable where this Debian release has no fonts-wine, not run where it has.
design_face_left_out() {
    local release
    source "$(dirname "${BASH_SOURCE[0]}")/../tools/not-run.sh"
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
    if LC_ALL=C apt-cache policy fonts-wine 2>/dev/null | grep -q '^  Candidate: [^(]'; then
        not_run "$1" "fonts-wine is not installed"
    else
        not_applicable "$1" "Debian $release has no fonts-wine"
    fi
}

# hide_design_face DIR: sets WITHOUT_DESIGN_FACE to the environment, for `env`, of a
# program run as on a machine without fonts-wine: data folders that are copies made of
# links in DIR, their wine folder left out, and a fontconfig that rejects the family.
# No privilege or namespace needed.
hide_design_face() {
    local dir=$1 folder n=0 entry dirs=()
    while IFS= read -r folder; do
        n=$((n + 1))
        mkdir -p "$dir/data$n"
        dirs+=("$dir/data$n")
        [ -d "$folder" ] || continue
        for entry in "$folder"/*; do
            [ -e "$entry" ] && [ "$(basename "$entry")" != wine ] && ln -s "$entry" "$dir/data$n/"
        done
    done < <(face_data_folders)
    # shellcheck disable=SC2034  # for the caller
    WITHOUT_DESIGN_FACE=("XDG_DATA_HOME=${dirs[0]}" "XDG_DATA_DIRS=$(IFS=:; echo "${dirs[*]:1}")"
        "FONTCONFIG_FILE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/without_design_face.conf")
}
