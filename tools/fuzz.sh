#!/usr/bin/env bash
# Builds the libFuzzer target of the job and template file readers with clang++ and runs it for a
# bounded time, the golden job and template files as seed corpus.
#   tools/fuzz.sh [--seconds N] [--build DIR]
# Exits 77 (skipped) when clang++ is missing, non-zero when the fuzzer found a crash, a leak, a
# hang or a file that does not read back as written.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
build=build/fuzz
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: tools/fuzz.sh [--seconds N] [--build DIR]" >&2; exit 2 ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzzing skipped"
  exit 77
fi

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel 4 >/dev/null

# The working corpus grows from the seeds; it stays in the build folder, never in the sources.
mkdir -p "$build/corpus" "$build/seeds" "$build/artifacts"
cp tests/data/*.vnj tests/data/*.vnt "$build/seeds/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A finding exits 1, never 77, which would read as "skipped".
"$build/jobfile_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=4096 \
  -error_exitcode=1 -timeout_exitcode=1 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$build/corpus" "$build/seeds"
