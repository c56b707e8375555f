# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README:
#   make run    installs what is missing, builds, and starts the window
#   make test   installs what is missing, builds, and runs every test
# Other targets: make sanitize (the library, the command-line tool and the
# tests with AddressSanitizer and UndefinedBehaviorSanitizer, built by clang
# into build-asan/), make fuzz (every fuzz target for FUZZ_SECONDS from its
# seed corpus), make package (the Debian packages), make bench, make accuracy
# (the README's comparison with IAPWS-95 and docs/accuracy.png), make
# transport-accuracy (its transport table), make build,
# make deps.

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# Debian's interpreter, the one the Python module is built for.
PYTHON  ?= /usr/bin/python3
# libgcc-12-dev holds quadmath.h, which test_derived needs with either
# compiler (g++ brings it too, but the tests do not count on that).
PACKAGES = cmake make g++ pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev \
           qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev fonts-liberation \
           qt6-translations-l10n \
           xvfb xauth openbox locales clang libclang-rt-14-dev libgcc-12-dev time \
           python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest \
           python3-setuptools python3-pip python3-venv python3-pandas python3-matplotlib \
           python3-dask python3-distributed python3-nbconvert jupyter-nbconvert \
           python3-ipykernel python3-iapws python3-mypy python3-build \
           dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db librsvg2-bin

FUZZ_SECONDS ?= 30

.PHONY: run test build bench accuracy transport-accuracy deps sanitize fuzz package

run: build
	@scripts/run-window.sh $(BUILD)/aqualis

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# clang, because GCC 12's null-pointer check misreads accesses to the
# thread-local working state as null.
sanitize: deps
	CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DAQUALIS_SANITIZE=ON -DAQUALIS_GUI=OFF -DAQUALIS_BENCH=OFF -DAQUALIS_PYTHON=OFF
	cmake --build build-asan -j$(JOBS)
	cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS)

fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# The Debian packages, into $(BUILD)/packages: aqualis (the window and
# aqualis-cli) and python3-aqualis.
package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/packages/*.deb

bench: build
	scripts/bench.sh $(BUILD)

# Measures the 1969 formulation against IAPWS-95 (python3-iapws) on a fixed
# grid and rewrites the README's table and docs/accuracy.png; never run by
# the tests.
accuracy: build
	PYTHONPATH=$(BUILD)/python $(PYTHON) scripts/accuracy.py

# The transport properties of the 1969 formulation's states against the same
# formulations on IAPWS-95's (python3-iapws); rewrites the README's table.
transport-accuracy: build
	PYTHONPATH=$(BUILD)/python $(PYTHON) scripts/transport_accuracy.py

deps:
	@scripts/install-deps.sh $(PACKAGES)
	@scripts/test-locale.sh
