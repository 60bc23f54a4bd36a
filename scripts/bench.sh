#!/usr/bin/env bash
# Builds Release and runs every benchmark binary of bench/ (not part of CI).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${LINKDESK_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DLINKDESK_TESTS=OFF -DLINKDESK_BENCH=ON
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
