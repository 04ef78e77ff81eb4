#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside input with clang++ and runs one of them
# for a bounded time (or a bounded number of runs) from its seed corpus.
#   tools/fuzz.sh [--target NAME] [--seconds N] [--runs N] [--build DIR]
# Targets: jobfile (the default; the golden job and template files as seeds), datafile,
# recordtext, fonttext, csv, optionfile, rtf (seeds in tests/fuzz/seeds/NAME).
# Exits 77 (skipped) when clang++ is missing, non-zero when the fuzzer found a crash, a leak, a
# hang or a broken check.
set -euo pipefail
cd "$(dirname "$0")/.."

target=jobfile
seconds=30
runs=-1
build=build/fuzz
while [ $# -gt 0 ]; do
  case "$1" in
    --target) target=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: tools/fuzz.sh [--target NAME] [--seconds N] [--runs N] [--build DIR]" >&2
       exit 2 ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzzing skipped"
  exit 77
fi

# Several targets may be run at once (CTest runs tests in parallel): one build at a time.
mkdir -p "$build"
(
  flock 9
  cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  if ! cmake --build "$build" --parallel 4 --target "${target}_fuzz" >"$build/build-$target.log" 2>&1; then
    cat "$build/build-$target.log"
    exit 1
  fi
) 9>"$build/.build-lock"

# The working corpus grows from the seeds; it stays in the build folder, never in the sources.
corpus=$build/corpus-$target seeds=$build/seeds-$target artifacts=$build/artifacts-$target
mkdir -p "$corpus" "$seeds" "$artifacts"
if [ "$target" = jobfile ]; then
  cp tests/data/*.vnj tests/data/*.vnt "$seeds/"
else
  cp tests/fuzz/seeds/"$target"/* "$seeds/"
fi
max_len=4096
[ "$target" = rtf ] && max_len=8192

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A finding exits 1, never 77, which would read as "skipped".
"$build/${target}_fuzz" -max_total_time="$seconds" -runs="$runs" -timeout=60 -rss_limit_mb=2048 \
  -max_len=$max_len -error_exitcode=1 -timeout_exitcode=1 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"
