# The everyday commands; CMake does the real work in build/.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRAWLY_WERROR=ON

.PHONY: all build play install uninstall test bench asan-test fuzz check-deps clean

all: build

check-deps:
	@tools/check_deps.sh

build: check-deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCRAWLY_TESTS=ON -DCRAWLY_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

# Builds the game if needed and starts it in this terminal. The tests and
# benchmarks are left out of the configuration, so playing needs none of
# their packages and builds none of them.
play: check-deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCRAWLY_TESTS=OFF -DCRAWLY_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target crawlywobblers
	@$(BUILD_DIR)/crawlywobblers

# The stripped game and its manual page under $(DESTDIR)$(PREFIX); uninstall
# removes exactly what install wrote, and the folders it made.
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" tools/install.sh install $(BUILD_DIR) "$(PREFIX)"

uninstall:
	@tools/install.sh uninstall $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target run_benchmarks

# The tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: check-deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCRAWLY_WERROR=ON -DCRAWLY_SANITIZE=ON -DCRAWLY_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_DIR) --output-on-failure -j$(JOBS)

# Real libFuzzer targets (clang); each runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: check-deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCRAWLY_FUZZ=ON -DCRAWLY_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_targets
	@# Absolute paths: a target may change its working directory.
	@for target in $(abspath $(FUZZ_DIR))/tests/fuzz/*_fuzz; do \
	    name=$$(basename $$target); corpus=$(abspath $(FUZZ_DIR))/corpus/$$name; mkdir -p $$corpus; \
	    dict=$(CURDIR)/tests/fuzz/$${name%_fuzz}.dict; [ -f $$dict ] && dictarg=-dict=$$dict || dictarg=; \
	    echo "== $$name"; $$target $$dictarg -max_total_time=$(FUZZ_SECONDS) $$corpus || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
