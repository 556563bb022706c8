#!/usr/bin/env bash
# The letter-handling table and the level-balance report, written into one folder:
#   make balance ARGS="--out DIR [--seeds N] [--jobs J] [--only table|levels]"
#   bash scripts/balance.sh BUILD --out DIR [--seeds N] [--jobs J] [--only table|levels]
set -euo pipefail

usage() {
  cat >&2 <<'USAGE'
usage: make balance ARGS="--out DIR [--seeds N] [--jobs J] [--only table|levels]"
  --out DIR              folder for the CSV files, charts and verdicts (required; created if missing)
  --seeds N              runs per letter and piece, and per level and policy (default 3)
  --jobs J               races at a time (default: the machine's cores)
  --only table|levels    just the letter table or just the level report (default: both)
USAGE
  exit 2
}

[ $# -ge 1 ] || usage
build=$1
shift
out="" seeds=3 jobs="" only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out|--seeds|--jobs|--only)
      [ $# -ge 2 ] || { echo "balance: $1 needs a value" >&2; usage; }
      case "$1" in
        --out) out=$2 ;;
        --seeds) seeds=$2 ;;
        --jobs) jobs=$2 ;;
        --only) only=$2 ;;
      esac
      shift 2 ;;
    -h|--help) usage ;;
    *) echo "balance: unknown argument '$1'" >&2; usage ;;
  esac
done
[ -n "$out" ] || { echo "balance: --out DIR is required" >&2; usage; }
case "$only" in ""|table|levels) ;; *) echo "balance: --only takes table or levels, not '$only'" >&2; usage ;; esac

tool="$build/tools/balance/marrowfen-balance"
[ -x "$tool" ] || { echo "balance: $tool is missing; build first (make build)" >&2; exit 1; }
mkdir -p "$out"
args=(--out "$out" --seeds "$seeds")
[ -z "$jobs" ] || args+=(--jobs "$jobs")

status=0
run() {
  local what=$1 start end
  start=$(date +%s.%N)
  "$tool" "$what" "${args[@]}" || status=1
  end=$(date +%s.%N)
  awk -v w="$what" -v a="$start" -v b="$end" 'BEGIN { printf "balance: %s took %.1f s of wall time\n", w, b - a }'
}
[ "$only" = levels ] || run table
[ "$only" = table ] || run levels
echo "balance: results in $out"
exit $status
