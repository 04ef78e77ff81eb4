#!/usr/bin/env bash
# The main road through the real vintor, by keyboard as a user goes it, on a virtual X display
# with a scratch configuration: from a fresh start, the new job wizard with the sample template and
# data chosen in the real file dialogs and OK in the label format dialog, Print to a private
# cups-pdf queue (tools/cups-test-queue.sh; its PDF must hold the sample's labels), Save job as,
# Exit, and a second start that opens the same job with its data, then Help > About. A picture of
# the screen is kept for every stage, and the printed PDF beside them.
#
# Usage: run_vintor_road.sh <vintor> <screen_grab> <screenshot_check> <examples folder> <out folder>
# Exits 77 (skipped) when Xvfb or xdotool is missing, or when the private queue cannot run here
# (after going the rest of the road). Every wait has a time limit; on any failure the program and
# the display are ended and the last screen is kept as failed.png.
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
# The private print queue: its scheduler runs as lp, which must reach the folder.
queue_script="$(cd "$(dirname "$0")/../../.." && pwd)/tools/cups-test-queue.sh"
queue_dir=""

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
  if [ -n "$queue_dir" ]; then
    "$queue_script" stop "$queue_dir/q" >/dev/null 2>&1
    rm -rf "$queue_dir"
  fi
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

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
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

# The print stage needs the private queue. Where it cannot run (not root, no cups-pdf) the stage
# is left out, the rest of the road is still gone, and the run ends as skipped, naming why.
queue_out=""
print_left_out=""
queue_dir=$(mktemp -d /tmp/vintor-road-queue.XXXXXX)
chmod 755 "$queue_dir"
queue_env=$(timeout 60 "$queue_script" start "$queue_dir/q" 2>"$scratch/queue.log")
queue_code=$?
if [ "$queue_code" -eq 77 ]; then
  print_left_out=$(tail -n 1 "$scratch/queue.log")
  echo "the print stage is left out: $print_left_out"
elif [ "$queue_code" -ne 0 ]; then
  cat "$scratch/queue.log" >&2
  fail "the private print queue failed to start (exit $queue_code)"
else
  while IFS='=' read -r key value; do
    case "$key" in
      CUPS_SERVER) export CUPS_SERVER="$value" ;;
      VINTOR_TEST_QUEUE_OUT) queue_out=$value ;;
    esac
  done <<<"$queue_env"
  [ -n "$queue_out" ] || fail "the private print queue named no output folder"
fi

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
# as a user does, into whatever the field shows, and accepts it: each dialog here proposes no
# name, so a name left from an earlier dialog would spoil the path.
choose_file() {
  local dialog=$1 path=$2
  keys "$dialog"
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

# 3. File > Print... to the private cups-pdf queue, the print dialog's default; the PDF that
# comes out has the sample's labels.
stage=3
if [ -n "$queue_out" ]; then
  keys "$main" alt+f p
  dialog=$(wait_window '^Print' 10) || fail "no print dialog"
  shot 06-print
  keys "$dialog" Return
  wait_gone '^Print' 30 || fail "the print dialog stayed open"
  pdf=""
  for _ in $(seq 1 120); do
    pdf=$(find "$queue_out" -name '*.pdf' -size +0 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && break
    sleep 0.5
  done
  [ -n "$pdf" ] || fail "no PDF came out of the queue"
  cp "$pdf" "$out/printed.pdf"
  if command -v pdftotext >/dev/null 2>&1; then
    # The queue may still be writing it: wait for the last label's text. The queue's PDF keeps a
    # text layer for Windows-1252 letters only (others are drawn, as printed.png shows), so the
    # names checked keep to those.
    for _ in $(seq 1 20); do
      pdftotext "$out/printed.pdf" "$out/printed.txt" 2>/dev/null && grep -q 'Argentina' "$out/printed.txt" && break
      sleep 0.5
      cp "$pdf" "$out/printed.pdf"
    done
    command -v pdftoppm >/dev/null 2>&1 \
      && pdftoppm -r 72 -f 1 -l 1 -png -singlefile "$out/printed.pdf" "$out/printed" 2>/dev/null
    for name in 'Anaïs Lefèvre' '12 rue des Écoles' 'Jürgen Müller' 'Zoë Brontë' 'Ignacio Núñez' \
      'C1084 Buenos Aires' 'Argentina'; do
      grep -qF "$name" "$out/printed.txt" || fail "the printed PDF lacks \"$name\""
    done
  else
    echo "pdftotext is missing: the printed PDF is kept unchecked"
  fi
fi

# 4. File > Save job as...: the job file in the program's Jobs folder.
stage=4
job="$scratch/home/Jobs/Road.VNJ"
keys "$main" alt+f a
dialog=$(wait_window '^Save' 10) || fail "no save dialog"
shot 07-save-job-as
choose_file "$dialog" "$job"
wait_gone '^Save' 10 || fail "the save dialog stayed open"
[ -s "$job" ] || fail "the job was not saved as $job"

# 5. File > Exit: the saved job closes without a question.
stage=5
keys "$main" alt+f x
if box=$(wait_window '^Vintor$' 3 "$main"); then
  shot 08-unexpected-question
  fail "a question at the close of a saved job"
fi
wait_exit 30
[ -s "$settings" ] || fail "the settings were not written at the close"

# 6. The next start opens the last job with its data.
stage=6
start_vintor 2
shot 09-second-start
check_sheet 09-second-start

# 7. Help > About, once the splash has gone: the About box, closed with its OK button.
stage=7
keys "$main" alt+h a
about=$(wait_window '^Vintor About box' 10) || fail "Help > About showed no About box"
shot 10-about
keys "$about" Return
wait_gone '^Vintor About box' 10 || fail "the About box stayed open"
keys "$main" alt+f x
wait_exit 30
echo "the road went through; pictures in $out"
if [ -n "$print_left_out" ]; then
  echo "skipped: the print stage, $print_left_out"
  exit 77
fi
