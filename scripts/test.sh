#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; ends with ctest's summary.
#
# Builds: build/ (the programs and all tests), build-asan/ (unit and widget tests under
# AddressSanitizer and UndefinedBehaviorSanitizer), build-fuzz/ (the libFuzzer target, with
# clang), build-win32/ and build-win64/ (the Windows programs, scripts/build-windows.sh; the
# x86_64 ones run under Wine). The sanitized tests, the fuzz run and the Wine tests are tests of
# build/, so one summary covers all.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh

scripts/build-windows.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGD_SANITIZE=ON
cmake --build build-asan

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DGD_FUZZ=ON
cmake --build build-fuzz --target lang_file_fuzzer

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGD_SANITIZED_BUILD_DIR="$root/build-asan" -DGD_FUZZ_BUILD_DIR="$root/build-fuzz"
cmake --build build

ctest --test-dir build --output-on-failure --timeout 900
