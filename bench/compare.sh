#!/usr/bin/env bash
# Whole-process wall time of tolvaren-render against FluidSynth with the MuseScore General
# grand piano, both rendering the same dense one-minute piece with at most 32 voices. The two
# run alternately, so both see the same load; prints each pair, the medians and their ratio.
#   bench/compare.sh [RUNS]     (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

scripts/setup.sh
# The other renderer, its sound font and the piece's generator serve this comparison only.
compared=(fluidsynth musescore-general-soundfont-lossless python3)
missing=()
for p in "${compared[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing for the comparison: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
fi
soundfont=/usr/share/sounds/sf2/MuseScore_General_Full.sf2

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target tolvaren-render >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/dense_piece.py "$work/dense.mid"

# Wall time of one whole process in milliseconds.
milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

ours=()
theirs=()
for ((i = 1; i <= runs; i++)); do
  o=$(milliseconds build/tolvaren-render "$work/dense.mid" -o "$work/ours.wav" --param MaxPoly=1)
  t=$(milliseconds fluidsynth -ni -F "$work/theirs.wav" -R 0 -C 0 -o synth.polyphony=32 -r 44100 \
    "$soundfont" "$work/dense.mid")
  ours+=("$o")
  theirs+=("$t")
  awk -v i="$i" -v o="$o" -v t="$t" 'BEGIN {printf "run %d: tolvaren-render %d ms, fluidsynth %d ms, ratio %.1f\n", i, o, t, t / o}'
done
o=$(median "${ours[@]}")
t=$(median "${theirs[@]}")
awk -v o="$o" -v t="$t" 'BEGIN {printf "median: tolvaren-render %s ms, fluidsynth %s ms: %.1f times faster\n", o, t, t / o}'
