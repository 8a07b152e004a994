# The two commands a new machine needs: `make run` and `make test`.
PRESET    ?= default
# The folder the preset configures (CMakePresets.json), so that
# `make PRESET=debug test` tests what it built.
BUILD_DIR ?= $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS      ?= $(shell nproc)

.PHONY: all deps package-deps configure build run test bench tidy clean fuzz test-asan install package

all: build

deps:
	@scripts/install-deps

# The tools of install and package, and of the install test (desktop-file and
# AppStream validators, a few MB): `make test` installs them too, so CI checks
# the installed files instead of skipping that test. CMake looks for the icon
# converter, so they come before it configures.
package-deps: deps
	@scripts/install-package-deps
ifneq ($(filter test install package,$(MAKECMDGOALS)),)
$(BUILD_DIR)/build.ninja configure: | package-deps
endif

$(BUILD_DIR)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset $(PRESET)

configure: deps
	cmake --preset $(PRESET)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what it runs: the two programs and the language files.
run: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tessiva tessiva-cli tessiva_languages
	$(BUILD_DIR)/bin/tessiva

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# `make install [PREFIX=/usr/local] [DESTDIR=...]`: the programs, languages,
# manual page, bash completion, desktop entry, icons and metainfo. Configured
# again so that CMake finds the tools package-deps may just have installed.
PREFIX ?= /usr/local
install: package-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tessiva_install_files
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# A Debian package for /usr in $(BUILD_DIR)/packages.
package: package-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tessiva_install_files
	rm -f $(BUILD_DIR)/packages/*.deb
	cd $(BUILD_DIR) && cpack -G DEB
	dpkg-deb --contents $(BUILD_DIR)/packages/*.deb

bench: build
	$(BUILD_DIR)/bin/bench_image
	$(BUILD_DIR)/bin/bench_access
	$(BUILD_DIR)/bin/bench_forms
	$(BUILD_DIR)/bin/bench_build
	$(BUILD_DIR)/bin/bench_gui_open
	$(BUILD_DIR)/bin/bench_start

# clang-tidy on the core, every check of .clang-tidy an error.
tidy: build
	@scripts/install-deps clang-tidy
	find src/core -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD_DIR) --quiet --warnings-as-errors='*'

# libFuzzer on every harness of tests/fuzz, FUZZ_SECONDS each, in its own
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer.
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS   := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_TARGETS := $(basename $(notdir $(wildcard tests/fuzz/fuzz_*.cpp)))

fuzz: deps
	@scripts/install-fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVA_FUZZ=ON -DTESSIVA_WERROR=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

# Every suite under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, in its own build; any report fails the test.
ASAN_DIR   ?= build-asan
# GCC's may-be-uninitialized and array-bounds analyses misfire on instrumented
# code (std::variant moves, QByteArray's shared empty data); the normal build
# keeps both warnings, and AddressSanitizer checks every access here anyway.
ASAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
              -Wno-maybe-uninitialized -Wno-array-bounds

test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVA_WERROR=ON \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
