#!/usr/bin/env python3
"""Writes the expected results of the spread and middle aggregates over
random columns, computed exactly by Python's statistics, fractions and
decimal modules, for aggregate_oracle_test.cpp to compare with.

Each line: function|values|expected, values separated by commas with "n"
for a null, expected "null" when the aggregate has no value.  Functions
starting with "d" read the values as decimals.

Usage: aggregate_oracle.py > tests/data/aggregates/statistics_oracle.txt
"""
import decimal
import random
import statistics
from fractions import Fraction

random.seed(21)
decimal.getcontext().prec = 60


def mode_of(values):
    # The longest run of equal values, the smallest among equally long
    # runs; none when no value repeats.
    counts = {}
    for v in values:
        counts[v] = counts.get(v, 0) + 1
    if not counts:
        return None
    best = max(counts.values())
    if best < 2:
        return None
    return min(v for v, c in counts.items() if c == best)


def number_column():
    n = random.randint(0, 25)
    offset = random.choice([0, 0, 0, 1e6, 1e9])
    spread = random.choice([1, 10, 1000])
    pool = [round(random.uniform(-spread, spread), random.choice([0, 2, 3])) for _ in range(5)]
    column = []
    for _ in range(n):
        r = random.random()
        if r < 0.15:
            column.append(None)
        elif r < 0.4:
            column.append(offset + random.choice(pool))  # repeats for MODE
        else:
            column.append(offset + round(random.uniform(-spread, spread), 3))
    return column


def decimal_column():
    n = random.randint(0, 20)
    column = []
    for _ in range(n):
        r = random.random()
        if r < 0.15:
            column.append(None)
        elif r < 0.4:
            column.append(decimal.Decimal(random.choice(["1.25", "-3.50", "100.01"])))
        else:
            column.append(decimal.Decimal(random.randint(-100000, 100000)) / 100)
    return column


def number_results(column):
    exact = [Fraction(v) for v in column if v is not None]
    results = {}
    if exact:
        results["median"] = float(statistics.median(exact))
    results["var"] = float(statistics.variance(exact)) if len(exact) > 1 else (0.0 if exact else None)
    results["varp"] = float(statistics.pvariance(exact)) if exact else None
    results["stdev"] = (float(statistics.variance(exact)) ** 0.5 if len(exact) > 1 else 0.0) if exact else None
    results["stdevp"] = float(statistics.pvariance(exact)) ** 0.5 if exact else None
    results.setdefault("median", None)
    m = mode_of([v for v in column if v is not None])
    results["mode"] = float(m) if m is not None else None
    return results


def decimal_results(column):
    values = [v for v in column if v is not None]
    results = {}
    results["dvar"] = statistics.variance(values) if len(values) > 1 else (decimal.Decimal(0) if values else None)
    results["dvarp"] = statistics.pvariance(values) if values else None
    results["dmedian"] = statistics.median(values) if values else None
    results["dmode"] = mode_of(values)
    return results


def text(v):
    return "n" if v is None else repr(v) if isinstance(v, float) else str(v)


def expected(v):
    if v is None:
        return "null"
    return repr(v) if isinstance(v, float) else str(v)


for _ in range(700):
    column = number_column()
    values = ",".join(text(v) for v in column)
    for name, result in number_results(column).items():
        print(f"{name}|{values}|{expected(result)}")
for _ in range(300):
    column = decimal_column()
    values = ",".join(text(v) for v in column)
    for name, result in decimal_results(column).items():
        print(f"{name}|{values}|{expected(result)}")
