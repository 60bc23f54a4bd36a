#!/usr/bin/env python3
"""Random relations in X and Y with boxes where mpmath finds a point that
satisfies them (200 bits). The interval program must never answer "false
everywhere" (0) for such a box.

    python3 tests/Tamsk/plot/data/make_relation_witnesses.py > tests/Tamsk/plot/data/relation_witnesses.txt
"""
import random

import mpmath

mpmath.mp.prec = 200
rng = random.Random(73)


def leaf():
    r = rng.random()
    if r < 0.35:
        return ("X", lambda x, y: x)
    if r < 0.7:
        return ("Y", lambda x, y: y)
    c = rng.choice(["2", "3", "0.5", "0.1", "1.5", "7", "0.25"])
    v = mpmath.mpf(c)
    return (c, lambda x, y, v=v: v)


def safe(f):
    def g(x, y):
        try:
            v = f(x, y)
        except (ValueError, ZeroDivisionError, OverflowError):
            return None
        if v is None or isinstance(v, mpmath.mpc) or not mpmath.isfinite(v):
            return None
        return v
    return g


def node(depth):
    if depth == 0 or rng.random() < 0.25:
        return leaf()
    kind = rng.random()
    if kind < 0.55:
        a, b = node(depth - 1), node(depth - 1)
        op = rng.choice(["+", "-", "*", "/"])
        fa, fb = a[1], b[1]
        fns = {
            "+": lambda x, y: _b(fa(x, y), fb(x, y), lambda p, q: p + q),
            "-": lambda x, y: _b(fa(x, y), fb(x, y), lambda p, q: p - q),
            "*": lambda x, y: _b(fa(x, y), fb(x, y), lambda p, q: p * q),
            "/": lambda x, y: _b(fa(x, y), fb(x, y), lambda p, q: p / q if q != 0 else None),
        }
        return ("(%s)%s(%s)" % (a[0], op, b[0]), fns[op])
    if kind < 0.65:
        a = node(depth - 1)
        n = rng.choice([2, 3])
        fa = a[1]
        return ("(%s)^%d" % (a[0], n), lambda x, y: _u(fa(x, y), lambda p: p ** n))
    a = node(depth - 1)
    fa = a[1]
    name, f = rng.choice([
        ("SIN", mpmath.sin), ("COS", mpmath.cos), ("EXP", lambda p: mpmath.exp(p) if p < 700 else None),
        ("LN", lambda p: mpmath.log(p) if p > 0 else None), ("\u221A", lambda p: mpmath.sqrt(p) if p >= 0 else None),
        ("ABS", abs), ("FLOOR", mpmath.floor), ("ATAN", mpmath.atan), ("TAN", lambda p: mpmath.tan(p)),
        ("SINH", mpmath.sinh), ("ASINH", mpmath.asinh), ("SIGN", lambda p: mpmath.mpf((p > 0) - (p < 0))),
        ("IP", lambda p: mpmath.floor(p) if p >= 0 else mpmath.ceil(p)),
    ])
    return ("%s(%s)" % (name, a[0]), lambda x, y: _u(fa(x, y), f))


def _u(p, f):
    if p is None:
        return None
    return f(p)


def _b(p, q, f):
    if p is None or q is None:
        return None
    return f(p, q)


def main():
    print("# relation | xlo xhi ylo yhi (hexadecimal doubles); a point of the box satisfies the relation")
    count = 0
    while count < 400:
        left, right = node(3), node(2)
        op = rng.choice(["<", ">", "\u2264", "\u2265"])
        fl, fr = safe(left[1]), safe(right[1])
        cmp = {"<": lambda a, b: a < b, ">": lambda a, b: a > b,
               "\u2264": lambda a, b: a <= b, "\u2265": lambda a, b: a >= b}[op]
        xlo = rng.uniform(-5, 5)
        ylo = rng.uniform(-5, 5)
        w = rng.choice([0.001, 0.1, 1.0, 3.0])
        xhi, yhi = xlo + w, ylo + w * rng.choice([0.5, 1, 2])
        found = False
        for _ in range(30):
            x = mpmath.mpf(rng.uniform(xlo, xhi))
            y = mpmath.mpf(rng.uniform(ylo, yhi))
            a, b = fl(x, y), fr(x, y)
            if a is not None and b is not None and cmp(a, b):
                found = True
                break
        if not found:
            continue
        text = "%s%s%s" % (left[0], op, right[0])
        print("%s | %s %s %s %s" % (text, float.hex(xlo), float.hex(xhi), float.hex(ylo), float.hex(yhi)))
        count += 1


if __name__ == "__main__":
    main()
