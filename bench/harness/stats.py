"""Summaries of samples: median, 90th percentile (nearest rank) and maximum."""
import math
import statistics


def summary(samples):
    if not samples:
        return None
    ordered = sorted(samples)
    return {"n": len(ordered), "median": statistics.median(ordered),
            "p90": ordered[max(0, math.ceil(0.9 * len(ordered)) - 1)], "max": ordered[-1]}


def ratio(a, b):
    return a / b if a is not None and b else None
