#!/usr/bin/python3
"""Writes plot_function.txt: what the one-sample-per-column plot of y = f(x)
draws on a full-screen 320 x 219 sketch of the default window
(X -10.406525665 .. 10.406525665, Y -10.9 .. 10.9) for SIN(X), X^2-4,
TAN(X) and 1/X, connected.

An independent renderer: the axes come from the decimal model of
make_plot_window.py; x starts at the rounded real of column 0's centre and
adds the rounded pixel width (Xmax - Xmin) / 318 column after column; each y
is the curve's exact value (mpmath, 50 digits) rounded once to 12 digits
(X^2-4 and 1/X as the calculator's rounded operations); its code is the
truncated position on the y axis. Neighbouring valid samples are joined by
a line between sub-pixel centres (code - 2048, in 1/128 pixel) that visits
every pixel the exact segment crosses, four-connected, corners going to
the minor axis first, after clipping to the bitmap.

Lines:  F curve          a curve; its lines follow
        S column code     the y code of each column (0 below, 1 above, 2 undefined)
        R row a-b ...     the runs of drawn pixels of a row
Run: /usr/bin/python3 make_plot_function.py > plot_function.txt
"""
import sys
from decimal import Decimal

import mpmath

sys.dont_write_bytecode = True
import make_plot_window as model  # noqa: E402  (the decimal model of the axes)

mpmath.mp.dps = 50
W, H = 320, 219
XMIN, XMAX = Decimal("-10.406525665"), Decimal("10.406525665")
YMIN, YMAX = Decimal("-10.9"), Decimal("10.9")


def transcendental(f):
    def g(x):
        v = f(mpmath.mpf(str(x)))
        return model.round12(Decimal(mpmath.nstr(v, 45, strip_zeros=False)), True)
    return g


CURVES = [
    ("SIN(X)", transcendental(mpmath.sin)),
    ("X^2-4", lambda x: model.add_rounded(model.round12(*model.trunc15(x * x)), Decimal(-4))),
    ("TAN(X)", transcendental(mpmath.tan)),
    ("1/X", lambda x: model.div_rounded(Decimal(1), x) if x != 0 else None),
]


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def clip(left, top, right, bottom, x1, y1, x2, y2):
    """The UI framework's segment clipping (x1 <= x2), or None."""
    def inside(x, y):
        return left <= x <= right and top <= y <= bottom
    if x1 == x2 and y1 == y2:
        return (x1, y1, x2, y2) if inside(x1, y1) else None
    if x2 < left or x1 > right:
        return None
    dx, dy = x2 - x1, y2 - y1

    def move(along, other, edge, d_along, d_other):
        if d_along != 0:
            other += tdiv((edge - along) * d_other, d_along)
        return edge, other
    if x1 < left:
        x1, y1 = move(x1, y1, left, dx, dy)
    if x2 > right:
        x2, y2 = move(x2, y2, right, dx, dy)
    if (y1 < top and y2 < top) or (y1 > bottom and y2 > bottom):
        return None
    if y1 < top:
        y1, x1 = move(y1, x1, top, dy, dx)
    if y2 < top:
        y2, x2 = move(y2, x2, top, dy, dx)
    if y1 > bottom:
        y1, x1 = move(y1, x1, bottom, dy, dx)
    if y2 > bottom:
        y2, x2 = move(y2, x2, bottom, dy, dx)
    return (x1, y1, x2, y2) if inside(x1, y1) and inside(x2, y2) else None


def fine_line(pixels, ax, ay, bx, by):
    if bx < ax:
        ax, ay, bx, by = bx, by, ax, ay
    c = clip(0, 0, W * 128 - 1, H * 128 - 1, ax, ay, bx, by)
    if c is None:
        return
    ax, ay, bx, by = c
    cx, cy, ex, ey = ax >> 7, ay >> 7, bx >> 7, by >> 7
    dx, dy = bx - ax, by - ay
    sy = -1 if dy < 0 else 1
    ady = abs(dy)
    shallow = dx >= ady
    px2, py2 = 2 * ax + 1, 2 * ay + 1
    steps = (ex - cx) + abs(ey - cy)
    pixels.add((cx, cy))
    for _ in range(steps):
        if cx == ex:
            step_x = False
        elif cy == ey:
            step_x = True
        else:
            to_x = 256 * (cx + 1) - px2
            to_y = 256 * (cy + 1) - py2 if sy > 0 else py2 - 256 * cy
            lhs, rhs = to_x * ady, to_y * dx
            step_x = lhs < rhs if shallow else lhs <= rhs
        if step_x:
            cx += 1
        else:
            cy += sy
        pixels.add((cx, cy))


def render(f):
    xa = model.Axis(XMIN, XMAX, 0, 319, False, True)
    ya = model.Axis(YMIN, YMAX, 0, 218, True, False)
    step = model.div_rounded(model.sub(XMAX, XMIN), Decimal(318))
    x = model.round12(xa.pixel_to_real(0))
    codes, pixels, previous = [], set(), None
    for column in range(W):
        if column > 0:
            x = model.add_rounded(x, step)
        y = f(x)
        code = 2 if y is None else ya.truncated(y)
        xc = column * 128 + 2112
        codes.append(code)
        if code > 2:
            pixels.add((column, code // 128 - 16))
            if previous is not None:
                fine_line(pixels, previous[0] - 2048, previous[1] - 2048, xc - 2048, code - 2048)
            previous = (xc, code)
        else:
            previous = None
    return codes, {(px, py) for px, py in pixels if 0 <= px < W and 0 <= py < H}


def runs(xs):
    out, start = [], None
    for i, x in enumerate(xs):
        if start is None:
            start = x
        if i + 1 == len(xs) or xs[i + 1] != x + 1:
            out.append("%d-%d" % (start, x))
            start = None
    return out


def main():
    print("# generated by make_plot_function.py")
    for name, f in CURVES:
        codes, pixels = render(f)
        print("F %s" % name)
        for column, code in enumerate(codes):
            print("S %d %d" % (column, code))
        for row in range(H):
            xs = sorted(px for px, py in pixels if py == row)
            if xs:
                print("R %d %s" % (row, " ".join(runs(xs))))


if __name__ == "__main__":
    main()
