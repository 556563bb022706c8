#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on the
# whole engine and game) and runs each one for a given time, then prints per target the
# executions per second and the coverage (cov: edges, ft: features) of libFuzzer's last line.
#
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--merge] [--build DIR] [NAME...]
#
#   --seconds N  time per target (default: $FUZZ_SECONDS, else 60)
#   --jobs N     targets run at once (default 1, at most 4: the machine is shared)
#   --merge      afterwards, add the new inputs that reach new coverage to fuzz/corpus/<target>/
#   --build DIR  the clang build folder (default: $FUZZ_BUILD, else build-fuzz)
#   NAME...      run only the targets whose name contains one of these (case-insensitive)
#
# New inputs of a run stay in DIR/fuzz-work/<target>/corpus unless --merge is given; inputs
# that crash, leak or hang land in DIR/fuzz-work/<target>/artifacts and make the script fail.
# Replay one with DIR/fuzz/fuzz_<target> FILE, or with the g++ build's fuzz_replay_<target>.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
JOBS=1
MERGE=0
BUILD="${FUZZ_BUILD:-build-fuzz}"
FILTERS=()

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_PER_TARGET="$2"; shift 2 ;;
    --seconds=*) SECONDS_PER_TARGET="${1#*=}"; shift ;;
    --jobs) JOBS="$2"; shift 2 ;;
    --jobs=*) JOBS="${1#*=}"; shift ;;
    --merge) MERGE=1; shift ;;
    --build) BUILD="$2"; shift 2 ;;
    --build=*) BUILD="${1#*=}"; shift ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) FILTERS+=("$1"); shift ;;
  esac
done

if ! [[ "$SECONDS_PER_TARGET" =~ ^[0-9]+$ ]] || [ "$SECONDS_PER_TARGET" -lt 1 ]; then
  echo "fuzz.sh: the time per target must be a whole number of seconds, got '$SECONDS_PER_TARGET'" >&2
  exit 2
fi
if ! [[ "$JOBS" =~ ^[1-4]$ ]]; then
  echo "fuzz.sh: --jobs must be 1 to 4, got '$JOBS'" >&2
  exit 2
fi
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac

# The target names, as fuzz/CMakeLists.txt lists them.
mapfile -t ALL_TARGETS < <(sed -n '/^set(MARROWFEN_FUZZ_TARGETS/,/)/p' "$ROOT/fuzz/CMakeLists.txt" |
  sed 's/set(MARROWFEN_FUZZ_TARGETS//; s/)//' | tr -s ' \n' '\n' | sed '/^$/d')
TARGETS=()
for t in "${ALL_TARGETS[@]}"; do
  if [ ${#FILTERS[@]} -eq 0 ]; then TARGETS+=("$t"); continue; fi
  for f in "${FILTERS[@]}"; do
    if [[ "${t,,}" == *"${f,,}"* ]]; then TARGETS+=("$t"); break; fi
  done
done
if [ ${#TARGETS[@]} -eq 0 ]; then
  echo "fuzz.sh: no target matches '${FILTERS[*]}'; the targets are: ${ALL_TARGETS[*]}" >&2
  exit 2
fi

echo "fuzz.sh: building ${TARGETS[*]} in $BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARROWFEN_FUZZ=ON -DMARROWFEN_TESTS=OFF -DMARROWFEN_BENCH=OFF >/dev/null
BUILD_TARGETS=()
for t in "${TARGETS[@]}"; do BUILD_TARGETS+=("fuzz_$t"); done
cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-4}" --target "${BUILD_TARGETS[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The files the targets write (save files, cache files, templates) go to memory when it can be
# had: a busy disk, not the code under test, would otherwise set the pace.
if [ -z "${FUZZ_SCRATCH:-}" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_SCRATCH=/dev/shm; else FUZZ_SCRATCH="$BUILD/fuzz-work"; fi
fi
SCRATCH="$FUZZ_SCRATCH/marrowfen-fuzz-$$"
trap 'rm -rf "$SCRATCH"' EXIT

# One target: fuzz into a work corpus seeded from the repository's, keep the log.
run_target() {
  local t="$1" work="$BUILD/fuzz-work/$1" tmp="$SCRATCH/$1"
  mkdir -p "$work/corpus" "$work/artifacts" "$tmp"
  local dict=()
  if [ -f "$ROOT/fuzz/$t.dict" ]; then dict=(-dict="$ROOT/fuzz/$t.dict"); fi
  local rc=0
  TMPDIR="$tmp" "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "${dict[@]}" "$work/corpus" "$ROOT/fuzz/corpus/$t" >"$work/fuzz.log" 2>&1 || rc=$?
  rm -rf "$tmp"
  echo "$rc" >"$work/rc"
}

echo "fuzz.sh: ${SECONDS_PER_TARGET} s per target, $JOBS at a time; logs in $BUILD/fuzz-work/<target>/fuzz.log"
running=0
for t in "${TARGETS[@]}"; do
  rm -rf "$BUILD/fuzz-work/$t/artifacts" "$BUILD/fuzz-work/$t/rc"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then wait -n || true; running=$((running - 1)); fi
done
wait || true

failed=0
printf '\n%-20s %8s %12s %10s %8s %8s %8s  %s\n' target seconds execs "exec/s" cov ft corpus result
for t in "${TARGETS[@]}"; do
  work="$BUILD/fuzz-work/$t"
  log="$work/fuzz.log"
  rc="$(cat "$work/rc" 2>/dev/null || echo 1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  # The time it really ran: shorter than asked when it stopped at a finding.
  ran="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  if [ -z "$ran" ] && [ -n "$execs" ] && [ -n "$rate" ] && [ "$rate" -gt 0 ]; then ran="~$((execs / rate))"; fi
  artifacts="$(ls "$work/artifacts" 2>/dev/null | head -3 | tr '\n' ' ')"
  result=ok
  if [ "$rc" != 0 ] || [ -n "$artifacts" ]; then
    result="FAILED (exit $rc) ${artifacts:+$work/artifacts/: $artifacts}"
    failed=1
  fi
  printf '%-20s %8s %12s %10s %8s %8s %8s  %s\n' "$t" "${ran:-?}" "${execs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done

if [ "$MERGE" = 1 ]; then
  for t in "${TARGETS[@]}"; do
    work="$BUILD/fuzz-work/$t"
    before=$(ls "$ROOT/fuzz/corpus/$t" | wc -l)
    mkdir -p "$SCRATCH/$t"
    # Only inputs under 64 KB, so the seed corpora stay small.
    TMPDIR="$SCRATCH/$t" "$BUILD/fuzz/fuzz_$t" -merge=1 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      "$ROOT/fuzz/corpus/$t" "$work/corpus" >"$work/merge.log" 2>&1 || {
      echo "fuzz.sh: merging $t failed, see $work/merge.log" >&2; failed=1; }
    rm -rf "$SCRATCH/$t"
    echo "fuzz.sh: merge $t: $before -> $(ls "$ROOT/fuzz/corpus/$t" | wc -l) inputs in fuzz/corpus/$t"
  done
fi

exit "$failed"
