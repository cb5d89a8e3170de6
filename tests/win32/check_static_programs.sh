#!/usr/bin/env bash
# Each Windows program is one .exe of at most 1 MiB that needs only the system's DLLs: the
# compiler's runtime, libstdc++ and winpthread are linked in. Checks both architectures' programs.
set -euo pipefail

largest=$((1024 * 1024))
allowed="kernel32.dll user32.dll gdi32.dll shell32.dll comdlg32.dll msvcrt.dll advapi32.dll"
allowed+=" comctl32.dll ole32.dll oleacc.dll"
status=0
for dir in "$@"; do
    for program in "$dir"/harfpad.exe "$dir"/glyphdeck.exe; do
        [ -f "$program" ] || { echo "missing: $program" >&2; status=1; continue; }
        kind=$(file -b "$program")
        size=$(stat -c %s "$program")
        echo "$program: $kind, $((size / 1024)) KiB"
        if ((size > largest)); then
            echo "  $size bytes, more than $largest" >&2
            status=1
        fi
        for dll in $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
            case " $allowed " in
            *" $dll "*) ;;
            *) echo "  needs $dll, which is not a system DLL" >&2; status=1 ;;
            esac
        done
    done
done
exit $status
