#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds (default 60) over a copy of its corpus in
# fuzz/corpus/<target>, so the committed corpora stay small. Prints the executions per target
# and stops with a non-zero status at the first target that found something (its reproducer is
# left in the build folder as crash-*, leak-*, timeout-* or oom-*).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BUILD=${FUZZ_BUILD:-build-fuzz}
status=0
# One target per corpus folder: fuzz/corpus/NAME is the corpus of the target NAME.
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  work=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$work"/
  log="$BUILD/fuzz/$target.log"
  if (cd "$BUILD/fuzz" && ./"$target" -max_total_time="$SECONDS_EACH" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 "$work" >"$target.log" 2>&1); then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "$target: ${runs:-?} executions in ${SECONDS_EACH}s, no findings"
  else
    echo "$target: FINDING (see $log)"
    tail -n 40 "$log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
