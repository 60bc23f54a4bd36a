#!/usr/bin/python3
"""Writes functions_golden.txt: random arguments of the transcendental
functions with the value a decimal real must give after rounding to 12
digits (half to even; saturation at 9.99999999999E499, flush below 1E-499).

Reference: mpmath at 40 digits. The calculator computes with 15 digits, so
its last digits may differ from the true value by a few units; arguments
whose true value lies within 0.02 units of the 12th digit of a rounding
boundary (a tie in the 13th-15th digits) are left out, since there either
rounding is right. Operands are 12-digit decimals.

Line format: fn mode x y expected   (mode: 0 radians, 1 degrees, 2 grads,
3 D.MMSS; y is 0 for one-argument functions). The functions of complex
values (carg, catan.re, catan.im, ...) take z = x + iy and give one part per
line; their angle parts are in the mode, the other parts are plain.

Angles written as D.MMSS follow the calculator's conversion: the seconds are
rounded to 12 then 11 significant digits, and below one second of arc the
value is 0.36 x degrees; such a result is kept only when it does not change
within a few units of the 15th digit of the angle and its 12-digit rounding
is no tie. Run:
/usr/bin/python3 make_functions_golden.py
"""
import decimal
import random
from decimal import Decimal
import mpmath
from mpmath import mp, mpf

mp.dps = 40

def dec12(rng, lo, hi, sign=True, digits=12):
    """A random 12-digit decimal with its leading digit at 10^lo..10^hi."""
    m = rng.randrange(10 ** (digits - 1), 10 ** digits)
    e = rng.randint(lo, hi)
    v = Decimal(m).scaleb(e - digits + 1)
    if sign and rng.random() < 0.5:
        v = -v
    return v

def text(v):
    return "%sE%d" % (format(abs(v).scaleb(-v.adjusted()).normalize(), "f"), v.adjusted()) if v >= 0 else \
        "-" + text(-v)

def rounded(value):
    """12-digit text of an mpf, or None near a tie."""
    if value == 0:
        return "0"
    if mpmath.isinf(value):
        return "inf" if value > 0 else "-inf"
    sign = "-" if value < 0 else ""
    a = abs(value)
    e = int(mpmath.floor(mpmath.log10(a)))
    scaled = a / mpf(10) ** (e - 11)
    if scaled >= mpf(10) ** 12:
        e += 1
        scaled /= 10
    if scaled < mpf(10) ** 11:
        e -= 1
        scaled *= 10
    frac = scaled - mpmath.floor(scaled)
    if abs(frac - mpf("0.5")) < mpf("0.02"):
        return None
    digits = int(mpmath.nint(scaled))
    if digits == 10 ** 12:
        digits //= 10
        e += 1
    if e > 499:
        return sign + "9.99999999999E499"
    if e < -499:
        return "0"
    s = str(digits)
    return "%s%s.%sE%d" % (sign, s[0], s[1:], e)

def dms_to_degrees(v):
    """D.MMSSsss (as the calculator reads it) to degrees."""
    a = abs(v)
    d = int(a)
    rest = (a - d) * 100
    mm = int(rest)
    ss = (rest - mm) * 100
    deg = mpf(d) + mpf(mm) / 60 + mpf(str(ss)) / 3600
    return -deg if v < 0 else deg

def angle(x, mode):
    if mode == 0:
        return mpf(str(x))
    if mode == 1:
        return mpf(str(x)) * mp.pi / 180
    if mode == 2:
        return mpf(str(x)) * mp.pi / 200
    return dms_to_degrees(x) * mp.pi / 180

def from_radians(r, mode):
    return r if mode == 0 else r * 180 / mp.pi if mode == 1 else r * 200 / mp.pi

def round_sig(v, digits, half_even):
    """A Decimal rounded to significant digits."""
    if v == 0:
        return v
    q = Decimal(1).scaleb(v.adjusted() - digits + 1)
    mode = decimal.ROUND_HALF_EVEN if half_even else decimal.ROUND_HALF_UP
    return v.quantize(q, rounding=mode)

def dms_text(deg):
    """12-digit text of an angle in degrees written as D.MMSS."""
    ctx = decimal.Context(prec=60)
    a = Decimal(mpmath.nstr(abs(deg), 45, strip_zeros=False, min_fixed=-1000, max_fixed=1000))
    sign = "-" if deg < 0 else ""
    if a * 3600 < 1:
        r = rounded(abs(deg) * mpf("0.36"))
        return None if r is None else sign + r if r != "0" else "0"
    h = int(a)
    s = ctx.multiply(a - h, Decimal(3600))
    s = round_sig(round_sig(s, 12, True), 11, False)
    c = int(s)
    q = s - c
    if q < Decimal("1E-8"):
        q = Decimal(0)
    elif q >= Decimal("0.9999999"):
        q = Decimal(0)
        c += 1
    v = ctx.add(Decimal(h), ctx.divide(Decimal(c + (c // 60) * 40) + q, Decimal(10000)))
    if int((v - int(v)) * 100) >= 60:
        v += Decimal("0.4")
    v = v.quantize(Decimal(1).scaleb(v.adjusted() - 14), rounding=decimal.ROUND_DOWN)  # 15 digits
    tail = v.scaleb(11 - v.adjusted()) % 1
    if tail == Decimal("0.5"):
        return None  # a tie, rounded by the status of the computation
    r = round_sig(v, 12, False)
    if r == 0:
        return "0"
    t = format(r.scaleb(-r.adjusted()), "f").ljust(13, "0")[:13]
    return "%s%sE%d" % (sign, t, r.adjusted())

def angle_text(radians, mode):
    """12-digit text of an angle given in radians, in the mode; None when a
    D.MMSS text is not stable within a few units of the 15th digit."""
    if mode != 3:
        return rounded(from_radians(radians, mode))
    deg = radians * 180 / mp.pi
    texts = {dms_text(deg * (1 + k * mpf("3e-14"))) for k in (-1, 0, 1)}
    return texts.pop() if len(texts) == 1 else None

def complex_lines(lines):
    """Complex argument, arc tangent, arc cotangent, hyperbolic arc tangent
    and arc cosine in the four angle modes, and the small-argument rules of
    the real circular functions."""
    rng = random.Random(2222)
    # Complex arc tangents of tiny values cancel in mpmath's own formulas.
    mp.dps = 120

    def emit_text(fn, mode, x, y, r):
        if r is not None:
            lines.append("%s %d %s %s %s" % (fn, mode, text(x), text(y) if y != 0 else "0", r))

    for i in range(240):
        mode = i % 4
        x = dec12(rng, -14, 4) if i % 8 else dec12(rng, -30, -15)
        v = mpf(str(x))
        # Tiny arguments, in every unit: the circular functions and their
        # inverses keep every digit.
        t = dec12(rng, -499, -8)
        a = angle(t, mode)
        emit_text("sin", mode, t, 0, rounded(mpmath.sin(a)))
        emit_text("tan", mode, t, 0, rounded(mpmath.tan(a)))
        emit_text("cos", mode, t, 0, rounded(mpmath.cos(a)))
        u = mpf(str(t))
        emit_text("atan", mode, t, 0, angle_text(mpmath.atan(u), mode))
        emit_text("asin", mode, t, 0, angle_text(mpmath.asin(u), mode))
        emit_text("acot", mode, x, 0, angle_text(mpmath.atan(1 / v), mode))
        big = dec12(rng, 8, 499)
        emit_text("acot", mode, big, 0, angle_text(mpmath.atan(1 / mpf(str(big))), mode))
        if mode == 0:
            emit_text("asinh", 0, t, 0, rounded(mpmath.asinh(u)))
            emit_text("atanh", 0, t, 0, rounded(mpmath.atanh(u)))
        # Ordinary arguments with D.MMSS results, and the inverses of tiny
        # ones near the quarter turn.
        w = dec12(rng, -12, -1)
        emit_text("acos", mode, t, 0, angle_text(mpmath.acos(u), mode))
        emit_text("asin", mode, w, 0, angle_text(mpmath.asin(mpf(str(w))), mode))
        emit_text("acos", mode, w, 0, angle_text(mpmath.acos(mpf(str(w))), mode))
        emit_text("atan", mode, x, 0, angle_text(mpmath.atan(v), mode))

    for i in range(400):
        mode = i % 4
        if i % 5 == 4:
            x, y = dec12(rng, -40, -9), dec12(rng, -40, -9)
        else:
            x, y = dec12(rng, -6, 6), dec12(rng, -6, 6)
        z = mpmath.mpc(mpf(str(x)), mpf(str(y)))
        emit_text("carg", mode, x, y, angle_text(mpmath.arg(z), mode))
        # Near |z| = 1 the arc tangent's (1 - y^2) - x^2 cancels and 15
        # digits cannot hold the result (its branch points are +-i).
        if abs(abs(z) - 1) > mpf("1e-3"):
            at = mpmath.atan(z)
            emit_text("catan.re", mode, x, y, angle_text(at.real, mode))
            emit_text("catan.im", mode, x, y, rounded(at.imag))
            ac = mpmath.atan(1 / z)
            emit_text("cacot.re", mode, x, y, angle_text(ac.real, mode))
            emit_text("cacot.im", mode, x, y, rounded(ac.imag))
            ah = mpmath.atanh(z)
            emit_text("catanh.re", mode, x, y, rounded(ah.real))
            emit_text("catanh.im", mode, x, y, angle_text(ah.imag, mode))
        co = mpmath.acos(z)
        emit_text("cacos.re", mode, x, y, angle_text(co.real, mode))
        emit_text("cacos.im", mode, x, y, rounded(co.imag))

def main():
    rng = random.Random(1111)
    lines = []

    def emit(fn, mode, x, y, value):
        r = rounded(value)
        if r is not None:
            lines.append("%s %d %s %s %s" % (fn, mode, text(x), text(y) if y != 0 else "0", r))

    for i in range(800):
        mode = i % 4
        if mode == 0:
            x = dec12(rng, -10, 5)
        elif mode == 3:
            # Degrees from D.MMSS carry 15 digits, so whole degrees stay
            # below 360 for the 12-digit comparison to hold.
            d = rng.randrange(0, 360)
            mm = rng.randrange(0, 60)
            ss = rng.randrange(0, 60000)
            x = Decimal(d) + Decimal(mm) / 100 + Decimal(ss) / Decimal(10 ** 7)
            x = Decimal(str(x))
            if len(x.as_tuple().digits) > 12 or x == 0:
                continue
            x = x if rng.random() < 0.5 else -x
        else:
            x = dec12(rng, -5, 7)
        a = angle(x, mode)
        emit("sin", mode, x, 0, mpmath.sin(a))
        emit("cos", mode, x, 0, mpmath.cos(a))
        if abs(mpmath.cos(a)) > mpf("1e-6"):
            emit("tan", mode, x, 0, mpmath.tan(a))

    for i in range(500):
        mode = i % 3
        x = dec12(rng, -12, -1)
        emit("asin", mode, x, 0, from_radians(mpmath.asin(mpf(str(x))), mode))
        emit("acos", mode, x, 0, from_radians(mpmath.acos(mpf(str(x))), mode))
        y = dec12(rng, -12, 12)
        emit("atan", mode, y, 0, from_radians(mpmath.atan(mpf(str(y))), mode))
        emit("acot", mode, y, 0, from_radians(mpmath.atan(1 / mpf(str(y))), mode))

    for i in range(400):
        x = dec12(rng, -12, 2)
        v = mpf(str(x))
        emit("sinh", 0, x, 0, mpmath.sinh(v))
        emit("cosh", 0, x, 0, mpmath.cosh(v))
        emit("tanh", 0, x, 0, mpmath.tanh(v))
        z = dec12(rng, -12, 30)
        emit("asinh", 0, z, 0, mpmath.asinh(mpf(str(z))))
        c = abs(z) + 1
        if len(c.normalize().as_tuple().digits) <= 15:
            emit("acosh", 0, c, 0, mpmath.acosh(mpf(str(c))))
        t = dec12(rng, -12, -1)
        emit("atanh", 0, t, 0, mpmath.atanh(mpf(str(t))))

    for i in range(500):
        x = dec12(rng, -14, 3) if i % 4 else dec12(rng, 2, 3)
        emit("exp", 0, x, 0, mpmath.exp(mpf(str(x))))
        s = dec12(rng, -15, 0)
        emit("expm1", 0, s, 0, mpmath.expm1(mpf(str(s))))
        p = dec12(rng, -499, 499, sign=False)
        emit("ln", 0, p, 0, mpmath.log(mpf(str(p))))
        emit("log", 0, p, 0, mpmath.log10(mpf(str(p))))
        q = dec12(rng, -15, 5)
        if q > -1:
            emit("lnp1", 0, q, 0, mpmath.log1p(mpf(str(q))))
        near = Decimal(1) + Decimal(rng.randrange(1, 10 ** 12)).scaleb(-14) * rng.choice([1, -1])
        emit("ln", 0, near, 0, mpmath.log(mpf(str(near))))

    for i in range(500):
        x = dec12(rng, -5, 5, sign=False)
        y = dec12(rng, -3, 2)
        v = mpf(str(y)) * mpmath.log(mpf(str(x)))
        if abs(v) < 1100:
            emit("pow", 0, x, y, mpmath.power(mpf(str(x)), mpf(str(y))))
        n = rng.randrange(-30, 31)
        if n not in (0, 2, -1):
            b = dec12(rng, -10, 10)
            res = mpmath.power(mpf(str(abs(b))), n)
            if b < 0 and n % 2:
                res = -res
            emit("pow", 0, b, Decimal(n), res)
        r = rng.randrange(3, 12)
        w = dec12(rng, -20, 20)
        root = mpmath.root(mpf(str(abs(w))), r)
        if w < 0 and r % 2 == 0:
            continue
        emit("nthroot", 0, w, Decimal(r), -root if w < 0 else root)

    complex_lines(lines)

    with open("functions_golden.txt", "w") as f:
        f.write("# generated by make_functions_golden.py; fn mode x y expected\n")
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
