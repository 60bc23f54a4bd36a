#!/usr/bin/env bash
# Replays each fuzz target over its committed seed corpus (no new fuzzing
# unless FUZZ_SECONDS is set). Usage: fuzz_regression.sh <build dir>
# Each target runs in a scratch folder: files that the firmware saves while
# it is driven land there, not in the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
seconds=${FUZZ_SECONDS:-0}
status=0 count=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  corpus=fuzz/corpus/$name
  [ -d "$corpus" ] || { echo "no seed corpus for $name"; status=1; continue; }
  files=$(find "$root/$corpus" -type f | sort)
  if (cd "$scratch" && "$bin" -runs=0 $files) > "$build/fuzz_$name.log" 2>&1; then
    count=$((count + 1))
  else
    echo "fuzz regression failed: $name"; tail -40 "$build/fuzz_$name.log"; status=1
  fi
  if [ "$seconds" -gt 0 ]; then
    work=$(mktemp -d); cp -r "$corpus"/. "$work"/
    (cd "$scratch" && "$bin" -max_total_time="$seconds" "$work") || status=1
    rm -rf "$work"
  fi
done
echo "fuzz corpora replayed: $count targets"
exit $status
