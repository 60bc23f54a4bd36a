#!/usr/bin/env bash
# Starts the real program in a window under Xvfb in a fresh home folder,
# checks that it is still running after a few seconds, that a second start
# ends at once with 0 (also after the first was killed with SIGKILL), that
# the first run under a French locale fixed the folder language and made the
# content folders, saves a screenshot and closes the program.
# Usage: run_in_window.sh <program> <screenshot.png>
set -u
program=$1 shot=$2
mkdir -p "$(dirname "$shot")"
export -n QT_QPA_PLATFORM
unset QT_QPA_PLATFORM
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config LANG=fr_FR.UTF-8 LC_ALL= \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  program=$0 shot=$1 home=$HOME
  fail() { echo "$*"; exit 1; }
  second_start_ends() {
    timeout 20 "$program"; rc=$?
    [ $rc -eq 0 ] || fail "second start ended with $rc"
  }
  "$program" & pid=$!
  sleep 4
  if ! kill -0 $pid 2>/dev/null; then wait $pid; fail "program ended early: $?"; fi
  second_start_ends
  kill -0 $pid 2>/dev/null || fail "the first instance went away"

  conf="$home/.config/Dunmorrow/Vexa Linkdesk.conf"
  grep -qx "FolderLanguage=3" "$conf" || fail "FolderLanguage not fixed to 3: $(cat "$conf")"
  work="$home/Documents/Vexa Linkdesk"
  for folder in Content Calculators Backups Temp Firmware Content/Results "Content/Exam Modes"; do
    [ -d "$work/$folder" ] || fail "missing folder $folder"
  done
  [ ! -e "$work/Logs" ] || fail "Logs made without logging"

  if command -v import >/dev/null; then import -window root "$shot" || true; fi

  # A lock left by a killed instance is taken over by the next start.
  kill -KILL $pid; wait $pid 2>/dev/null
  "$program" & pid=$!
  sleep 3
  kill -0 $pid 2>/dev/null || fail "start after SIGKILL did not stay up"
  second_start_ends
  kill -TERM $pid; wait $pid 2>/dev/null
  exit 0' "$program" "$shot"
