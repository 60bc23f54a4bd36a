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
  [ -x "$b" ] || continue
  # The start-up benchmark watches windows on an X display: without one it
  # gets a virtual display of its own, kept whole between its rows (an X
  # server resets when its last client leaves).
  if [ "$(basename "$b")" = bench_startup ] && [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$b" "$@"
  else
    "$b" "$@"
  fi
done
