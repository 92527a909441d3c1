# make run   install what building and running needs (debian/control's Build-Depends,
#            Depends and Recommends) where missing, build the programs, start the calculator
# make test  install that and the test tools where missing, build, run every test (release,
#            coverage of the exact core, arm64 and s390x under qemu-user, package,
#            ASan+UBSan, fuzzing; on Debian 12 also a build in a fresh Debian 13 root;
#            on a stable release a build in a fresh root of Debian testing), then list
#            every check that did not run (with CI=true, one that could have run and did
#            not fails it: tools/report-not-run)
# make check the quick loop: build build/release and run the core and window tests
# make bench install what building and benchmarking need where missing, build, print the
#            benchmark figures
# make deb   install what make run needs where missing, build the Debian source package
#            and build/deb/orvane_1.0_<this machine's architecture>.deb
# make remove-build-deps  purge the packages these targets installed (build/added-packages)
# Each target installs only its own layer of tools/install-deps.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# ON in CI: Qt API deprecated up to 6.8 is an error there, a warning elsewhere.
STRICT_QT_API ?= OFF
# This machine's Debian release (bookworm, trixie): the package is installed into a
# fresh root of the same release.
RELEASE ?= $(shell . /etc/os-release && echo $$VERSION_CODENAME)
DEB = build/deb/orvane_1.0_$(shell dpkg --print-architecture).deb

.PHONY: all deps deps-run deps-format deps-bench build release run check remove-build-deps test-remove-build-deps test test-format test-release test-cross test-package test-debian13 test-testing test-asan test-coverage test-fuzz bench screenshot install deb format clean

all: build

# The layers of tools/install-deps: what building and running needs; clang-format alone;
# what make bench needs; the test tools on top of them all.
deps-run:
	@tools/install-deps run

deps-format:
	@tools/install-deps format

deps-bench:
	@tools/install-deps bench

deps:
	@tools/install-deps test

# The two programs, in the run preset (build/run), which is all that make run's packages
# build: the release preset builds the tests and the benchmarks too.
build: deps-run
	@[ -f build/run/build.ninja ] || cmake --preset run
	cmake --build --preset run -j $(JOBS)

# Every part, in the release preset (build/release): what the tests, the benchmarks and
# the screenshots use. Each target that needs it installs its own layer first.
define build_release
	cmake --preset release -DORVANE_STRICT_QT_API=$(STRICT_QT_API)
	cmake --build --preset release -j $(JOBS)
endef

release: deps
	$(build_release)

# A build directory of its own (no tests, no benchmarks), configured once: make run and
# make test do not reconfigure each other. Without a display it stops before it installs
# or builds anything.
run:
	@tools/run-calculator --check-display
	@tools/install-deps run
	@[ -f build/run/build.ninja ] || { mkdir -p build && cmake --preset run \
	    >build/run-configure.log 2>&1 || { cat build/run-configure.log; exit 1; }; }
	@cmake --build --preset run -j $(JOBS)
	@tools/run-calculator build/run/app/orvane

# Configured once: cmake runs only for a new build directory or a CMakePresets.json newer
# than its build.ninja, which every configure rewrites (ninja itself reruns cmake when a
# CMakeLists.txt changes). A test over 10 s is labelled slow and left to make test.
check:
	@tools/install-deps check
	@[ build/release/build.ninja -nt CMakePresets.json ] || cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS) --label-regex '^(core|ui)$$' --label-exclude '^slow$$'

# The steps in this order; what did not run is listed afresh for each make test, and
# the list is printed at the end, whether the steps passed or not.
TEST_STEPS = test-format test-release test-coverage test-cross test-package test-asan test-fuzz test-debian13 \
    test-testing
NOT_RUN_LIST = $${ORVANE_NOT_RUN:-build/not-run}
test:
	@rm -f "$(NOT_RUN_LIST)"
	@status=0; $(MAKE) --no-print-directory $(TEST_STEPS) || status=$$?; \
	    tools/report-not-run || status=1; exit $$status

test-format: deps
	tools/check-format
	tools/check-shell

test-release: deps release
	tools/run-ctest release -- --preset release -j $(JOBS) --label-exclude e2e
	tools/run-ctest release -- --preset release --label-regex e2e

# The core, orvane-convert and their tests cross-built for arm64 and for big-endian s390x,
# run under qemu-user and giving this machine's answers byte for byte.
test-cross: deps release
	tests/cross/run.sh arm64 build/release/app/convert/orvane-convert
	tests/cross/run.sh s390x build/release/app/convert/orvane-convert

# The package from a clean copy of the tree: its contents and lintian (source and binary);
# then, in fresh roots of this machine's release: install-deps and remove-build-deps on a
# small tree (they touch only what it installed), the package installed and its window
# run, a build with nothing but the Build-Depends, piuparts, autopkgtest (as root, through
# sudo for a user; each recorded as not run, saying why, where chroot or a private mount
# namespace is not allowed).
test-package: deb deps
	tests/package/check.sh $(DEB)
	tests/package/package-scripts-in-fresh-root.sh $(RELEASE)
	tests/package/install-in-fresh-root.sh $(DEB) $(RELEASE)
	tests/package/build-in-clean-root.sh $(RELEASE)
	tests/package/piuparts.sh $(DEB) $(RELEASE)
	tests/package/autopkgtest.sh $(DEB) $(RELEASE)

# On Debian 12, the tree is also built and tested in a fresh Debian 13 root (the core and
# window tests, and the accessibility check with Orca 48), and the Debian 12 package
# installed there; on Debian 13 the steps above already ran natively.
test-debian13: deps deb
ifeq ($(RELEASE),bookworm)
	tests/package/build-in-fresh-root.sh trixie
	tests/package/install-in-fresh-root.sh $(DEB) trixie
else
	@echo "test-debian13: this machine runs Debian $(RELEASE); the tests above ran on it natively"
endif

# On a stable release (12 or 13), the same in a fresh root of Debian testing: its GCC,
# CMake, Qt and Orca, and no fonts-wine there today, so the window tests check the
# scalable face's layout; the machine's package installed there. On testing itself the
# steps above ran natively.
TESTING_HOST := $(shell . /etc/os-release && [ -z "$$VERSION_ID" ] && echo yes)
test-testing: deb
ifeq ($(TESTING_HOST),yes)
	@echo "test-testing: this machine runs Debian testing; the tests above ran on it natively"
else
	tests/package/build-in-fresh-root.sh testing
	tests/package/install-in-fresh-root.sh $(DEB) testing
endif

test-asan: deps
	cmake --preset asan -DORVANE_STRICT_QT_API=$(STRICT_QT_API)
	cmake --build --preset asan -j $(JOBS)
	tools/run-ctest asan --by-design ConvertOutput.AnswersBeforeAFailureAreWritten \
	    --by-design ConvertStream.HugeMalformedLineCostsAboutItself -- \
	    --preset asan -j $(JOBS)

# Every line of the grammar, the reader, the writer, their tables' helpers and the
# extended type run by some core test, and every decision taken both ways; exceptions'
# hidden branches are not decisions, nor are an assert's (the preconditions of extended.h,
# which the tests never break).
COVERED = conversion/(number_(grammar|reading|reading_long|writing)|power_tables|extended)\.
test-coverage: deps
	cmake --preset coverage
	cmake --build --preset coverage -j $(JOBS)
	find build/coverage -name '*.gcda' -delete
	tools/run-ctest coverage -- --preset coverage -j $(JOBS)
	gcovr build/coverage --root . --filter '$(COVERED)' --exclude-throw-branches \
	    --exclude-branches-by-pattern '.*\bassert\(' \
	    --print-summary --fail-under-line 100 --fail-under-branch 100

test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tools/run-ctest fuzz -- --test-dir build/fuzz --output-on-failure -L fuzz

bench: deps-bench
	$(build_release)
	bench/run build/release

screenshot: deps release
	tests/e2e/make-screenshot build/release/app/orvane docs/screenshot.png
	XS_DPI=192 XS_SCREEN=2048x1536x24 \
	  tests/e2e/make-screenshot build/release/app/orvane docs/screenshot-200.png

install: build
	cmake --install build/run

deb: deps-run
	tools/build-deb

remove-build-deps:
	@tools/remove-build-deps

# Not part of make test (it builds the package once more in a fresh root): make deb, then
# make remove-build-deps, must give the root's package list back as it was; the quick
# check of the same on a small tree runs in test-package.
test-remove-build-deps: deps
	tests/package/remove-build-deps-in-fresh-root.sh $(RELEASE)

format: deps-format
	tools/check-format --fix

clean:
	rm -rf build
