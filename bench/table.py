#!/usr/bin/env python3
"""The table at the end of `make bench`: every figure with a goal, the figure it is compared
with (its anchor, measured in the same run) and their ratio. Reads the JSON files that
scripts/bench.sh had each benchmark program write into one folder."""
import json
import math
import os
import sys


def load(folder):
    runs = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"bench table: {name} could not be read ({e})", file=sys.stderr)
            continue
        for b in data.get("benchmarks", []):
            runs[b["name"].split("/iterations")[0].split("/min_time")[0].split("/manual_time")[0]] = b
    return runs


def figure(runs, bench, counter):
    b = runs.get(bench)
    if b is None:
        return None, "not run"
    if b.get("error_occurred"):
        return None, b.get("error_message", "error")
    value = b.get(counter)
    if value is None:
        return None, f"no {counter}"
    return float(value), ""


# (figure, its bench and counter, unit, anchor, its bench and counter, unit, goal on the ratio)
# A goal is (">=" or "<=", limit) on the ratio figure / anchor, or on the figure itself when the
# anchor is None.
ROWS = [
    ("race frame", "BM_RaceFrame", "us_per_frame", "us",
     "bare Bullet step, same level", "BM_BareWorldStep", "us_per_step", "us", ("<=", 1.5)),
    ("race frame, median", "BM_RaceFrame", "median_us", "us",
     "bare Bullet step, same level", "BM_BareWorldStep", "us_per_step", "us", None),
    ("shipped levels, x real time (best of 3)", "BM_ShippedLevels", "x_realtime", "x", None, None, None, None, (">=", 3000)),
    ("shipped levels, data folder in memory, x real time", "BM_ShippedLevelsDataInMemory", "x_realtime", "x",
     "data folder on disk", "BM_ShippedLevels", "x_realtime", "x", None),
    ("shipped levels, data in memory: race frame", "BM_ShippedLevelsDataInMemory", "race_frame_us", "us",
     "data on disk", "BM_ShippedLevels", "race_frame_us", "us", None),
    ("shipped levels: race frame", "BM_ShippedLevels", "race_frame_us", "us", None, None, None, None, None),
    ("shipped levels: other frame (loads, panels)", "BM_ShippedLevels", "other_frame_us", "us",
     None, None, None, None, None),
    ("shipped levels: other frames a level", "BM_ShippedLevels", "other_frames_per_level", "", None, None, None, None, None),
    ("race frame heap allocations, steady", "BM_ShippedLevels", "race_frame_allocs", "", None, None, None, None,
     ("<=", 0)),
    ("share of race frames that allocate", "BM_ShippedLevels", "race_frames_allocating", "", None, None, None, None, None),
    ("in-place write + fsync, median (this disk's sync)", "BM_SaveBesideInPlaceFsync", "inplace_med_us", "us",
     None, None, None, None, None),
    ("Save() p99", "BM_SaveBesideInPlaceFsync", "save_p99_us", "us",
     "in-place write + fsync p99", "BM_SaveBesideInPlaceFsync", "inplace_p99_us", "us", ("<=", 2)),
    ("NumPy trapezoid, 3 groups", "BM_NumPyTrapezoid/0", "real_time", "ms",
     "CalcH, 3 groups, 1 thread", "BM_CalcH/0", "real_time", "ms", (">=", 3)),
    ("CalcH Percent - plain loop", "BM_CalcH/0", "Percent_minus_plain", "", None, None, None, None, ("abs<=", 1e-9)),
    ("NumPy trapezoid, 4 groups", "BM_NumPyTrapezoid/1", "real_time", "ms",
     "CalcH, 4 groups, 1 thread", "BM_CalcH/1", "real_time", "ms", None),
    ("peak memory, 100+ levels, own process", "BM_AutoplayProcess", "peak_MB", "MB", None, None, None, None, ("<=", 40)),
    ("levels in that process", "BM_AutoplayProcess", "levels", "", None, None, None, None, (">=", 100)),
    ("window 540x960: logic+draw p99", "BM_WindowedRaceFrame/window:0", "sum_p99_us", "us", None, None, None, None, None),
    ("window 64x64: logic+draw p99", "BM_WindowedRaceFrame/window:1", "sum_p99_us", "us", None, None, None, None, ("<=", 2500)),
    ("window: draw calls a frame", "BM_WindowedRaceFrame/window:0", "draw_calls", "", None, None, None, None, None),
    ("window: triangles a frame", "BM_WindowedRaceFrame/window:0", "triangles", "", None, None, None, None, None),
    ("last 100 of 2,000 levels: ms a level", "BM_TwoThousandLevels", "last100_ms", "ms",
     "first 100: ms a level", "BM_TwoThousandLevels", "first100_ms", "ms", None),
    ("last 100 of 2,000 levels: game s a level", "BM_TwoThousandLevels", "last100_game_s", "s",
     "first 100: game s a level", "BM_TwoThousandLevels", "first100_game_s", "s", None),
    ("last 100 of 2,000: ms a game second", "BM_TwoThousandLevels", "last100_ms_per_game_s", "ms",
     "first 100: ms a game second", "BM_TwoThousandLevels", "first100_ms_per_game_s", "ms", None),
    ("last 100 of 2,000: CPU ms a game second", "BM_TwoThousandLevels", "last100_cpu_ms_per_game_s", "ms",
     "first 100: CPU ms a game second", "BM_TwoThousandLevels", "first100_cpu_ms_per_game_s", "ms", None),
    ("levels 2,001-2,100: CPU ms a game second", "BM_TwoThousandLevels", "after2000_cpu_ms_per_game_s", "ms",
     "a fresh game's first 100, in turn", "BM_TwoThousandLevels", "fresh100_cpu_ms_per_game_s", "ms", None),
    ("levels 2,101-2,200: CPU ms a game second", "BM_TwoThousandLevels", "after2100_cpu_ms_per_game_s", "ms",
     "a fresh game's 101-200, in turn", "BM_TwoThousandLevels", "fresh200_cpu_ms_per_game_s", "ms", ("<=", 1.1)),
    ("last 100 of 2,000 levels: MB", "BM_TwoThousandLevels", "last100_MB", "MB",
     "first 100: MB", "BM_TwoThousandLevels", "first100_MB", "MB", ("<=", 1.05)),
    ("last 100 of 2,000 levels: held through new", "BM_TwoThousandLevels", "last100_heap_MB", "MB",
     "first 100: held through new", "BM_TwoThousandLevels", "first100_heap_MB", "MB", None),
    ("last 100 of 2,000 levels: held through new", "BM_TwoThousandLevels", "last100_heap_MB", "MB",
     "levels 101-200 (templates all read)", "BM_TwoThousandLevels", "second100_heap_MB", "MB", ("<=", 1.02)),
]


def fmt(value, unit):
    if value is None:
        return "-"
    if value != 0 and (abs(value) < 1e-3 or abs(value) >= 1e7):
        text = f"{value:.3g}"
    elif abs(value) >= 100:
        text = f"{value:,.0f}"
    else:
        text = f"{value:.3g}"
    return f"{text} {unit}".strip()


def verdict(goal, measured):
    if goal is None:
        return "", ""
    op, limit = goal
    if measured is None or math.isnan(measured):
        return f"{op.replace('abs', '|x| ')} {limit:g}", "no figure"
    ok = {">=": measured >= limit, "<=": measured <= limit, "abs<=": abs(measured) <= limit}[op]
    return f"{op.replace('abs', '|x| ')} {limit:g}", "met" if ok else "NOT MET"


def main():
    if len(sys.argv) != 2:
        print("usage: table.py FOLDER_OF_BENCHMARK_JSON", file=sys.stderr)
        return 2
    runs = load(sys.argv[1])
    header = ("figure", "value", "anchor", "anchor value", "ratio", "goal", "")
    rows = []
    for name, bench, counter, unit, anchor, abench, acounter, aunit, goal in ROWS:
        value, why = figure(runs, bench, counter)
        ratio = None
        anchor_text = "-"
        if anchor:
            avalue, awhy = figure(runs, abench, acounter)
            anchor_text = fmt(avalue, aunit) if avalue is not None else awhy
            if value is not None and avalue:
                ratio = value / avalue
        measured = ratio if anchor else value
        goal_text, met = verdict(goal, measured)
        rows.append((name, fmt(value, unit) if value is not None else why, anchor or "-", anchor_text,
                     f"{ratio:.3g}" if ratio is not None else "-", goal_text, met))
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    print("\n== figures with their anchors (this run)")
    for r in [header] + rows:
        print("| " + " | ".join(str(c).ljust(widths[i]) for i, c in enumerate(r)) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
