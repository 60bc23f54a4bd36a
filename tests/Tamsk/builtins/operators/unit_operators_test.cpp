// Values with units through the operators and the unit built-ins: the unit
// is worked on directly, the value through an ordinary evaluation of the
// operator on the plain values.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/unit_arithmetic.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

namespace {

using UnitOperators = BuiltinFixture;

// Evaluates unit expressions from text and compares the shown value and unit. Sums convert the
// right operand into the left unit: 1 m is 3.28083989501 ft, so 1_ft+1_m is 4.28083989501_ft.
// Products, powers and conversions follow, and the last test calls the comparison function
// directly. Mismatched dimensions give error 65, and a missing unit in a sum 47.
TEST_F(UnitOperators, SumsConvertIntoTheLeftUnit)
{
    CheckTable({
        {u"1_ft+1_m", "4.28083989501_ft"},
        {u"1_m+1_ft", "1.3048_m"},
        {u"1_m-1_ft", "0.6952_m"},
        {u"1_m+1_s", "error 65"},
        {u"5_°C+1_°C", "error 24"},
        {u"5_K+1_K", "6_K"},
        {u"1_m+1", "error 47"},
        {u"{1_m,2_m}+1_cm", "{1.01_m,2.01_m}"},
    });
}

// The second factor takes the prefix of the first: 2 km times 0.003 km is 0.006 km². Units that
// cancel leave a plain number, as 6 km over 2 m gives 3000. Exponents add up, and 100+100 is too
// large.
TEST_F(UnitOperators, ProductsMergeItemsAndPrefixes)
{
    CheckTable({
        {u"2_km*3_m", "0.006_(km²)"},
        {u"6_km/2_m", "3000"},
        {u"5_m/2_s", "2.5_(m/s)"},
        {u"2/4_s", "0.5_(1/s)"},
        {u"3_m*2", "6_m"},
        {u"2*3_m", "6_m"},
        {u"6_m/2", "3_m"},
        {u"1_m/0", "error 4"},
        {u"(1_m)\xE004", "1_(1/m)"},
        {u"-(3_m)", "−3_m"},
        {u"ABS(-3_m)", "3_m"},
        {u"(1_m)^100*(1_m)^100", "error 3"},
    });
}

// The exponent applies to value and unit alike: 4^1.5 is 8 and m² becomes m^3. The unit's new
// exponent must be whole, so √(9_m^2) works while √(4_m) fails.
TEST_F(UnitOperators, PowersKeepUnitAndValueTogether)
{
    CheckTable({
        {u"(3_m)^2", "9_(m²)"},
        {u"(2_m)^0", "1"},
        {u"√(9_m^2)", "3_m"},
        {u"√(4_m)", "error 24"},
        {u"(3_m)²", "9_(m²)"},
        {u"(1_m)^#2h", "error 47"},
        {u"((1_m)^100)²", "error 3"},
        {u"(1_m^2)^1E10", "error 3"},
        {u"(4_m^2)^1.5", "8_(m^3)"},
        {u"(1_m)^1.5", "error 24"},
        {u"(1_m^2)^-0.5", "1_(1/m)"},
        {u"(20_°C)^2", "error 24"},
    });
}

// The target gives only its unit, so 1 km into 3_m is 1000_m. Temperatures shift as well as scale:
// 0 °F is (0−32)·5/9+273.15 K. A target of 1 fits only values whose dimensions cancel.
TEST_F(UnitOperators, Convert)
{
    CheckTable({
        {u"CONVERT(0_°F,1_K)", "255.372222222_K"},
        {u"CONVERT(100_°C,1_°F)", "212_°F"},
        {u"CONVERT(5_°C,1_°C)", "5_°C"},
        {u"CONVERT(5_°C,1_km)", "error 65"},
        {u"CONVERT(5_°C,1_m)", "error 24"},
        {u"CONVERT(1_K,1_Rankine)", "1.8_Rankine"},
        {u"CONVERT(300_K,1_°C)", "26.85_°C"},
        {u"CONVERT(1_km,3_m)", "1000_m"},
        {u"CONVERT(5_m/1_ft,1)", "16.4041994751"},
        {u"CONVERT(5_m,1)", "error 47"},
        {u"CONVERT(5,1_m)", "error 47"},
        {u"CONVERT(1_m,1_s)", "error 65"},
        {u"CONVERT({1_km,2_km},1_m)", "{1000_m,2000_m}"},
    });
}

// UFACTOR splits the second unit off and leaves the rest beside it, so 1 J becomes N*m and m² by m
// stays m*m, not merged again.
TEST_F(UnitOperators, MksaUfactorUsimplify)
{
    CheckTable({
        {u"MKSA(1_km)", "1000_m"},
        {u"MKSA(1_N)", "1_((m*kg)/s²)"},
        {u"MKSA(20_°C)", "error 24"},
        {u"MKSA(5)", "error 47"},
        {u"UFACTOR(1_J,1_N)", "1_(N*m)"},
        {u"UFACTOR(1_m^2,1_m)", "1_(m*m)"},
        {u"UFACTOR(1_J,5)", "error 47"},
        {u"USIMPLIFY(1_kg*(1_m)^2/(1_s)^2)", "1_J"},
        {u"USIMPLIFY(5_m/1_ft)", "16.4041994751"},
        {u"USIMPLIFY(20_°F)", "error 24"},
    });
}

// The answer is the order minus one: 0 for greater, −1 for equal, −2 for less. Zero therefore does
// not mean equal, and a failure comes back as its error code.
TEST_F(UnitOperators, CompareUnitValuesConvertsTheSecond)
{
    TVexaObj *m = EvalValue(u"1_m");
    TVexaObj *cm = EvalValue(u"99_cm");
    TVexaObj *s = EvalValue(u"1_s");
    EXPECT_EQ(CompareUnitValues(m, cm), 0);
    EXPECT_EQ(CompareUnitValues(cm, m), -2);
    EXPECT_EQ(CompareUnitValues(m, m), -1);
    EXPECT_EQ(CompareUnitValues(m, s), ErrInconsistentUnits);
    for (TVexaObj *obj : {m, cm, s})
        ReleaseObjectRef(obj);
}

} // namespace
