#!/usr/bin/env bash
# Fuzzes every libFuzzer target for SECONDS each on an optimised (-O1)
# ASan+UBSan build, LINKDESK_JOBS targets at a time. Seeds come from
# fuzz/corpus/<name>, which stays untouched: new inputs and findings go to
# build/fuzz-out/<name>/. The desktop's targets run on Qt's offscreen
# platform. A target whose libraries this machine lacks does not build and
# is skipped with a line saying so. Each target runs in a scratch folder of its own, so that
# nothing it saves lands in the checkout. Prints one line per target; exit
# status 1 when any target found something. Usage: fuzz.sh SECONDS [target name...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:?usage: fuzz.sh SECONDS [target name...]}
shift
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "SECONDS must be a positive number" >&2; exit 2; }
bash scripts/setup.sh

parallel=${LINKDESK_JOBS:-$(nproc)}
build=${LINKDESK_FUZZ_BUILD:-build/fuzz}
out=${LINKDESK_FUZZ_OUT:-build/fuzz-out}
max_len=${LINKDESK_FUZZ_MAX_LEN:-8192}
# The fuzzer's own time-out for one input, counted in the time of day: it
# catches an input that never ends, so it is set where no slow or busy
# machine running a sanitized build reaches it with one that does.
timeout=${LINKDESK_FUZZ_TIMEOUT:-120}

names=("$@")
if ((${#names[@]} == 0)); then
  for src in fuzz/*/*.cpp; do
    name=${src##*/}
    names+=("${name%.cpp}")
  done
fi
for name in "${names[@]}"; do
  compgen -G "fuzz/*/$name.cpp" > /dev/null || { echo "no fuzz target named $name (fuzz/*/$name.cpp)" >&2; exit 2; }
done

export CC=clang CXX=clang++
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DLINKDESK_SANITIZE=ON -DLINKDESK_FUZZ=ON -DLINKDESK_FUZZ_COVERAGE=ON -DLINKDESK_TESTS=OFF -DLINKDESK_DESKTOP=ON > /dev/null

# The targets this configuration builds are those of the fuzz folder's
# default build; the others lack a library here.
buildable=$(ninja -C "$build" -t query fuzz/all | sed -n 's|^ *fuzz/fuzz_||p')
targets=()
for name in "${names[@]}"; do
  if grep -qx -- "$name" <<< "$buildable"; then
    targets+=("$name")
  else
    echo "skipped: $name (it needs libraries this build leaves out)"
  fi
done
((${#targets[@]})) || { echo "nothing to fuzz"; exit 0; }
cmake --build "$build" -j "$parallel" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp
export QT_QPA_PLATFORM=offscreen

# One target: the scratch corpus comes first so that libFuzzer writes new
# inputs there; the seed folder is only read. The target runs in a folder of
# its own, removed afterwards.
run_target() {
  local name=$1 rc=0 len=$max_len largest work
  local dir bin seed_dir
  dir=$(cd "$out" && pwd)/$name
  bin=$(cd "$build/fuzz" && pwd)/fuzz_$name
  seed_dir=$root/fuzz/corpus/$name
  mkdir -p "$dir/corpus"
  # Inputs stay within max_len, or the largest seed so that none is cut.
  largest=$(find "$seed_dir" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
  ((${largest:-0} > len)) && len=$largest
  local seeds=()
  [ -d "$seed_dir" ] && seeds=("$seed_dir")
  # The CAS targets' evaluations may each run for Home's time limit, and
  # their watchdog tells work that never ends by the processor time it uses
  # (fuzz/fuzz_checks.h); the fuzzer's own time-out is left to catch a wait
  # that never ends.
  local unit_timeout=$timeout
  case $name in
    cas_text | geometry_definition_text) ((unit_timeout < 300)) && unit_timeout=300 ;;
  esac
  rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* "$dir"/slow-unit-* "$dir/rc"
  work=$(mktemp -d)
  (cd "$work" && "$bin" -max_total_time="$seconds" -max_len="$len" -timeout="$unit_timeout" \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "${seeds[@]}") \
      > "$dir/log" 2>&1 || rc=$?
  rm -rf "$work"
  echo "$rc" > "$dir/rc"
}

mkdir -p "$out"
running=0
for name in "${targets[@]}"; do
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
for name in "${targets[@]}"; do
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
