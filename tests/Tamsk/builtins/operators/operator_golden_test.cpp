// The arithmetic operators against the generated reference table
// (data/make_operator_golden.py): reals as Python's decimal module rounds
// them to 12 digits, integers as Python's integers masked to the width.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/integer_arithmetic.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using OperatorGolden = BuiltinFixture;

// Replays a reference table row by row, each test picking its own kind of row from the same file
// by the first word. Real rows are put together as source text and evaluated. Integer rows go
// straight to the arithmetic functions and then, except for the comparison, through the operator's
// handler as well, so both layers must agree. Both tests count the rows they checked, because an
// empty table would otherwise pass.
TEST_F(OperatorGolden, RealsRoundToTwelveDigits)
{
    int checked = 0;
    for (const std::string &line : ReadDataLines("operator_golden.txt")) {
        std::istringstream in(line);
        std::string kind, op, x, y, expected;
        in >> kind >> op >> x >> y >> expected;
        if (kind != "real")
            continue;
        // The parentheses keep a leading minus with its operand; without them it could apply to
        // the whole power.
        const std::u16string text = Latin1ToUtf16("(" + x + ")" + op + "(" + y + ")");
        TVexaObj *value = EvalValue(text.c_str());
        TVexaObj *reference = EvalValue(Latin1ToUtf16(expected).c_str());
        // The expected text is evaluated too, so values are compared and a different spelling of
        // the same number does no harm.
        EXPECT_EQ(CompareObjects(value, reference), 0) << line << " gives " << Shown(value);
        ReleaseObjectRef(value);
        ReleaseObjectRef(reference);
        ++checked;
    }
    EXPECT_GE(checked, 200);
}

TEST_F(OperatorGolden, IntegersWrapToTheLeftWidth)
{
    int checked = 0;
    for (const std::string &line : ReadDataLines("operator_golden.txt")) {
        std::istringstream in(line);
        std::string kind, op, expected;
        int width = 0;
        // The width is read as decimal and the operands as hexadecimal. On rows of another kind
        // this may fail to read, which is harmless because they are skipped below.
        std::uint64_t a = 0, b = 0;
        in >> kind >> op >> width >> std::hex >> a >> b >> std::dec;
        // Takes the rest of the line whole, since an expected failure consists of two words, such
        // as error 4.
        std::getline(in >> std::ws, expected);
        if (kind != "int")
            continue;
        std::string shown;
        std::uint64_t out = 0;
        TErrorCode status = ErrNone;
        // An operator not named in this chain ends up as the comparison, which gives 1 when the
        // order is negative.
        if (op == "+" || op == "-")
            out = IntegerSum(a, b, width, op == "-");
        else if (op == "*")
            out = IntegerProduct(a, b, width);
        else if (op == "/")
            status = IntegerQuotient(a, b, width, &out);
        else if (op == "MOD")
            out = IntegerRemainder(a, b, width);
        else if (op == "^")
            status = IntegerPower(a, b, width, &out);
        else
            out = IntegerOrder(a, width, b, width) < 0 ? 1 : 0;
        std::ostringstream text;
        if (status != ErrNone)
            text << "error " << static_cast<int>(status);
        else
            text << std::hex << out;
        EXPECT_EQ(text.str(), expected) << line;
        // The handler gives the same through integer objects of that width.
        if (op != "<") {
            const char16_t *name = op == "MOD" ? u"MOD" : op == "+" ? u"+" : op == "-" ? u"-"
                                 : op == "*" ? u"*" : op == "/" ? u"/" : u"^";
            const TBuiltinDesc *desc = RecordNamed(name);
            TVexaObj *args[3] = {NewInteger(a, width, 4), NewInteger(b, width, 4), nullptr};
            TVexaObj *result = desc->handler(desc, args, 2);
            // If the result is not an integer object, ~out stands in for its value. It can never
            // equal out, so the check fails without reading a wrong type.
            if (status != ErrNone)
                EXPECT_EQ(Shown(result), expected) << line;
            else
                EXPECT_EQ(IsObjectOfType(result, ObjInteger) ? As<TIntegerObj>(result)->value : ~out, out) << line;
            ReleaseObject(result);
            ReleaseObject(args[0]);
            ReleaseObject(args[1]);
        }
        ++checked;
    }
    EXPECT_GE(checked, 250);
}

} // namespace
