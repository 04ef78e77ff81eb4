#!/usr/bin/env bash
# Runs converter_tests with the given filter on a virtual X display, for what the offscreen
# platform lacks (the selection clipboard of a middle-click paste).
# Usage: run_on_x_display.sh <converter_tests> <gtest filter>
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
tests=$1 filter=$2

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 77
fi

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# A free display number: no lock file and no socket.
display=""
for n in $(seq 200 300); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }

Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }

output=$(DISPLAY=":$display" QT_QPA_PLATFORM=xcb timeout 120 "$tests" "--gtest_filter=$filter" 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output" | tail -n 5
# A row that skipped here would prove nothing: the display has a selection clipboard.
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "a row skipped on the X display" >&2
  exit 1
fi
