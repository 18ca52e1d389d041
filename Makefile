# Two entry points: `make run` starts the editor on the sample project, `make test` runs every test.
SHELL := /bin/bash
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
JOBS ?= $(shell nproc)
PROJECT ?= $(ROOT)/Samples/KivSample/KivSample.uproject

export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 8G

.PHONY: deps run test build-release build-test build-bench bench clean

deps:
	@bash $(ROOT)/scripts/install-deps.sh

build/release/build.ninja: | deps
	cmake -S $(ROOT) -B $(ROOT)/build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF

build/test/build.ninja: | deps
	cmake -S $(ROOT) -B $(ROOT)/build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=ON

# Benchmarks run optimised and without sanitizers: figures from the test build mean nothing.
build/bench/build.ninja: | deps
	cmake -S $(ROOT) -B $(ROOT)/build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=ON

build-release: deps build/release/build.ninja
	cmake --build $(ROOT)/build/release -j $(JOBS)

build-test: deps build/test/build.ninja
	cmake --build $(ROOT)/build/test -j $(JOBS)

run: build-release
	$(ROOT)/build/release/bin/DazadiRazeva "$(PROJECT)"

test: build-test
	cd $(ROOT)/build/test && ctest --output-on-failure -j $(JOBS) --timeout 600

build-bench: deps build/bench/build.ninja
	cmake --build $(ROOT)/build/bench -j $(JOBS)

# Speed goals live in Google Benchmark programs, run from their own Release build.
# The MCP peer benchmarks (*.bench.mjs) drive the bench build's editor with the official SDK client.
# Every program and script runs even when one fails; the exit status tells whether any did.
bench: build-bench
	@status=0; \
	for b in $(ROOT)/build/bench/bench/bench_*; do "$$b" || status=1; done; \
	for s in $(ROOT)/bench/*/*.bench.mjs; do KIV_BIN_DIR=$(ROOT)/build/bench/bin node "$$s" || status=1; done; \
	exit $$status

clean:
	rm -rf $(ROOT)/build
