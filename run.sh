#!/usr/bin/env bash
# Sets everything up, builds both plug-ins and renders the built-in demo (or the MIDI file and
# options given) through the instrument with tolvaren-render.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what rendering needs: the program and the plug-in it plays.
cmake --build build -j "$(nproc)" --target tolvaren-render >/dev/null
# And the Windows plug-in, for musicians who copy it into their host's VST folder.
cmake -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j "$(nproc)" --target Tolvaren >/dev/null

# Rendered where the caller stands, so relative file names mean what they typed.
root=$PWD
cd "$caller"
exec "$root/build/tolvaren-render" "$@"
