#!/usr/bin/env bash
# Runs converter_tests with the given filter on a virtual X display, for what the offscreen
# platform lacks: the selection clipboard of a middle-click paste, and a drag that really drops
# (the test moves the real pointer with xdotool).
# Usage: run_on_x_display.sh <converter_tests> <gtest filter>
# Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
tests=$1 filter=$2

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed"
  exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: xdotool is not installed"
  exit 77
fi

output=$(QT_QPA_PLATFORM=xcb timeout 160 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  "$tests" "--gtest_filter=$filter" 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output" | tail -n 5
# A row that skipped here would prove nothing: the display has a selection clipboard and drops.
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "a row skipped on the X display" >&2
  exit 1
fi
