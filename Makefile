# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test test-clang build-release build-dev bootstrap clean fuzz

bootstrap:
	@scripts/bootstrap

build-release: bootstrap
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-dev: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

play: build-release
	./build/release/lanesplit $(ARGS)

test: build-dev
	ctest --preset dev -j $(JOBS)

# The same tests built by clang, whose UBSan also checks float-to-integer overflow;
# CI runs it after `make test`.
test-clang:
	@scripts/bootstrap clang
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

clean:
	rm -rf build

# Long fuzzing runs with clang's libFuzzer: each target for FUZZ_SECONDS. New inputs
# go to build/fuzz/corpus (kept between runs); the committed corpus is only read.
# Crashes land in build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_BUILD := build/fuzz
FUZZ_TARGETS := script_parser:script settings_store:store replay_codec:replay

fuzz:
	@scripts/bootstrap fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLANESPLIT_FUZZ=ON -DLANESPLIT_TESTS=OFF -DLANESPLIT_SANITIZE=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),$(word 1,$(subst :, ,$(t)))_fuzz)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@status=0; for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; corpus=$${t##*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$corpus; \
	  echo "== $$name: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${name}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$${name}- \
	    $(FUZZ_BUILD)/corpus/$$corpus fuzz/corpus/$$corpus || status=1; \
	done; exit $$status

# Reliability runs in the sanitizer (dev) build; see docs/RELIABILITY.md.
# `make soak`: SOAK_HOURS simulated hours split over the three legs (free ride at
# density 100, endless two-way, level 1 on repeat) run side by side, then the
# SIGKILL test with KILL_TRIALS kills. `make monkey`: MONKEY_EVENTS random events.
SOAK_HOURS ?= 10
KILL_TRIALS ?= 1000
MONKEY_EVENTS ?= 1000000
MONKEY_SEED ?= 1
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: soak monkey

soak: bootstrap
	cmake --preset dev -DLANESPLIT_SOAK=ON
	cmake --build --preset dev -j $(JOBS) --target lanesplit_soak test_reliability
	@mkdir -p build/dev/soak
	@legh=$$(awk 'BEGIN { print $(SOAK_HOURS) / 3 }'); pids=""; \
	for leg in free twoway level; do \
	  $(SANITIZER_ENV) ./build/dev/lanesplit_soak --hours $$legh --leg $$leg \
	    --samples build/dev/soak/$$leg.csv > build/dev/soak/$$leg.txt 2>&1 & pids="$$pids $$!"; \
	done; status=0; for p in $$pids; do wait $$p || status=1; done; \
	for leg in free twoway level; do echo "== $$leg"; cat build/dev/soak/$$leg.txt; done; \
	LANESPLIT_KILL_TRIALS=$(KILL_TRIALS) $(SANITIZER_ENV) ./build/dev/tests/test_reliability \
	  --gtest_filter='StoreFaults.AKill*' || status=1; \
	exit $$status

monkey: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target lanesplit_monkey
	$(SANITIZER_ENV) ./build/dev/lanesplit_monkey --events $(MONKEY_EVENTS) --seed $(MONKEY_SEED)

# The browser build (docs/PERFORMANCE.md, "Web build"). `make web` makes
# build/web/lanesplit.html, .js and .wasm (emscripten; SDL2, Bullet and SQLite from
# Debian's sources, built once into build/web-deps), with the manifest, icons,
# service worker and .br/.gz copies beside them. `make web-serve` serves it on
# WEB_HOST:WEB_PORT: plain HTTP on a loopback address, HTTPS on any other (with a
# certificate made under build/web-cert). `make web-test` runs the tests under
# node and in Chromium.
WEB_BUILD := build/web
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
export NODE_PATH ?= /usr/share/nodejs

.PHONY: web web-configure web-serve web-test

# Configured once (and again when this Makefile changes); after that the build
# itself runs cmake when a CMakeLists.txt changes.
web-configure: bootstrap
	JOBS=$(JOBS) scripts/web-deps
	@if [ ! -f $(WEB_BUILD)/CMakeCache.txt ] || [ Makefile -nt $(WEB_BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	    -DLANESPLIT_SANITIZE=OFF -DLANESPLIT_WERROR=OFF; \
	fi

web: web-configure
	cmake --build $(WEB_BUILD) -j $(JOBS) --target lanesplit_page

web-serve: web
	scripts/web-serve $(WEB_BUILD) $(WEB_HOST) $(WEB_PORT)

# The replays and e2e tests are held against the native program of NATIVE_BUILD
# (after `make test` it is built already).
NATIVE_BUILD ?= build/dev

web-test: web
	@if [ ! -f $(NATIVE_BUILD)/CMakeCache.txt ]; then cmake --preset dev; fi
	cmake --build $(NATIVE_BUILD) -j $(JOBS) --target lanesplit test_e2e
	cmake -S . -B $(WEB_BUILD) -DLANESPLIT_NATIVE_BUILD=$(abspath $(NATIVE_BUILD))
	cmake --build $(WEB_BUILD) -j $(JOBS)
	ctest --test-dir $(WEB_BUILD) -j $(JOBS) --output-on-failure
	tests/web/browser-test $(WEB_BUILD)
