#!/usr/bin/env bash
# The real vintor on a virtual X display, driven by the keyboard through xdotool, four runs over
# one scratch settings folder:
#   1. opened with the sample template and data, the window moved and resized, the zoom set to
#      125 % and the unit to centimetres, the job saved as job1 and then as job2, File > Exit;
#   2. started without arguments: the window must be where run 1 left it; File > Exit must write
#      back what this run restored (zoom, unit, the job reopen list, the last job);
#   3. started without arguments again, with a picture of the screen: the reopened job's sheet at
#      the restored zoom must show its labels with text;
#   4. started without arguments, the window moved and resized, the zoom set to 150 %, the job
#      changed, the units dialog left open, and then SIGTERM: the program must end by itself at
#      once, asking nothing, with the settings and the placement written and the job file as it
#      was.
# Usage: run_vintor_restart.sh <vintor> <screenshot_check> <examples folder>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
vintor=$1 check=$2 examples=$3

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

scratch=$(mktemp -d)
xvfb_pid="" vintor_pid=""
cleanup() {
  if [ -n "$vintor_pid" ]; then kill "$vintor_pid" 2>/dev/null || true; wait "$vintor_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
    echo "  showing: $(xdotool getwindowname "$w")" >&2
  done
  tail -20 "$scratch/vintor.log" >&2 || true
  exit 1
}

display=""
for n in $(seq 191 290); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"

mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
ini="$scratch/config/Tovex/Vintor.ini"

start_vintor() {
  QT_QPA_PLATFORM=xcb VINTOR_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/runtime" timeout 200 "$vintor" "$@" >>"$scratch/vintor.log" 2>&1 &
  vintor_pid=$!
}
# The id of the visible window whose name matches, waited for up to $2 tenths of a second (15
# seconds); empty when there is none.
find_window() {
  local id=""
  for _ in $(seq 1 "${2:-150}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
}
window_of() {
  local id
  id=$(find_window "$1")
  [ -n "$id" ] || fail "no window named $1"
  echo "$id"
}
main_window() {
  local id
  id=$(window_of '^Vintor$')
  # The splash closes only after the start-up work: then the main window is the only one.
  for _ in $(seq 1 300); do
    [ "$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)" -le 1 ] && break
    sleep 0.1
  done
  sleep 0.5
  echo "$id"
}
# Keys to a window, one by one; a window that has gone meanwhile takes none.
keys_to() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || return 0
  shift
  for k in "$@"; do xdotool key "$k"; sleep 0.4; done
}
# Opens a dialog through the menu keys given, trying again when a busy machine lost a key.
open_dialog() {
  local main=$1 name=$2 id=""
  shift 2
  for _ in 1 2 3; do
    keys_to "$main" "$@"
    id=$(find_window "$name" 50)
    [ -n "$id" ] && { echo "$id"; return 0; }
    keys_to "$main" Escape Escape
  done
  fail "no window named $name"
}
# Presses Return in a dialog until it has closed.
confirm() {
  for _ in 1 2 3; do
    keys_to "$1" Return
    for _ in $(seq 1 50); do
      if ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; then return 0; fi
      sleep 0.1
    done
  done
  fail "dialog $1 did not close"
}
save_job_as() {
  local dialog
  dialog=$(open_dialog "$1" 'Save As' alt+f a)
  timeout 5 xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  for _ in $(seq 1 50); do [ -s "$2" ] && return 0; sleep 0.1; done
  fail "job $2 was not saved"
}
exit_vintor() {
  # File > Exit, again when a busy machine lost a key; then the program must end by itself.
  local rc=0
  for _ in 1 2 3; do
    keys_to "$1" Escape alt+f x
    for _ in $(seq 1 100); do
      kill -0 "$vintor_pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  wait "$vintor_pid" || rc=$?
  vintor_pid=""
  [ "$rc" -eq 0 ] || { cat "$scratch/vintor.log" >&2; fail "vintor ended with $rc"; }
}
value() { grep -F "Tovex\\Vintor\\v2\\$1=" "$ini" | head -1 | cut -d= -f2- || true; }
expect() {
  local got
  got=$(value "$1")
  [ "$got" = "$2" ] || fail "$1 is '$got', expected '$2'"
  echo "ok: $1=$2"
}

# Run 1.
start_vintor "/T=$examples/A4-3x7.VNT" "/D=$examples/Addresses.txt"
main=$(main_window)
xdotool windowmove --sync "$main" 40 10
xdotool windowsize --sync "$main" 1200 1000
sleep 0.5
# Options > Scale: the track bar has the focus; Page Up is 25 % more.
scale=$(open_dialog "$main" 'Set page scale' alt+o s)
keys_to "$scale" Prior
confirm "$scale"
# Options > Set units: from OK back to the checked millimetres, one up is centimetres.
units=$(open_dialog "$main" 'Set units' alt+o u)
keys_to "$units" shift+Tab Up
confirm "$units"
save_job_as "$main" "$scratch/job1.VNJ"
save_job_as "$main" "$scratch/job2.VNJ"
exit_vintor "$main"
[ -f "$ini" ] || fail "no settings file"
expect 'Settings\MainScale' 1.25
expect 'Settings\Units' centimeters

# Run 2. Every close writes every value from the run's own state (a zoom, a unit or a list that
# was not restored would be written as its default), so what this close writes is what it
# restored.
start_vintor
main=$(main_window)
geometry=$(xdotool getwindowgeometry "$main" | tr -d '\n')
echo "$geometry" | grep -q 'Position: 40,10 ' || fail "window not restored: $geometry"
echo "$geometry" | grep -q 'Geometry: 1200x1000' || fail "window size not restored: $geometry"
echo "ok: window at 40,10, 1200 x 1000"
exit_vintor "$main"
expect 'Settings\MainScale' 1.25
expect 'Settings\Units' centimeters
expect 'DeskTop\FormMAIN\Left' 40
expect 'DeskTop\FormMAIN\Top' 10
expect 'DeskTop\FormMAIN\Width' 1200
expect 'DeskTop\FormMAIN\Height' 1000
expect 'DeskTop\FormMAIN\FirstTime' False
expect 'Files\Current\Job' "$scratch/job2.VNJ"
expect 'Files\Closed\JobCOUNT' 1
expect 'Files\Closed\Job0' "$scratch/job1.VNJ"

# Run 3: the reopened job's sheet at 125 %.
shot="$scratch/restart.png"
QT_QPA_PLATFORM=xcb VINTOR_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch/runtime" VINTOR_TEST_SCREENSHOT="$shot" timeout 120 "$vintor" \
  >>"$scratch/vintor.log" 2>&1 || fail "the screenshot run failed"
[ -s "$shot" ] || fail "no screenshot was taken"
"$check" "$shot" 120 7200 15150 63500 38100 2500 0 3 7

# Run 4: the end of a session comes as SIGTERM, with a changed job and a dialog open.
cp "$scratch/job2.VNJ" "$scratch/job2.before"
start_vintor
main=$(main_window)
xdotool windowmove --sync "$main" 60 30
xdotool windowsize --sync "$main" 1000 900
sleep 0.5
scale=$(open_dialog "$main" 'Set page scale' alt+o s)
keys_to "$scale" Prior
confirm "$scale"
# File > Format labels... with OK marks the job changed: a close would ask to save it.
format=$(open_dialog "$main" '^Format labels' alt+f f)
confirm "$format"
open_dialog "$main" 'Set units' alt+o u >/dev/null
kill -TERM "$vintor_pid"
rc=0
for _ in $(seq 1 100); do
  kill -0 "$vintor_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$vintor_pid" 2>/dev/null && fail "vintor did not end after SIGTERM"
wait "$vintor_pid" || rc=$?
vintor_pid=""
[ "$rc" -eq 0 ] || fail "vintor ended with $rc after SIGTERM"
echo "ok: SIGTERM ended vintor with 0"
expect 'Settings\MainScale' 1.5
expect 'Settings\Units' centimeters
expect 'DeskTop\FormMAIN\Left' 60
expect 'DeskTop\FormMAIN\Top' 30
expect 'DeskTop\FormMAIN\Width' 1000
expect 'DeskTop\FormMAIN\Height' 900
expect 'Files\Current\Job' "$scratch/job2.VNJ"
cmp -s "$scratch/job2.VNJ" "$scratch/job2.before" || fail "SIGTERM changed the job file"
echo "ok: the job file is as it was"
