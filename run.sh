#!/usr/bin/env bash
# Sets everything up, builds the plug-ins and shows what a host sees of the instrument.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
