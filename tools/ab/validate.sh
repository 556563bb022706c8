#!/usr/bin/env bash
# Checks the A/B tools themselves on the real game:
#   validate.sh aa      BUILD OUT [RUNS] [INSTALLS] [DAYS]  repeated A/A runs: two test groups with the
#                                                            same variant; the report must call them
#                                                            different in at most 5 % of runs per metric
#   validate.sh planted BUILD OUT [INSTALLS] [DAYS]          one run with a planted effect (the Treatment
#                                                            group's ads last 30 s); the report must find
#                                                            it, in the expected direction
# Each run is an ab-simulate of simulated players over DAYS days; results and reports go to OUT,
# which must not exist yet.
set -euo pipefail
mode=${1:-}
build=${2:-}
out=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$mode" ] || [ -z "$build" ] || [ -z "$out" ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
if [ -e "$out" ]; then
  echo "validate.sh: $out already exists; give a new folder" >&2
  exit 2
fi
sim="$build/tools/ab/ab-simulate"
report="$build/tools/ab/ab-report"
metrics=(levels-won levels-reached play-time interstitials days-retained)
mkdir -p "$out"

case "$mode" in
  aa)
    runs=${4:-20}
    installs=${5:-200}
    days=${6:-1}
    declare -A alarms
    for m in "${metrics[@]}"; do alarms[$m]=0; done
    for ((r = 1; r <= runs; r++)); do
      dir="$out/run-$(printf %03d "$r")"
      "$sim" --installs "$installs" --days "$days" --first-seed $((r * 100000)) \
        --remote-config "$here/experiments/aa-testgroup4.json" --out "$dir" > "$dir.simulate.txt"
      for m in "${metrics[@]}"; do
        "$report" "$dir" --group TestGroup4 --metric "$m" > "$dir.$m.txt"
        if grep -q '^verdict: the groups differ' "$dir.$m.txt"; then alarms[$m]=$((alarms[$m] + 1)); fi
      done
      echo "A/A run $r of $runs done"
    done
    failed=0
    for m in "${metrics[@]}"; do
      share=$(( 100 * alarms[$m] / runs ))
      verdict=ok
      if [ $((100 * alarms[$m])) -gt $((5 * runs)) ]; then verdict="TOO MANY"; failed=1; fi
      printf '%-16s called different in %d of %d A/A runs (%d%%): %s\n' "$m" "${alarms[$m]}" "$runs" "$share" "$verdict"
    done | tee "$out/aa-summary.txt"
    grep -q "TOO MANY" "$out/aa-summary.txt" && exit 1
    exit 0
    ;;
  planted)
    installs=${4:-400}
    days=${5:-1}
    "$sim" --installs "$installs" --days "$days" --remote-config "$here/experiments/planted-testgroup4.json" \
      --plant TestGroup4=Treatment --plant-flags "--ad-duration 30" --out "$out/runs" > "$out/simulate.txt"
    "$report" "$out/runs" --group TestGroup4 --metric levels-won | tee "$out/levels-won.txt"
    "$report" "$out/runs" --group TestGroup4 --metric play-time > "$out/play-time.txt"
    # Ads of 30 s leave the Treatment group less time to race: it must win fewer levels.
    if grep -q '^verdict: the groups differ.*Control is highest and Treatment lowest' "$out/levels-won.txt"; then
      echo "planted effect found, in the expected direction" | tee "$out/planted-summary.txt"
    else
      echo "planted effect NOT found as expected" | tee "$out/planted-summary.txt"
      exit 1
    fi
    ;;
  *)
    echo "validate.sh: the first word is aa or planted, not '$mode'" >&2
    exit 2
    ;;
esac
