# The two commands of the README:
#   make run    installs what is missing, builds, and starts the window
#   make test   installs what is missing, builds, and runs every test
# Other targets: make build, make bench, make deps.

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = cmake make g++ pkg-config libgtest-dev libbenchmark-dev \
           qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation \
           xvfb xauth locales clang libclang-rt-14-dev

.PHONY: run test build bench deps

run: build
	@scripts/run-window.sh $(BUILD)/aqualis

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

bench: build
	scripts/bench.sh $(BUILD)

deps:
	@scripts/install-deps.sh $(PACKAGES)
