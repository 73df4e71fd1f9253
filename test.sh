#!/usr/bin/env bash
# Sets everything up, builds both platforms and runs every test: natively, then under the
# sanitizers, then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The test programs again, checked by AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer: any report ends its test with a failure.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DTOLVAREN_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs" --target test_programs
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The concurrency test under ThreadSanitizer: a race between a host thread and the audio
# thread fails it.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DTOLVAREN_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target engine_concurrency_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/engine_concurrency_tests

# Each fuzz target briefly, over its seeds and every input that once failed.
for target in midi_file program_files plugin editor lv2; do
  fuzz/run.sh "$target" 12
done

cmake -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j "$jobs"
# One virtual display for the whole Windows phase: a Wine server started without one keeps
# breaking later window tests.
xvfb-run -a scripts/wine-tests.sh build-win
