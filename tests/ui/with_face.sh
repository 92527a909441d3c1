#!/usr/bin/env bash
# Runs a window test program with the face it asks for, and tells the program which
# (ORVANE_TEST_FACE), so that its checks follow that face's layout and a window that
# draws the other fails:
#   design    the design face as installed (fonts-wine). Where it is missing the run is
#             left out, exit status 77 (ctest shows it skipped), and recorded in the list
#             of checks that did not run: not applicable where this Debian release has
#             no fonts-wine, not run where it has.
#   fallback  the design face hidden as on a machine without fonts-wine: its file from
#             the XDG data folders (empty ones here), its family from fontconfig.
# Usage: with_face.sh design|fallback <test program> [arguments...]
set -u
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
export ORVANE_TEST_FACE=$mode

case $mode in
design)
    IFS=: read -r -a folders <<<"${XDG_DATA_HOME:-${HOME:-/nonexistent}/.local/share}:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    for folder in "${folders[@]}"; do
        [ -s "$folder/wine/fonts/ms_sans_serif.ttf" ] && exec "$@"
    done
    [ -n "$(fc-list "MS Sans Serif" family 2>/dev/null)" ] && exec "$@"
    source "$here/../../tools/not-run.sh"
    check="$(basename "$1") with the design face"
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
    if LC_ALL=C apt-cache policy fonts-wine 2>/dev/null | grep -q '^  Candidate: [^(]'; then
        not_run "$check" "fonts-wine is not installed"
    else
        not_applicable "$check" "Debian $release has no fonts-wine"
    fi
    exit 77
    ;;
fallback)
    empty=$(mktemp -d)
    trap 'rm -rf "$empty"' EXIT
    XDG_DATA_HOME=$empty XDG_DATA_DIRS=$empty FONTCONFIG_FILE=$here/without_design_face.conf "$@"
    ;;
*)
    echo "usage: $0 design|fallback <test program> [arguments...]" >&2
    exit 64
    ;;
esac
