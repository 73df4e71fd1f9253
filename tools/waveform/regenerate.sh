#!/usr/bin/env bash
# Rebuilds the piano recordings from the SoundFont: installs what the builder needs (only what
# is missing; the SoundFont package is about 490 MB), then writes the data file and the report.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
soundfont=/usr/share/sounds/sf2/MuseScore_General_Full.sf2

packages=(python3-numpy python3-scipy libsoxr0 musescore-general-soundfont-lossless)
installed=$(dpkg-query -W -f='${Status}\n' "${packages[@]}" 2>/dev/null | grep -c 'install ok installed' || true)
if [ "$installed" -ne "${#packages[@]}" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${packages[@]}" >/dev/null
fi

exec /usr/bin/python3 "$here/build_waveform.py" "$soundfont" \
  "$root/src/engine/waveform/waveform.s16le" "$here/report.txt"
