# make run: build and start the game.  make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-normal test-sanitize test-fuzz bench screenshots package install uninstall clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/tolmark

test: test-normal test-sanitize test-fuzz

test-normal: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMARK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOLMARK_WERROR=ON -DTOLMARK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS) --timeout 900

# A bounded run of the fuzzer from the committed corpus; new finds stay in build-fuzz/corpus.
FUZZ_SECONDS ?= 60
test-fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLMARK_FUZZ=ON -DTOLMARK_SANITIZE=ON -DTOLMARK_SDL=OFF -DTOLMARK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz --target game_fuzzer -j$(JOBS)
	mkdir -p build-fuzz/corpus
	cd build-fuzz && ./tests/fuzz/game_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	  -rss_limit_mb=4096 -print_final_stats=1 corpus ../tests/fuzz/corpus

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-bench build-fuzz

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOLMARK_BENCH=ON -DTOLMARK_TESTS=OFF -DTOLMARK_SDL=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j$(JOBS)
	bash tools/run-benchmarks.sh build-bench

PREFIX ?= /usr/local

# cmake --install writes $(BUILD)/install_manifest.txt, and so do cpack and
# the install test; make install keeps its own list as installed_files.txt
# for make uninstall. DESTDIR works for both.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

uninstall:
	@if [ -f $(BUILD)/installed_files.txt ]; then \
	  sed 's|^|$(DESTDIR)|' $(BUILD)/installed_files.txt | xargs -d '\n' rm -fv && rm -f $(BUILD)/installed_files.txt; \
	else echo "Nothing to uninstall: $(BUILD)/installed_files.txt is missing (make install writes it)."; fi

package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tolmark_*.deb

# The README's pictures (docs/screenshots/*.png), drawn by the headless driver.
screenshots: deps
	CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/make-screenshots.sh $(BUILD)
