# The two set-up commands of a fresh machine:
#   make play   installs what is missing, builds the release, runs the game (ARGS="..." passes options)
#   make test   installs what is missing, builds, runs every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps build asan tsan bench perf killtest fuzz soak install uninstall package packagetest web web-deps web-test web-perf clean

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

# The performance table of README.md, measured afresh (a few minutes; not part of test),
# then the browser build's figures (loading, download, frame times, memory).
perf: build
	@./scripts/perf $(PERF_ARGS)
	@$(MAKE) --no-print-directory web-perf

# Hard kills of the release game at many moments, each followed by a check of what its
# store kept (one summary line; make test runs a short round of it).
KILLS ?= 1000
killtest: build
	@python3 tests/app/kill_test.py --binary build/release/pizzasling --kills $(KILLS) --seed $${SEED:-1}

# Installing: the game in PREFIX/bin, its resources in PREFIX/share/pizzasling, the menu
# entry, icons and description under PREFIX/share (DESTDIR=... stages it elsewhere).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# Removes what the last `make install` of this build put in place (its list of files).
uninstall:
	@test -f build/release/install_manifest.txt || { echo "make uninstall: no install_manifest.txt in build/release: nothing installed from this build"; exit 1; }
	@xargs -d '\n' rm -f < build/release/install_manifest.txt
	@d=$$(grep -m1 '/share/pizzasling/' build/release/install_manifest.txt | sed 's|/share/pizzasling/.*|/share/pizzasling|'); \
	  [ -z "$$d" ] || [ ! -d "$$d" ] || find "$$d" -depth -type d -empty -delete
	@echo "make uninstall: removed $$(wc -l < build/release/install_manifest.txt) files"

# A .deb of the same tree (build/release/package/), its dependencies worked out from the binary.
package: build
	@mkdir -p build/release/package
	@cd build/release && cpack -G DEB | grep 'package:'

# The .deb built, unpacked into a scratch root and played from there (one summary line; not
# part of `make test`, which installs into a scratch prefix instead).
packagetest: build
	@./scripts/package_test.sh build/release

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

# The game for the browser: build/web/ holds the page, the module and its packed data.
# The libraries are built once per source version into ~/.cache/pizzasling/web-deps.
# (EM_FROZEN_CACHE=: Debian's emscripten ships its cache frozen, without the thread and
# exception variants of its own libraries that the game links; unfrozen, it makes them once.)
WEB_JOBS ?= $(JOBS)
web-deps:
	@./web/install-deps.sh

web: web-deps
	@mkdir -p build && prefix="$$(JOBS=$(WEB_JOBS) ./web/build-deps.sh | tail -1)" && \
	  EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-obj -DCMAKE_BUILD_TYPE=Release \
	    -DPZ_WEB_DEPS="$$prefix" >build/web-configure.log 2>&1 || { cat build/web-configure.log; exit 1; }
	@EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs cmake --build build/web-obj --target pizzasling_web -j $(WEB_JOBS)

# The browser test: build/web served on a loopback port and played in headless Chromium.
web-test: web build
	@cd web && npm ci --no-audit --no-fund --silent
	@node web/test/web_test.mjs --build build/web --desktop build/release/pizzasling

# The browser's figures (loading, download, frame times, memory) alone.
web-perf: web build
	@cd web && npm ci --no-audit --no-fund --silent
	@node web/test/web_test.mjs --build build/web --desktop build/release/pizzasling --perf-only

clean:
	rm -rf build
