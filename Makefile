# make test: installs what is missing, checks the layers' includes, and
#            builds and runs every test twice, on a normal build and on an
#            AddressSanitizer + UBSan build, the two side by side, each
#            whatever the other gives, with its output lines marked by its
#            name. A build without tests fails it. It ends by listing the
#            tests that skipped, with their reasons, then those that failed,
#            each with its first failed assertion, of each build, and fails
#            when either build or its tests failed.
# make demo: builds the programs and runs them on a generated sample collection.
JOBS ?= $(shell nproc)
# Each build's share of the processors when the two go side by side.
HALF_JOBS ?= $(shell echo $$(( ($(JOBS) + 1) / 2 )))
CMAKE_FLAGS ?=
# The halves run in subshells whose exit status is that of their make, not
# of the filter that marks their lines.
SHELL := /bin/bash

# What the demo runs: the five programs and the tool that makes its pictures.
DEMO_TARGETS = buttonalbum textalbum stripalbum sidealbum soloalbum make_sample

.PHONY: all deps configure build test check-layers test-release test-sanitize \
  release-tests sanitized-tests demo bench clean

all: build

deps:
	@bash scripts/install-deps

# The release build in build/, shared by the programs, the tests and the demo.
CONFIGURE = cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: deps
	$(CONFIGURE)

build: configure
	cmake --build build -j $(JOBS)

# The tests' logs of this run only: a build whose tests did not run lists
# nothing of an earlier run. Both builds run their tests whatever the other's
# gave; the skipped and the failed tests are listed whatever the outcome, and
# make fails when either build or its tests failed.
TEST_LOGS = $(foreach dir,build build-sanitize, \
  $(dir)/Testing/Temporary/LastTest.log $(dir)/Testing/Temporary/LastTestsFailed.log)

test: check-layers deps
	@rm -f $(TEST_LOGS)
	@release=0; sanitized=0; \
	  ( set -o pipefail; $(MAKE) --no-print-directory release-tests JOBS=$(HALF_JOBS) 2>&1 | \
	      sed -u 's/^/release   | /' ) & release_half=$$!; \
	  ( set -o pipefail; $(MAKE) --no-print-directory sanitized-tests JOBS=$(HALF_JOBS) 2>&1 | \
	      sed -u 's/^/sanitized | /' ) & sanitized_half=$$!; \
	  wait $$release_half || release=$$?; \
	  wait $$sanitized_half || sanitized=$$?; \
	  bash scripts/list-skipped release build sanitized build-sanitize; \
	  bash scripts/list-failed release build sanitized build-sanitize; \
	  [ $$release -eq 0 ] && [ $$sanitized -eq 0 ]

check-layers:
	bash scripts/check-layers

test-release: deps
	@$(MAKE) --no-print-directory release-tests

test-sanitize: deps
	@$(MAKE) --no-print-directory sanitized-tests

# The two halves of make test, once the packages are there.
release-tests:
	$(CONFIGURE)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure --no-tests=error -j $(JOBS)

sanitized-tests:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DALBUM_SANITIZE=ON \
	  -DALBUM_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j $(JOBS)

# The demo's output is the albums' addresses: the configure and build output
# goes to a log, shown whole only when a step fails.
DEMO_LOG = build/demo-build.log

demo: deps
	@mkdir -p build
	@echo "demo: building the programs (output in $(DEMO_LOG))"
	@{ $(CONFIGURE) && cmake --build build -j $(JOBS) --target $(DEMO_TARGETS); } >$(DEMO_LOG) 2>&1 || \
	  { cat $(DEMO_LOG); echo "demo: the build failed; its output is above" >&2; exit 1; }
	@bash scripts/run-demo build

bench: configure
	cmake --build build -j $(JOBS) --target album_bench
	build/bench/album_bench

clean:
	rm -rf build build-sanitize demo
