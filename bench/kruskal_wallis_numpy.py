#!/usr/bin/env python3
"""The integrals of one KruskalWallisTest.CalcH, evaluated directly with NumPy's vectorised
trapezoid rule (Debian's python3-numpy), for bench_KruskalWallisBench to set beside CalcH.

Prints one JSON object: the median seconds of one evaluation over --repeat runs, H and Percent.
"""
import argparse
import json
import math
import time

import numpy as np

INCOMPLETE_GAMMA_FROM = 1e-7
INCOMPLETE_GAMMA_STEPS = 10_000_000
GAMMA_FROM = 9.999999974752427e-7  # 1e-6 in single precision
GAMMA_TO = 20.0
GAMMA_STEPS = 1_000_000

trapezoid = getattr(np, "trapezoid", None) or np.trapz


def integral(exponent, x0, x1, steps):
    t = np.linspace(x0, x1, steps + 1)
    return trapezoid(t ** exponent * np.exp(-t), t)


def gamma(x):
    if x == 0.5:
        return math.sqrt(math.pi)
    whole = math.floor(x)
    fraction = x - whole
    if fraction == 0:
        return float(math.factorial(int(whole) - 1))
    value = integral(fraction - 1, GAMMA_FROM, GAMMA_TO, GAMMA_STEPS)
    for i in range(int(whole)):
        value *= fraction + i
    return value


def calc_h(rank_sums, counts):
    n = sum(counts)
    s = sum(r * r / c for r, c in zip(rank_sums, counts))
    h = s * (12 / (n * (n + 1))) - 3 * (n + 1)
    m = (len(counts) - 1) * 0.5
    incomplete = integral(m - 1, INCOMPLETE_GAMMA_FROM, h * 0.5, INCOMPLETE_GAMMA_STEPS)
    return h, incomplete / gamma(m) * 100


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rank-sums", type=float, nargs="+", default=[15, 40, 65])
    parser.add_argument("--counts", type=int, nargs="+", default=[5, 5, 5])
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    times = []
    for _ in range(args.repeat):
        start = time.perf_counter()
        h, percent = calc_h(args.rank_sums, args.counts)
        times.append(time.perf_counter() - start)
    times.sort()
    print(json.dumps({"seconds_median": times[len(times) // 2], "H": h, "Percent": percent,
                      "numpy": np.__version__}))


if __name__ == "__main__":
    main()
