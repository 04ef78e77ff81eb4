#!/usr/bin/env bash
# Starts the real vintor on a virtual X display with the sample template and data, lets it take a
# picture of the screen once the splash has closed, and checks that the sheet shows label boxes
# with text in them.
# Usage: run_vintor_screenshot.sh <vintor> <screenshot_check> <examples folder> <output png>
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
vintor=$1 check=$2 examples=$3 shot=$4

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
for n in $(seq 90 190); do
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

rm -f "$shot"
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# The program's own folder and settings stay in the scratch folder.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb VINTOR_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch/runtime" VINTOR_TEST_SCREENSHOT="$shot" \
  timeout 60 "$vintor" "/T=$examples/A4-3x7.VNT" "/D=$examples/Addresses.txt"
[ -s "$shot" ] || { echo "no screenshot was taken" >&2; exit 1; }

# The sample sheet: labels 63.5 x 38.1 mm, 3 across and 7 down, from 7.2 mm left and 15.15 mm top,
# 2.5 mm between columns.
"$check" "$shot" 96 7200 15150 63500 38100 2500 0 3 7
