#!/usr/bin/env bash
# Runs one x86_64 Windows console test program under Wine, in the session of wine_session.sh.
# A 32-bit program would fail under wine64 with the same exit code as a failing test, so the
# program's type is checked first.
set -euo pipefail

run_dir="${1:?run directory}"
program="${2:?program}"
shift 2

kind=$(file -b "$program")
case "$kind" in
*PE32+*x86-64*) ;;
*) echo "not an x86_64 Windows program: $program ($kind)" >&2; exit 1 ;;
esac

# shellcheck source=/dev/null
. "$run_dir/env.sh"
exec timeout 300 "$GD_WINE" "$program" "$@"
