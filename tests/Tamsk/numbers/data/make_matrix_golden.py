#!/usr/bin/python3
"""Writes matrix_golden.txt: integer matrices with their exact determinants,
and the inverse of the 6 x 6 Hilbert matrix.

Determinants are computed exactly with fractions.Fraction (Gaussian
elimination over the rationals) and written as the exact integer and as the
calculator's 12-digit rounding of it (half to even). Families, 20 x 20 each:
  small   entries -1..1: determinants that fit in 12 digits
  digits  entries -9..9: determinants near 1E25, compared at 12 digits
  lu      L U with unit L and small U, rows shuffled: large entries, small
          determinants (a product of U's diagonal)

The Hilbert section gives, element by element, the exact inverse of H6
(integers) and the exact inverse of H6 as the calculator stores it (each
1/(i+j+1) rounded to 12 digits), both at 17 significant digits.

Line format:
  det <family> <n> <exact> <rounded>   then n lines of n integers
  hilbert <n>   then n lines of "true:stored" pairs
Run: /usr/bin/python3 make_matrix_golden.py
"""
import random
from decimal import Decimal, Context, ROUND_HALF_EVEN
from fractions import Fraction

N = 20
OUT = "matrix_golden.txt"


def determinant(rows):
    a = [[Fraction(x) for x in row] for row in rows]
    n = len(a)
    det = Fraction(1)
    for c in range(n):
        p = next((r for r in range(c, n) if a[r][c] != 0), None)
        if p is None:
            return Fraction(0)
        if p != c:
            a[c], a[p] = a[p], a[c]
            det = -det
        det *= a[c][c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            if f:
                for k in range(c, n):
                    a[r][k] -= f * a[c][k]
    return det


def inverse(rows):
    n = len(rows)
    a = [[Fraction(x) for x in row] + [Fraction(int(i == j)) for j in range(n)] for i, row in enumerate(rows)]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        pivot = a[c][c]
        a[c] = [x / pivot for x in a[c]]
        for r in range(n):
            if r != c and a[r][c]:
                f = a[r][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
    return [row[n:] for row in a]


def twelve(value):
    """The calculator's 12-digit rounding of an exact value, as text."""
    if value == 0:
        return "0"
    d = Context(prec=12, rounding=ROUND_HALF_EVEN).create_decimal(Decimal(value.numerator) / Decimal(value.denominator)
                                                                  if value.denominator != 1 else Decimal(value.numerator))
    return "{:.11E}".format(d).replace("E+", "E")


def sig17(value):
    d = Context(prec=40).divide(Decimal(value.numerator), Decimal(value.denominator))
    return "{:.16E}".format(d).replace("E+", "E")


def family_small(rng):
    return [[rng.randint(-1, 1) for _ in range(N)] for _ in range(N)]


def family_digits(rng):
    return [[rng.randint(-9, 9) for _ in range(N)] for _ in range(N)]


def family_lu(rng):
    lower = [[1 if i == j else (rng.randint(-3, 3) if j < i else 0) for j in range(N)] for i in range(N)]
    upper = [[rng.choice((-2, -1, 1, 2)) if i == j else (rng.randint(-3, 3) if j > i else 0) for j in range(N)]
             for i in range(N)]
    product = [[sum(lower[i][k] * upper[k][j] for k in range(N)) for j in range(N)] for i in range(N)]
    rng.shuffle(product)
    return product


def main():
    rng = random.Random(20240611)
    lines = []
    for name, make, count in (("small", family_small, 8), ("digits", family_digits, 8), ("lu", family_lu, 8)):
        for _ in range(count):
            rows = make(rng)
            det = determinant(rows)
            lines.append("det {} {} {} {}".format(name, N, det.numerator, twelve(det)))
            lines.extend(" ".join(str(x) for x in row) for row in rows)
    n = 6
    exact = inverse([[Fraction(1, i + j + 1) for j in range(n)] for i in range(n)])
    stored = inverse([[Fraction(Decimal(twelve(Fraction(1, i + j + 1)))) for j in range(n)] for i in range(n)])
    lines.append("hilbert {}".format(n))
    for i in range(n):
        lines.append(" ".join("{}:{}".format(sig17(exact[i][j]), sig17(stored[i][j])) for j in range(n)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
