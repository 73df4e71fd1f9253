#!/usr/bin/env bash
# Runs the Windows tests of a build folder under Wine, in a throwaway prefix with one
# persistent server, which makes each test start in a tenth of a second.
set -euo pipefail
build=$1

export WINEDEBUG=-all
export WINEPREFIX
WINEPREFIX=$(mktemp -d)/wine
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$(dirname "$WINEPREFIX")"' EXIT

# The persistent server first: once wineboot has started one, asking again fails.
wineserver -p
wineboot -i >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure
