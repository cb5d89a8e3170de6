#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; ends with ctest's summary.
#
# Builds: build/ (the programs and all tests), build-asan/ (the unit and widget test programs
# under AddressSanitizer and UndefinedBehaviorSanitizer), build-fuzz/ (the libFuzzer target, with
# clang), build-win32/ and build-win64/ (the Windows programs, scripts/build-windows.sh; the
# x86_64 ones run under Wine). The sanitized tests, the fuzz run and the Wine tests are tests of
# build/, so one summary covers all.
#
# ctest runs GD_TEST_JOBS tests at a time (default: twice the cores, since the end-to-end tests
# mostly wait for their desktops); the compilers go through ccache when it is installed.
# GD_TEST_SKIP leaves out some of the builds, and so their tests: any of "windows sanitizers
# fuzz" (CI runs them on one release only).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh

launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
skipped=" ${GD_TEST_SKIP:-} "
wanted() { [[ $skipped != *" $1 "* ]]; }

if wanted windows; then
  scripts/build-windows.sh
else
  rm -rf build-win32 build-win64
fi

sanitized_dir=""
if wanted sanitizers; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGD_SANITIZE=ON "${launcher[@]}"
  cmake --build build-asan --target sanitized_test_programs
  sanitized_dir="$root/build-asan"
fi

fuzz_dir=""
if wanted fuzz; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DGD_FUZZ=ON "${launcher[@]}"
  cmake --build build-fuzz --target lang_file_fuzzer
  fuzz_dir="$root/build-fuzz"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_BUILD_TESTS=ON "${launcher[@]}" \
  -DGD_SANITIZED_BUILD_DIR="$sanitized_dir" -DGD_FUZZ_BUILD_DIR="$fuzz_dir" \
  -DGD_FUZZ_SECONDS=15  # a short run here; bench/fuzz.sh runs it for an hour
cmake --build build

# Tests labelled known_issue show a fault still open; they run with `ctest -L known_issue`.
ctest --test-dir build --output-on-failure --timeout 900 --label-exclude known_issue \
  --parallel "${GD_TEST_JOBS:-$((2 * $(nproc)))}"
