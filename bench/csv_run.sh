#!/usr/bin/env bash
# Runs the converter's benchmarks in a Release build and prints the figures against the targets.
#   bench/csv_run.sh [BUILD_DIR]      (default build/release)
# Also: a header of 100,000 fields (distinct and equal names), and a label data file with one line
# of 100 MiB in the labelling program (time to the first sheet). CSV_BENCH_LARGE=1 adds the 1 GB
# CSV file: the window's open and Process against Python's csv module reading it into a list, then
# one key typed at the end of the memo (the first edit) and Save txt file. Each line gives seconds,
# the process's peak MB, lines or blocks, then the MB resident before the command and the peak MB
# during it (for Process: during open and Process).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVINTOR_SANITIZE=OFF >/dev/null
cmake --build "$build" --parallel 2 --target csv_generate csv_bench_core csv_bench_window firstsheet \
  >/dev/null
bin=$build/bin
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM=offscreen FIELDSMITH_HOME=$data/home VINTOR_HOME=$data/vhome
# Never the user's own settings.
export XDG_CONFIG_HOME=$data/config XDG_DATA_HOME=$data/share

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

# A header of 100,000 fields and three records; every name its own, then every name the same.
python3 - "$data" <<'PY'
import sys
folder = sys.argv[1]
n = 100000
for name, header in (("wide", ",".join(f"Field{i}" for i in range(n))),
                     ("wide-equal", ",".join("Name" for _ in range(n)))):
    with open(f"{folder}/{name}.csv", "w", newline="") as f:
        f.write(header + "\r\n")
        for r in range(3):
            f.write(",".join(f"r{r}c{i}" for i in range(n)) + "\r\n")
PY
echo "window open 100,000 fields (s, peak MB):          $(best "$data/wide.csv" open)"
echo "window Process 100,000 fields (s, peak MB, lines): $(best "$data/wide.csv" process)"
echo "window open 100,000 equal names:                   $(best "$data/wide-equal.csv" open)"
echo "window Process 100,000 equal names:                $(best "$data/wide-equal.csv" process)"

# A label data file whose second record is one line of 100 MiB.
python3 - "$data/longline.txt" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"Bob Smith\r\n1 High Street\r\n\r\n")
    f.write(b"x" * (100 << 20) + b"\r\n\r\nAnn Jones\r\nLeeds\r\n")
PY
echo "first sheet of a 100 MiB line (load s, draw s, peak MB): $("$bin/firstsheet" "$data/longline.txt")"

if [ "${CSV_BENCH_LARGE:-0}" = 1 ]; then
  "$bin/csv_generate" 12000000 "$data/large.csv"
  echo "large.csv: $(wc -c <"$data/large.csv") bytes"
  read -r large_python_s large_rows < <(python3 bench/csv_anchor.py "$data/large.csv" 1)
  echo "python csv.reader into a list, 1 GB: ${large_python_s} s (${large_rows} rows)"
  echo "window open 1 GB (s, peak MB):            $("$bin/csv_bench_window" "$data/large.csv" open)"
  echo "window Process 1 GB (s, peak MB, lines, MB before open, MB peak):  $("$bin/csv_bench_window" "$data/large.csv" process)"
  { read -r key_line; read -r save_line; } < <("$bin/csv_bench_window" "$data/large.csv" edit "$data/large.txt")
  echo "window first key at the end, 1 GB (s, peak MB, blocks, MB before, MB peak): $key_line"
  echo "window Save after the key, 1 GB (s, peak MB, blocks, MB before, MB peak):   $save_line"
  echo "saved: $(wc -c <"$data/large.txt") bytes"
fi
