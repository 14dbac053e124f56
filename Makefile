# make run: build and start the game.  make test: build and run every test.
# make (all): build the game alone, installing nothing.
JOBS ?= $(shell nproc)
# CMake's own makefiles run make inside make: without this every build would
# say "Entering directory" and "Leaving directory" around its steps.
MAKEFLAGS += --no-print-directory
BUILD ?= build
SAN_BUILD ?= build-sanitize
CMAKE_FLAGS ?=

.PHONY: all game deps deps-game deps-headless deps-test deps-normal deps-windows build headless run test test-normal test-sanitize test-fuzz test-windows windows windows-zip fuzz-coverage bench screenshots package install uninstall clean
.PHONY: web deps-web serve-web bench-web relay deps-relay

all: game

# Every set of packages (make test and the rest), or the game's alone.
deps:
	@bash tools/install-deps.sh
deps-game:
	@bash tools/install-deps.sh game
deps-headless:
	@bash tools/install-deps.sh game headless
# What a suite needs: the headless driver's libraries, the tests' frameworks
# and tools and the relay; the normal suite also builds and runs the page.
# Only make windows and its tests need the Windows set.
deps-test:
	@bash tools/install-deps.sh game headless test relay
deps-normal:
	@bash tools/install-deps.sh game headless test relay web
deps-windows:
	@bash tools/install-deps.sh game windows
deps-relay:
	@bash tools/install-deps.sh relay

# A new build directory gets the game alone, which needs neither the test
# frameworks nor the headless driver's libraries; one that make test has set
# up keeps its tests.
GAME_ONLY = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTOLMARK_TESTS=OFF -DTOLMARK_HEADLESS=OFF)

game:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(GAME_ONLY) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target tolmark -j$(JOBS)

build: deps-game
	@$(MAKE) --no-print-directory game

# The headless driver (docs/headless.md) beside the game: only the game's and
# the driver's own packages, none of the tests'.
headless: deps-headless
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMARK_HEADLESS=ON \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTOLMARK_TESTS=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target tolmark-headless -j$(JOBS)

run: build
	./$(BUILD)/tolmark

test: test-normal test-sanitize test-fuzz test-windows

test-normal: deps-normal
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMARK_WERROR=ON -DTOLMARK_TESTS=ON -DTOLMARK_HEADLESS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600 -LE windows

test-sanitize: deps-test
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOLMARK_WERROR=ON -DTOLMARK_SANITIZE=ON -DTOLMARK_TESTS=ON -DTOLMARK_HEADLESS=ON $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS) --timeout 900

# A bounded run of the fuzzer from the committed corpus; new finds stay in build-fuzz/corpus.
# A whole match in the fuzzer's byte form takes a few hundred bytes; 4096 leaves room to grow,
# and -len_control=0 lets inputs grow to it at once instead of creeping up from the seeds' size.
# FUZZ_JOBS workers (libFuzzer's -fork) share the corpus.
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 4096
FUZZ_JOBS ?= 1
# The relay's messages: a few whole frames and changes fit in 64 KiB.
NET_FUZZ_SECONDS ?= 20
NET_FUZZ_MAX_LEN ?= 65536
test-fuzz: deps-test
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLMARK_FUZZ=ON -DTOLMARK_SANITIZE=ON -DTOLMARK_SDL=OFF -DTOLMARK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz --target game_fuzzer net_fuzzer -j$(JOBS)
	mkdir -p build-fuzz/corpus build-fuzz/net_corpus
	cd build-fuzz && ./tests/fuzz/game_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	  -max_len=$(FUZZ_MAX_LEN) -len_control=0 $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS)) \
	  -rss_limit_mb=4096 -print_final_stats=1 corpus ../tests/fuzz/corpus
	cd build-fuzz && ./tests/fuzz/net_fuzzer -max_total_time=$(NET_FUZZ_SECONDS) -timeout=10 \
	  -max_len=$(NET_FUZZ_MAX_LEN) -rss_limit_mb=2048 -print_final_stats=1 net_corpus ../tests/fuzz/net_corpus

# What the committed fuzzing corpus reaches of the shot and the key menu (clang coverage, in build-fuzz-cov).
fuzz-coverage: deps-test
	bash tests/fuzz/coverage.sh build-fuzz-cov

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-bench build-fuzz build-fuzz-cov $(WEB_BUILD) $(WIN_BUILD)

bench: deps-test
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOLMARK_BENCH=ON -DTOLMARK_TESTS=OFF -DTOLMARK_SDL=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j$(JOBS)
	bash tools/run-benchmarks.sh build-bench

PREFIX ?= /usr/local

# The game and its data (icons, manual page) under PREFIX; DESTDIR works for
# both. make uninstall also removes the directories that make install made,
# once they are empty.
install: build
	cmake --build $(BUILD) --target tolmark tolmark_data -j$(JOBS)
	bash tools/install-game.sh install $(BUILD) $(PREFIX)

uninstall:
	@bash tools/install-game.sh uninstall $(BUILD)

package: build
	cmake --build $(BUILD) --target tolmark tolmark_data -j$(JOBS)
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tolmark_*.deb

# The README's pictures (docs/screenshots/*.png), drawn by the headless driver.
screenshots: deps-test
	CMAKE_FLAGS="-DTOLMARK_HEADLESS=ON $(CMAKE_FLAGS)" bash tools/make-screenshots.sh $(BUILD)

# --- The game in a browser -----------------------------------------------------
# make web: the page as a static folder, $(WEB_BUILD)/web/, for any web server.
# Its favicon is drawn by the native icon tool, so that is built first.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000

deps-web:
	@bash tools/install-deps.sh game web

web: deps-web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(GAME_ONLY) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target tolmark-make-icons -j$(JOBS)
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DTOLMARK_ICON_TOOL=$(abspath $(BUILD))/tolmark-make-icons
	cmake --build $(WEB_BUILD) -j$(JOBS)

serve-web: web
	@echo "Tolmark in a browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/web

# make relay: the relay for play over the network (nginx with nchan) in the
# foreground on 127.0.0.1:$(RELAY_PORT), serving the page as well, so that an
# invite is one link. Ctrl+C stops it. RELAY_TLS_CERT and RELAY_TLS_KEY (PEM
# files) make it speak https and wss.
RELAY_PORT ?= 8080
RELAY_TLS_CERT ?=
RELAY_TLS_KEY ?=
relay: web deps-relay
	bash tools/run-relay.sh --listen 127.0.0.1:$(RELAY_PORT) --web $(WEB_BUILD)/web \
	  $(if $(RELAY_TLS_CERT)$(RELAY_TLS_KEY),--tls-cert "$(RELAY_TLS_CERT)" --tls-key "$(RELAY_TLS_KEY)")

# Size, load time, CPU at the title and the flight's beat of the page in chromium.
bench-web: web
	bash tools/web-bench.sh $(WEB_BUILD)

# The Windows program, cross-built: $(WIN_BUILD)/tolmark.exe, one file that
# needs nothing beside it. SDL2 is built from Debian's source package first
# (once; it stays in $(WIN_BUILD)/sdl2).
WIN_BUILD ?= build-windows
windows: deps-windows
	JOBS=$(JOBS) bash tools/build-sdl2-windows.sh $(WIN_BUILD)/sdl2
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_PREFIX_PATH=$(CURDIR)/$(WIN_BUILD)/sdl2/install -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLMARK_WERROR=ON -DTOLMARK_TESTS=OFF -DTOLMARK_HEADLESS=OFF $(CMAKE_FLAGS)
	cmake --build $(WIN_BUILD) --target tolmark -j$(JOBS)
	@ls -l $(WIN_BUILD)/tolmark.exe

# The download for Windows players: $(WIN_BUILD)/tolmark-VERSION-windows-x86_64.zip
# with tolmark.exe, a README.txt and the licences of all it holds.
windows-zip: windows
	@bash tools/make-windows-zip.sh $(WIN_BUILD)

# tolmark.exe under wine (tests/app/windows), checked against the Linux
# program: they need the normal build's game, headless driver and probe.
test-windows: deps windows
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMARK_WERROR=ON -DTOLMARK_TESTS=ON -DTOLMARK_HEADLESS=ON \
	  -DTOLMARK_WINDOWS_EXE=$(CURDIR)/$(WIN_BUILD)/tolmark.exe $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -L windows
