#!/bin/sh
# The locales the separator tests need and no system has: copies of en_US whose decimal
# point is a byte that must not serve, compiled with localedef into OUTDIR, a private
# LOCPATH in the build tree. The system's locale files are never touched.
#   make-test-locales.sh OUTDIR
set -eu

out=$1
sources=${I18NPATH:-/usr/share/i18n}
work=$out/sources
mkdir -p "$work"

# NAME CHARMAP POINT: en_US with the decimal point POINT (a <Uxxxx> name).
make_locale() {
    name=$1 charmap=$2 point=$3
    sed "/^LC_NUMERIC/,/^END LC_NUMERIC/s/^decimal_point.*/decimal_point \"$point\"/" \
        "$sources/locales/en_US" >"$work/$name"
    grep -q "^decimal_point \"$point\"" "$work/$name"
    mkdir -p "$out/$name.$charmap"
    I18NPATH=$sources localedef -i "$work/$name" -f "$charmap" "$out/$name.$charmap"
}

make_locale en_DIGIT UTF-8 '<U0031>'
make_locale en_ESCAPE UTF-8 '<U001B>'
make_locale en_MIDDOT ISO-8859-1 '<U00B7>'
make_locale en_CSI ISO-8859-1 '<U009B>'
# The C locale's classes in UTF-8, for a radix judged by another category's codeset:
# with LOCPATH set, the C library looks nowhere else.
mkdir -p "$out/C.UTF-8"
I18NPATH=$sources localedef -i C -f UTF-8 "$out/C.UTF-8"
touch "$out/stamp"
