#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64: build-win32/bin (i686, the shipped 32-bit programs)
# and build-win64/bin (x86_64, with the console tests and helpers that run under Wine). The
# compilers go through ccache when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF "${launcher[@]}"
cmake --build build-win32
cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=ON "${launcher[@]}"
cmake --build build-win64
