#!/usr/bin/env bash
# Runs a command with the private cups-pdf queue of tools/cups-test-queue.sh in a folder of its
# own, with CUPS_SERVER, VINTOR_TEST_QUEUE and VINTOR_TEST_QUEUE_OUT set, and stops the scheduler
# afterwards. Exits with 77 (skipped), saying why, when the queue cannot run on this machine; a
# queue that fails to start is a failure.
# Usage: with_test_queue.sh <command> [arguments...]
set -u
root=$(cd "$(dirname "$0")/../../.." && pwd)
dir=$(mktemp -d /tmp/vintor-queue.XXXXXX)
log=$(mktemp /tmp/vintor-queue-log.XXXXXX)
cleanup() {
  "$root/tools/cups-test-queue.sh" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir" "$log"
}
trap cleanup EXIT
env_lines=$("$root/tools/cups-test-queue.sh" start "$dir" 2>"$log")
code=$?
if [ "$code" -eq 77 ]; then
  echo "skipped: $(tail -n 1 "$log")"
  exit 77
elif [ "$code" -ne 0 ]; then
  cat "$log" >&2
  echo "the private print queue failed to start (exit $code)" >&2
  exit 1
fi
while IFS= read -r line; do
  case "$line" in
    *=*) export "${line?}" ;;
  esac
done <<<"$env_lines"
"$@"
