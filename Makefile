# The everyday commands; CMake does the real work in build/.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
# Warnings stop the build only where the code is worked on: CI sets
# CRAWLY_WERROR=ON, and so should a developer (in the environment, or on the
# command line). A user's build never stops on a warning a newer compiler adds.
CRAWLY_WERROR ?= OFF
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRAWLY_WERROR=$(CRAWLY_WERROR)
# The Debian packages each target needs (tools/check_deps.sh installs what
# is missing; NO_INSTALL=1 only names it).
CHECK_DEPS = @tools/check_deps.sh
# Playing and installing leave out what only the tests and the benchmarks
# need.
GAME_ONLY = -DCRAWLY_TESTS=OFF -DCRAWLY_BENCH=OFF
EVERYTHING = -DCRAWLY_TESTS=ON -DCRAWLY_BENCH=ON

.PHONY: all build game play install install-toolkit install-web uninstall uninstall-web test bench asan-test fuzz check-deps clean web serve web-test-tools test-web bench-web

all: build

check-deps:
	$(CHECK_DEPS) game tests bench

build:
	$(CHECK_DEPS) game tests bench
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(EVERYTHING) >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

game:
	$(CHECK_DEPS) game
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(GAME_ONLY) >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target crawlywobblers

# Builds the game if needed and starts it in this terminal. The tests and
# benchmarks are left out of the configuration, so playing needs none of
# their packages and builds none of them.
play: game
	@$(BUILD_DIR)/crawlywobblers

# The stripped game and its manual page, and the toolkit as a package for
# other programs (its libraries, headers, CMake and pkg-config files and
# make-help: docs/toolkit.md), under $(DESTDIR)$(PREFIX); install-toolkit
# installs the toolkit alone. uninstall removes exactly what they wrote and
# still finds there unchanged, and the folders they made.
PREFIX ?= /usr/local
install: game
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target toolkit_package
	@DESTDIR="$(DESTDIR)" tools/install.sh install $(BUILD_DIR) "$(PREFIX)"

install-toolkit:
	$(CHECK_DEPS) game
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(GAME_ONLY) >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target toolkit_package
	@DESTDIR="$(DESTDIR)" tools/install.sh install $(BUILD_DIR) "$(PREFIX)" toolkit

uninstall:
	@tools/install.sh uninstall $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)
	@echo "The browser tests are make test-web."

bench: build
	@cmake --build $(BUILD_DIR) --target run_benchmarks

# The tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test:
	$(CHECK_DEPS) game tests
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCRAWLY_WERROR=$(CRAWLY_WERROR) -DCRAWLY_SANITIZE=ON -DCRAWLY_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_DIR) --output-on-failure -j$(JOBS)

# Real libFuzzer targets (clang); each runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	$(CHECK_DEPS) game tests fuzz
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCRAWLY_FUZZ=ON -DCRAWLY_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_targets
	@# Absolute paths: a target may change its working directory.
	@for target in $(abspath $(FUZZ_DIR))/tests/fuzz/*_fuzz; do \
	    name=$$(basename $$target); corpus=$(abspath $(FUZZ_DIR))/corpus/$$name; mkdir -p $$corpus; \
	    dict=$(CURDIR)/tests/fuzz/$${name%_fuzz}.dict; [ -f $$dict ] && dictarg=-dict=$$dict || dictarg=; \
	    echo "== $$name"; $$target $$dictarg -max_total_time=$(FUZZ_SECONDS) $$corpus || exit 1; \
	done

# The pages for a browser: Emscripten builds the same libraries with the
# page's host into WEB_DIR (its CMake tree in WEB_DIR/cmake). Debian's emcc
# finds its Node.js modules only through NODE_PATH.
WEB_DIR ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	$(CHECK_DEPS) web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR)/cmake -DCMAKE_BUILD_TYPE=Release -DCRAWLY_WERROR=$(CRAWLY_WERROR) \
	    -DCRAWLY_SITE_DIR=$(abspath $(WEB_DIR)) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR)/cmake -j$(JOBS)

# The toolkit's Emscripten build as a package for programs of one's own on a
# page, in a prefix of its own (its libraries are WebAssembly):
# $(DESTDIR)$(WEB_PREFIX). uninstall-web removes it again.
WEB_PREFIX ?= $(PREFIX)/screenkit-web
install-web: web
	@DESTDIR="$(DESTDIR)" tools/install.sh install $(WEB_DIR)/cmake "$(WEB_PREFIX)" toolkit

uninstall-web:
	@tools/install.sh uninstall $(WEB_DIR)/cmake

# Serves WEB_DIR on 127.0.0.1 at PORT (default 8080, or the next free one).
PORT ?=
serve: web
	@node tools/serve_web.js $(WEB_DIR) $(PORT)

# The browser tests and benchmarks drive three engines: Debian's chromium and
# firefox-esr through the exact puppeteer-core of tests/web/package.json
# (installed with npm beside the web build), and WebKit through Debian's
# webkit2gtk-driver on an Xvfb display of its own. They compare the pages
# with the native build's title screen table and record cards.
# CRAWLY_ENGINES picks some of chromium, firefox and webkit; all by default.
WEB_NODE_DIR = $(WEB_DIR)/cmake/node
WEB_TEST_ENV = NODE_PATH=$(abspath $(WEB_NODE_DIR))/node_modules CRAWLY_SITE_DIR=$(abspath $(WEB_DIR)) \
    CRAWLY_TITLE_SCREEN=$(abspath $(WEB_DIR))/cmake/title_screen.json CRAWLY_NATIVE_BUILD=$(abspath $(BUILD_DIR))
web-test-tools: web
	$(CHECK_DEPS) game tests browser
	@command -v npm >/dev/null || { echo "The browser tests need npm, which comes with Node.js." >&2; exit 1; }
	@mkdir -p $(WEB_NODE_DIR)
	@cmp -s tests/web/package.json $(WEB_NODE_DIR)/package.json && [ -d $(WEB_NODE_DIR)/node_modules/puppeteer-core ] && [ -d $(WEB_NODE_DIR)/node_modules/axe-core ] || \
	    { cp tests/web/package.json $(WEB_NODE_DIR)/package.json && \
	      cd $(WEB_NODE_DIR) && npm install --no-package-lock --no-audit --no-fund --loglevel=error; }
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(EVERYTHING) >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target title-screen-table record-card
	@$(BUILD_DIR)/title-screen-table > $(WEB_DIR)/cmake/title_screen.json

# Each test file runs its engines one after the other; WEB_TEST_FILES files
# run side by side.
WEB_TEST_FILES ?= 3
test-web: web-test-tools
	$(WEB_TEST_ENV) node --test --test-concurrency=$(WEB_TEST_FILES) tests/web/

# The web figures, the round's in each engine; WEB_BENCH_ROUND_SECONDS sets
# how long the round is measured (20), WEB_BENCH_CPU_WINDOWS and
# WEB_BENCH_CPU_SECONDS how many windows of how many seconds the CPU figures
# measure the game's page and its bare floor in turn (6 and 5), and
# WEB_BENCH_FIGURES (names, comma-separated) measures only those figures.
bench-web: web-test-tools
	@$(WEB_TEST_ENV) node bench/web/web_bench.js

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WEB_DIR)
