#!/bin/sh
# Checks the bundle's turtle against the published LV2 schemas: any error or warning
# fails.
set -eu
report=$(lv2_validate "$1"/*.ttl 2>&1)
if printf '%s\n' "$report" | grep -v '^Skipping file' | grep -qiv '^Found 0 errors'; then
  printf '%s\n' "$report"
  exit 1
fi
printf '%s\n' "$report" | tail -n 1
