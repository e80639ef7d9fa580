# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build-release build-dev bootstrap clean fuzz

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

clean:
	rm -rf build

# Long fuzzing runs with clang's libFuzzer: each target for FUZZ_SECONDS. New inputs
# go to build/fuzz/corpus (kept between runs); the committed corpus is only read.
# Crashes land in build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_BUILD := build/fuzz
FUZZ_TARGETS := script_parser:script settings_store:store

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
