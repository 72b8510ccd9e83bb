# The two commands of the README: `make run` and `make test`.
.PHONY: run test test-full release debug deps clean install fuzz fuzz-build fuzz-corpus soak kills bench tidy tidy-changed

# Build and test jobs: one per core of this machine unless given (JOBS=1 make test).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

deps:
	@scripts/install-deps

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

run: release
	@./build.release/orvik

test: debug
	@ctest --preset debug -j $(JOBS)

# make test with LibreOffice installed as well: the CSV round trip through a real spreadsheet in
# an English and a German locale.
test-full:
	@scripts/install-deps full
	@$(MAKE) --no-print-directory test

# Release-built program and benchmarks, every figure side by side with its floor in one table.
bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@bench/run.sh build.bench

# Every fuzz target (or those of FUZZ_TARGETS) for FUZZ_SECONDS each with FUZZ_JOBS workers,
# under ASan and UBSan, each on a corpus kept between runs (~/.cache/orvik-fuzz); a table of what
# each run did at the end. FUZZ_FAST=1 fuzzes without ASan, several times faster, and replays what
# it kept under ASan. `make fuzz-corpus` writes the minimised corpora to fuzz/corpus/.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
FUZZ_FAST ?= 0
fuzz-build:
	@scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@if [ "$(FUZZ_FAST)" != 0 ]; then \
	  cmake --preset fuzz-fast >/dev/null && cmake --build --preset fuzz-fast; fi

fuzz: fuzz-build
	@FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_FAST=$(FUZZ_FAST) scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-corpus: fuzz-build
	@scripts/run-fuzz --corpus $(FUZZ_TARGETS)

# A million random keys through the whole program under the sanitizers, from a new seed each time
# (printed); SOAK_SEED=n repeats a run.
SOAK_KEYS ?= 1000000
SOAK_SEED ?= $(shell date +%s)
soak: debug
	@ORVIK_SOAK_KEYS=$(SOAK_KEYS) ORVIK_SOAK_SEED=$(SOAK_SEED) \
	  ./build.debug/orvik_tests --gtest_filter='Soak.*'

# The real program killed outright (kill -9) at random moments after a store's Done, KILLS times
# (make test runs a few): every Done is offered back at the next start. KILLS_SEED=n repeats a run.
KILLS ?= 200
KILLS_SEED ?= $(shell date +%s)
kills: debug
	@ORVIK_KILLS=$(KILLS) ORVIK_KILL_SEED=$(KILLS_SEED) \
	  bash tests/e2e/killed_run_test.sh ./build.debug/orvik

# clang-tidy with the project's .clang-tidy over the sources and tests: about a quarter of an hour on two
# shared cores, so on demand rather than in CI.
tidy: debug
	@scripts/install-deps ci
	@run-clang-tidy -quiet -p build.debug "$(CURDIR)/src/" "$(CURDIR)/tests/"

clean:
	rm -rf build.debug build.release build.fuzz build.fuzz-fast build.bench

# `make install PREFIX=/usr/local DESTDIR=/tmp/stage`: the release program and its man page,
# through CMake's own install rules.
PREFIX ?= /usr/local
DESTDIR ?=
install: release
	DESTDIR="$(DESTDIR)" cmake --install build.release --prefix "$(PREFIX)"

# clang-tidy over the files changed against TIDY_BASE (main unless given), before a push; CI runs
# it over the last commit's; `make tidy` runs over all.
TIDY_BASE ?= main
tidy-changed: debug
	@scripts/install-deps ci
	@files=$$(git diff --name-only --diff-filter=AM $(TIDY_BASE) -- 'src/*.cpp' 'tests/*.cpp'); \
	  if [ -n "$$files" ]; then clang-tidy -quiet -p build.debug $$files; fi
