#!/usr/bin/python3
"""Writes arith_golden.txt: random operand pairs for + - * / and sqrt with
the result a decimal real must give after rounding to 12 digits.

Reference arithmetic is Python's decimal module at 60 digits. The rounding is
the calculator's: a 15-digit intermediate, then 12 digits half to even with
a sticky flag for digits lost below the 15th, then saturation at
9.99999999999E499 and flushing below 1E-499. For x, / and sqrt the 15-digit
stage truncates and remembers lost digits, which equals rounding the exact
result once. An addition first rounds the operand with the smaller exponent
half up to the 15 digits of the larger one (16 with a guard digit when the
signs differ) and only digits the normalising shift drops count as lost.

Line format: op x y expected   (y is 0 for sqrt; expected is 0, or
[-]d.dddddddddddE<exp>). Run: /usr/bin/python3 make_arith_golden.py
"""
import random
from decimal import Decimal, getcontext, ROUND_HALF_UP, ROUND_DOWN, ROUND_HALF_EVEN

getcontext().prec = 60
getcontext().Emax = 999999
getcontext().Emin = -999999

def lead_exp(v):
    """Exponent of the first significant digit of a non-zero Decimal."""
    return v.adjusted()

def digits_at(v, n):
    """v truncated to n significant digits, and whether anything was lost."""
    q = Decimal(1).scaleb(lead_exp(v) - n + 1)
    t = v.quantize(q, rounding=ROUND_DOWN)
    return t, t != v

def round12(v, sticky):
    """The calculator's 12-digit rounding of a 15-digit value v."""
    if v == 0:
        return Decimal(0)
    q = Decimal(1).scaleb(lead_exp(v) - 11)
    down = v.quantize(q, rounding=ROUND_DOWN)
    tail = abs(v - down) / q  # d13 d14 d15 as a fraction of one unit
    d12_odd = int(abs(down) / q) % 2 == 1
    up = tail > Decimal("0.5") or (tail == Decimal("0.5") and (sticky or d12_odd))
    r = down + (q if v > 0 else -q) if up else down
    if r != 0 and lead_exp(r) > 499:
        r = Decimal("9.99999999999E499").copy_sign(r)
    elif r != 0 and lead_exp(r) < -499:
        r = Decimal(0)
    return r

def exact_then_round(v):
    if v == 0:
        return Decimal(0)
    t, lost = digits_at(v, 15)
    return round12(t, lost)

def add_as_calculator(x, y):
    if x == 0 or y == 0:
        return round12(x + y, False)
    a, b = (x, y) if lead_exp(x) >= lead_exp(y) else (y, x)
    same = (a > 0) == (b > 0)
    diff = lead_exp(a) - lead_exp(b)
    keep = 15 if same else 16  # digits of a's place grid, guard digit included
    if (diff > 15) if same else (diff - 1 > 15):
        return round12(a, True)
    if diff == 0:
        s = a + b
    else:
        unit = Decimal(1).scaleb(lead_exp(a) - keep + 1)
        s = a + b.quantize(unit, rounding=ROUND_HALF_UP)
    if s == 0:
        return Decimal(0)
    t, lost = digits_at(s, 15)
    return round12(t, lost)

def text(v):
    if v == 0:
        return "0"
    sign = "-" if v < 0 else ""
    digits = str(abs(v).scaleb(-lead_exp(v)).quantize(Decimal("1.00000000000"), rounding=ROUND_HALF_EVEN))
    return "%s%sE%d" % (sign, digits, lead_exp(v))

def operand_text(v):
    sign = "-" if v < 0 else ""
    t = abs(v).scaleb(-lead_exp(v))
    return "%s%sE%d" % (sign, t.normalize() if t != t.to_integral() else str(int(t)), lead_exp(v))

def random_real(rng, exp_lo, exp_hi, digits=None, sign=True):
    n = digits or (15 if rng.random() < 0.2 else 12)
    mant = rng.randrange(10 ** (n - 1), 10 ** n)
    if rng.random() < 0.2:  # short mantissas make exact results and ties
        mant = rng.randrange(1, 1000) * 10 ** (n - 3)
        while mant < 10 ** (n - 1):
            mant *= 10
    e = rng.randint(exp_lo, exp_hi)
    v = Decimal(mant).scaleb(e - n + 1)
    if sign and rng.random() < 0.5:
        v = -v
    return v

def main():
    rng = random.Random(20240611)
    lines = []
    def emit(op, x, y, r):
        lines.append("%s %s %s %s" % (op, operand_text(x), operand_text(y) if y != 0 else "0", text(r)))

    for i in range(1000):
        x = random_real(rng, -30, 30)
        if i % 10 == 0:  # a tie in the 13th digit
            y = Decimal(5).scaleb(lead_exp(x) - 12)
            y = y if rng.random() < 0.5 else -y
        elif i % 10 == 1:  # operands at the ends of the range
            x = random_real(rng, 490, 499)
            y = random_real(rng, 490, 499)
        else:
            y = random_real(rng, lead_exp(x) - 20, lead_exp(x) + 3)
        if rng.random() < 0.5:
            x, y = y, x
        emit("add", x, y, add_as_calculator(x, y))
        emit("sub", x, y, add_as_calculator(x, -y))

    for i in range(1000):
        x = random_real(rng, -499, 499)
        if i % 10 == 0:
            y = Decimal(rng.choice(["0.5", "2", "8", "1.25E-1", "-5E-1"]))
        else:
            y = random_real(rng, -499, 499)
        emit("mul", x, y, exact_then_round(x * y))
        emit("div", x, y, exact_then_round(x / y))

    for i in range(1000):
        if i % 10 == 0:
            r = random_real(rng, -240, 240, digits=6, sign=False)
            x = r * r  # perfect squares and their ties
        else:
            x = random_real(rng, -499, 499, sign=False)
        emit("sqrt", x, Decimal(0), exact_then_round(x.sqrt()))

    with open("arith_golden.txt", "w") as f:
        f.write("# generated by make_arith_golden.py; op x y expected\n")
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
