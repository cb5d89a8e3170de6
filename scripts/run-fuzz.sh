#!/usr/bin/env bash
# run-fuzz.sh FUZZER SECONDS: runs a libFuzzer target for a bounded time from the seed corpus.
# New inputs go to a scratch corpus, so the checked-in seeds stay as they are.
set -euo pipefail
fuzzer=$1
seconds=$2
seeds="$(dirname "$0")/../tests/fuzz/corpus"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$(dirname "$fuzzer")/" "$scratch" "$seeds"
