#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing,
# so that a second run costs nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix
  wine wine64 xvfb xauth
  libx11-dev libxkbcommon-dev libxtst-dev libstb-dev
  libsndfile1-dev
  python3-cairo python3-fonttools fonts-liberation2
  clang libclang-rt-dev
  locales
  lv2-dev sordi liblilv-dev lilv-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
fi

# The preset tests also run in a locale whose decimal point is a comma.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
