#!/usr/bin/python3
"""Least-squares reference fits for the regression models: each data set's
points, then for models 0-5 the slope and intercept of the straight line
through the transformed points, and for the polynomials of degree 2-4 the
coefficients c0..cd, solved at 60 digits with mpmath and cross-checked with
numpy's polyfit. Run with Debian's Python:
    /usr/bin/python3 make_regressions_golden.py > regressions_golden.txt
Lines: "data <set> <x> <y>", "line <set> <type> <m> <b>",
"poly <set> <degree> <c0> ... <cd>"; values rounded half-even to 12 digits."""
import random

import mpmath as mp
import numpy as np

mp.mp.dps = 60
rng = random.Random(20240611)


def fmt(v):
    v = mp.mpf(v)
    if v == 0:
        return "0"
    s = mp.nstr(v, 12, min_fixed=1, max_fixed=0)
    mant, _, exp = s.partition("e")
    return mant + ("E" + str(int(exp)) if exp else "")


def num(v):
    """A data value with at most 12 significant digits, exact in decimal."""
    return mp.mpf(mp.nstr(mp.mpf(v), 12))


sets = {
    # name: (xs, ys)
    "noisy": ([num(i) for i in range(1, 21)],
              [num(3.2 * i - 7 + rng.uniform(-2, 2)) for i in range(1, 21)]),
    "collinear": ([num(i) for i in range(1, 11)],
                  [num(2 * i + 1 + rng.uniform(-1, 1) * 1e-9) for i in range(1, 11)]),
    "years": ([num(2000 + i) for i in range(20)],
              [num(1.5e6 + 2.5e4 * i - 300 * i * i + rng.uniform(-500, 500)) for i in range(20)]),
    "tiny": ([num(1e-5 * (1 + i / 7)) for i in range(15)],
             [num(1e8 * (1 + i / 7) ** 2 * (1 + rng.uniform(-0.01, 0.01))) for i in range(15)]),
    "growth": ([num(0.5 * i + 0.25) for i in range(12)],
               [num(4 * mp.exp(0.3 * (0.5 * i + 0.25)) * (1 + rng.uniform(-0.02, 0.02))) for i in range(12)]),
}


def line_fit(xs, ys, model):
    X = [mp.log(x) if model in (1, 3) else 1 / x if model == 5 else x for x in xs]
    Y = [mp.log(y) if model in (2, 3, 4) else y for y in ys]
    n = len(X)
    mx, my = mp.fsum(X) / n, mp.fsum(Y) / n
    sxx = mp.fsum((x - mx) ** 2 for x in X)
    sxy = mp.fsum((x - mx) * (y - my) for x, y in zip(X, Y))
    m = sxy / sxx
    b = my - m * mx
    if model in (2, 3, 4):
        b = mp.exp(b)
    if model == 4:
        m = mp.exp(m)
    return m, b


def poly_fit(xs, ys, d):
    A = mp.matrix([[x ** j for j in range(d + 1)] for x in xs])
    y = mp.matrix(ys)
    coef = mp.lu_solve(A.T * A, A.T * y)
    check = np.polyfit([float(x) for x in xs], [float(v) for v in ys], d)[::-1]
    for c, r in zip(coef, check):
        assert abs(float(c) - r) <= 1e-5 * max(abs(r), 1e-300) + 1e-9 * max(abs(check)), (c, r)
    return list(coef)


print(__doc__.replace("\n", "\n# ").join(["# ", ""]))
for name, (xs, ys) in sets.items():
    for x, y in zip(xs, ys):
        print("data", name, fmt(x), fmt(y))
    positive = min(xs) > 0 and min(ys) > 0
    for model in range(6):
        if model in (1, 2, 3, 4) and not positive:
            continue
        m, b = line_fit(xs, ys, model)
        if not all(v == 0 or mp.mpf("1e-499") <= abs(v) < mp.mpf("1e500") for v in (m, b)):
            continue  # beyond the calculator's range
        print("line", name, model, fmt(m), fmt(b))
    for d in (2, 3, 4):
        print("poly", name, d, " ".join(fmt(c) for c in poly_fit(xs, ys, d)))
