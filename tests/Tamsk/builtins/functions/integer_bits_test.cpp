// Integer objects made, converted and inspected, and the bitwise
// operations on integers, reals, strings and lists, through the parser and
// the interpreter; shifts by any count against the plain 64-bit rule.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/functions/integer_bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using IntegerBits = BuiltinFixture;

TEST_F(IntegerBits, ShiftsKeepTheWidthAndShiftEverythingOutPastSixtyThree)
{
    CheckTable({
        {u"BITSR(#F0:8h,4)", "#F:8h"},
        {u"BITSL(#81:8h,1)", "#2:8h"},
        {u"BITSL(#81:8h)", "#2:8h"},
        {u"BITSL(1,-1)", "0"},
        {u"BITSR(#-16:-8d,2)", "#\u22124:-8d"},
        {u"BITSR(-16,2)", "4.61168601842\u1D0718"},
        {u"BITSL(1,64)", "0"},
        {u"BITSL(1,256)", "0"},
        {u"BITSR(#-16:-8d,64)", "#\u22121:-8d"},
        {u"BITSR(#-16:-8d,-64)", "#0:-8d"},
        {u"BITSL(1,-9223372036854775807)", "0"},
        {u"BITSL(1,0.5)", "error 47"},
        {u"BITSL(1.5,1)", "error 47"},
        {u"BITSL({1,2},3)", "{8,16}"},
    });
}

TEST_F(IntegerBits, ShiftCountsOfAnySize)
{
    const std::uint64_t negative = ~std::uint64_t{0} << 4;
    EXPECT_EQ(ShiftBits(1, 63, true, false), std::uint64_t{1} << 63);
    EXPECT_EQ(ShiftBits(1, 64, true, false), 0u);
    EXPECT_EQ(ShiftBits(negative, 64, false, true), ~std::uint64_t{0});
    EXPECT_EQ(ShiftBits(negative, 63, false, true), ~std::uint64_t{0});
    EXPECT_EQ(ShiftBits(negative, 64, false, false), 0u);
    EXPECT_EQ(ShiftBits(negative, std::uint64_t{1} << 63, false, false), 0u);
    EXPECT_EQ(ShiftBits(negative, 2, false, true), ~std::uint64_t{0} << 2);
}

TEST_F(IntegerBits, WidthsAndBases)
{
    CheckTable({
        {u"SETBITS(#FFFFh,8)", "#FF:8h"},
        {u"SETBITS(5,0)", "error 24"},
        {u"SETBITS(5,65)", "error 24"},
        {u"SETBITS(5,-64)", "error 24"},
        {u"SETBITS(5.5,8)", "error 24"},
        {u"GETBITS(#1:-16d)", "\u221216"},
        {u"GETBITS(5)", "error 24"},
        {u"GETBASE(#1Fh)", "#4d"},
        {u"GETBASE(5)", "error 24"},
        {u"SETBASE(#11:8h,1)", "#10001:8b"},
        {u"SETBASE(5,5)", "error 24"},
        {u"B→R(#-1:-8d)", "\u22121"},
        {u"B→R(#FF:8h)", "255"},
        {u"B→R(-3)", "\u22123"},
        {u"B→R(\"x\")", "error 24"},
        {u"R→B(255,8,4)", "#FF:8h"},
        {u"R→B(-1,-8,3)", "#\u22121:-8d"},
        {u"R→B(5,8,5)", "error 24"},
        {u"R→B(5,0)", "error 24"},
    });
}

// A signed width means the value sign-extended from the width's top bit,
// whichever way the integer was made: printing, B→R, comparisons and
// reading back the printed text agree.
TEST_F(IntegerBits, SignedWidthsHoldTheSignExtendedValue)
{
    CheckTable({
        {u"#FF:-8h", "#\u22121:-8h"},
        {u"B\u2192R(#FF:-8h)", "\u22121"},
        {u"#FF:-8h==#-1:-8h", "1"},
        {u"B\u2192R(#80:-8h)", "\u2212128"},
        {u"B\u2192R(#7F:-8h)", "127"},
        {u"B\u2192R(#7F:-8h+#1:-8h)", "\u2212128"},
        {u"#FF:-8h<#0:-8h", "#1:-8h"},
        {u"B\u2192R(SETBITS(#FFh,-8))", "\u22121"},
        {u"B\u2192R(#FFFF:-8h)", "\u22121"},
        {u"B\u2192R(#4000000000000000:-63h)", "\u22124.61168601842\u1D0718"},
        {u"EXPR(STRING(#FF:-8h))==#FF:-8h", "1"},
        {u"EXPR(STRING(#80:-8h))==#80:-8h", "1"},
        {u"B\u2192R(#FF:8h)", "255"},
    });
}

TEST_F(IntegerBits, BitwiseCombinations)
{
    CheckTable({
        {u"BITAND(12,10)", "8"},
        {u"BITAND(#Ch,10)", "#8h"},
        {u"BITOR(12,3,16)", "31"},
        {u"BITXOR(12,10)", "6"},
        {u"BITAND({12,7},10)", "{8,2}"},
        {u"BITAND({12,7},{10,3})", "{8,3}"},
        {u"BITAND({12,7},{10})", "error 45"},
        {u"BITAND({12,7})", "4"},
        {u"BITOR({})", "error 24"},
        {u"BITAND({})", "error 24"},
        {u"BITAND(\"ab\",\"a\")", "\"a\""},
        {u"BITAND(\"ab\",1)", "error 47"},
        {u"BITAND(1.5,1)", "error 47"},
        {u"BITNOT(0)", "549755813887"},
        {u"BITNOT(#0:8h)", "#FF:8h"},
        {u"BITNOT(1.5)", "error 47"},
    });
}

} // namespace
