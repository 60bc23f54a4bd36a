#!/usr/bin/python3
"""Writes finance_golden.txt: references for the finance operations beside
the TVM solvers, computed with mpmath at 40 digits from the textbook
formulas (not from the calculator's algorithms) and written to 12
significant digits.

Line format: "<operation> <inputs...> | <outputs...>". Operations:
  odd <pv|pmt|fv> compound N I%YR PV PMT FV P/YR   (payments at the end)
  growth <a|b|rate> A B rate n
  rates I%                    | continuous->eff, eff->continuous, nominal->eff
                                (C = 12), eff->nominal (C = 4)
  compounding nominal effective | C
  cashflow I% P/YR CF:N ...   | NPV NUS NFV IRR MIRR(finance I%, reinvest I%)
                                payback
  depr <sl|soyd|db|dbsl> cost salvage life factor month | per year: D RDV BV
  bond basis freq settle maturity coupon yield redemption (basis 0 actual
                                days, 1 30/360; freq 1 annual, 0 semiannual) | price accrued
                                modified-duration macaulay-duration
Run: /usr/bin/python3 make_finance_golden.py
"""
import datetime
from mpmath import mp, mpf, findroot, log, exp, nstr

mp.dps = 40


def d12(x):
    return nstr(mpf(x), 12, strip_zeros=True, min_fixed=-5, max_fixed=16)


def bisect(fn, lo, hi):
    flo = fn(lo)
    for _ in range(200):
        mid = (lo + hi) / 2
        fm = fn(mid)
        if (fm > 0) == (flo > 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def annuity(i, n):
    return n if i == 0 else (1 - (1 + i) ** -n) / i


def odd_cases(out):
    for kind in ("pv", "pmt", "fv"):
        for compound in (1, 0):
            for n, ipyr, pv, pmt, fv, p in ((mpf("36.5"), 9, 10000, -300, 0, 12), (mpf("10.25"), 6, -5000, 0, 8000, 1)):
                i = mpf(ipyr) / 100 / p
                whole = int(n)
                f = n - whole
                factor = (1 + i) ** f if compound else 1 + i * f
                a, v = annuity(i, whole), (1 + i) ** -whole
                if kind == "pv":
                    res = -(pmt * a + fv * v) / factor
                elif kind == "pmt":
                    res = -(pv * factor + fv * v) / a
                else:
                    res = -(pv * factor + pmt * a) / v
                out.append("odd %s %d %s %s %s %s %s %s | %s" % (kind, compound, d12(n), ipyr, pv, pmt, fv, p, d12(res)))


def growth_cases(out):
    for a, b, rate, n in ((100, 0, 5, 10), (250, 0, -3.5, 7), (0, 1000, 8, 12), (100, 200, 0, 10), (100, -800, 0, 3), (50, 75, 0, 1)):
        if b == 0:
            out.append("growth b %s 0 %s %s | %s" % (a, rate, n, d12(a * (1 + mpf(rate) / 100) ** n)))
        elif a == 0:
            out.append("growth a 0 %s %s %s | %s" % (b, rate, n, d12(b / (1 + mpf(rate) / 100) ** n)))
        else:
            r = mpf(b) / a
            root = -((-r) ** (mpf(1) / n)) if r < 0 else r ** (mpf(1) / n)
            out.append("growth rate %s %s 0 %s | %s" % (a, b, n, d12((root - 1) * 100)))


def rate_cases(out):
    for r in (mpf(10), mpf("3.75"), mpf(-5), mpf("0.01")):
        c2e = (exp(r / 100) - 1) * 100
        e2c = log(1 + r / 100) * 100
        n2e = ((1 + r / 1200) ** 12 - 1) * 100
        e2n = 400 * ((1 + r / 100) ** (mpf(1) / 4) - 1)
        out.append("rates %s | %s %s %s %s" % (d12(r), d12(c2e), d12(e2c), d12(n2e), d12(e2n)))
    for nominal, c in ((12, 12), (8, 4), (6, 365), (-4, 2)):
        eff = ((1 + mpf(nominal) / 100 / c) ** c - 1) * 100
        out.append("compounding %s %s | %s" % (nominal, d12(eff), c))


def cashflow_cases(out):
    cases = [
        (0, 1, [(-100, 1), (60, 2)], 10, 10),
        (10, 1, [(-1000, 1), (300, 5)], 8, 12),
        (12, 12, [(-25000, 1), (500, 12), (800, 24), (-2000, 1), (1200, 36)], 6, 9),
        (5, 4, [(-8000, 1), (0, 2), (1500, 3), (2500, 4)], 4, 7),
    ]
    for ipct, p, flows, fin, reinv in cases:
        i = mpf(ipct) / p / 100
        times, amounts = [], []
        t = 0
        for cf, k in flows:
            for _ in range(k):
                times.append(t)
                amounts.append(mpf(cf))
                t += 1
        n = len(times) - 1
        npv_at = lambda r: sum(a * (1 + r) ** -tt for a, tt in zip(amounts, times))
        npv = npv_at(i)
        nus = npv / n if i == 0 else npv * i / (1 - (1 + i) ** -n)
        nfv = npv * (1 + i) ** n
        irr = bisect(npv_at, mpf("-0.5"), mpf(1)) * 100 * p
        f, g = mpf(fin) / p / 100, mpf(reinv) / p / 100
        pv_pos = sum(a * (1 + g) ** -tt for a, tt in zip(amounts, times) if a > 0)
        pv_neg = sum(a * (1 + f) ** -tt for a, tt in zip(amounts, times) if a < 0)
        mirr = ((-pv_pos / pv_neg) ** (mpf(1) / n) * (1 + g) - 1) * 100 * p
        # Payback: the accumulated value at each period end, linear in the
        # period where it changes sign.
        v, payback, prev = mpf(0), None, None
        for a, tt in zip(amounts, times):
            before = v
            v = v * (1 + i) + a if tt > 0 else a
            if prev is not None and payback is None and (v == 0 or (v > 0) != (amounts[0] > 0)):
                payback = tt - 1 + before / (before - v)
            prev = v
        text = " ".join("%s:%s" % (cf, k) for cf, k in flows)
        out.append("cashflow %s %s %s %s %s | %s %s %s %s %s %s" % (ipct, p, fin, reinv, text, d12(npv), d12(nus), d12(nfv),
                                                               d12(irr), d12(mirr), d12(payback)))


def depreciation_cases(out):
    for method, cost, salvage, life, factor, month in (("sl", 10000, 1000, 5, 0, 1), ("soyd", 1000, 100, 5, 0, 1),
                                                        ("db", 10000, 1000, 5, 200, 1), ("dbsl", 10000, 1000, 5, 200, 1),
                                                        ("sl", 12000, 0, 4, 0, 7), ("soyd", 9000, 500, 6, 0, 4),
                                                        ("db", 5000, 200, 6, 150, 10), ("dbsl", 20000, 2000, 8, 200, 1)):
        cost, salvage = mpf(cost), mpf(salvage)
        total = cost - salvage
        r = mpf(factor) / 100 / life
        acc = [mpf(0)]
        remaining, book, straight, share = total, cost, False, None
        for y in range(1, life + 1):
            if method == "sl":
                acc.append(total * y / life)
            elif method == "soyd":
                acc.append(acc[-1] + total * (life - y + 1) / (life * (life + 1) / mpf(2)))
            elif method == "db":
                acc.append(total if y == life else total - max(mpf(0), cost * (1 - r) ** y - salvage))
            else:
                d = min(book * r, remaining)
                if not straight and remaining / (life - y + 1) > d:
                    straight, share = True, remaining / (life - y + 1)
                d = min(share if straight else d, remaining)
                remaining -= d
                book -= d
                acc.append(total - remaining)
        w = 1 - mpf(month - 1) / 12
        shifted = [mpf(0)] + [w * acc[min(y, life)] + (1 - w) * acc[min(y - 1, life)] for y in range(1, life + 2)]
        years = life if month == 1 else life + 1
        rows = []
        for y in range(1, years + 1):
            rows.append("%s %s %s" % (d12(shifted[y] - shifted[y - 1]), d12(total - shifted[y]), d12(cost - shifted[y])))
        out.append("depr %s %s %s %s %s %s | %s" % (method, d12(cost), d12(salvage), life, factor, month, " ".join(rows)))


def add_months(d, months, month_end):
    idx = d.year * 12 + d.month - 1 + months
    y, m = divmod(idx, 12)
    m += 1
    last = (datetime.date(y + (m == 12), m % 12 + 1, 1) - datetime.timedelta(days=1)).day
    return datetime.date(y, m, last if month_end or d.day > last else d.day)


def bond_cases(out):
    for basis, freq, settle, maturity, coupon, yld, redemption in (
            (0, 1, (2024, 3, 15), (2031, 9, 15), 5, 6, 100),
            (0, 2, (2024, 3, 15), (2031, 9, 15), 5, 6, 100),
            (0, 2, (2025, 1, 20), (2025, 6, 30), 4.5, 3, 100),
            (0, 1, (2024, 6, 30), (2034, 6, 30), 3.25, 4.1, 102),
            (0, 2, (2023, 11, 2), (2048, 2, 29), 6.5, 5.75, 100),
            (1, 2, (2024, 5, 10), (2030, 8, 15), 4, 4.5, 100),
            (1, 1, (2022, 12, 1), (2027, 3, 15), 7, 6.25, 100)):
        s, m = datetime.date(*settle), datetime.date(*maturity)
        month_end = (m + datetime.timedelta(days=1)).month != m.month    # coupons stay on month ends
        step = 12 // (2 if freq == 2 else 1)
        k = 0
        nxt = m
        while True:
            k += 1
            prev = add_months(m, -step * k, month_end)
            if prev <= s:
                break
            nxt = prev
        n = k
        per = 2 if freq == 2 else 1
        if basis == 1:    # 30/360 between days 1..28 of a month
            e = 360 // per
            a = (s.year - prev.year) * 360 + (s.month - prev.month) * 30 + (s.day - prev.day)
        else:
            e = (nxt - prev).days
            a = (s - prev).days
        f = mpf(e - a) / e
        per = 2 if freq == 2 else 1
        c = mpf(coupon) / per
        y = mpf(yld) / 100 / per
        if n == 1:
            dirty = (redemption + c) / (1 + y * f)
        else:
            dirty = sum(c / (1 + y) ** (kk - 1 + f) for kk in range(1, n + 1)) + redemption / (1 + y) ** (n - 1 + f)
        price = dirty - (1 - f) * c
        accrued = (1 - f) * c
        flows = [(kk - 1 + f, c + (redemption if kk == n else 0)) for kk in range(1, n + 1)]
        pvs = [(t, cf / (1 + y) ** t) for t, cf in flows]
        mac = sum(t * pv for t, pv in pvs) / sum(pv for _, pv in pvs) / per
        out.append("bond %d %d %s %s %s %s %s | %s %s %s %s" % (basis, 0 if freq == 2 else 1, s.strftime("%m.%d%Y"),
                                                         m.strftime("%m.%d%Y"), coupon, yld, redemption, d12(price),
                                                         d12(accrued), d12(mac / (1 + y)), d12(mac)))


def main():
    out = ["# generated by make_finance_golden.py"]
    odd_cases(out)
    growth_cases(out)
    rate_cases(out)
    cashflow_cases(out)
    depreciation_cases(out)
    bond_cases(out)
    with open("finance_golden.txt", "w") as f:
        f.write("\n".join(out) + "\n")


main()
