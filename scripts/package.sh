#!/usr/bin/env bash
# Builds every release file into dist/ from a clean checkout:
#   glyphdeck_<version>_<arch>.deb           the Debian package (CPack, cmake/packaging.cmake)
#   glyphdeck-<version>-windows-x86.zip      the 32-bit Windows programs, ready to unpack
#   glyphdeck-<version>-windows-x64.zip      the same for 64-bit Windows
#   glyphdeck-<version>-setup.exe            the Windows installer (NSIS, 32-bit programs)
# The version is the one in CMakeLists.txt. `scripts/test.sh` tests each of them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build-windows.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF
cmake --build build-release

rm -rf dist build-release/cpack
mkdir -p dist
cpack -G DEB --config build-release/CPackConfig.cmake -B build-release/cpack
mv build-release/cpack/*.deb dist/
scripts/package-windows.sh dist

echo "package: dist/ holds"
ls -l dist
