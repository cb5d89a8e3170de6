#!/usr/bin/env bash
# Runs the benchmarks on a headless desktop and leaves the results in bench/results/
# (latest.md, latency.png, latest.json); the last line printed is the summary.
#   bench/run.sh            the full run, a few minutes
#   bench/run.sh --quick    a smoke run with few samples; results under bench/results/tmp/quick
#   bench/run.sh --only kwin   the KWin part alone (with --quick too); under bench/results/tmp/kwin
#   bench/run.sh --only gnome  the GNOME part alone; under bench/results/tmp/gnome
#   bench/run.sh --only x11    the X11 hotkeys beside the other keypad and alone, with their
#                              anchors; under bench/results/tmp/x11
# GD_BUILD_DIR names another build directory than build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${GD_BUILD_DIR:-build}"
scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
# Debian's python3, where python3-matplotlib is installed, whatever python3 the PATH prefers.
exec timeout 900 /usr/bin/python3 bench/harness/run.py --build "$build" "$@"
