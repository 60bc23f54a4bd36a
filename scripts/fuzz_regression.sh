#!/usr/bin/env bash
# Replays each fuzz target over its committed seed corpus (no new fuzzing
# unless FUZZ_SECONDS is set), LINKDESK_JOBS targets at a time.
# Usage: fuzz_regression.sh <build dir>
# Each target runs in a scratch folder of its own: files that the firmware
# saves while it is driven land there, not in the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
seconds=${FUZZ_SECONDS:-0}
parallel=${LINKDESK_JOBS:-$(nproc)}

# Replays one target; its log stays in the build folder. Prints a failure's
# tail; the exit status says whether the target passed.
replay() {
  local bin=$1 name=${1##*/fuzz_}
  local corpus=$root/fuzz/corpus/$name log=$build/fuzz_$name.log here=$scratch/$name
  [ -d "$corpus" ] || { echo "no seed corpus for $name"; return 1; }
  mkdir -p "$here"
  local files status=0
  mapfile -t files < <(find "$corpus" -type f | sort)
  if ! (cd "$here" && "$bin" -runs=0 "${files[@]}") > "$log" 2>&1; then
    # One write, so that the reports of targets failing together stay apart.
    printf 'fuzz regression failed: %s\n%s\n' "$name" "$(tail -40 "$log")"; status=1
  fi
  if [ "$seconds" -gt 0 ]; then
    local work
    work=$(mktemp -d); cp -r "$corpus"/. "$work"/
    (cd "$here" && "$bin" -max_total_time="$seconds" "$work") >> "$log" 2>&1 || {
      echo "fuzzing found a fault: $name (see $log)"; status=1; }
    rm -rf "$work"
  fi
  return $status
}

failed=0 count=0 running=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  count=$((count + 1))
  replay "$bin" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=$((failed + 1))
  running=$((running - 1))
done
echo "fuzz corpora replayed: $((count - failed)) of $count targets"
[ "$failed" -eq 0 ]
