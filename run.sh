#!/usr/bin/env bash
# Builds the programs (without sanitizers) and starts Vintor. With no arguments it opens the
# sample sheet of examples/ with its addresses at the first start, when Vintor has no last job to
# reopen; later starts reopen the last job instead. Other arguments go to Vintor as its command
# line (a job file, or /T=<template> /D=<data file>). "./run.sh fieldsmith [arguments]" starts
# the CSV converter instead.
set -euo pipefail
cd "$(dirname "$0")"

tools/bootstrap.sh

build=${VINTOR_RUN_BUILD_DIR:-build/run}
# Warnings stay errors in the test build; an optimised build for use must not fail on one.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINTOR_SANITIZE=OFF -DVINTOR_WERROR=OFF \
  -DVINTOR_BUILD_TESTS=OFF -DVINTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${VINTOR_BUILD_JOBS:-$(nproc)}"

if [ "${1:-}" = "fieldsmith" ]; then
  shift
  exec "$build/bin/fieldsmith" "$@"
fi
if [ $# -eq 0 ]; then
  # Only Vintor knows whether it has a last job: the samples are for the first start only.
  export VINTOR_FIRST_START_ONLY=1
  set -- "/T=$PWD/examples/A4-3x7.VNT" "/D=$PWD/examples/Addresses.txt"
fi
exec "$build/bin/vintor" "$@"
