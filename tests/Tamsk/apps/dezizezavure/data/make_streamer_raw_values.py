#!/usr/bin/env python3
"""Reference values of the data streamer's raw-sample conversion.

Writes two files:
  streamer_raw_values.txt  - every sensor type x every raw value 0..4095,
                             converted with exact rational arithmetic and
                             rounded half away from zero to 4 places;
  ../../../../../Tamsk/apps/dezizezavure/streamer_sensor_curves.cpp
                           - the breakpoint and slope tables of curves A-D.

Curves A-C are known only by their shape (count, ends, slope range, cap):
their breakpoints are spaced so that each segment meets the next one's
starting value, with slopes kept inside the stated range. Curve D is given
in full.

Line format of the table: "type first d1 d2 ..." where first is the value of
raw 0 times 10000 and each d the difference to the next raw value's;
a run of n equal differences is written "d*n". "U" means undefined.
"""
import math
import os
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))

# type: (offset, multiplier, divisor 1, divisor 2); curve types are absent.
ROWS = {
    0: (2048, 98, 80, 100), 1: (0, 83, 68, 1000), 2: (2048, 83, 68, 1000),
    3: (2048, 39, 16, 100), 4: (0, 27, 8, 100), 5: (0, 33, 204, 100),
    6: (2048, 83, 68, 1000), 7: (2048, 49, 156, 100), 8: (796, 24, 20, 100),
    9: (2048, 83, 68, 10), 10: (2048, 83, 68, 1000), 11: (0, 39, 80, 100),
    12: (2048, 82, 160, 100), 13: (624, 16, 4, 100), 14: (0, 61, 28, 100),
    15: (656, 97, 64, 100), 19: (0, 1, 1, 1), 20: (0, 50, 184, 1),
    21: (0, 83, 68, 1000), 22: (0, 228, 625, 100), 23: (0, 33, 84, 10),
    24: (0, 83, 68, 1000), 25: (0, 49, 80, 10), 26: (0, 83, 17, 1000),
    27: (152, 50, 92, 100), 28: (2048, 17, 56, 1), 30: (0, 1, 1, 1),
    31: (0, 2, 1, 10), 32: (0, 225, 100, 1), 33: (0, 71, 80, 10),
    34: (0, 997, 1120, 100), 35: (0, 50, 164, 10), 36: (2048, 50, 84, 100),
    37: (2048, 49, 100, 100), 38: (0, 63, 52, 10), 39: (208, 50, 28, 10),
    40: (2048, 71, 24, 100), 41: (2048, 25, 256, 1000), 42: (0, 50, 68, 10),
    43: (0, 25, 80, 100), 44: (0, 100, 132, 100), 45: (2048, 49, 12, 100),
    46: (2048, 25, 40, 10), 47: (124, 1, 4, 100), 48: (2048, 99, 100, 1),
    49: (0, 83, 68, 100), 50: (0, 166, 68, 10), 51: (2048, 104, 852, 1000),
    52: (0, 10, 273, 1), 53: (0, 400, 273, 1), 54: (0, 40, 273, 1),
    55: (819, 188, 308, 10), 56: (2048, 89, 588, 1000),
    57: (1966, 166, 164, 10), 58: (2050, 2, 164, 1000),
    59: (2048, 61, 40, 10), 60: (0, 29, 36, 1000), 61: (0, 83, 68, 1000),
    62: (0, 83, 68, 1000), 63: (0, 0, 0, 0), 64: (0, 0, 0, 0),
    65: (0, 0, 0, 0), 66: (0, 0, 0, 0),
}


def spaced(first_points, last, count, gap_of_index, per_step, lo, hi):
    """Breakpoints starting with first_points, ending at last, count in all;
    the free gaps follow gap_of_index and are nudged by whole units so that
    the last breakpoint lands exactly. Slopes make each segment rise by
    per_step over its gap, kept within lo..hi."""
    bps = list(first_points)
    free = count - len(bps)
    want = last - bps[-1]
    gaps = [gap_of_index(j / max(free - 1, 1)) for j in range(free)]
    scale = want / sum(gaps)
    gaps = [g * scale for g in gaps]
    ints, carry = [], 0.0
    for g in gaps:                       # error diffusion keeps the sum
        v = int(math.floor(g + carry + 0.5))
        carry += g - v
        ints.append(v)
    ints[-1] += want - sum(ints)
    for g in ints:
        bps.append(bps[-1] + g)
    assert bps[-1] == last and len(bps) == count
    slopes = []
    for i in range(count):
        gap = bps[i + 1] - bps[i] if i + 1 < count else bps[i] - bps[i - 1]
        slopes.append(min(hi, max(lo, round(per_step / gap))))
    return bps, slopes


def curve_a():
    # 60 points, 72 .. 3148, bp[1] = 128; +10 per segment over s / 600.
    return spaced([72, 128], 3148, 60, lambda x: 58.0 - 10.0 * x, 6000, 102, 127)


def curve_b():
    # 76 points, 0, 36, 76 .. 3164; +10 per segment over s / 200; slopes
    # fall from 55 to 44, so the gaps widen.
    bps, slopes = spaced([0, 36, 76], 3164, 76, lambda x: 40.0 + 5.0 * x, 2000, 44, 55)
    slopes[0] = 55
    return bps, slopes


def curve_c():
    # 136 points, 0, 28, 52, 80 .. 3572; slopes 74 .. 93, steepest mid-range.
    bps, slopes = spaced([0, 28, 52, 80], 3572, 136,
                         lambda x: 27.0 - 5.0 * math.exp(-((x - 0.45) / 0.2) ** 2), 2000, 74, 93)
    return bps, slopes


CURVE_D = ([4092, 3580, 3312, 2976, 2584, 2172, 1776, 1416, 1112, 864, 668, 516, 56, 0],
           [146, 104, 83, 71, 68, 71, 78, 92, 113, 143, 184, 55, 0, 0])


def segment(bps, raw):
    i = 0
    for k, b in enumerate(bps):
        if b <= raw:
            i = k
    return i


def value_of(t, raw, curves):
    if t in (16, 17, 18):
        bps, s = curves[{16: 0, 17: 1, 18: 2}[t]]
        i = segment(bps, raw)
        if t == 16:
            return Fraction(10 * i - 200) + Fraction((raw - bps[i]) * s[i], 600)
        v = Fraction(10 * i) + Fraction((raw - bps[i]) * s[i], 200)
        return min(v, Fraction(750 if t == 17 else 1200))
    if t == 29:
        bps, s = CURVE_D
        i = 0
        for k, b in enumerate(bps):
            if b > raw:
                i = k
        if raw // 4 >= 895:
            v = 1 + Fraction((bps[i + 1] - raw) * s[i], 28)
        else:
            v = Fraction(1000 * i - 1000) + Fraction((bps[i] - raw) * s[i], 28)
        v = max(Fraction(-2500), min(Fraction(11000), v))
        return v / 100
    off, mul, d1, d2 = ROWS[t]
    if d1 == 0 or d2 == 0:
        return None
    return Fraction((raw - off) * mul, d1 * d2)


def round4(v):
    """v rounded half away from zero to 4 places, times 10000."""
    scaled = v * 10000
    n = abs(scaled)
    whole = n.numerator // n.denominator
    if n - whole >= Fraction(1, 2):
        whole += 1
    return -whole if scaled < 0 else whole


def encode(values):
    diffs = [b - a for a, b in zip(values, values[1:])]
    parts, i = [str(values[0])], 0
    while i < len(diffs):
        j = i
        while j < len(diffs) and diffs[j] == diffs[i]:
            j += 1
        parts.append(str(diffs[i]) if j - i == 1 else "%d*%d" % (diffs[i], j - i))
        i = j
    return " ".join(parts)


def write_curves(curves):
    path = os.path.join(HERE, "../../../../../Tamsk/apps/dezizezavure/streamer_sensor_curves.cpp")
    names = "ABCD"
    with open(path, "w") as f:
        f.write("// Breakpoints and slopes of the temperature curves A-D (types 16, 17, 18\n"
                "// and 29). Written by tests/Tamsk/apps/dezizezavure/data/\n"
                "// make_streamer_raw_values.py; edit the script, not this file.\n"
                "#include \"Tamsk/apps/dezizezavure/streamer_sensor_types.h\"\n\nnamespace {\n\n")
        for n, (bps, s) in zip(names, curves):
            for label, arr in (("Breakpoints", bps), ("Slopes", s)):
                f.write("const std::int16_t kCurve%s%s[%d] = {\n" % (n, label, len(arr)))
                for k in range(0, len(arr), 12):
                    f.write("    " + ", ".join(str(x) for x in arr[k:k + 12]) + ",\n")
                f.write("};\n")
        f.write("\nconst TStreamerCurve kCurves[4] = {\n")
        for n, (bps, s) in zip(names, curves):
            f.write("    {kCurve%sBreakpoints, kCurve%sSlopes, %d},\n" % (n, n, len(bps)))
        f.write("};\n\n} // namespace\n\n"
                "const TStreamerCurve &StreamerCurve(int index) { return kCurves[index & 3]; }\n")


def main():
    curves = [curve_a(), curve_b(), curve_c(), CURVE_D]
    write_curves(curves)
    with open(os.path.join(HERE, "streamer_raw_values.txt"), "w") as f:
        f.write("# type, value of raw 0 x 10000, then differences (d*n: n times d)\n")
        for t in range(67):
            vals = [value_of(t, raw, curves) for raw in range(4096)]
            if vals[0] is None:
                f.write("%d U\n" % t)
                continue
            f.write("%d %s\n" % (t, encode([round4(v) for v in vals])))


if __name__ == "__main__":
    main()
