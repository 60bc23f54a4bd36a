#!/usr/bin/env bash
# Configures the build users run in the folder given: the system's default
# compiler (CC and CXX are not followed) and RelWithDebInfo. scripts/run.sh
# builds Linkdesk from it, scripts/test.sh runs the whole suite on it and
# scripts/bench.sh times it. Further arguments go to CMake.
# Usage: release_build.sh <build dir> [cmake options...]
set -euo pipefail
build=$1
shift
env -u CC -u CXX cmake -S "$(dirname "$0")/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
