#!/usr/bin/env bash
# Installs what building and running needs, builds the programs and starts the keypad. Without a display it runs a
# short demo under Xvfb instead: the keypad types into a text field and the result is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --run
# The tests come with scripts/test.sh, which reconfigures this tree with them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_BUILD_TESTS=OFF >/dev/null
cmake --build build

program="${1:-glyphdeck}"
[ -x "build/bin/$program" ] || program=harfpad

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd data/languages 2>/dev/null || true
  exec "$OLDPWD/build/bin/$program"
fi
exec python3 scripts/headless_demo.py "build/bin/$program"
