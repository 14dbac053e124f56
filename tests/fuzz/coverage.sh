#!/usr/bin/env bash
# What the committed fuzzing corpus reaches of the shot and the key menu:
# builds the corpus test with clang's source-based coverage in BUILD (default
# build-fuzz-cov), runs every seed once, and reports the functions and
# branches of the shot's files, the key menu and drawCircle.
#   tests/fuzz/coverage.sh [BUILD]
set -euo pipefail
build=${1:-build-fuzz-cov}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DTOLMARK_SDL=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build" --target fuzz_corpus_tests -j"${JOBS:-$(nproc)}" >/dev/null
LLVM_PROFILE_FILE="$build/corpus.profraw" "$build/tests/fuzz_corpus_tests" \
  --gtest_filter='FuzzCorpus.EveryInputEndsTheGameCleanly' >/dev/null
llvm-profdata merge -sparse "$build/corpus.profraw" -o "$build/corpus.profdata"
llvm-cov report "$build/tests/fuzz_corpus_tests" -instr-profile="$build/corpus.profdata" -show-functions \
  src/shot/impacts.cpp src/shot/scoring.cpp src/shot/flight.cpp src/controls/key_menu.cpp \
  src/platform/drawing.cpp |
  grep -E 'Name|savedKeysDistinct|pressButton|actOnKey|testKeys|burnFortress|scatterCircles|creditHit|drawCircle|checkImpacts|scoreShot|announceWinner|fireShots|TOTAL|^File'
