#!/usr/bin/env bash
# The core, orvane-convert and their tests cross-built for another Debian architecture
# with Debian's cross compiler and run under qemu-user; the writer's texts and
# orvane-convert's answers to the feeds of make-feeds.py compared byte for byte with
# those of this machine's build.
# Installs what it needs (the cross compiler, qemu-user; for arm64 the multiarch MPFR
# and GMP, and dpkg's arm64 architecture where it lacks it) through tools/install-deps,
# through sudo when not run as root, so that make remove-build-deps takes them back.
# A step that cannot run here is recorded with its reason (tools/not-run.sh): not
# applicable where the architecture cannot run it by design, "not run" otherwise.
# Usage: tests/cross/run.sh arm64|s390x [native orvane-convert, default
#        build/release/app/convert/orvane-convert]
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
source tools/not-run.sh

arch=${1:-}
case $arch in
  arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  # No multiarch packages for s390x: Debian 12's security archive carries no s390x, so
  # libc6:s390x would hold back the machine's own C library. What needs MPFR or GMP
  # is skipped there.
  s390x) triplet=s390x-linux-gnu qemu=qemu-s390x ;;
  *)
    echo "usage: $0 arm64|s390x [native orvane-convert]" >&2
    exit 64
    ;;
esac
native=$(realpath -m "${2:-build/release/app/convert/orvane-convert}")
dir=$top/build/cross-$arch
start=$SECONDS
failures=0

fail() {
  echo "FAILED: $arch: $1"
  failures=$((failures + 1))
}
# Long output goes to a log, shown when the step fails.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -40 "$log"
    return 1
  }
}

# What is missing, installed; where it cannot be, nothing else runs.
packages=("g++-$triplet" qemu-user)
[ "$arch" = arm64 ] && packages+=(libmpfr-dev:arm64 libgmp-dev:arm64)
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -qx "install ok installed" ||
    missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] && ! { command -v sudo >/dev/null && { sudo -n true 2>/dev/null || sudo -v; }; }; then
    not_run "$arch: the cross-built core and orvane-convert" \
      "${missing[*]} missing, and installing needs root, which sudo did not give"
    exit 0
  fi
  # Recorded in this tree's build/added-packages, with the architecture where it adds it.
  tools/install-deps test "${missing[@]}"
fi
mkdir -p "$dir"

# GoogleTest from Debian's source package, built static with the cross compiler.
toolchain=$top/cmake/toolchains/$triplet.cmake
gtest=$dir/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  logged "$dir/googletest.log" cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" -DCMAKE_INSTALL_LIBDIR=lib
  logged "$dir/googletest.log" cmake --build "$gtest/build" -j 2 --target install
fi

# The core alone, its tests and orvane-convert, warnings as errors as in the release build.
configure=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DORVANE_CORE_ONLY=ON -DORVANE_BENCH=OFF -DORVANE_WERROR=ON
  -DGTest_DIR="$gtest/install/lib/cmake/GTest")
targets=(all)
if [ "$arch" = s390x ]; then
  # No GMP or MPFR for s390x here, and the core's reader links MPFR: orvane-convert and
  # the tests that read cannot link. The writer alone still runs, as it needs neither:
  # the core compiles against this machine's mpfr.h and gmp.h (the same declarations on
  # every 64-bit Debian architecture, the compiler's name aside), an empty library
  # stands in for both, and the writer's program links, its object of the core naming
  # no symbol of theirs.
  stand_in=$dir/stand-in
  mkdir -p "$stand_in/include"
  cp "/usr/include/$(gcc -print-multiarch)/gmp.h" "$stand_in/include/"
  rm -f "$stand_in/libnone.a"
  "$triplet-ar" rc "$stand_in/libnone.a"
  configure+=(-DCMAKE_CXX_FLAGS="-isystem $stand_in/include" -DMPFR_INCLUDE=/usr/include
    -DMPFR_LIB="$stand_in/libnone.a" -DGMP_LIB="$stand_in/libnone.a")
  targets=(orvane_base_test orvane_line_buffer_test orvane_write_doubles)
  not_applicable "s390x: orvane-convert, its tests and the core's tests" \
    "they link GMP and MPFR, which have no s390x build on this machine"
fi
logged "$dir/configure.log" cmake -S "$top" -B "$dir/build" -G Ninja "${configure[@]}"
logged "$dir/build.log" cmake --build "$dir/build" -j 2 --target "${targets[@]}"
echo "ok   $arch: built ($((SECONDS - start)) s)"

# Each test under the emulator (CMAKE_CROSSCOMPILING_EMULATOR); on s390x the test
# programs that were built. What a test skips is recorded: under qemu-user two tests
# cannot run by design (tests/convert/convert_test.cpp says why), and a cross build
# has none of the test locales that the separator tests compile for this machine's
# C library (tests/CMakeLists.txt).
ctest_args=()
[ "$arch" = s390x ] && ctest_args=(-R '^(Exception|MessageText|RaiseAddress|LineBuffer)[.]')
if tools/run-ctest "$arch under $qemu" --by-design ConvertStream.NonBlockingPipesLoseNothing \
  --by-design ConvertOutput.AnswersBeforeAFailureAreWritten \
  --by-design ConvertStream.HugeMalformedLineCostsAboutItself \
  --by-design LocaleEnvironment.SeparatorProblemInLatin1 \
  --by-design LocaleEnvironment.RefusedRadixGivesPointAndOneNote \
  --by-design ConvertSeparator.HighBytesAreJudgedByTheLocalesCodeset \
  --by-design ConvertSeparator.LocalesRefusedDecimalPointGivesPoint -- \
  --test-dir "$dir/build" -j 2 --output-on-failure "${ctest_args[@]}" >"$dir/ctest.log" 2>&1; then
  grep -E '^NOT (RUN|APPLICABLE): ' "$dir/ctest.log" || true
  echo "ok   $arch: $(grep -E '^[0-9]+% tests passed' "$dir/ctest.log")"
else
  tail -60 "$dir/ctest.log"
  fail "ctest under $qemu"
fi

# same WHAT NATIVE-ANSWERS ANSWERS: the answers of this machine's build, byte for byte.
same() {
  if cmp -s "$2" "$3"; then
    echo "ok   $arch: $1: this machine's $(wc -l <"$2") lines, byte for byte"
  else
    diff "$2" "$3" | head -20
    fail "$1: the answers differ from this machine's"
  fi
}
feeds=$dir/feeds
mkdir -p "$feeds"
python3 tests/cross/make-feeds.py "$feeds"
emulated=("$qemu" -L "/usr/$triplet")

# The writer alone, on the bits of doubles.
write_doubles=$(dirname "$native")/../../tests/cross/orvane_write_doubles
if [ ! -x "$write_doubles" ]; then
  not_run "$arch: the writer's texts" "no native orvane_write_doubles at $write_doubles to compare with"
else
  "$write_doubles" <"$feeds/doubles.feed" >"$feeds/native.texts"
  "${emulated[@]}" "$dir/build/tests/cross/orvane_write_doubles" <"$feeds/doubles.feed" \
    >"$feeds/$arch.texts" || fail "orvane_write_doubles under $qemu"
  same "the writer's texts of $(wc -l <"$feeds/doubles.feed") doubles" \
    "$feeds/native.texts" "$feeds/$arch.texts"
fi

# orvane-convert on every feed, one file of answers with the exit codes.
convert=$dir/build/app/convert/orvane-convert
answers() {
  local code
  for separator in . ','; do
    LC_ALL=C "$@" --separator="$separator" <"$feeds/codes.feed" || echo "exit $?"
    for code in 0 "in to mm" 9 14 18 19 23; do
      LC_ALL=C "$@" --separator="$separator" "$code" <"$feeds/texts.feed" || echo "exit $?"
    done
  done
  LC_ALL=C "$@" "mm to in" 304.8 || echo "exit $?"
}
if [ "$arch" = s390x ]; then
  : # said above
elif [ ! -x "$native" ]; then
  not_run "$arch: orvane-convert's answers to the feeds" \
    "no native orvane-convert at $native to compare with (build it first)"
else
  answers "$native" >"$feeds/native.answers" 2>&1
  answers "${emulated[@]}" "$convert" >"$feeds/$arch.answers" 2>&1
  same "orvane-convert's answers" "$feeds/native.answers" "$feeds/$arch.answers"
fi

echo "     ($arch: $((SECONDS - start)) s)"
[ "$failures" -eq 0 ]
