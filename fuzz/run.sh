#!/usr/bin/env bash
# Runs one fuzz target for as long as asked, from the seeds in fuzz/corpus/NAME and what
# earlier runs found (kept in the build folder). A crash or a broken property fails the run;
# the input that did it is left in build-fuzz/findings.
#
# usage: fuzz/run.sh NAME SECONDS    NAME: midi_file, program_files, plugin, editor or lv2
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# != 2)); then
  sed -n 's/^# usage: //p' "$0" >&2
  exit 2
fi
name=$1 seconds=$2

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTOLVAREN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target "fuzz-$name" >/dev/null
mkdir -p "build-fuzz/corpus/$name" build-fuzz/findings
log=build-fuzz/$name.log
if "build-fuzz/fuzz-$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
    >"$log" 2>&1; then
  echo "fuzz $name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)"
else
  tail -40 "$log" >&2
  echo "fuzz $name: FAILED (whole output in $log)" >&2
  exit 1
fi
