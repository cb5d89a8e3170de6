#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64: build-win32/bin (i686, the shipped 32-bit programs)
# and build-win64/bin (x86_64, with the console tests and helpers that run under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF
cmake --build build-win32
cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=ON
cmake --build build-win64
