#!/usr/bin/env bash
# Fuzzes every libFuzzer target for SECONDS each on an optimised (-O1)
# ASan+UBSan build, LINKDESK_JOBS targets at a time. Seeds come from
# fuzz/corpus/<name>, which stays untouched: new inputs and findings go to
# build/fuzz-out/<name>/. Prints one line per target; exit status 1 when any
# target found something. Usage: fuzz.sh SECONDS [target name...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz.sh SECONDS [target name...]}
shift
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "SECONDS must be a positive number" >&2; exit 2; }
bash scripts/setup.sh

parallel=${LINKDESK_JOBS:-$(nproc)}
build=${LINKDESK_FUZZ_BUILD:-build/fuzz}
out=${LINKDESK_FUZZ_OUT:-build/fuzz-out}
max_len=${LINKDESK_FUZZ_MAX_LEN:-8192}
timeout=${LINKDESK_FUZZ_TIMEOUT:-10}

names=("$@")
if ((${#names[@]} == 0)); then
  for src in fuzz/*.cpp; do
    name=${src##*/}
    names+=("${name%.cpp}")
  done
fi

export CC=clang CXX=clang++
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DLINKDESK_SANITIZE=ON -DLINKDESK_FUZZ=ON -DLINKDESK_TESTS=OFF -DLINKDESK_DESKTOP=OFF > /dev/null
cmake --build "$build" -j "$parallel" --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp

# One target: the scratch corpus comes first so that libFuzzer writes new
# inputs there; the seed folder is only read.
run_target() {
  local name=$1 dir=$out/$1 rc=0 len=$max_len largest
  mkdir -p "$dir/corpus"
  # Inputs stay within max_len, or the largest seed so that none is cut.
  largest=$(find "fuzz/corpus/$name" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
  ((${largest:-0} > len)) && len=$largest
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* "$dir"/slow-unit-* "$dir/rc"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$len" -timeout="$timeout" \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "${seeds[@]}" \
      > "$dir/log" 2>&1 || rc=$?
  echo "$rc" > "$dir/rc"
}

running=0
for name in "${names[@]}"; do
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
  # The shell's own "Aborted" notice would only repeat the log.
  run_target "$name" 2> /dev/null &
  running=$((running + 1))
done
wait

status=0
printf '%-24s %12s %10s  %s\n' target executions exec/s result
for name in "${names[@]}"; do
  dir=$out/$name
  rc=$(cat "$dir/rc" 2>/dev/null || echo '?')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
             -o -name 'oom-*' \) | sort)
  if [ -n "$findings" ] || [ "$rc" != 0 ]; then
    result="FOUND (exit $rc, log $dir/log) ${findings//$'\n'/ }"
    status=1
  else
    result=ok
  fi
  printf '%-24s %12s %10s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "$result"
done
exit $status
