#!/usr/bin/python3
# Writes float_formats.txt: float directives, doubles (exact, in hex) and
# the text of Python's correctly rounded %-formatting, for cases that need
# at most 15 significant digits and lie far from a rounding tie; and
# float_formats_near_ties.txt: cases within a ten-thousandth of a unit of
# the last digit from a tie (never on one, where Python rounds half to even
# and the formatter half away from zero), with at most 16 significant
# digits. Run with Debian's /usr/bin/python3 from this folder.
from decimal import Decimal
import random

rng = random.Random(1151)
TIE_MARGIN = Decimal("1e-4")   # distance from a tie, in units of the last digit


def exponent_of(x):
    return Decimal(x).adjusted() if x != 0 else 0


def safe(x, conv, precision, near=False):
    """True when x is far from a tie at the last written digit (near: close
    to one but not on it)."""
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
    if digits > (16 if near else 15):
        return False
    scaled = d.scaleb(-last)
    frac = scaled - int(scaled)
    if near:
        return frac != Decimal("0.5") and abs(frac - Decimal("0.5")) < TIE_MARGIN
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


def write(name, rows):
    with open(name, "w") as out:
        out.write("# format <tab> double (hex) <tab> text\n")
        for fmt, hx, text in rows:
            out.write("%s\t%s\t%s\n" % (fmt, hx, text))


write("float_formats.txt", rows)

# Near ties: a value a hair from the middle of two last digits.
near = []
while len(near) < 120:
    conv = rng.choice("efg")
    precision = rng.randint(0, 11)
    digits = precision + 1 if conv == "e" else max(precision, 1) if conv == "g" else rng.randint(1, 16)
    if conv == "f" and digits - 1 - precision < -12:
        continue
    exponent = rng.randint(-12, 14) if conv != "f" else digits - 1 - precision
    middle = (Decimal(rng.randrange(10 ** (digits - 1), 10 ** digits)) + Decimal("0.5")).scaleb(exponent - digits + 1)
    x = float(middle) * rng.choice([-1, 1])
    fmt = "%." + str(precision) + conv
    if not safe(x, conv, precision if conv != "g" or precision else 1, near=True):
        continue
    near.append((fmt, x.hex(), fmt % x))
write("float_formats_near_ties.txt", near)
