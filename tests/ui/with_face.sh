#!/usr/bin/env bash
# Runs a window test program with the face it asks for, and tells the program which
# (ORVANE_TEST_FACE), so that its checks follow that face's layout and a window that
# draws the other fails:
#   design    the design face as installed (fonts-wine). Where it is missing the run is
#             left out, exit status 77 (ctest shows it skipped), and recorded in the list
#             of checks that did not run (tests/face.sh says which kind).
#   fallback  the design face hidden, as on a machine without fonts-wine.
# Usage: with_face.sh design|fallback <test program> [arguments...]
set -u
mode=$1
shift
source "$(dirname "$0")/../face.sh"
export ORVANE_TEST_FACE=$mode

case $mode in
design)
    design_face_installed && exec "$@"
    design_face_left_out "$(basename "$1") with the design face"
    exit 77
    ;;
fallback)
    hidden=$(mktemp -d)
    trap 'rm -rf "$hidden"' EXIT
    hide_design_face "$hidden"
    env "${WITHOUT_DESIGN_FACE[@]}" "$@"
    ;;
*)
    echo "usage: $0 design|fallback <test program> [arguments...]" >&2
    exit 64
    ;;
esac
