#!/bin/sh
# A plug-in library must offer its two entry names and nothing else, and on Windows must need
# no DLL that a user's machine lacks.
set -eu
file=$1
fail() { echo "$file: $*" >&2; exit 1; }

case "$file" in
*.dll)
  dump=$(x86_64-w64-mingw32-objdump -p "$file")
  exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
    | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
  [ "$exports" = "VSTPluginMain main " ] || fail "exports are '$exports'"
  addresses=$(printf '%s\n' "$dump" | sed -n 's/.*+base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA/\1/p' | sort -u | wc -l)
  [ "$addresses" -eq 1 ] || fail "VSTPluginMain and main are at different addresses"
  for dll in $(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p'); do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|comdlg32.dll|\
    shell32.dll|advapi32.dll|ntdll.dll|msimg32.dll|comctl32.dll|version.dll|api-ms-win-*) ;;
    *) fail "imports the non-system library $dll" ;;
    esac
  done
  ;;
*)
  exports=$(nm -D --defined-only "$file" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$exports" = "VSTPluginMain main " ] || fail "exports are '$exports'"
  addresses=$(nm -D --defined-only "$file" | awk '{print $1}' | sort -u | wc -l)
  [ "$addresses" -eq 1 ] || fail "VSTPluginMain and main are at different addresses"
  if objdump -p "$file" | grep -q 'NEEDED.*libstdc++'; then fail "needs libstdc++ at run time"; fi
  ;;
esac
echo "$file: exports and imports as expected"
