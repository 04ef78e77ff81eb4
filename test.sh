#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

tools/bootstrap.sh

# Every tracked C++ file is formatted by the root .clang-format; a file that is not fails at once.
command -v clang-format >/dev/null || { echo "test.sh: clang-format is missing" >&2; exit 1; }
unformatted=$(git ls-files -z -- '*.cpp' '*.h' \
  | xargs -0 -r clang-format --dry-run -Werror --ferror-limit=1 2>&1 \
  | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "test.sh: these files are not formatted by .clang-format (run clang-format -i on them):" >&2
  echo "$unformatted" | sed 's/^/  /' >&2
  exit 1
fi

build=${VINTOR_BUILD_DIR:-build/test}
jobs=${VINTOR_BUILD_JOBS:-$(nproc)}
# AddressSanitizer cannot run what happens when an allocation fails under an address space limit
# (its allocator ends the process instead): the converter's suite is built once more without
# sanitizers, and the sanitized build's entry for that case runs it there.
unsanitized=$(realpath -m "$build-unsanitized")
cmake -S . -B "$unsanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTOR_SANITIZE=OFF -DVINTOR_WERROR=ON \
  -DVINTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$unsanitized" --parallel "$jobs" --target converter_tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTOR_SANITIZE=ON -DVINTOR_WERROR=ON \
  -DVINTOR_UNSANITIZED_DIR="$unsanitized" >/dev/null
cmake --build "$build" --parallel "$jobs"

# The leak checker of this compiler misreads the dynamic thread-local storage of the C library
# (a bogus "DTLS" range, then "Tracer caught signal 11" at exit) once XDG_RUNTIME_DIR is set;
# leaving __tls_get_addr alone keeps the leak check itself.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Tests never touch the user's own settings or folders.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900
