#!/usr/bin/python3
# Writes float_formats.txt: float directives, doubles (exact, in hex) and
# the text of Python's correctly rounded %-formatting. Only cases that lie
# far from a rounding tie and need at most 15 significant digits are kept,
# where the formatter's rounder and digit loop must agree with exact
# rounding. Run with Debian's /usr/bin/python3 from this folder.
from decimal import Decimal
import random

rng = random.Random(1151)
TIE_MARGIN = Decimal("1e-4")   # distance from a tie, in units of the last digit


def exponent_of(x):
    return Decimal(x).adjusted() if x != 0 else 0


def safe(x, conv, precision):
    """True when x is far from a tie at the last written digit."""
    d = abs(Decimal(x))
    if d == 0:
        return True
    if conv in "eE":
        last = exponent_of(d) - precision
        digits = precision + 1
    elif conv in "fF":
        last = -precision
        digits = exponent_of(d) + 1 + precision
    else:
        p = max(precision, 1)
        last = exponent_of(d) - (p - 1)
        digits = p
    if digits > 15:
        return False
    scaled = d.scaleb(-last)
    frac = scaled - int(scaled)
    if abs(frac - Decimal("0.5")) < TIE_MARGIN:
        return False
    # A carry into a new leading digit changes the exponent: keep clear of it.
    rounded = round(scaled)
    return len(str(int(rounded))) == len(str(int(scaled))) or conv in "fF"


formats = ["%.{p}e", "%.{p}E", "%.{p}f", "%.{p}g", "%.{p}G",
           "%+.{p}e", "%#.{p}g", "%12.{p}f", "%-14.{p}e|", "%012.{p}f", "% .{p}g"]
rows = []
while len(rows) < 120:
    mantissa = rng.uniform(1, 10)
    x = rng.choice([-1, 1]) * mantissa * 10.0 ** rng.randint(-12, 14)
    fmt = rng.choice(formats).replace("{p}", str(rng.randint(0, 9)))
    conv = fmt.rstrip("|")[-1]
    precision = int(fmt.split(".")[1][:-1].rstrip("|").rstrip("eEfFgG"))
    if not safe(x, conv, precision if conv not in "gG" or precision else 1):
        continue
    rows.append((fmt, x.hex(), fmt % x))

with open("float_formats.txt", "w") as out:
    out.write("# format <tab> double (hex) <tab> text\n")
    for fmt, hx, text in rows:
        out.write("%s\t%s\t%s\n" % (fmt, hx, text))
