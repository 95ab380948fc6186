# Thin wrapper around CMake. `make run` and `make test` are the two commands a new user needs.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# libjs-chart.js: Chart.js, which quillmark-report inlines into its page at run time.
BUILD_PKGS := g++ cmake make pkg-config libncurses-dev libssl-dev zlib1g-dev libjs-chart.js
# chromium: the report's page is drawn in it, headless, by the tests.
TEST_PKGS := $(BUILD_PKGS) googletest libgtest-dev libgmock-dev tmux groff-base chromium
BENCH_PKGS := $(BUILD_PKGS) libbenchmark-dev libsqlite3-dev googletest libgtest-dev
# libFuzzer comes with clang; its runtime (libclang_rt.fuzzer) is in libclang-rt-dev.
FUZZ_PKGS := $(BUILD_PKGS) clang libclang-rt-dev
# dpkg-deb and dpkg-shlibdeps for `make deb`; man (man-db) and groff to check its pages.
DEB_PKGS := $(BUILD_PKGS) dpkg-dev man-db groff-base
# clang-tidy and its parallel runner (run-clang-tidy) for `make tidy`.
TIDY_PKGS := $(BUILD_PKGS) clang-tidy
FUZZ_SECONDS ?= 300

.PHONY: all run test bench fuzz soak tsan tidy format format-check deps test-deps bench-deps fuzz-deps tidy-deps deb-deps install deb clean

all: build/quillmark

deps:
	@scripts/need-packages $(BUILD_PKGS)

test-deps:
	@scripts/need-packages $(TEST_PKGS)

bench-deps:
	@scripts/need-packages $(BENCH_PKGS)

fuzz-deps:
	@scripts/need-packages $(FUZZ_PKGS)

deb-deps:
	@scripts/need-packages $(DEB_PKGS)

build/Makefile: CMakeLists.txt
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release

build/quillmark: deps build/Makefile FORCE
	cmake --build build -j $(JOBS)

run: build/quillmark
	@mkdir -p shop
	cd shop && ../build/quillmark

build-test/Makefile: CMakeLists.txt
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQMK_TESTS=ON -DQMK_SANITIZE=ON -DQMK_WERROR=ON

test: test-deps build-test/Makefile
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

build-bench/Makefile: CMakeLists.txt
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQMK_BENCH=ON

# Runs every benchmark program (BENCH_PROGRAMS picks some); stops with a non-zero status at the
# first program that fails (a set-up step or a benchmark that reported an error).
BENCH_PROGRAMS ?= build-bench/bench/*_bench
bench: bench-deps build-bench/Makefile
	cmake --build build-bench -j $(JOBS)
	@for b in $(BENCH_PROGRAMS); do echo "== $$b"; $$b || { echo "== $$b FAILED"; exit 1; }; done

# The libFuzzer targets (clang, AddressSanitizer), each run FUZZ_SECONDS over a copy of its corpus.
build-fuzz/Makefile: CMakeLists.txt
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQMK_FUZZ=ON

fuzz: fuzz-deps build-fuzz/Makefile
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	fuzz/run.sh $(FUZZ_SECONDS)

# The long reliability runs: the monkey session of 200,000 keys and more, fault injection at
# every point of the scripted day, power cuts before every write and sync of it, and many more
# kills of the real program. GTEST_FILTER picks some of them (GTEST_FILTER='PowerCut*').
soak: test-deps build-test/Makefile
	cmake --build build-test -j $(JOBS) --target reliability_tests
	cd build-test/tests/reliability && QMK_SOAK=1 ./reliability_tests

# The printer port's worker thread under ThreadSanitizer: the platform tests in a build of their
# own, running the printer's tests (a print command's jobs run on the worker). Stops at a race.
build-tsan/Makefile: CMakeLists.txt
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQMK_TESTS=ON -DQMK_TSAN=ON -DQMK_WERROR=ON

tsan: test-deps build-tsan/Makefile
	cmake --build build-tsan -j $(JOBS) --target platform_tests
	cd build-tsan/tests/platform && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ./platform_tests --gtest_filter='Printer*:TextPrinter*:JobTroubleText*'

# clang-tidy with .clang-tidy over the program's code (src/, tools/), from a configured test build:
# only the version header is generated first. Any finding fails; a few minutes.
build-tidy/Makefile: CMakeLists.txt
	cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug

tidy-deps:
	@scripts/need-packages $(TIDY_PKGS)

tidy: tidy-deps build-tidy/Makefile
	cmake --build build-tidy --target qm_build_version
	run-clang-tidy -p build-tidy -j $(JOBS) -quiet '$(CURDIR)/(src|tools)/'

# Every tracked C++ file as clang-format lays it out with .clang-format; lists the files that
# differ and fails. `make format` lays them out.
FORMATTED = git ls-files -z '*.cpp' '*.h'
format-check:
	@scripts/need-packages clang-format
	$(FORMATTED) | xargs -0 clang-format --dry-run --Werror

format:
	@scripts/need-packages clang-format
	$(FORMATTED) | xargs -0 clang-format -i

# The programs in PREFIX/bin and their manual pages in PREFIX/share/man/man1 (DESTDIR stages them
# elsewhere, as packagers do).
PREFIX ?= /usr/local
install: build/quillmark
	cmake --install build --prefix $(PREFIX)

# quillmark_VERSION_ARCH.deb here, from the Release build, without root (scripts/make-deb).
deb: deb-deps build/quillmark
	scripts/make-deb build

clean:
	rm -rf build build-test build-bench build-fuzz build-tsan build-tidy quillmark_*.deb

FORCE:
