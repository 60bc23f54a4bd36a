// Transcendental functions against the 40-digit reference of
// data/functions_golden.txt (made by data/make_functions_golden.py),
// compared after rounding to 12 digits. Lines of the complex functions give
// z = x + iy and name the part they check ("catan.re").
#include "Tamsk/numbers/functions/real_functions.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"

#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// "catan.re" and the like: one part of a complex function of x + iy.
TErrorCode EvaluateComplex(const std::string &fn, int mode, const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // Both parts are put into z even for functions tested on one part of their result, since each
    // answer depends on the whole point x + iy.
    const TBcdComplex z{*x, *y};
    // The one name without a part: its result is real and goes straight to out, so it must be
    // caught before the name is split at the dot.
    if (fn == "carg")
        return ArgComplex(&z, out, TAngleMode(mode));
    // "catan.re" has its dot at 5, giving the name "catan" and the part "re"; any suffix other
    // than "im" selects the real part below.
    const std::string::size_type dot = fn.find('.');
    const std::string name = fn.substr(0, dot);
    // Zeroed so that the copy into out reads defined data even when no name matched.
    TBcdComplex value{};
    TErrorCode code = ErrNone;
    if (name == "catan") code = AtanComplex(&z, &value, TAngleMode(mode));
    else if (name == "cacot") code = AcotComplex(&z, &value, TAngleMode(mode));
    else if (name == "catanh") code = AtanhComplex(&z, &value, TAngleMode(mode));
    else if (name == "cacos") code = AcosComplex(&z, &value, TAngleMode(mode));
    else ADD_FAILURE() << "unknown function " << fn;
    *out = fn.substr(dot + 1) == "im" ? value.im : value.re;
    // The code belongs to the complex value as a whole, so the .re and .im lines of one point are
    // judged by the same code.
    return code;
}

// Maps a name of the data file to the call it tests. The mode reaches only the circular functions,
// their inverses and the complex ones; y matters only to pow, nthroot and the complex names.
TErrorCode EvaluateNamed(const std::string &fn, int mode, const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // The first letter routes to the complex functions, so a new real function whose name starts
    // with c must be excluded here as cos and cosh are.
    if (fn[0] == 'c' && fn != "cos" && fn != "cosh")
        return EvaluateComplex(fn, TAngleMode(mode), x, y, out);
    if (fn == "sin") return TrigReal(x, out, TrigSin, TAngleMode(mode));
    if (fn == "cos") return TrigReal(x, out, TrigCos, TAngleMode(mode));
    if (fn == "tan") return TrigReal(x, out, TrigTan, TAngleMode(mode));
    if (fn == "asin") return InvTrigReal(x, out, TrigSin, TAngleMode(mode));
    if (fn == "acos") return InvTrigReal(x, out, TrigCos, TAngleMode(mode));
    if (fn == "atan") return InvTrigReal(x, out, TrigTan, TAngleMode(mode));
    if (fn == "acot") return InvTrigReal(x, out, TrigCot, TAngleMode(mode));
    // One worker serves both functions through two output pointers; null marks the one not wanted.
    // ExpReal below does the same for exp and expm1.
    if (fn == "sinh") return SinhCoshReal(x, out, nullptr);
    if (fn == "cosh") return SinhCoshReal(x, nullptr, out);
    if (fn == "tanh") return TanhReal(x, out);
    if (fn == "asinh") return AsinhReal(x, out);
    if (fn == "acosh") return AcoshReal(x, out);
    if (fn == "atanh") return AtanhReal(x, out);
    if (fn == "exp") return ExpReal(x, out, nullptr);
    if (fn == "expm1") return ExpReal(x, nullptr, out);
    if (fn == "ln") return LnReal(x, out);
    if (fn == "lnp1") return Lnp1Real(x, out);
    if (fn == "log") return Log10Real(x, out);
    if (fn == "pow") return PowReal(x, y, out, PowInfiniteRules);
    if (fn == "nthroot") return NthRootReal(x, y, out);
    ADD_FAILURE() << "unknown function " << fn;
    return ErrNone;
}

} // namespace

TEST(RealFunctionsGolden, AgreeWithReferenceAfterRoundingToTwelveDigits)
{
    // An empty list would let the loop below pass without checking anything, hence the fatal
    // assertion.
    const std::vector<std::string> goldenLines = ReadDataLines("functions_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing functions_golden.txt";
    std::map<std::string, int> checked, failed;
    int reported = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream fields(line);
        std::string fn, xs, ys, expected;
        int mode = 0;
        // Fields are separated by white space: name, mode, x, y, expected. One-argument functions
        // still need a y field, or expected would be read into ys.
        fields >> fn >> mode >> xs >> ys >> expected;
        const TBcdReal x = R(xs), y = R(ys);
        TBcdReal out;
        const TErrorCode code = EvaluateNamed(fn, TAngleMode(mode), &x, &y, &out);
        RoundReal12(code, &out, false);
        ++checked[fn];
        // The expected string goes through the same conversion and Text as the result, so its
        // spelling in the data file need not match. The code only has to count as acceptable; its
        // exact value isn't compared.
        if (!IsMathOk(code) || Text(out) != Text(R(expected))) {
            ++failed[fn];
            // Details stop after 25 failures, but failed goes on counting, so the totals below
            // stay complete.
            if (++reported <= 25)
                ADD_FAILURE() << line << "\n  got " << Text(out) << " code " << int(code);
        }
    }
    // Indexing failed creates a zero entry for a function that never failed, which is the value
    // expected.
    for (const auto &[fn, count] : checked)
        EXPECT_EQ(failed[fn], 0) << fn << ": " << failed[fn] << " of " << count << " differ";
    // Guards against a truncated data file. It counts distinct names, so "catan.re" and "catan.im"
    // are two.
    EXPECT_GE(checked.size(), 20u);
}
