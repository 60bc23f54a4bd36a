#!/usr/bin/python3
"""Reference values of the special functions and the six distributions,
computed with mpmath at 50 digits and rounded half-even to 12 significant
digits, the precision the calculator shows. Run with Debian's Python:
    /usr/bin/python3 make_distributions_golden.py > distributions_golden.txt
Each line: function, arguments, expected value."""
import mpmath as mp

mp.mp.dps = 50


def fmt(v):
    v = mp.mpf(v)
    if v == 0:
        return "0"
    s = mp.nstr(v, 12, min_fixed=1, max_fixed=0)  # rounds half-even
    mant, _, exp = s.partition("e")
    return mant + ("E" + str(int(exp)) if exp else "")


def arg(v):
    return mp.nstr(mp.mpf(v), 15, min_fixed=1, max_fixed=0).replace("e", "E")


rows = []


def add(fn, args, value):
    v = mp.mpf(value)
    if v != 0 and not (mp.mpf("1e-499") <= abs(v) < mp.mpf("1e500")):
        return
    rows.append((fn, [arg(a) for a in args], fmt(v)))


def invert(f, p, sign=1):
    """The x of sign with f(x) = p for an increasing f, by bisection on
    u = ln |x| over [-120, 40] (200 halvings reach 50 digits)."""
    lo, hi = mp.mpf(-120), mp.mpf(40)
    for _ in range(200):
        mid = (lo + hi) / 2
        if (f(sign * mp.exp(mid)) < p) == (sign > 0):
            lo = mid
        else:
            hi = mid
    return sign * mp.exp((lo + hi) / 2)


def lower_gamma(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def upper_gamma(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


for x in ["0.1", "0.5", "1", "1.5", "2.5", "3.7", "5", "7.25", "10.5", "13", "14", "20.3", "50",
          "100.5", "170.6", "500", "1000", "1024.5", "1500", "1776"]:
    add("gamma", [x], mp.gamma(mp.mpf(x)))
for x in ["0.01", "0.5", "1.5", "2.5", "5.5", "12.9", "13", "100", "1000", "1E5", "1E8", "1E12"]:
    add("lngamma", [x], mp.loggamma(mp.mpf(x)))

for a in ["0.5", "1", "2.5", "10", "50", "200"]:
    for x in ["0.01", "0.5", "1", "3", "10", "40", "100", "300"]:
        A, X = mp.mpf(a), mp.mpf(x)
        add("incgamma", [a, x], lower_gamma(A, X))
        add("incgammac", [a, x], upper_gamma(A, X))

# The error function and its complement: zero, both signs, the tails (erfc
# far out, erf next to 1 and tiny near 0) and the switch of the complement
# from P to Q at 1.
for x in ["0", "1E-10", "1E-5", "0.01", "0.2", "0.5", "0.9", "1", "1.1", "1.5", "2", "3", "4", "5", "6.5", "10",
          "15", "26", "33"]:
    for sign in ["", "-"]:
        if sign and x == "0":
            continue
        X = mp.mpf(sign + x)
        add("erf", [sign + x], mp.erf(X))
        add("erfc", [sign + x], mp.erfc(X))

for a in ["0.5", "1", "2.5", "10", "40"]:
    for b in ["0.5", "1", "2.5", "10", "40"]:
        for x in ["0.01", "0.1", "0.3", "0.5", "0.7", "0.9", "0.99"]:
            add("incbeta", [a, b, x], mp.betainc(mp.mpf(a), mp.mpf(b), 0, mp.mpf(x), regularized=True))

for x in ["-10", "-3", "-1", "0", "0.5", "2", "7"]:
    for mean, sigma in [("0", "1"), ("1.5", "0.2"), ("-3", "4")]:
        add("normalpdf", [x, mean, sigma], mp.npdf(mp.mpf(x), mp.mpf(mean), mp.mpf(sigma)))
for z in ["-8", "-5", "-3.5", "-3", "-1.96", "-0.5", "0.3", "1", "1.96", "2.31", "2.33", "3", "5", "8",
          "15", "30"]:
    add("normaltail", ["0", "1", z], mp.ncdf(-mp.mpf(z)))
add("normaltail", ["10", "4", "13"], mp.ncdf(-mp.mpf(13), -10, 2))
for p in ["1E-300", "1E-50", "1E-10", "1E-5", "0.001", "0.02", "0.135", "0.2", "0.5", "0.8", "0.9", "0.999",
          "0.9999999999"]:
    P = mp.mpf(p)
    add("normalicdf", ["0", "1", p], invert(mp.ncdf, P, -1 if P < 0.5 else 1) if P != 0.5 else 0)
add("normalicdf", ["5", "9", "0.3"], 5 + 3 * mp.sqrt(2) * mp.erfinv(mp.mpf("-0.4")))


def t_cdf(n, t):
    x = n / (n + t * t)
    w = mp.betainc(n / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2
    return w if t < 0 else 1 - w


def t_pdf(n, t):
    return mp.gamma((n + 1) / 2) / (mp.sqrt(n * mp.pi) * mp.gamma(n / 2)) * (1 + t * t / n) ** (-(n + 1) / 2)


for n in ["1", "2", "5", "30", "200"]:
    N = mp.mpf(n)
    for t in ["-50", "-5", "-2", "-0.5", "0.5", "1", "3", "10", "100"]:
        T = mp.mpf(t)
        add("studentpdf", [n, t], t_pdf(N, T))
        add("studentcdf", [n, t], t_cdf(N, T))
    for p in ["1E-6", "0.01", "0.1", "0.3", "0.6", "0.9", "0.999"]:
        P = mp.mpf(p)
        add("studenticdf", [n, p], invert(lambda t: t_cdf(N, t), P, -1 if P < 0.5 else 1))

for n in ["1", "2", "5", "20", "100"]:
    N = mp.mpf(n)
    for x in ["0.01", "0.5", "2", "10", "50", "200"]:
        X = mp.mpf(x)
        add("chisqpdf", [n, x], X ** (N / 2 - 1) * mp.exp(-X / 2) / (2 ** (N / 2) * mp.gamma(N / 2)))
        add("chisqcdf", [n, x], lower_gamma(N / 2, X / 2))
    for p in ["1E-6", "0.01", "0.3", "0.5", "0.9", "0.999999"]:
        P = mp.mpf(p)
        add("chisqicdf", [n, p], invert(lambda x: lower_gamma(N / 2, x / 2), P))


def f_cdf(d1, d2, x):
    return mp.betainc(d1 / 2, d2 / 2, 0, d1 * x / (d1 * x + d2), regularized=True)


for d1, d2 in [("1", "1"), ("2", "5"), ("5", "2"), ("10", "30"), ("50", "50")]:
    D1, D2 = mp.mpf(d1), mp.mpf(d2)
    for x in ["0.001", "0.1", "0.5", "1", "2", "10", "100"]:
        X = mp.mpf(x)
        pdf = mp.sqrt((D1 * X) ** D1 * D2 ** D2 / (D1 * X + D2) ** (D1 + D2)) / (X * mp.beta(D1 / 2, D2 / 2))
        add("fisherpdf", [d1, d2, x], pdf)
        add("fishercdf", [d1, d2, x], f_cdf(D1, D2, X))
    for p in ["1E-6", "0.01", "0.3", "0.5", "0.9", "0.999999"]:
        P = mp.mpf(p)
        add("fishericdf", [d1, d2, p], invert(lambda x: f_cdf(D1, D2, x), P))

for n, ks in [("1", [0, 1]), ("10", [0, 1, 3, 5, 9, 10]), ("50", [0, 2, 10, 25, 40, 50]),
              ("200", [1, 20, 60, 100, 150, 199])]:
    N = int(n)
    for p in ["0.01", "0.3", "0.5", "0.9"]:
        P = mp.mpf(p)
        for k in ks:
            add("binompdf", [n, p, str(k)], mp.binomial(N, k) * P ** k * (1 - P) ** (N - k))
            add("binomcdf", [n, p, str(k)], mp.fsum(mp.binomial(N, j) * P ** j * (1 - P) ** (N - j)
                                                    for j in range(k + 1)))
for n, k in [("0", "0"), ("10", "3"), ("52", "5"), ("100", "50"), ("1000", "500"), ("3000", "1400")]:
    add("binomcoef", [n, k], mp.binomial(int(n), int(k)))

for lam in ["0.1", "1", "4.5", "20", "100", "700"]:
    L = mp.mpf(lam)
    for k in [0, 1, 3, 10, 30, 100, 500]:
        add("poissonpdf", [lam, str(k)], mp.exp(-L) * L ** k / mp.factorial(k))
        add("poissoncdf", [lam, str(k)], upper_gamma(k + 1, L))

print(__doc__.replace("\n", "\n# ").join(["# ", ""]))
for fn, args, value in rows:
    print(fn, " ".join(args), value)
