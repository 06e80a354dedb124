#!/usr/bin/env bash
# Runs every benchmark program the build produced; each prints its own figures.
set -euo pipefail
BUILD=${1:-build}
found=0
for b in "$BUILD"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b"
done
[ $found -eq 1 ] || echo "no benchmarks built"
