# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build-release build-dev bootstrap clean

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
