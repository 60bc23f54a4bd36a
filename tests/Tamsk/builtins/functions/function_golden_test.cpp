// The numeric functions against the generated reference table
// (data/make_function_golden.py): mpmath's values rounded to 12 digits, the
// circular functions and their inverses in each of the four angle modes.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using FunctionGolden = BuiltinFixture;

TEST_F(FunctionGolden, ValuesRoundToTwelveDigitsInEveryAngleMode)
{
    std::map<int, int> checkedPerMode;
    for (const std::string &line : ReadDataLines("function_golden.txt")) {
        std::istringstream in(line);
        int mode = 0;
        std::string name, x, expected;
        if (!(in >> mode >> name >> x >> expected))
            continue;
        angleMode = mode;
        TVexaObj *value = EvalValue(Latin1ToUtf16(name + "((" + x + "))").c_str());
        TVexaObj *reference = EvalValue(Latin1ToUtf16(expected).c_str());
        EXPECT_EQ(CompareObjects(value, reference), 0) << line << " gives " << Shown(value);
        ReleaseObjectRef(value);
        ReleaseObjectRef(reference);
        ++checkedPerMode[mode];
    }
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_GE(checkedPerMode[mode], 200) << "angle mode " << mode;
}

} // namespace
