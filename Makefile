# Two commands do all set-up: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build windows run test install package sanitize tsan fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The console tools for Windows (koltaflash, koltapack, blipwave, orvanictl),
# cross-compiled with mingw-w64 into build-windows/bin with the data folder.
WINDOWS_BUILD ?= build-windows
$(WINDOWS_BUILD)/build.ninja: | deps
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

windows: deps $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Starts the simulator with the demo module and orvanidesk connected to it.
run: build
	@bash scripts/run-demo.sh $(BUILD)

# The Wine tests run the Windows programs, so they are built first.
test: build windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs the programs and their files under PREFIX (DESTDIR in front when
# given): make install PREFIX=/usr DESTDIR=/tmp/root
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)/orvani-desk_VERSION_ARCH.deb (installed under /usr).
package: build
	cmake --build $(BUILD) --target package

# The console tests under ASan+UBSan, and the threaded ones under TSan.
sanitize: deps
	cmake -S . -B build-asan -G Ninja -DORVANI_SANITIZE=address -DORVANI_BUILD_GUI=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE 'gui|nosan'

tsan: deps
	cmake -S . -B build-tsan -G Ninja -DORVANI_SANITIZE=thread -DORVANI_BUILD_GUI=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -j $(JOBS) -L threads

# Every fuzz target (readers of outside input) for FUZZ_SECONDS each, one
# after the other; a crash fails the run and leaves its input in
# build-fuzz/artifacts.
FUZZ_SECONDS ?= 600
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVANI_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

clean:
	rm -rf build build-asan build-tsan build-fuzz build-windows
