#!/usr/bin/python3
"""Writes inference_goldens.h: the Inference app functions' lists for a set
of calls, computed with scipy. Layouts follow the decimal routines' records:
tests [result flag (1 when alpha <= P), score, estimate, P, (DF), critical
score, first and second critical value, spread]; intervals lower bound
= estimate + critical x SE with the critical value the lower quantile of
(1 - C)/2; the regression's critical t is the upper quantile."""
import math

import numpy as np
from scipy import stats


def tail_p(score, alt, cdf, sf):
    if alt == 0:
        return cdf(score)
    if alt == 1:
        return sf(score)
    return 2 * sf(abs(score))


def critical(alpha, alt, ppf):
    level = alpha if alt == 0 else (1 - alpha if alt == 1 else alpha / 2)
    return ppf(level)


def bounds(centre, crit, se, alt):
    first = centre + crit * se
    second = centre - crit * se if alt == 2 else first
    return first, second


def z_test(z, estimate, centre, se, spread, alpha, alt):
    p = tail_p(z, alt, stats.norm.cdf, stats.norm.sf)
    c = critical(alpha, alt, stats.norm.ppf)
    lo, hi = bounds(centre, c, se, alt)
    return [1 if alpha <= p else 0, z, estimate, p, c, lo, hi, spread]


def t_test(t, df, estimate, centre, se, alpha, alt):
    p = tail_p(t, alt, lambda x: stats.t.cdf(x, df), lambda x: stats.t.sf(x, df))
    c = critical(alpha, alt, lambda q: stats.t.ppf(q, df))
    lo, hi = bounds(centre, c, se, alt)
    return [1 if alpha <= p else 0, t, estimate, p, df, c, lo, hi, 1]


def two_sample_spread(s1, s2, n1, n2, pooled):
    if pooled:
        df = n1 + n2 - 2
        sp = math.sqrt(((n1 - 1) * s1 ** 2 + (n2 - 1) * s2 ** 2) / df)
        return sp * math.sqrt(1 / n1 + 1 / n2), df
    a, b = s1 ** 2 / n1, s2 ** 2 / n2
    return math.sqrt(a + b), (a + b) ** 2 / (a ** 2 / (n1 - 1) + b ** 2 / (n2 - 1))


def hyp_z1mean(m, n, mu0, sigma, alpha, alt):
    se = sigma / math.sqrt(n)
    return z_test((m - mu0) / se, m, mu0, se, se, alpha, alt)


def hyp_z2mean(m1, m2, n1, n2, s1, s2, alpha, alt):
    d = m1 - m2
    se = math.sqrt(s1 ** 2 / n1 + s2 ** 2 / n2)
    return z_test(d / se, d, d, se, 1, alpha, alt)


def hyp_z1prop(x, n, pi0, alpha, alt):
    p = x / n
    se0 = math.sqrt(pi0 * (1 - pi0) / n)
    return z_test((p - pi0) / se0, p, pi0, math.sqrt(p * (1 - p) / n), se0, alpha, alt)


def hyp_z2prop(x1, x2, n1, n2, alpha, alt):
    p1, p2 = x1 / n1, x2 / n2
    d = p1 - p2
    pp = (x1 + x2) / (n1 + n2)
    se0 = math.sqrt(pp * (1 - pp) * (1 / n1 + 1 / n2))
    se = math.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
    return z_test(d / se0, d, d, se, 1, alpha, alt)


def hyp_t1mean(m, s, n, mu0, alpha, alt):
    se = s / math.sqrt(n)
    return t_test((m - mu0) / se, n - 1, m, mu0, se, alpha, alt)


def hyp_t2mean(m1, m2, s1, s2, n1, n2, alpha, pooled, alt):
    se, df = two_sample_spread(s1, s2, n1, n2, pooled)
    d = m1 - m2
    return t_test(d / se, df, d, d, se, alpha, alt)


def z_crit(c):
    return stats.norm.ppf((1 - c) / 2)


def conf_z1mean(m, n, sigma, c):
    z, se = z_crit(c), sigma / math.sqrt(n)
    return [z, m + z * se, m - z * se, se]


def conf_z2mean(m1, m2, n1, n2, s1, s2, c):
    z, d = z_crit(c), m1 - m2
    se = math.sqrt(s1 ** 2 / n1 + s2 ** 2 / n2)
    return [z, d + z * se, d - z * se, d, se]


def conf_z1prop(x, n, c):
    z, p = z_crit(c), x / n
    se = math.sqrt(p * (1 - p) / n)
    return [z, p + z * se, p - z * se, p, se]


def conf_z2prop(x1, x2, n1, n2, c):
    z = z_crit(c)
    p1, p2 = x1 / n1, x2 / n2
    d = p1 - p2
    se = math.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
    return [z, d + z * se, d - z * se, d, se]


def conf_t1mean(m, s, n, c):
    df = n - 1
    t = stats.t.ppf((1 - c) / 2, df)
    se = s / math.sqrt(n)
    return [df, t, m + t * se, m - t * se, 1]


def conf_t2mean(m1, m2, s1, s2, n1, n2, c, pooled):
    se, df = two_sample_spread(s1, s2, n1, n2, pooled)
    t = stats.t.ppf((1 - c) / 2, df)
    d = m1 - m2
    return [df, t, d + t * se, d - t * se, d, 1]


def chi2_gof(obs, exp, kind):
    obs = np.array(obs, float)
    exp = np.array(exp, float) * (obs.sum() if kind == 0 else 1)
    chi2, p = stats.chisquare(obs, exp)
    return [chi2, p, len(obs) - 1]


def chi2_two_way(table):
    chi2, p, dof, _ = stats.chi2_contingency(np.array(table, float), correction=False)
    return [chi2, p, dof]


def regression(x, y):
    x, y = np.array(x, float), np.array(y, float)
    fit = stats.linregress(x, y)
    n = len(x)
    resid = y - (fit.intercept + fit.slope * x)
    s = math.sqrt((resid ** 2).sum() / (n - 2))
    sxx = ((x - x.mean()) ** 2).sum()
    return fit, n, s, sxx


def lin_t_test(x, y, alt):
    fit, n, s, _ = regression(x, y)
    t = fit.slope / fit.stderr
    df = n - 2
    p = tail_p(t, alt, lambda v: stats.t.cdf(v, df), lambda v: stats.t.sf(v, df))
    return [t, p, df, fit.intercept, fit.slope, s, fit.stderr, fit.intercept_stderr, fit.rvalue, fit.rvalue ** 2]


def lin_conf(x, y, c, intercept):
    fit, n, _, _ = regression(x, y)
    df = n - 2
    t = stats.t.ppf((1 + c) / 2, df)
    est, se = (fit.intercept, fit.intercept_stderr) if intercept else (fit.slope, fit.stderr)
    return [c, t, df, est, se, est - t * se, est + t * se]


def lin_mean_resp(x, y, x0, c, prediction):
    fit, n, s, sxx = regression(x, y)
    df = n - 2
    t = stats.t.ppf((1 + c) / 2, df)
    y0 = fit.intercept + fit.slope * x0
    se = s * math.sqrt((x0 - np.mean(x)) ** 2 / sxx + 1 / n + (1 if prediction else 0))
    return [x0, c, t, df, y0, se, y0 - t * se, y0 + t * se]


def lst(values):
    return "{" + ",".join(fmt(v) for v in values) + "}"


def mat(rows):
    return "[" + ",".join("[" + ",".join(fmt(v) for v in r) + "]" for r in rows) + "]"


def fmt(x):
    return "%.15g" % float(x)


X = [1, 2, 3, 4, 5, 6, 7, 8]
Y = [2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1]
X2 = [0.5, 1.5, 2, 3.25, 4, 6]
Y2 = [3, 2.5, 2.75, 1.5, 1.25, 0.5]


def calls():
    out = []
    for alt in (0, 1, 2):
        out.append(("HypZ1mean", (0.461368, 50, 0.5, 0.2887, 0.05, alt), hyp_z1mean))
        out.append(("HypZ2mean", (0.461368, 0.522851, 50, 50, 0.2887, 0.2887, 0.05, alt), hyp_z2mean))
        out.append(("HypZ1prop", (21, 50, 0.5, 0.05, alt), hyp_z1prop))
        out.append(("HypZ2prop", (21, 26, 50, 50, 0.05, alt), hyp_z2prop))
        out.append(("HypT1mean", (0.461368, 0.2776, 50, 0.5, 0.05, alt), hyp_t1mean))
    for pooled in (0, 1):
        for alt in (0, 2):
            out.append(("HypT2mean", (0.461368, 0.522851, 0.2776, 0.2943, 50, 40, 0.05, pooled, alt), hyp_t2mean))
    out.append(("HypT1mean", (12.5, 3.25, 9, 10, 0.1, 2), hyp_t1mean))
    out.append(("ConfZ1mean", (0.461368, 50, 0.2887, 0.99), conf_z1mean))
    out.append(("ConfZ2mean", (0.461368, 0.522851, 50, 50, 0.2887, 0.2887, 0.99), conf_z2mean))
    out.append(("ConfZ1prop", (21, 50, 0.95), conf_z1prop))
    out.append(("ConfZ2prop", (21, 26, 50, 50, 0.9), conf_z2prop))
    out.append(("ConfT1mean", (0.461368, 0.2776, 50, 0.99), conf_t1mean))
    out.append(("ConfT2mean", (0.461368, 0.522851, 0.2776, 0.2943, 50, 40, 0.95, 0), conf_t2mean))
    out.append(("ConfT2mean", (0.461368, 0.522851, 0.2776, 0.2943, 50, 40, 0.95, 1), conf_t2mean))
    return out


def main():
    rows = []
    for name, args, fn in calls():
        rows.append((name + "(" + ",".join(fmt(a) for a in args) + ")", fn(*args)))
    gof = [([12, 18, 33, 37], [0.1, 0.2, 0.3, 0.4], 0), ([18, 22, 20, 25, 15], [0.2] * 5, 0),
           ([30, 14, 34, 45, 57, 20], [20, 20, 30, 40, 60, 30], 1)]
    for obs, exp, kind in gof:
        rows.append(("Chi2GOF(%s,%s,%d)" % (lst(obs), lst(exp), kind), chi2_gof(obs, exp, kind)))
    for table in ([[10, 20, 30], [15, 25, 20]], [[12, 7], [5, 9], [8, 14]]):
        rows.append(("Chi2TwoWay(%s)" % mat(table), chi2_two_way(table)))
    for x, y in ((X, Y), (X2, Y2)):
        for alt in (0, 1, 2):
            rows.append(("LinRegrTTest(%s,%s,%d)" % (lst(x), lst(y), alt), lin_t_test(x, y, alt)))
        rows.append(("LinRegrTConfSlope(%s,%s,0.95)" % (lst(x), lst(y)), lin_conf(x, y, 0.95, False)))
        rows.append(("LinRegrTConfInt(%s,%s,0.9)" % (lst(x), lst(y)), lin_conf(x, y, 0.9, True)))
        rows.append(("LinRegrTMeanResp(%s,%s,2.5,0.95)" % (lst(x), lst(y)), lin_mean_resp(x, y, 2.5, 0.95, False)))
        rows.append(("LinRegrTPredInt(%s,%s,2.5,0.95)" % (lst(x), lst(y)), lin_mean_resp(x, y, 2.5, 0.95, True)))

    out = ["// Generated by gen_inference_goldens.py; do not edit.", "#pragma once", "",
           "#include <vector>", "",
           "struct TInferenceGolden {",
           "    const char16_t *call;",
           "    std::vector<double> expected;",
           "};", "",
           "inline const std::vector<TInferenceGolden> &InferenceGoldens()",
           "{",
           "    static const std::vector<TInferenceGolden> kGoldens = {"]
    for call, values in rows:
        out.append('        {u"%s", {%s}},' % (call, ", ".join(fmt(v) for v in values)))
    out += ["    };", "    return kGoldens;", "}", ""]
    with open(__file__.replace("gen_inference_goldens.py", "inference_goldens.h"), "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
