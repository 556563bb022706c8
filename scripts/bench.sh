#!/usr/bin/env bash
# Runs every benchmark program of the build, prints its figures, and at the end a table of the
# figures that have a goal, each beside the figure it is compared with (measured in this run).
# The window benchmark needs a display: without one it runs under xvfb-run when that exists.
set -euo pipefail
build=${1:-build}
out=$(mktemp -d "${TMPDIR:-/tmp}/marrowfen-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  run=("$b")
  if [ "$name" = bench_WindowFrameBench ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24" "$b")
  fi
  "${run[@]}" --benchmark_counters_tabular=true --benchmark_out="$out/$name.json" --benchmark_out_format=json ||
    status=1
done
python3 "$(dirname "$0")/../bench/table.py" "$out" || status=1
exit $status
