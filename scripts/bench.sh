#!/usr/bin/env bash
# Builds the benchmarks in the configuration users run (scripts/release_build.sh)
# and runs every benchmark binary of bench/ (not part of CI, which only
# builds them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${LINKDESK_BENCH_BUILD:-build/bench}
bash scripts/release_build.sh "$build" -DLINKDESK_TESTS=OFF -DLINKDESK_BENCH=ON
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
