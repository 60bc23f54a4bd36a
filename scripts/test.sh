#!/usr/bin/env bash
# Installs what is missing and runs every test on three builds: the build
# users run (scripts/release_build.sh: the system's default compiler,
# RelWithDebInfo, with the benchmarks built too), clang with AddressSanitizer
# and UBSan (libFuzzer targets included, every fuzz corpus replayed), and
# the threaded code once more under ThreadSanitizer. The corpora are
# replayed, not fuzzed: that build leaves out the fuzzer's coverage
# instrumentation (scripts/fuzz.sh keeps it). Every build treats a
# compiler warning as an error. Exit status 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_layers.sh

jobs=${LINKDESK_JOBS:-$(nproc)}
# Test programs spend much of their time waiting (for a simulated
# calculator's answer, a timer, a refusal's flash): twice as many run as
# there are cores, which keeps the cores busy.
test_jobs=$((2 * jobs))
# Each test binary runs as a few CTest entries (its cases split between
# them) rather than one process per case.
shards=${LINKDESK_TEST_SHARDS:-6}
# A CTest entry is ended past this many seconds: a hang's bound, far above
# what an entry of the sanitizer build takes on a machine busy twice over.
entry_timeout=1200
# Test targets compile on a precompiled header; ccache may reuse those objects.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths are hashed relative to the checkout, so that a clone in another
# folder reuses what the compiler cache holds.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
# A file the cache does not hold is hashed from the dependency list its
# compile writes, not from a preprocessing run of its own.
export CCACHE_DEPEND=true
release=${LINKDESK_RELEASE_TEST_BUILD:-build/release-test}
asan=${LINKDESK_TEST_BUILD:-build/test}
tsan=${LINKDESK_TSAN_BUILD:-build/tsan}
common=(-DLINKDESK_TESTS=ON -DLINKDESK_TEST_SHARDS="$shards" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

bash scripts/release_build.sh "$release" "${common[@]}" -DLINKDESK_BENCH=ON
cmake --build "$release" -j "$jobs"
echo "== all tests on the build users run"
ctest --test-dir "$release" -j "$test_jobs" --output-on-failure --timeout "$entry_timeout"

export CC=clang CXX=clang++
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${common[@]}" \
      -DLINKDESK_SANITIZE=ON -DLINKDESK_FUZZ=ON -DLINKDESK_FUZZ_COVERAGE=OFF
cmake --build "$asan" -j "$jobs"
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${common[@]}" \
      -DLINKDESK_TSAN=ON -DLINKDESK_DESKTOP=OFF
cmake --build "$tsan" -j "$jobs"

echo "== threaded code under ThreadSanitizer"
ctest --test-dir "$tsan" -j "$test_jobs" --output-on-failure --timeout "$entry_timeout" --no-tests=ignore
bash scripts/fuzz_regression.sh "$asan"
echo "== all tests under AddressSanitizer and UBSan"
# Now and then LeakSanitizer's own tracer crashes at a test program's exit,
# after every test in it passed ("Tracer caught signal 11"): a known fault
# of the sanitizer runtime, not a leak. A run whose only failures are that
# crash runs its failed entries once more; any other failure, a test's, a
# sanitizer's report or a leak, fails the run at once.
asan_log=$asan/last-test-run.log
if ! ctest --test-dir "$asan" -j "$test_jobs" --output-on-failure --timeout "$entry_timeout" 2>&1 | tee "$asan_log"; then
  if grep -q "^Tracer caught signal" "$asan_log" &&
     ! grep -qE "^\[  FAILED  \]|ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\*\*\*(Timeout|Failed)" "$asan_log"; then
    echo "== LeakSanitizer's tracer crashed at exit; its entries once more"
    ctest --test-dir "$asan" --rerun-failed --output-on-failure --timeout "$entry_timeout"
  else
    exit 1
  fi
fi
