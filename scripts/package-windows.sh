#!/usr/bin/env bash
# Makes the Windows release files from the mingw-w64 builds of scripts/build-windows.sh:
#   glyphdeck-<version>-windows-x86.zip and -windows-x64.zip (the programs, default.txt beside
#   them, languages\ and a README) and the installer glyphdeck-<version>-setup.exe (32-bit).
# Usage: package-windows.sh OUT_DIR [INSTALLER_ARCH...]; INSTALLER_ARCH is x86 (the default)
# or x64, which makes glyphdeck-<version>-windows-x64-setup.exe, the one Wine can run here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:?output folder}" && cd "$1" && pwd)
shift
installers=("${@:-x86}")
declare -A build=([x86]="${GD_WIN32_BUILD_DIR:-$root/build-win32}"
                  [x64]="${GD_WIN64_BUILD_DIR:-$root/build-win64}")

# The version the programs were built with: the project's, as CMake read it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${build[x86]}/CMakeCache.txt")
[ -n "$version" ] || { echo "package-windows: no version in ${build[x86]}" >&2; exit 1; }
for arch in x86 x64; do
    for program in glyphdeck harfpad; do
        [ -f "${build[$arch]}/bin/$program.exe" ] ||
            { echo "package-windows: ${build[$arch]}/bin/$program.exe missing" >&2; exit 1; }
    done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Windows line ends for what people open in Notepad.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$@"; }
data="$work/data"
mkdir -p "$data/languages"
cp "$root"/data/languages/*.txt "$data/languages/"
sed "s/@VERSION@/$version/" "$root/data/windows/README.txt" | crlf >"$data/README.txt"
cp "$root/platform/win32/res/glyphdeck.ico" "$data/"

for arch in x86 x64; do
    name="glyphdeck-$version-windows-$arch"
    folder="$work/$name"
    mkdir -p "$folder/languages"
    cp "${build[$arch]}/bin/glyphdeck.exe" "${build[$arch]}/bin/harfpad.exe" "$folder/"
    cp "$data/languages/turkish.txt" "$folder/default.txt"
    cp "$data"/languages/*.txt "$folder/languages/"
    cp "$data/README.txt" "$folder/"
    rm -f "$out/$name.zip"
    (cd "$work" && zip -q -X -r "$out/$name.zip" "$name")
    echo "package-windows: $out/$name.zip"
done

# The installer's language files, by name, so that the uninstaller removes exactly those.
languages="$work/languages.nsh"
{
    echo '!macro InstallLanguages'
    for file in "$data"/languages/*.txt; do echo "  File \"$file\""; done
    echo '!macroend'
    echo '!macro UninstallLanguages'
    for file in "$data"/languages/*.txt; do echo "  Delete \"\$INSTDIR\\languages\\$(basename "$file")\""; done
    echo '!macroend'
} >"$languages"

for arch in "${installers[@]}"; do
    case "$arch" in
    x86) installer="$out/glyphdeck-$version-setup.exe" ;;
    x64) installer="$out/glyphdeck-$version-windows-x64-setup.exe" ;;
    *) echo "package-windows: no installer for $arch" >&2; exit 2 ;;
    esac
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DARCH="$arch" \
        -DPROGRAMS="${build[$arch]}/bin" -DDATA="$data" -DLANGUAGES="$languages" \
        -DOUTFILE="$installer" "$root/data/windows/glyphdeck.nsi"
    echo "package-windows: $installer"
done
