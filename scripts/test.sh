#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan
# (clang, libFuzzer targets included) and threaded code once more with
# ThreadSanitizer, runs every test and replays every fuzz corpus.
# Exit status 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_layers.sh

jobs=${LINKDESK_JOBS:-$(nproc)}
# Each test binary runs as a few CTest entries (its cases split between
# them) rather than one process per case.
shards=${LINKDESK_TEST_SHARDS:-4}
# Test targets compile on a precompiled header; ccache may reuse those objects.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
asan=${LINKDESK_TEST_BUILD:-build/test}
tsan=${LINKDESK_TSAN_BUILD:-build/tsan}
export CC=clang CXX=clang++
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DLINKDESK_SANITIZE=ON -DLINKDESK_FUZZ=ON -DLINKDESK_TESTS=ON \
      -DLINKDESK_TEST_SHARDS="$shards"
cmake --build "$asan" -j "$jobs"
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DLINKDESK_TSAN=ON -DLINKDESK_DESKTOP=OFF -DLINKDESK_TESTS=ON \
      -DLINKDESK_TEST_SHARDS="$shards"
cmake --build "$tsan" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== threaded code under ThreadSanitizer"
ctest --test-dir "$tsan" -j "$jobs" --output-on-failure --timeout 600 --no-tests=ignore
bash scripts/fuzz_regression.sh "$asan"
echo "== all tests under AddressSanitizer and UBSan"
ctest --test-dir "$asan" -j "$jobs" --output-on-failure --timeout 600
