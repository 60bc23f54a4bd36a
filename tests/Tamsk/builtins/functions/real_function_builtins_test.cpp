// The numeric functions through the parser and the interpreter: the angle
// modes and the sexagesimal mark, the real domains with and without complex
// results, the composed functions and their errors, the parts of numbers,
// rounding, percentages and mapping over lists.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <gtest/gtest.h>

namespace {

using RealFunctions = BuiltinFixture;

// The angle mode stays as assigned until the next assignment, so each table depends on the line
// above it: 1 is degrees, 2 is gradians and 0 is radians.
TEST_F(RealFunctions, CircularFunctionsFollowTheAngleMode)
{
    angleMode = 1;
    CheckTable({
        {u"SIN(30)", "0.5"},
        {u"COS(60)", "0.5"},
        {u"TAN(45)", "1"},
        {u"COT(45)", "1"},
        {u"ASIN(1)", "90"},
        {u"ACOS(0)", "90"},
        {u"ATAN(1)", "45"},
        {u"ACOT(1)", "45"},
        {u"SEC(60)", "2"},
        {u"CSC(30)", "2"},
        {u"ARG(-1)", "180"},
        {u"SIN({30,90})", "{0.5,1}"},
    });
    angleMode = 2;
    // A quarter turn is 100 here, yet ARG(-1) stays 180 as in degrees; only radians change it, to
    // π.
    CheckTable({{u"SIN(100)", "1"}, {u"ACOS(0)", "100"}, {u"ARG(-1)", "180"}});
    angleMode = 0;
    // An argument that carries its own angle unit ignores the mode: →HMS(30) and 90_deg are read
    // as degrees and 200_grad as a half turn, although the mode is radians. A length is no angle
    // and is refused.
    CheckTable({
        {u"SIN(→HMS(30))", "0.5"},
        {u"COS(→HMS(60))", "0.5"},
        {u"SIN(0)", "0"},
        {u"ARG(-1)", "3.14159265359"},
        {u"ARG(5)", "0"},
        {u"ACOS(1)", "0"},
        {u"SIN(90_deg)", "1"},
        {u"COS(200_grad)", "\u22121"},
        {u"SIN(1_m)", "error 24"},
        {u"ASIN(1_m)", "error 47"},
    });
}

TEST_F(RealFunctions, ComposedFunctionsStopAtTheFirstError)
{
    // The error comes from the step that fails first. ACSC(0) already fails at the reciprocal with
    // error 4, while ACSC(0.5) gets as far as the arcsine of 2 and fails there with error 24.
    // ACSC(2) is the arcsine of 0.5, which is π/6.
    CheckTable({
        {u"CSC(0)", "error 31"},
        {u"SEC(0)", "1"},
        {u"ACSC(0.5)", "error 24"},
        {u"ASEC(0.5)", "error 24"},
        {u"ACSC(0)", "error 4"},
        {u"ACSC(2)", "0.523598775598"},
        {u"LOG(100)", "2"},
        {u"LOG(8,2)", "3"},
        {u"LOG(-1,10)", "error 47"},
        {u"CSC(\"x\")", "error 47"},
    });
}

TEST_F(RealFunctions, RealDomainsNeedComplexResults)
{
    // One element outside the domain fails the whole list, as LN({1,-1}) shows. LN(0) has an error
    // of its own, since no complex result exists for it either.
    CheckTable({
        {u"ASIN(2)", "error 24"},
        {u"ACOSH(0.5)", "error 24"},
        {u"ATANH(2)", "error 24"},
        {u"LN(-1)", "error 24"},
        {u"LOG(-10)", "error 24"},
        {u"LNP1(-2)", "error 24"},
        {u"LN(0)", "error 9"},
        {u"ATANH(0)", "0"},
        {u"ATANH(#0h)", "0"},
        {u"ACOSH(1)", "0"},
        {u"LNP1(0)", "0"},
        {u"EXPM1(0)", "0"},
        {u"EXP(0)", "1"},
        {u"ALOG(3)", "1000"},
        {u"SINH(0)", "0"},
        {u"COSH(0)", "1"},
        {u"TANH(0)", "0"},
        {u"ASINH(0)", "0"},
        {u"LN({1,-1})", "error 24"},
    });
    // Inputs refused above now have values. LOG(-1) is πi/LN(10), or 1.36437635384i, and LNP1(-2)
    // equals LN(-1). U+E003 is the character shown for the imaginary unit.
    complexResults = true;
    CheckTable({
        {u"LN(-1)", "3.14159265359*\uE003"},
        {u"LOG(-1)", "1.36437635384*\uE003"},
        {u"LNP1(-2)", "3.14159265359*\uE003"},
        {u"ASIN(2)", "1.57079632679\u22121.31695789692*\uE003"},
        {u"ACOSH(0)", "1.57079632679*\uE003"},
        {u"EXP(2*√(-1))", "\u22120.416146836547+0.909297426826*\uE003"},
    });
}

TEST_F(RealFunctions, ComplexArgumentsIgnoreTheAngleMode)
{
    complexResults = true;
    angleMode = 1;
    // SIN(1+i) is computed in radians even in degree mode: its real part is sin 1 times cosh 1, or
    // 1.298. ARG still answers in degrees. SIGN divides a complex number by its modulus, so 3+4i
    // over 5 gives 0.6+0.8i.
    CheckTable({
        {u"SIN(1+√(-1))", "1.29845758142+0.634963914785*\uE003"},
        {u"ARG(1+√(-1))", "45"},
        {u"RE(3+4*√(-1))", "3"},
        {u"IM(3+4*√(-1))", "4"},
        {u"IM(7)", "0"},
        {u"CONJ(3+4*√(-1))", "3\u22124*\uE003"},
        {u"SIGN(3+4*√(-1))", "0.6+0.8*\uE003"},
        {u"SIGN(-7)", "\u22121"},
        {u"SIGN(0)", "0"},
        {u"ARG(0)", "error 24"},
        {u"ARG(#0h)", "error 24"},
        {u"RE(\"x\")", "error 47"},
    });
}

TEST_F(RealFunctions, PartsAndRounding)
{
    complexResults = true;
    // Halves round away from zero. A negative second argument counts significant digits instead of
    // decimals, so -2 turns 123.456 into 120. TRUNCATE and IP cut towards zero, while FLOOR goes
    // down. %CHANGE(50,60) is 10/50, or 20 percent; %TOTAL(50,20) is 20/50, or 40 percent, so a
    // zero base divides by zero.
    CheckTable({
        {u"ROUND(2.5,0)", "3"},
        {u"ROUND(-2.5,0)", "\u22123"},
        {u"ROUND(123.456,-2)", "120"},
        {u"ROUND(123.456,2)", "123.46"},
        {u"ROUND(1.23456789,13)", "error 24"},
        {u"ROUND(1.5,-13)", "error 24"},
        {u"ROUND(1.5,0.5)", "error 24"},
        {u"ROUND(1.23+4.56*√(-1),1)", "1.2+4.6*\uE003"},
        {u"ROUND([[1.25,2.75]],1)", "[[1.3,2.8]]"},
        {u"TRUNCATE(-1.99,0)", "\u22121"},
        {u"TRUNCATE(123.456,-2)", "120"},
        {u"CEILING(-1.5)", "\u22121"},
        {u"FLOOR(-1.5)", "\u22122"},
        {u"IP(-1.75)", "\u22121"},
        {u"FP(-1.75)", "\u22120.75"},
        {u"MANT(-1234.5)", "\u22121.2345"},
        {u"XPON(1234.5)", "3"},
        {u"XPON(0)", "0"},
        {u"MANT(\"x\")", "error 24"},
        {u"XPON(\"x\")", "error 47"},
        {u"COMB(5,2)", "10"},
        {u"COMB(2,5)", "0"},
        {u"PERM(5,2)", "20"},
        {u"COMB(5.5,2)", "error 24"},
        {u"%(50,30)", "15"},
        {u"%CHANGE(50,60)", "20"},
        {u"%TOTAL(50,20)", "40"},
        {u"%TOTAL(0,20)", "error 4"},
        {u"HMS→(→HMS(2.5))", "2.5"},
    });
}

TEST_F(RealFunctions, UnknownOperandsStaySymbolic)
{
    // LN maps over a list but refuses a matrix, even one with a single element.
    CheckTable({{u"SIN(\"x\")", "error 47"}, {u"LN([[1]])", "error 47"}});
}

} // namespace
