#!/usr/bin/env bash
# The main road through the real vintor, by keyboard as a user goes it, on a virtual X display
# with a scratch configuration: from a fresh start, the new job wizard with the sample template and
# data chosen in the real file dialogs and OK in the label format dialog, Save job as, Exit, and a
# second start that opens the same job with its data. A picture of the screen is kept for every
# stage.
#
# Usage: run_vintor_road.sh <vintor> <screen_grab> <screenshot_check> <examples folder> <out folder>
# Exits 77 (skipped) when Xvfb or xdotool is missing. Every wait has a time limit; on any failure
# the program and the display are ended and the last screen is kept as failed.png.
set -uo pipefail
vintor=$1 grab=$2 check=$3 examples=$4 out=$5

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

scratch=$(mktemp -d)
xvfb_pid=""
vintor_pid=""
stage=0

stop_vintor() {
  if [ -n "$vintor_pid" ]; then
    kill "$vintor_pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$vintor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$vintor_pid" 2>/dev/null
    wait "$vintor_pid" 2>/dev/null
    vintor_pid=""
  fi
}
cleanup() {
  stop_vintor
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAILED at stage $stage: $*" >&2
  [ -n "$xvfb_pid" ] && DISPLAY=":$display" "$grab" "$out/failed.png" >/dev/null 2>&1
  echo "--- visible windows" >&2
  visible_windows >&2
  for log in "$scratch"/vintor*.log; do
    [ -e "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# A free display number: no lock file and no socket.
display=""
for n in $(seq 91 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free X display"
export DISPLAY=":$display"

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }

rm -rf "$out"
mkdir -p "$out" "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
settings="$scratch/config/Tovex/Vintor.ini"

# "<id> <title>" of every window on the screen.
visible_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
}
# The id of a shown window whose title matches the pattern and that is not the one given; waits
# up to the given seconds.
wait_window() {
  local pattern=$1 seconds=$2 except=${3:-} w
  local end=$((SECONDS + seconds))
  while [ $SECONDS -le $end ]; do
    for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      if [ "$w" != "$except" ]; then
        # On top, as a window manager would put it: a window shown again (the About box after
        # the splash) keeps its old place in the stack otherwise.
        xdotool windowraise "$w" 2>/dev/null
        echo "$w"
        return 0
      fi
    done
    kill -0 "$vintor_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits until no shown window matches the pattern, other than the one given.
wait_gone() {
  local pattern=$1 seconds=$2 except=${3:-} w found
  local end=$((SECONDS + seconds))
  while [ $SECONDS -le $end ]; do
    found=""
    for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      [ "$w" != "$except" ] && found=$w
    done
    [ -z "$found" ] && return 0
    sleep 0.2
  done
  return 1
}
# Keys for a window: it gets the keyboard first (there is no window manager to give it).
keys() {
  local w=$1
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || fail "cannot focus window $w"
  sleep 0.2
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k" || fail "cannot send $k"
    sleep 0.4
  done
}
shot() {
  "$grab" "$out/$1.png" || fail "no screenshot $1"
  echo "stage $stage: $out/$1.png"
}
start_vintor() {
  local log="$scratch/vintor$1.log"
  shift
  VINTOR_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb \
    timeout -k 5 120 "$vintor" "$@" >"$log" 2>&1 &
  vintor_pid=$!
  main=$(wait_window '^Vintor$' 30) || fail "the main window did not show"
  # The splash is on top of it for two seconds.
  wait_gone '^Vintor About box' 15 || fail "the splash did not close"
  sleep 0.5
}
# Waits for the program to end by itself; fails when it does not or ends with an error.
wait_exit() {
  local end=$((SECONDS + $1)) code
  while [ $SECONDS -le $end ]; do
    if ! kill -0 "$vintor_pid" 2>/dev/null; then
      wait "$vintor_pid"
      code=$?
      vintor_pid=""
      [ "$code" -eq 0 ] || fail "vintor ended with code $code"
      return 0
    fi
    sleep 0.2
  done
  fail "vintor did not end"
}
# The sample sheet on the screen: labels 63.5 x 38.1 mm, 3 across and 7 down, from 7.2 mm left
# and 15.15 mm top, 2.5 mm between columns, each with text.
check_sheet() {
  "$check" "$out/$1.png" 96 7200 15150 63500 38100 2500 0 3 7 >"$scratch/check.log" 2>&1 \
    || { cat "$scratch/check.log" >&2; fail "the sheet in $1 does not show the sample's labels"; }
}

# Types a path into the file dialog's name edit (which has the keyboard when the dialog opens)
# in place of what it shows, and accepts it.
choose_file() {
  local dialog=$1 path=$2
  keys "$dialog" ctrl+a
  xdotool type --delay 15 "$path" || fail "cannot type $path"
  sleep 0.5
  xdotool key Return || fail "cannot send Return"
  sleep 1
}

# 1. A fresh start: an empty job.
stage=1
start_vintor 1
shot 01-fresh-start

# 2. File > New job wizard...: the fresh job closes without a question, then the template's open
# dialog, the data's open dialog and the label format dialog, which gets OK.
stage=2
keys "$main" alt+f w
dialog=$(wait_window '^Open' 10) || fail "the wizard showed no open dialog for the template"
shot 02-open-template
choose_file "$dialog" "$examples/A4-3x7.VNT"
dialog=$(wait_window '^Open' 10) || fail "the wizard showed no open dialog for the data"
shot 03-open-data
choose_file "$dialog" "$examples/Addresses.txt"
format=$(wait_window '^Format labels' 10) || fail "the wizard showed no label format dialog"
shot 04-format-labels
keys "$format" Return
wait_gone '^Format labels' 10 || fail "the label format dialog stayed open"
sleep 0.5
shot 05-job-made
check_sheet 05-job-made

# 3. File > Save job as...: the job file in the program's Jobs folder.
stage=3
job="$scratch/home/Jobs/Road.VNJ"
keys "$main" alt+f a
dialog=$(wait_window '^Save' 10) || fail "no save dialog"
shot 06-save-job-as
choose_file "$dialog" "$job"
wait_gone '^Save' 10 || fail "the save dialog stayed open"
[ -s "$job" ] || fail "the job was not saved as $job"

# 4. File > Exit: the saved job closes without a question.
stage=4
keys "$main" alt+f x
if box=$(wait_window '^Vintor$' 3 "$main"); then
  shot 07-unexpected-question
  fail "a question at the close of a saved job"
fi
wait_exit 30
[ -s "$settings" ] || fail "the settings were not written at the close"

# 5. The next start opens the last job with its data.
stage=5
start_vintor 2
shot 08-second-start
check_sheet 08-second-start

# 6. Help > About, once the splash has gone: the About box, closed with its OK button.
stage=6
keys "$main" alt+h a
about=$(wait_window '^Vintor About box' 10) || fail "Help > About showed no About box"
shot 09-about
keys "$about" Return
wait_gone '^Vintor About box' 10 || fail "the About box stayed open"
keys "$main" alt+f x
wait_exit 30
echo "the road went through; pictures in $out"
