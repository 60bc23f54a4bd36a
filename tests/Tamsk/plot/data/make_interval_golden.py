#!/usr/bin/env python3
"""Reference values for the interval engine's enclosure test.

Each line names an operation, its operand intervals and the values the
operation takes at sample points of those intervals, computed with mpmath at
200 bits and rounded outward to doubles. The engine must enclose every value
in one of its result entries. Doubles are written in hexadecimal (exact).

    python3 tests/Tamsk/plot/data/make_interval_golden.py > tests/Tamsk/plot/data/interval_golden.txt
"""
import math
import random
from fractions import Fraction

import mpmath

mpmath.mp.prec = 200
rng = random.Random(20261213)
INF = float("inf")


def down(v):
    d = float(v)
    if mpmath.mpf(d) > v:
        d = math.nextafter(d, -INF)
    return d


def up(v):
    d = float(v)
    if mpmath.mpf(d) < v:
        d = math.nextafter(d, INF)
    return d


def h(d):
    return float.hex(d)


PI = mpmath.pi


def critical_sin(lo, hi):
    """Multiples of pi/2 plus the ends (the sine's turning points)."""
    pts = []
    if hi - lo > 100 or abs(lo) > 1e40:
        return pts
    k = mpmath.floor(mpmath.mpf(lo) / (PI / 2))
    while k * PI / 2 <= hi:
        p = k * PI / 2
        if p >= lo:
            pts.append(p)
        k += 1
    return pts


def interior(lo, hi, n):
    """Finite sample points of [lo, hi], as mpf."""
    pts = []
    for v in (lo, hi):
        if math.isfinite(v):
            pts.append(mpmath.mpf(v))
    flo = max(lo, -1e308)
    fhi = min(hi, 1e308)
    for _ in range(n):
        t = rng.random()
        pts.append(mpmath.mpf(flo) + (mpmath.mpf(fhi) - mpmath.mpf(flo)) * t)
    return pts


def isint(v):
    return v == mpmath.floor(v)


def trunc(v):
    return mpmath.floor(v) if v >= 0 else mpmath.ceil(v)


def sign(v):
    return 1 if v > 0 else (-1 if v < 0 else 0)


UNARY = {
    "neg": lambda x: -x,
    "abs": lambda x: abs(x),
    "sqr": lambda x: x * x,
    "sqrt": lambda x: mpmath.sqrt(x) if x >= 0 else None,
    "ln": lambda x: mpmath.log(x) if x > 0 else None,
    "log10": lambda x: mpmath.log10(x) if x > 0 else None,
    "exp": lambda x: mpmath.exp(x),
    "atan": lambda x: mpmath.atan(x),
    "sin": lambda x: mpmath.sin(x),
    "cos": lambda x: mpmath.cos(x),
    "floor": lambda x: mpmath.floor(x),
    "ceil": lambda x: mpmath.ceil(x),
    "ip": trunc,
    "sign": lambda x: mpmath.mpf(sign(x)),
}


def power(x, y, kind):
    """kind: general, oddodd (p/q odd/odd), evenodd, oddeven; y is then p/q."""
    if x == 0:
        if y < 0:
            return None
        return mpmath.mpf(1) if y == 0 else mpmath.mpf(0)
    if x > 0:
        return mpmath.power(x, y)
    if kind == "general":
        return mpmath.power(x, y) if isint(y) else None
    if kind == "oddodd":
        return -mpmath.power(-x, y)
    if kind == "evenodd":
        return mpmath.power(-x, y)
    return None


def exact(v):
    sign, man, exp, _ = mpmath.mpf(v)._mpf_
    value = Fraction(man) * (Fraction(2) ** exp)
    return -value if sign else value


def mod(x, y):
    """x - y floor(x / y), exactly: 200 bits do not hold the quotient of 1e300 by 1."""
    if y == 0:
        return None
    fx, fy = exact(x), exact(y)
    r = fx - fy * math.floor(fx / fy)
    return mpmath.mpf(r.numerator) / r.denominator


def gcd(x, y):
    a, b = int(abs(trunc(x))), int(abs(trunc(y)))
    return mpmath.mpf(math.gcd(a, b))


BINARY = {
    "add": lambda x, y: x + y,
    "sub": lambda x, y: x - y,
    "mul": lambda x, y: x * y,
    "div": lambda x, y: x / y if y != 0 else None,
    "min": lambda x, y: min(x, y),
    "max": lambda x, y: max(x, y),
    "logbase": lambda b, x: (mpmath.log(x) / mpmath.log(b)) if b > 0 and x > 0 and b != 1 else None,
    "pow": lambda x, y: power(x, y, "general"),
    "mod": mod,
    "gcd": gcd,
    "nthroot": lambda n, x: (mpmath.power(x, 1 / n) if x >= 0 else
                             (-mpmath.power(-x, 1 / n) if isint(n) and int(n) % 2 == 1 else None))
    if n != 0 else None,
}

EDGE = [
    (0.0, 0.0), (-0.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (-1.0, 1.0), (1.0, 2.0), (-2.0, -1.0),
    (0.5, 1.5), (0.5, 3.5), (0.1, 0.2), (0.0, 7.0), (-INF, INF), (0.0, INF), (-INF, 0.0),
    (1.0, INF), (5e-324, 1e-310), (-1e-310, 5e-324), (1e300, 1e300), (1e300, 2e300),
    (-1e300, 1e300), (1e15, 1e15 + 1), (1e300, 1e300 * (1 + 2 ** -52)), (2.0, 2.0),
    (0.5897769346764334, 0.5897769346764334), (3.0, 3.0), (-3.0, -3.0), (1.5707963267948966, 1.5707963267948968),
    (4.71238898038469, 4.712388980384691), (-7.0, -6.0), (100.0, 101.0), (-0.75, 0.25),
]


def random_interval():
    scale = 10 ** rng.uniform(-3, 3)
    a = rng.uniform(-1, 1) * scale
    b = a + rng.random() * scale * rng.choice([0.01, 0.3, 1.0, 5.0])
    return (a, b)


def samples_unary(op, lo, hi):
    pts = interior(lo, hi, 6)
    if op in ("sin", "cos"):
        shift = 0 if op == "sin" else PI / 2
        pts += [p - shift for p in critical_sin(mpmath.mpf(lo) + shift, mpmath.mpf(hi) + shift)
                if lo <= p - shift <= hi] if math.isfinite(lo) and math.isfinite(hi) else []
    if op in ("abs", "sqr", "sign", "sqrt") and lo <= 0 <= hi:
        pts.append(mpmath.mpf(0))
    if op in ("floor", "ceil", "ip") and math.isfinite(lo) and math.isfinite(hi) and hi - lo < 20 and abs(lo) < 1e15:
        k = mpmath.ceil(lo)
        while k <= hi:
            pts += [mpmath.mpf(k)]
            k += 1
    return pts


def emit(op, ivs, values):
    vals = []
    for v in values:
        if v is None:
            continue
        if isinstance(v, mpmath.mpc):
            continue
        if not mpmath.isfinite(v):
            continue
        vals.append("%s:%s" % (h(down(v)), h(up(v))))
    if not vals:
        return
    operands = " ".join("%s %s" % (h(a), h(b)) for a, b in ivs)
    print("%s %s | %s" % (op, operands, " ".join(sorted(set(vals)))))


def unary_cases():
    for op, f in UNARY.items():
        cases = EDGE + [random_interval() for _ in range(40)]
        if op in ("sin", "cos"):
            cases += [(1e15, 1e15 + 3), (1e300, 1e300), (-1e15 - 2, -1e15), (12345.0, 12346.5)]
        for lo, hi in cases:
            emit(op, [(lo, hi)], [f(x) for x in samples_unary(op, lo, hi)])


def binary_cases():
    for op, f in BINARY.items():
        pairs = []
        edges = EDGE[:]
        rng.shuffle(edges)
        for i in range(len(edges)):
            pairs.append((edges[i], edges[(i * 7 + 3) % len(edges)]))
        pairs += [(random_interval(), random_interval()) for _ in range(40)]
        if op == "pow":
            pairs += [((0.5, 2.0), (2.0, 2.0)), ((-2.0, 3.0), (3.0, 3.0)), ((-3.0, -2.0), (-2.0, -2.0)),
                      ((2.0, 2.0), (-1074.0, -1074.0)), ((2.0, 2.0), (2000.0, 2000.0)), ((0.0, 4.0), (0.5, 0.5)),
                      ((0.0, 0.0), (0.0, 0.0)), ((0.1, 0.9), (-3.5, 2.5)), ((0.5, 8.0), (-1.0, 1.0)),
                      ((1.1, 7.0), (100.0, 100.0))]
        if op == "mod":
            pairs += [((-7.0, 7.0), (3.0, 3.0)), ((5.5, 6.5), (-2.0, -2.0)), ((10.0, 20.0), (3.0, 4.0))]
        if op == "gcd":
            pairs += [((12.0, 12.0), (18.0, 18.0)), ((12.0, 13.0), (18.0, 19.0)), ((0.0, 3.0), (10.0, 12.0)),
                      ((1e18, 1e18), (6e17, 6e17)), ((1e20, 1e20), (3e19, 3e19)), ((0.0, 0.0), (5.0, 9.0))]
        if op == "nthroot":
            pairs += [((3.0, 3.0), (-8.0, 27.0)), ((2.0, 2.0), (0.0, 16.0)), ((2.5, 4.0), (1.0, 100.0))]
        for a, b in pairs:
            xs = interior(a[0], a[1], 4)
            ys = interior(b[0], b[1], 4)
            vals = [f(x, y) for x in xs for y in ys]
            emit(op, [a, b], vals)


def rational_power_cases():
    for kind, exps in (("pow61", [(1, 3), (3, 5), (-1, 3)]), ("pow62", [(2, 3), (4, 1), (-2, 5)]),
                       ("pow63", [(1, 2), (3, 4), (-1, 2)])):
        for p, q in exps:
            e = mpmath.mpf(p) / q
            elo, ehi = down(e), up(e)
            bases = [(-8.0, 27.0), (-2.0, -1.0), (0.0, 5.0), (0.25, 0.75), (-1e300, 1e300), (1e-300, 1e-200)]
            bases += [random_interval() for _ in range(10)]
            for lo, hi in bases:
                xs = interior(lo, hi, 6) + ([mpmath.mpf(0)] if lo <= 0 <= hi else [])
                sub = {"pow61": "oddodd", "pow62": "evenodd", "pow63": "oddeven"}[kind]
                emit(kind, [(lo, hi), (elo, ehi)], [power(x, e, sub) for x in xs])


def main():
    print("# op lo hi [lo hi] | value-down:value-up ... (generated by make_interval_golden.py)")
    unary_cases()
    binary_cases()
    rational_power_cases()


if __name__ == "__main__":
    main()
