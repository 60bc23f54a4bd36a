// Random operands against the decimal reference of data/arith_golden.txt
// (made by data/make_arith_golden.py).
#include "Tamsk/numbers/real/real_arithmetic.h"

#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(RealGolden, ArithmeticAgreesWithDecimalReference)
{
    const std::vector<std::string> goldenLines = ReadDataLines("arith_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing arith_golden.txt";
    int checked = 0, failures = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream fields(line);
        std::string op, xs, ys, expected;
        fields >> op >> xs >> ys >> expected;
        // Each line has four fields, so a sqrt line needs something in the third place too; it is
        // parsed but not used.
        const TBcdReal x = R(xs), y = R(ys);
        TBcdReal out;
        if (op == "add")
            AddRealRounded(&x, &y, &out);
        else if (op == "sub")
            SubRealRounded(&x, &y, &out);
        else if (op == "mul")
            MulRealRounded(&x, &y, &out);
        else if (op == "div")
            DivRealRounded(&x, &y, &out);
        else if (op == "sqrt")
            SqrtRealRounded(&x, &out);
        else
            FAIL() << "unknown operation in: " << line;
        ++checked;
        // The expected value goes through R and Text as well, so its spelling in the data does not
        // matter, only its digits, sign and exponent. The first ten mismatches are printed; later
        // ones are still counted.
        if (Text(out) != Text(R(expected)) && ++failures <= 10)
            ADD_FAILURE() << line << "\n  got " << Text(out);
    }
    EXPECT_EQ(failures, 0);
    // Guards against a shortened data file, which would otherwise pass with few cases checked.
    EXPECT_GE(checked, 5000);
}
