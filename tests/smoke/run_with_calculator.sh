#!/usr/bin/env bash
# A newcomer's first run, as the README tells it: the real program in a
# window under Xvfb in a fresh home folder, and a simulated calculator with
# sample content started beside it with no option but --sample. Waits until
# the window lists the calculator (its folder appears under the work
# folder's Calculators), expands it with the keyboard as a user does, waits
# until its content has arrived (the sample's files in that folder), opens
# its groups, and saves a screenshot once the window shows them. Then ends
# both programs with SIGTERM; each must end as it ends by itself (status 0),
# the desktop's copy of the calculator whole.
# Usage: run_with_calculator.sh <program> <simulated calculator> <screenshot.png>
set -u
program=$1 simcalc=$2 shot=$3
mkdir -p "$(dirname "$shot")"
unset QT_QPA_PLATFORM
command -v xdotool >/dev/null || { echo "xdotool is missing: scripts/setup.sh installs it"; exit 1; }
command -v import >/dev/null || { echo "import (ImageMagick) is missing: scripts/setup.sh installs it"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
LANG=C.UTF-8 LC_ALL= \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  program=$0 simcalc=$1 shot=$2 home=$HOME
  calc= pid=
  fail() {
    echo "$*"
    import -window root "${shot%.png}-failed.png" 2>/dev/null && echo "the screen then: ${shot%.png}-failed.png"
    [ -f "$home/simcalc.log" ] && sed "s/^/simcalc: /" "$home/simcalc.log"
    [ -n "$pid" ] && kill -KILL $pid 2>/dev/null
    [ -n "$calc" ] && kill -KILL $calc 2>/dev/null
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
  # Ends a child with SIGTERM within a minute; its exit status.
  ends_on_term() {
    kill -TERM "$1" 2>/dev/null
    within 60 eval "! kill -0 $1 2>/dev/null" || return 1
    wait "$1" 2>/dev/null
  }
  screen_raw() { import -window root rgb:"$1" 2>/dev/null; }

  "$simcalc" --sample >"$home/simcalc.log" 2>&1 & calc=$!
  within 120 grep -q "waits for Linkdesk" "$home/simcalc.log" || fail "the simulated calculator did not start"

  "$program" & pid=$!
  calculators() { ls -d "$home"/Documents/*/Calculators 2>/dev/null | head -1; }
  listed() {
    local folder
    folder=$(calculators)
    [ -n "$folder" ] && [ -n "$(ls -A "$folder" 2>/dev/null)" ]
  }
  within 120 listed || fail "the calculator was not listed: no folder under Calculators"
  kill -0 $pid 2>/dev/null || fail "the program ended early"

  window=$(timeout 60 xdotool search --sync --onlyvisible --pid $pid 2>/dev/null | head -1)
  [ -n "$window" ] || fail "no window of the program"
  # The desktop keeps its copy of a calculator in a folder of Calculators (the
  # local calculator has another): the one that holds the sample.
  holds_sample() {
    for file in HELLO.vexaprgm AREA.vexaprgm Welcome.vexanote BigNote.vexanote L1.vexalist M1.vexamat; do
      [ -s "$1/$file" ] || return 1
    done
    ls "$1" | grep -q "^MyFunction\."
  }
  has_content() {
    local folder
    for folder in "$(calculators)"/*/; do
      holds_sample "$folder" && return 0
    done
    return 1
  }
  # The content tree sits below the tool bar and the connection filter, at
  # the left: a click on its empty part gives it the keyboard; Home makes
  # the calculator the current row and Right expands it. A window still
  # settling may miss them: the user tries again, and again Right expands
  # a calculator or goes into one that is open.
  expanded=
  for attempt in 1 2 3 4 5 6 7 8 9 10 11 12; do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + 60)) $((Y + HEIGHT / 2)) click 1
    xdotool key --delay 100 Home Right
    within 15 has_content && { expanded=1; break; }
  done
  [ -n "$expanded" ] || fail "the calculator content did not arrive: $(ls -R "$(calculators)" | tr "\n" " ")"

  # Keys as a user presses them, each awaited until the screen shows it.
  press_and_see() {
    screen_raw "$home/before.rgb" || fail "no screenshot"
    xdotool key --delay 100 "$@"
    within 60 changed || fail "the keys $* changed nothing on the screen"
  }
  changed() { screen_raw "$home/after.rgb" && ! cmp -s "$home/before.rgb" "$home/after.rgb"; }
  # Its groups opened (the asterisk expands all), then the long lists of
  # apps and matrices closed again (typing a name goes to its row), so that
  # the notes and programs show too.
  press_and_see Home asterisk
  press_and_see Down Left
  press_and_see m a t Left
  import -window root "$shot" || fail "no screenshot"

  kill -0 $pid 2>/dev/null || fail "the program went away"
  ends_on_term $pid || fail "the program did not end on SIGTERM with status 0"
  pid=
  has_content || fail "the desktop copy of the calculator lost files at the end: $(ls -R "$(calculators)" | tr "\n" " ")"
  ends_on_term $calc || fail "the simulated calculator did not end on SIGTERM with status 0"
  calc=
  exit 0' "$program" "$simcalc" "$shot"
