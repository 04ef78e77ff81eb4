#!/usr/bin/env bash
# Runs the cases of converter_tests that AddressSanitizer cannot run (an address space limit, under
# which its allocator ends the process instead of failing the allocation) in the build without
# sanitizers that test.sh makes beside the sanitized one.
# Usage: run_unsanitized.sh <converter_tests of that build> <gtest filter>
# Exits 77 (skipped) when that build is not there.
set -euo pipefail
tests=$1 filter=$2

if [ ! -x "$tests" ]; then
  echo "skipped: no build without sanitizers at $tests (test.sh makes one)"
  exit 77
fi

output=$(timeout 240 "$tests" "--gtest_filter=$filter" 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output" | tail -n 5
# A case that skipped or did not run would prove nothing here.
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "a case skipped in the build without sanitizers" >&2
  exit 1
fi
if ! echo "$output" | grep -q '^\[  PASSED  \] [1-9]'; then
  echo "no case matched $filter" >&2
  exit 1
fi
