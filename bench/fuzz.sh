#!/usr/bin/env bash
# The long fuzz run over language-file decoding, line splitting and key layout (the test suite
# runs the same target for 15 seconds). Usage: bench/fuzz.sh [SECONDS], default an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DGD_FUZZ=ON >/dev/null
cmake --build build-fuzz --target lang_file_fuzzer
exec scripts/run-fuzz.sh build-fuzz/bin/lang_file_fuzzer "${1:-3600}"
