#!/usr/bin/env bash
# The main road through the real vintor, by keyboard as a user goes it, on a virtual X display
# with a scratch configuration: a job with the sample template and data, the label format dialog,
# the close with its save question, and a second start from the settings the first one wrote. A
# picture of the screen is kept for every stage.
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
      [ "$w" != "$except" ] && { echo "$w"; return 0; }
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

# 1. A fresh start with the sample template and data.
stage=1
start_vintor 1 "/T=$examples/A4-3x7.VNT" "/D=$examples/Addresses.txt"
shot 01-job-opened
check_sheet 01-job-opened

# 2. File > Format labels..., then OK (the dialog's default button).
stage=2
keys "$main" alt+f f
format=$(wait_window '^Format labels' 10) || fail "the label format dialog did not show"
shot 02-format-labels
keys "$format" Return
wait_gone '^Format labels' 10 || fail "the label format dialog stayed open"

# 3. File > Exit: the changed job brings the save question; No ends the program.
stage=3
keys "$main" alt+f x
box=$(wait_window '^Vintor$' 10 "$main") || fail "no save question at the close"
shot 03-save-question
keys "$box" n
wait_exit 20
[ -s "$settings" ] || fail "the settings were not written at the close"

# 4. The next start comes up from the settings that the first wrote, and closes without a
# question.
stage=4
start_vintor 2
shot 04-second-start
keys "$main" alt+f x
wait_exit 20
echo "the road went through; pictures in $out"
