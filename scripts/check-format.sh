#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files --cached -- '*.h' '*.cpp' '*.hpp' |
  xargs --no-run-if-empty clang-format --dry-run --Werror
