#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan
# (clang, libFuzzer targets included), runs every test and replays every
# fuzz corpus. Exit status 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=${LINKDESK_TEST_BUILD:-build/test}
jobs=${LINKDESK_JOBS:-$(nproc)}
export CC=clang CXX=clang++
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DLINKDESK_SANITIZE=ON -DLINKDESK_FUZZ=ON -DLINKDESK_TESTS=ON
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600

bash scripts/fuzz_regression.sh "$build"
