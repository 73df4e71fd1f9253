#!/usr/bin/env bash
# Sets everything up, builds both platforms and runs every test: natively, then the Windows
# build under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j "$jobs"
# One virtual display for the whole Windows phase: a Wine server started without one keeps
# breaking later window tests.
xvfb-run -a scripts/wine-tests.sh build-win
