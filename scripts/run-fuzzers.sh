#!/usr/bin/env bash
# Runs every fuzz target of a build for a set time, one after the other and
# single process (the machines have two cores), each from its checked-in seed
# corpus plus what earlier runs found. Prints the executions of each target;
# fails when any target found a crash (its input is in BUILD/artifacts).
set -uo pipefail
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-600}
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$BUILD/corpus" "$BUILD/artifacts" "$BUILD/logs"
passed=0
failed=0
for target in "$BUILD"/fuzz/*_fuzzer; do
  name=$(basename "$target")
  corpus="$BUILD/corpus/$name"
  seeds="$ROOT/fuzz/corpus/$name"
  mkdir -p "$corpus"
  log="$BUILD/logs/$name.log"
  "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$name-" "$corpus" "$seeds" >"$log" 2>&1
  code=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ "$code" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz: $name: ${runs:-?} executions, no crash"
  else
    failed=$((failed + 1))
    echo "fuzz: $name: FAILED (exit $code) after ${runs:-?} executions; see $log"
    tail -40 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
