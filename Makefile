# Thin wrapper around CMake. `make run` and `make test` are the two commands a new user needs.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PKGS := g++ cmake make libncurses-dev
TEST_PKGS := $(BUILD_PKGS) googletest libgtest-dev libgmock-dev tmux
BENCH_PKGS := $(BUILD_PKGS) libbenchmark-dev libsqlite3-dev

.PHONY: all run test bench deps test-deps bench-deps install clean

all: build/quillmark

deps:
	@scripts/need-packages $(BUILD_PKGS)

test-deps:
	@scripts/need-packages $(TEST_PKGS)

bench-deps:
	@scripts/need-packages $(BENCH_PKGS)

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

bench: bench-deps build-bench/Makefile
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do echo "== $$b"; $$b; done

PREFIX ?= /usr/local
install: build/quillmark
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-test build-bench

FORCE:
