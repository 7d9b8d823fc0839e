# The two set-up commands of a fresh machine:
#   make play   installs what is missing, builds the release, runs the game (ARGS="..." passes options)
#   make test   installs what is missing, builds, runs every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps build asan tsan bench perf killtest fuzz soak clean

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/pizzasling $(ARGS)

test: build
	@ctest --preset release -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests that run worker threads (the work queue, the renderer's workers, the audio
# thread, the service stand-ins, the services, the launcher), each 20 times over, under the
# thread sanitizer; all but the window test, whose threads are the GL driver's.
tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

bench: build
	@for b in build/release/bench/bench_*; do $$b --benchmark_min_time=0.2; done

# The performance table of README.md, measured afresh (a few minutes; not part of test).
perf: build
	@./scripts/perf $(PERF_ARGS)

# Hard kills of the release game at many moments, each followed by a check of what its
# store kept (one summary line; make test runs a short round of it).
KILLS ?= 300
killtest: build
	@python3 tests/app/kill_test.py --binary build/release/pizzasling --kills $(KILLS) --seed $${SEED:-1}

# Every reader of outside data under libFuzzer with the address and UB sanitizers, each
# for FUZZ_SECONDS (clang 14; one summary line; fails on a crash, keeping the input in
# build/fuzz/crashes/).
FUZZ_SECONDS ?= 60
fuzz: deps
	@./scripts/install-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) ./scripts/fuzz

# Ten thousand tables played by the bot under the address, UB and leak sanitizers, and
# long release runs whose memory must stay flat (a few minutes; one summary line).
soak: build
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target pizzasling
	@JOBS=$(JOBS) ./scripts/soak

clean:
	rm -rf build
