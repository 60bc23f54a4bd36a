#!/usr/bin/env bash
# Starts the real program in a window under Xvfb in a fresh home folder and
# checks, each awaited until it holds rather than after a fixed pause: the
# program shows its window and holds the one-program lock, a second start
# ends at once with 0 (also after the first was killed with SIGKILL, once
# the next start took the lock over), the first run under a French locale
# fixed the folder language and made the content folders. Saves a
# screenshot and closes the program.
# Usage: run_in_window.sh <program> <screenshot.png>
set -u
program=$1 shot=$2
mkdir -p "$(dirname "$shot")"
export -n QT_QPA_PLATFORM
unset QT_QPA_PLATFORM
command -v xdotool >/dev/null || { echo "xdotool is missing: scripts/setup.sh installs it"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config LANG=fr_FR.UTF-8 LC_ALL= \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  program=$0 shot=$1 home=$HOME
  pid=
  fail() {
    echo "$*"
    [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
    exit 1
  }
  # Polls the command every tenth of a second for up to $1 seconds.
  within() {
    local limit=$(($1 * 10)) i
    shift
    for ((i = 0; i < limit; ++i)); do
      "$@" && return 0
      sleep 0.1
    done
    return 1
  }
  running() { kill -0 $pid 2>/dev/null; }
  # The lock file names the process that holds it on its first line.
  holds_lock() { [ "$(head -n 1 "$home/VXLD" 2>/dev/null)" = "$pid" ]; }
  # Started: a window of the process is shown and the process holds the lock.
  started() {
    local window
    window=$(timeout 120 xdotool search --sync --onlyvisible --pid $pid 2>/dev/null | head -1)
    [ -n "$window" ] || { running || { wait $pid; fail "program ended early: $?"; }; fail "no window of the program"; }
    within 60 holds_lock || fail "the program does not hold the lock: $(cat "$home/VXLD" 2>/dev/null)"
  }
  second_start_ends() {
    timeout 20 "$program"; rc=$?
    [ $rc -eq 0 ] || fail "second start ended with $rc"
  }

  conf="$home/.config/Dunmorrow/Vexa Linkdesk.conf"
  work="$home/Documents/Vexa Linkdesk"
  folder_language_fixed() { grep -qx "FolderLanguage=3" "$conf" 2>/dev/null; }
  folders_made() {
    local folder
    for folder in Content Calculators Backups Temp Firmware Content/Results "Content/Exam Modes"; do
      [ -d "$work/$folder" ] || return 1
    done
  }

  "$program" & pid=$!
  started
  second_start_ends
  running || fail "the first instance went away"

  within 60 folder_language_fixed || fail "FolderLanguage not fixed to 3: $(cat "$conf" 2>/dev/null)"
  within 60 folders_made || fail "missing content folders: $(ls -R "$work" 2>/dev/null | tr "\n" " ")"
  [ ! -e "$work/Logs" ] || fail "Logs made without logging"

  if command -v import >/dev/null; then import -window root "$shot" || true; fi

  # A lock left by a killed instance is taken over by the next start.
  kill -KILL $pid; wait $pid 2>/dev/null
  "$program" & pid=$!
  started
  running || fail "start after SIGKILL did not stay up"
  second_start_ends
  kill -TERM $pid; wait $pid 2>/dev/null
  exit 0' "$program" "$shot"
