#!/usr/bin/env bash
# The layers at link level: no library may use a symbol that a library above it defines, so that
# a call upward through a declaration of its own (which no include probe sees) fails here.
# Arguments: the static libraries bottom to top.
set -euo pipefail
command -v nm >/dev/null || { echo "nm is missing" >&2; exit 77; }
libs=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for i in "${!libs[@]}"; do
  nm -g --defined-only "${libs[$i]}" | awk 'NF == 3 && $2 !~ /^[UwWvVu]$/ { print $3 }' \
    | sort -u >"$scratch/defined.$i"
  nm -u "${libs[$i]}" | awk '$1 == "U" { print $2 }' | sort -u >"$scratch/used.$i"
done
failed=0
for i in "${!libs[@]}"; do
  for ((j = i + 1; j < ${#libs[@]}; j++)); do
    upward=$(comm -12 "$scratch/used.$i" "$scratch/defined.$j")
    if [ -n "$upward" ]; then
      echo "$(basename "${libs[$i]}") uses what $(basename "${libs[$j]}") above it defines:"
      echo "$upward" | c++filt | sed 's/^/  /'
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "no library uses a symbol of a library above it (${#libs[@]} libraries)"
exit "$failed"
