#!/usr/bin/env python3
# The anchor for the converter's reading benchmark: Python's csv module reads the file into a list.
# Prints the best of several runs in seconds.
import csv
import sys
import time

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
best = None
for _ in range(runs):
    start = time.perf_counter()
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(f"{best:.4f} {len(rows)}")
