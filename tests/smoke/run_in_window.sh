#!/usr/bin/env bash
# Starts the real program in a window under Xvfb, checks that it is still
# running after a few seconds, saves a screenshot and closes it.
# Usage: run_in_window.sh <program> <screenshot.png>
set -u
program=$1 shot=$2
mkdir -p "$(dirname "$shot")"
export -n QT_QPA_PLATFORM
unset QT_QPA_PLATFORM
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" & pid=$!
  sleep 4
  if ! kill -0 $pid 2>/dev/null; then wait $pid; echo "program ended early: $?"; exit 1; fi
  if command -v import >/dev/null; then import -window root "$1" || true; fi
  kill -TERM $pid; wait $pid 2>/dev/null
  exit 0' "$program" "$shot"
