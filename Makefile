# SPDX-License-Identifier: Apache-2.0
# The commands the README tells people to run; CMake does the building.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings fail the build in CI (CI=true) and wherever WERROR=ON is asked for; the check's
# other builds (scripts/sanitize-check, scripts/fuzz) take it from RAVIK_WERROR.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
export RAVIK_WERROR := $(WERROR)

.PHONY: all build test deps build-deps check sanitize fuzz demo install deb bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DRAVIK_WERROR=$(WERROR)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The unit tests only, in seconds: the edit-build-test loop. `make check` runs everything.
test: build
	ctest --test-dir $(BUILD) -L unit --output-on-failure -j $(JOBS)

# Everything `make check` needs: the build, the test tool chain, ser2net, X for the window tests.
deps:
	scripts/install-deps

# Only what building the Debian packages needs: debian/control's Build-Depends.
build-deps:
	scripts/install-build-deps

# Seconds each fuzz target runs: briefly in check, longer in fuzz.
FUZZ_CHECK_SECONDS ?= 20
FUZZ_SECONDS ?= 300

check: deps
	@test ! -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DRAVIK_WERROR=$(WERROR) >/dev/null
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) deb
	scripts/package-check $(BUILD)/deb
	JOBS=$(JOBS) scripts/sanitize-check
	scripts/fuzz $(FUZZ_CHECK_SECONDS)

# Every test again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	JOBS=$(JOBS) scripts/sanitize-check

fuzz: deps
	scripts/fuzz $(FUZZ_SECONDS)

demo: deps
	$(MAKE) build
	$(BUILD)/ravik-display --device sim

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian packages, built by dpkg-buildpackage from a copy of the checkout, into $(BUILD)/deb.
deb: build-deps
	JOBS=$(JOBS) scripts/build-deb $(BUILD)/deb

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-bench

# Benchmarks: a Release build of their own in build-bench/, then every figure of
# bench/RESULTS.md (bench/run-benchmarks). Never part of `make check`.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS) --target bench-frame bench-save bench-compare bench-usb-buffer bench-usb-snapshot bench-startup bench-core-snapshot bench-floor-client bench-syscall-clock ravik-display ravik-display-cli ravik-display-full ravik-display-sim
	bench/run-benchmarks build-bench
