#!/usr/bin/env bash
# Runs a command with the private cups-pdf queue of tools/cups-test-queue.sh in a folder of its
# own, with CUPS_SERVER, VINTOR_TEST_QUEUE and VINTOR_TEST_QUEUE_OUT set, and stops the scheduler
# afterwards. Exits with 77 (skipped) when the queue cannot run on this machine.
# Usage: with_test_queue.sh <command> [arguments...]
set -u
root=$(cd "$(dirname "$0")/../../.." && pwd)
dir=$(mktemp -d /tmp/vintor-queue.XXXXXX)
cleanup() {
  "$root/tools/cups-test-queue.sh" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
if ! env_lines=$("$root/tools/cups-test-queue.sh" start "$dir"); then
  exit 77
fi
while IFS= read -r line; do
  case "$line" in
    *=*) export "${line?}" ;;
  esac
done <<<"$env_lines"
"$@"
