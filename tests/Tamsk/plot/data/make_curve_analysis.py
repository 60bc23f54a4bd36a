#!/usr/bin/env python3
"""Reference values for the curve tools: signed areas, slopes, roots and
extrema of curves of X, computed with mpmath at 60 digits and written with
15 significant digits.

Line: kind | curve text | first argument | second argument | expected
  area     curve, lower bound, upper bound      -> the integral
  slope    curve, x, -                          -> the derivative at x
  root     curve, start, -                      -> a root found from start
  extremum curve, start, -                      -> an extremum found from start

    python3 tests/Tamsk/plot/data/make_curve_analysis.py > tests/Tamsk/plot/data/curve_analysis.txt
"""
import mpmath

mpmath.mp.dps = 60


CASES = [
    ("area", "X", 0, 2, lambda: mpmath.quad(lambda x: x, [0, 2])),
    ("area", "X^2", 0, 3, lambda: mpmath.quad(lambda x: x**2, [0, 3])),
    ("area", "SIN(X)", 0, 1, lambda: mpmath.quad(mpmath.sin, [0, 1])),
    ("area", "e^X", 0, 1, lambda: mpmath.quad(mpmath.exp, [0, 1])),
    ("area", "1/X", 1, 2, lambda: mpmath.quad(lambda x: 1 / x, [1, 2])),
    ("area", "X^3-X", 2, -1, lambda: mpmath.quad(lambda x: x**3 - x, [2, -1])),
    ("slope", "X^3", 2, None, lambda: mpmath.diff(lambda x: x**3, 2)),
    ("slope", "SIN(X)", mpmath.mpf("0.5"), None, lambda: mpmath.diff(mpmath.sin, mpmath.mpf("0.5"))),
    ("slope", "LN(X)", 4, None, lambda: mpmath.diff(mpmath.log, 4)),
    ("slope", "X*e^X", 1, None, lambda: mpmath.diff(lambda x: x * mpmath.exp(x), 1)),
    ("root", "X^2-2", 1, None, lambda: mpmath.findroot(lambda x: x**2 - 2, 1)),
    ("root", "COS(X)-X", mpmath.mpf("0.5"), None, lambda: mpmath.findroot(lambda x: mpmath.cos(x) - x, 0.5)),
    ("root", "e^X-3", 0, None, lambda: mpmath.findroot(lambda x: mpmath.exp(x) - 3, 0)),
    ("extremum", "X^2", 3, None, lambda: mpmath.mpf(0)),
    ("extremum", "X^3-3*X", 2, None, lambda: mpmath.findroot(lambda x: 3 * x**2 - 3, 2)),
    ("extremum", "X*LN(X)", 1, None, lambda: mpmath.exp(-1)),
]


def text(v):
    if v is None:
        return "-"
    v = mpmath.mpf(v)
    if v == 0:
        return "0"
    return mpmath.nstr(v, 15, strip_zeros=True, min_fixed=-4, max_fixed=16)


print("# kind | curve | a | b | expected (mpmath, 15 digits)")
for kind, curve, a, b, value in CASES:
    print(f"{kind}|{curve}|{text(a)}|{text(b)}|{text(value())}")
