#!/usr/bin/env python3
"""References of the subdivision's finished planes on a 320 x 219 sketch.

circle: X^2+Y^2=1 over X [-1.6, 1.6], Y [-1.1, 1.1]. A pixel's closed box
is computed exactly (Fractions) the way the sketch's axes place pixels:
x pixel i has its centre at Xmin + (i - 1) W / 318, y pixel j at
Ymax - j H / 218. The pixel is set ("#") exactly when the circle meets the
box, clear (".") otherwise, "?" when the box lies within 1E-12 of the
circle either way (rounding may decide those).

witnesses: points of SIN(X^2+Y^2)=COS(X*Y) over X [-4, 4], Y [-3, 3] found
by mpmath (80 digits) on rows and columns; the pixel holding such a point
must never be cleared. Each line: x y (25 significant digits).

    python3 tests/Tamsk/plot/data/make_implicit_planes.py
writes implicit_circle.txt and implicit_witnesses.txt beside this script.
"""
import os
from fractions import Fraction as F

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 320, 219


def x_edges(xmin, xmax, i):
    step = (xmax - xmin) / 318
    centre = xmin + (i - 1) * step
    return centre - step / 2, centre + step / 2


def y_edges(ymin, ymax, j):
    step = (ymax - ymin) / 218
    centre = ymax - j * step
    return centre - step / 2, centre + step / 2


def clamp0(lo, hi):
    return F(0) if lo <= 0 <= hi else (lo if lo > 0 else hi)


def circle():
    xmin, xmax, ymin, ymax = F(-16, 10), F(16, 10), F(-11, 10), F(11, 10)
    eps = F(2, 10**12)
    lines = []
    for j in range(HEIGHT):
        yl, yh = y_edges(ymin, ymax, j)
        row = []
        for i in range(WIDTH):
            xl, xh = x_edges(xmin, xmax, i)
            near = clamp0(xl, xh) ** 2 + clamp0(yl, yh) ** 2
            far = max(xl * xl, xh * xh) + max(yl * yl, yh * yh)
            if abs(near - 1) < eps or abs(far - 1) < eps:
                row.append("?")
            else:
                row.append("#" if near <= 1 <= far else ".")
        lines.append("".join(row))
    with open(os.path.join(HERE, "implicit_circle.txt"), "w") as out:
        out.write("# X^2+Y^2=1 on 320 x 219, X [-1.6, 1.6], Y [-1.1, 1.1]; made by make_implicit_planes.py\n")
        for line in lines:
            out.write(line + "\n")


def witnesses():
    mpmath.mp.dps = 80
    f = lambda x, y: mpmath.sin(x * x + y * y) - mpmath.cos(x * y)
    points = []

    def roots_on(g, lo, hi, n):
        a = mpmath.mpf(lo)
        step = (mpmath.mpf(hi) - mpmath.mpf(lo)) / n
        ga = g(a)
        for k in range(1, n + 1):
            b = mpmath.mpf(lo) + k * step
            gb = g(b)
            if ga == 0:
                yield a
            elif ga * gb < 0:
                yield mpmath.findroot(g, (a, b), solver="bisect", tol=mpmath.mpf(10) ** -60)
            a, ga = b, gb

    for r in range(23):
        y = mpmath.mpf(-3) + mpmath.mpf(6) * (r + mpmath.mpf(0.37)) / 23
        for x in roots_on(lambda t: f(t, y), -4, 4, 4000):
            points.append((x, y))
    for c in range(31):
        x = mpmath.mpf(-4) + mpmath.mpf(8) * (c + mpmath.mpf(0.61)) / 31
        for y in roots_on(lambda t: f(x, t), -3, 3, 3000):
            points.append((x, y))
    with open(os.path.join(HERE, "implicit_witnesses.txt"), "w") as out:
        out.write("# points of SIN(X^2+Y^2)=COS(X*Y), X [-4, 4], Y [-3, 3]; made by make_implicit_planes.py\n")
        for x, y in points:
            out.write("%s %s\n" % (mpmath.nstr(x, 25), mpmath.nstr(y, 25)))


if __name__ == "__main__":
    circle()
    witnesses()
