#!/usr/bin/env bash
# Runs the converter's benchmarks in a Release build and prints the figures against the targets.
#   bench/csv_run.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVINTOR_SANITIZE=OFF >/dev/null
cmake --build "$build" --parallel 4 --target csv_generate csv_bench_core csv_bench_window >/dev/null
bin=$build/bin
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM=offscreen FIELDSMITH_HOME=$data/home

"$bin/csv_generate" 200000 "$data/big.csv"
"$bin/csv_generate" 40000 "$data/stray.csv" --stray
echo "big.csv: $(wc -c <"$data/big.csv") bytes; stray.csv: $(wc -c <"$data/stray.csv") bytes"

read -r python_s python_rows < <(python3 bench/csv_anchor.py "$data/big.csv" 5)
echo "python csv.reader into a list: ${python_s} s (${python_rows} rows)"

CSV_BENCH_FILE=$data/big.csv CSV_BENCH_STRAY=$data/stray.csv "$bin/csv_bench_core" \
  --benchmark_format=console

best() { # best of 3 runs of the window benchmark: seconds, peak MB, memo blocks
  local out best_s="" best_line=""
  for _ in 1 2 3; do
    out=$("$bin/csv_bench_window" "$@")
    s=${out%% *}
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN{exit !(a<b)}'; then
      best_s=$s best_line=$out
    fi
  done
  echo "$best_line"
}
echo "window open 200k rows (s, peak MB):    $(best "$data/big.csv" open)"
echo "window Process 200k (s, peak MB, lines): $(best "$data/big.csv" process)"
echo "window open 40k with stray mark:        $(best "$data/stray.csv" open)"
if [ "${CSV_BENCH_PLAIN:-0}" = 1 ]; then
  echo "setPlainText for comparison:            $("$bin/csv_bench_window" "$data/big.csv" plain)"
fi
