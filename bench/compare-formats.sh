#!/usr/bin/env bash
# What the same render costs through the VST library and through the LV2 bundle, counted in
# instructions by Valgrind's callgrind, which the machine's load does not move: the whole
# tolvaren-render process, and its blocks alone (each format's host call that delivers a block's
# events and renders it, the instrument's work inside). Both renders must give the same file.
# Every render allows 32 voices (--param MaxPoly=1), as bench/compare.sh does. Then lv2bench's own
# run of the bundle (silence, no notes).
#   bench/compare-formats.sh [MIDI-FILE...]   (default: the built-in demo and the dense piece)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# Valgrind serves this comparison only.
if ! dpkg-query -W -f='${Status}' valgrind 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing for the comparison: valgrind"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 valgrind >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target tolvaren-render lv2_bundle >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs=("$@")
if ((${#inputs[@]} == 0)); then
  python3 bench/dense_piece.py "$work/dense.mid"
  inputs=("" "$work/dense.mid")
fi

# Instructions of one callgrind run: the rest of the arguments are callgrind's, then the program's.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>&1
  awk '/^totals:/ {print $2}' "$work/callgrind.out"
}

percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.2f %%", (b / a - 1) * 100}'; }

echo "| input | what is counted | VST 2.4 | LV2 | LV2 against VST |"
echo "|---|---|---|---|---|"
for input in "${inputs[@]}"; do
  name=${input:+$(basename "$input")}
  name=${name:-the built-in demo}
  declare -A whole blocks
  for format in vst lv2; do
    plugin=build/Tolvaren.so
    [[ $format == lv2 ]] && plugin=build/lv2/Tolvaren.lv2
    program=(build/tolvaren-render ${input:+"$input"} -o "$work/$format.wav" --plugin "$plugin"
      --param MaxPoly=1)
    whole[$format]=$(instructions "${program[@]}")
    blocks[$format]=$(instructions --toggle-collect='render::*Host::play*' "${program[@]}")
  done
  cmp -s "$work/vst.wav" "$work/lv2.wav" || { echo "$name: the two formats wrote different files" >&2; exit 1; }
  echo "| $name | whole process | ${whole[vst]} | ${whole[lv2]} | $(percent "${whole[vst]}" "${whole[lv2]}") |"
  echo "| $name | blocks | ${blocks[vst]} | ${blocks[lv2]} | $(percent "${blocks[vst]}" "${blocks[lv2]}") |"
done

echo
echo "lv2bench, 256-frame blocks, 2^20 frames of silence:"
LV2_PATH="$PWD/build/lv2" lv2bench -b 256 -n 1048576 http://quillon-software.example/lv2/tolvaren
