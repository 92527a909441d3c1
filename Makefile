# make run   install what building and running needs (debian/control's Build-Depends,
#            Depends and Recommends) where missing, build the programs, start the calculator
# make test  install that and the test tools where missing, build, run every test (release,
#            coverage of the exact core, arm64 and s390x under qemu-user, package,
#            ASan+UBSan, fuzzing; on Debian 12 also a build in a fresh Debian 13 root;
#            on a stable release a build in a fresh root of Debian testing)
# make bench install what is missing, build, print the benchmark figures
# make deb   install the Build-Depends where missing, build the Debian source package and
#            build/deb/orvane_1.0_<this machine's architecture>.deb
# make remove-build-deps  purge the packages these targets installed (build/added-packages)

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# ON in CI: Qt API deprecated up to 6.8 is an error there, a warning elsewhere.
STRICT_QT_API ?= OFF
# This machine's Debian release (bookworm, trixie): the package is installed into a
# fresh root of the same release.
RELEASE ?= $(shell . /etc/os-release && echo $$VERSION_CODENAME)
DEB = build/deb/orvane_1.0_$(shell dpkg --print-architecture).deb

.PHONY: all deps deps-run build run remove-build-deps test-remove-build-deps test test-format test-release test-cross test-package test-debian13 test-testing test-asan test-coverage test-fuzz bench screenshot install deb format clean

all: build

# What building and running needs; the test tools on top of it.
deps-run:
	@tools/install-deps run

deps:
	@tools/install-deps test

build: deps
	cmake --preset release -DORVANE_STRICT_QT_API=$(STRICT_QT_API)
	cmake --build --preset release -j $(JOBS)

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

test: test-format test-release test-coverage test-cross test-package test-asan test-fuzz test-debian13 \
    test-testing

test-format: deps
	tools/check-format
	tools/check-shell

test-release: build
	ctest --preset release -j $(JOBS) --label-exclude e2e
	ctest --preset release --label-regex e2e

# The core, orvane-convert and their tests cross-built for arm64 and for big-endian s390x,
# run under qemu-user and giving this machine's answers byte for byte.
test-cross: build
	tests/cross/run.sh arm64 build/release/app/convert/orvane-convert
	tests/cross/run.sh s390x build/release/app/convert/orvane-convert

# The package from a clean copy of the tree: its contents and lintian (source and binary);
# then, in fresh roots of this machine's release: the package installed and its window
# run, a build with nothing but the Build-Depends, piuparts, autopkgtest (each skipped,
# saying why, where chroot is not allowed).
test-package: deb deps
	tests/package/check.sh $(DEB)
	tests/package/install-in-fresh-root.sh $(DEB) $(RELEASE)
	tests/package/build-in-clean-root.sh $(RELEASE)
	tests/package/piuparts.sh $(DEB) $(RELEASE)
	tests/package/autopkgtest.sh $(DEB) $(RELEASE)

# On Debian 12, the tree is also built and tested in a fresh Debian 13 root (the core and
# window tests, and the accessibility check with Orca 48), and the Debian 12 package
# installed there; on Debian 13 the steps above already ran natively.
test-debian13: deb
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
	ctest --preset asan -j $(JOBS)

# Every line of the reader, the writer and the extended type run by some core test, and
# every decision taken both ways; exceptions' hidden branches are not decisions.
COVERED = conversion/(number_text|extended)\.
test-coverage: deps
	cmake --preset coverage
	cmake --build --preset coverage -j $(JOBS)
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage -j $(JOBS)
	gcovr build/coverage --root . --filter '$(COVERED)' --exclude-throw-branches \
	    --print-summary --fail-under-line 100 --fail-under-branch 100

test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir build/fuzz --output-on-failure -L fuzz

bench: build
	bench/run build/release

screenshot: build
	tests/e2e/make-screenshot build/release/app/orvane docs/screenshot.png
	XS_DPI=192 XS_SCREEN=2048x1536x24 \
	  tests/e2e/make-screenshot build/release/app/orvane docs/screenshot-200.png

install: build
	cmake --install build/release

deb: deps-run
	tools/build-deb

remove-build-deps:
	@tools/remove-build-deps

# Not part of make test (it builds the package once more in a fresh root): make deb, then
# make remove-build-deps, must give the root's package list back as it was.
test-remove-build-deps:
	tests/package/remove-build-deps-in-fresh-root.sh $(RELEASE)

format: deps
	tools/check-format --fix

clean:
	rm -rf build
