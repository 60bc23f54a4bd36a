#!/usr/bin/env bash
# Installs what is missing, builds Linkdesk and starts it on the user's
# display, or under Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${LINKDESK_RUN_BUILD:-build/release}
bash scripts/release_build.sh "$build" -DLINKDESK_TESTS=OFF
cmake --build "$build" --target linkdesk updater linkdesk_simcalc
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/source/linkdesk" "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/source/linkdesk" "$@"
fi
