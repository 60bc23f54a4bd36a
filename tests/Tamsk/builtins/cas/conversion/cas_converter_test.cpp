// Calculator objects to CAS values and back: numbers and their exactness,
// expressions and their operators, names, lists and matrices, units, and the
// values that do not convert.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

using CasConverter = CasFixture;

struct TToCasCase {
    const char16_t *text;
    const char *tree;
};

TEST_F(CasConverter, ObjectsToCasWithExactIntegers)
{
    homeBits = 64;
    const TToCasCase cases[] = {
        {u"12", "12"},
        {u"-12", "-(12)"},
        {u"0.5", "0.5d"},
        {u"99999999999900", "99999999999900"},
        {u"1E14", "1e+14d"},
        {u"7/2", "frac(7,2)"},
        {u"6/3", "2"},
        {u"7/0.5", "/(vect1[7,0.5d])"},
        {u"#FFFFFFFFFFFFFFFFh", "18446744073709551615"},
        {u"#1Fh", "31"},
        {u"\"text\"", "\"text\""},
        {u"{1,2,3}", "vect23[1,2,3]"},
        {u"[1,2]", "vect0[1,2]"},
        {u"[[1,2],[3,4]]", "vect0[vect0[1,2],vect0[3,4]]"},
        {u"√(X)", "sqrt(X)"},
        {u"A-3", "+(vect1[A,-(3)])"},
        {u"A-B", "+(vect1[A,-(B)])"},
        {u"A*B*C", "*(vect1[*(vect1[A,B]),C])"},
        {u"SIN(X)", "sin(X)"},
        {u"e", "exp(1)"},
        {u"π", "pi"},
        {u"(X)", "X"},
        {u"5_km", "_(vect0[5,_km])"},
        {u"5_(m^2*s^-1)", "_(vect0[5,*(vect1[^(vect1[_m,2]),^(vect1[_s,-1])])])"},
        {u"1_µs", "_(vect0[1,_µs])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToCas(c.text), c.tree) << Narrow(c.text);
}

TEST_F(CasConverter, ObjectsToCasWithoutExactIntegers)
{
    SetCasExactIntegers(false);
    const TToCasCase cases[] = {
        {u"3", "3.0d"},
        {u"7/2", "/(vect1[7.0d,2.0d])"},
        {u"{1,0.5}", "vect23[1.0d,0.5d]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToCas(c.text), c.tree) << Narrow(c.text);
}

// Objects that the parser does not make as such.
TEST_F(CasConverter, BuiltObjectsToCas)
{
    auto tree = [](TVexaObj *obj) {
        RetainObject(obj);
        std::string shown = TreeOf(CasServices().objectToCas(obj));
        ReleaseObjectRef(obj);
        return shown;
    };
    auto name = [](const char16_t *text) { return NewIdentifier(text, -1, u'.'); };
    // The calculator's binary minus of a negative or zero number adds its
    // negation; of a positive one it adds the negated operand.
    EXPECT_EQ(tree(NewCallNode2(RecordNamed(u"-"), name(u"a"), NewRealFromInt(-3, false))), "+(vect1[a,3])");
    EXPECT_EQ(tree(NewCallNode2(RecordNamed(u"-"), name(u"a"), NewRealFromInt(0, false))), "+(vect1[a,0])");
    EXPECT_EQ(tree(NewCallNode2(RecordNamed(u"-"), name(u"a"), NewRealFromInt(3, false))), "+(vect1[a,-(3)])");
    // A function the CAS does not know is applied by "of"; without
    // arguments it is a name. A qualified name keeps its qualifier.
    TVexaObj *two = NewRealFromInt(2, false);
    EXPECT_EQ(tree(NewFunctionNode(name(u"F"), &two, 1)), "of(vect1[F,2])");
    EXPECT_EQ(tree(NewFunctionNode(name(u"F"), nullptr, 0)), "F");
    EXPECT_EQ(tree(NewFunctionNode(name(u"Function.F1"), nullptr, 0)), "Function.F1");
    // An identifier drops its qualifier.
    EXPECT_EQ(tree(name(u"Function.F1")), "F1");
    // A signed 64-bit -1 is -1; the base is not carried.
    EXPECT_EQ(tree(NewInteger(~0ull, -64, 4)), "-1");
    TVexaObj *x = name(u"X");
    EXPECT_EQ(tree(NewCallNode(RecordNamed(u"e^"), &x, 1)), "exp(X)");
    EXPECT_EQ(tree(NewComplexFromCompact(PackCompactReal(&RealOne), PackCompactReal(&RealHalf))), "cplx(1,0.5d)");
    TBcdReal infinity = RealPlusInfinityShown;
    EXPECT_EQ(tree(NewRealObject(&infinity, 0, false)), "+(infinity)");
    infinity = RealMinusInfinityShown;
    EXPECT_EQ(tree(NewRealObject(&infinity, 0, false)), "-(infinity)");
    // An error becomes giac's error value with the message.
    EXPECT_EQ(tree(ErrorObject(ErrInvalidInput)), "error\"Error: Invalid input\"");
}

TEST_F(CasConverter, WhatDoesNotConvert)
{
    TVexaObj *program = NewProgramFromItems(nullptr, 0);
    TVexaObj *items[2] = {NewRealFromInt(1, false), program};
    TVexaObj *list = NewListFromItems(items, 2);
    RetainObject(list);
    EXPECT_EQ(CasServices().objectToCas(list), nullptr);
    ReleaseObjectRef(list);
}

// A CAS-value object gives the value it carries, not the integer 0.
TEST_F(CasConverter, CasValueObjectGivesItsValue)
{
    void *handle = CasHandleFromText("x^2+1", false);
    TVexaObj *cas = NewCasObject(handle);
    CasHooks().release(handle);
    RetainObject(cas);
    EXPECT_EQ(TreeOf(CasServices().objectToCas(cas)), "+(vect1[^(vect1[x,2]),1])");
    ReleaseObjectRef(cas);
}

struct TFromCasCase {
    const char *cas;
    bool evaluate;
    const char *shown;
};

TEST_F(CasConverter, CasValuesToObjects)
{
    const TFromCasCase cases[] = {
        {"12", false, "12"},
        {"7/2", true, "7/2"},
        {"2^64-1", true, "1.84467440737ᴇ19"},
        {"-(2^70)", true, "−1.18059162072ᴇ21"},
        {"10^600", true, "9.99999999999ᴇ499"},
        // Big integers round on their exact digits: one far below lifts a
        // half, a 16th digit does not round twice, an exact half goes even.
        {"1234567890125000001", true, "1.23456789013ᴇ18"},
        {"-1234567890134999999999", true, "−1.23456789013ᴇ21"},
        {"1234567890135000000", true, "1.23456789014ᴇ18"},
        {"-(2^5000)", true, "−9.99999999999ᴇ499"},
        {"0.25", false, "0.25"},
        {"x^(1/2)", true, "√x"},
        {"sqrt(x)", false, "√x"},
        {"exp(1)", false, "e"},
        {"exp(x)", false, "e^(x)"},
        {"inv(x)", false, "1/x"},
        {"a+(-b)", false, "a-b"},
        {"a*inv(b)", false, "a/b"},
        {"a+(-3)", false, "a-3"},
        {"a+b+c", false, "a+b+c"},
        {"a-b+c", false, "a-b+c"},
        {"3!", false, "3!"},
        {"x<=y", false, "x≤y"},
        {"x:=3", false, "x:=3"},
        {"sin(x)", false, "SIN(x)"},
        {"pi", false, "π"},
        {"infinity", false, "+Inf"},
        {"-infinity", false, "-Inf"},
        {"seq[7]", false, "7"},
        {"[1,2,3]", false, "[1,2,3]"},
        {"[[1,2],[3,4]]", false, "[[1,2],[3,4]]"},
        {"list[1,2]", false, "{1,2}"},
        {"[sqrt(2),1]", false, "[1.41421356237,1]"},
        {"\"str\"", false, "\"str\""},
        {"sin", false, "sin"},
        {"5_km", false, "5_km"},
        {"5_Mm", false, "5_Mm"},
        {"1_(m/s)", false, "1_(m/s)"},
        {"1_(m*s^-1)", false, "1_(m/s)"},
        {"1_m^(1/2)", false, "\"1_(m^(1/2))\""},
        {"1_zz", false, "\"1_zz\""},
        // giac's multi-precision floats, whose exponents go far past a
        // double's: 12 digits, saturating past the calculator's range.
        {"evalf(10^400)", true, "1ᴇ400"},
        {"-evalf(10^400)", true, "−1ᴇ400"},
        {"evalf(10^(-400),20)", true, "1ᴇ−400"},
        {"evalf(pi*10^450,30)", true, "3.14159265359ᴇ450"},
        {"evalf(10^600)", true, "9.99999999999ᴇ499"},
        {"evalf(10^(-600),20)", true, "0"},
        {"[1,evalf(10^400)]", true, "[1,1ᴇ400]"},
        {"evalf(1234567890134999999999,30)", true, "1.23456789013ᴇ21"},
        {"evalf(-1234567890125000000001*10^380,40)", true, "−1.23456789013ᴇ401"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FromCas(c.cas, c.evaluate), c.shown) << c.cas;
}

// Geometric objects come in as the calculator writes them: their shape,
// point by point, without the attributes the drawing keeps beside them.
TEST_F(CasConverter, GeometricObjectsToTheirShapes)
{
    const TFromCasCase cases[] = {
        {"point(1,2)", true, "point(1,2)"},
        {"point(1/2+3*i)", true, "point(1/2,3)"},
        {"segment(0,1+i)", true, "segment(point(0,0),point(1,1))"},
        {"half_line(0,1+i)", true, "half_line(point(0,0),point(1,1))"},
        {"line(i,1+2*i)", true, "line(y=x+1)"},
        {"triangle(0,4,3*i)", true, "polygon(point(0,0),point(4,0),point(0,3),point(0,0))"},
        {"circle(1+2*i,3)", true, "circle(point(1,2),3)"},
        {"[point(1,2),point(3,4)]", true, "{point(1,2),point(3,4)}"},
        // A curve by its parametric form: expression, parameter, start, end
        // (U+E003 is the imaginary unit's glyph).
        {"plotparam([cos(t),sin(t)],t=0..pi)", true, "plotparam(COS(t)+\uE003*SIN(t),t,0,3.14159265359)"},
        {"plotfunc(x^2,x=-5..5)", true, "plotparam(x+\uE003*x^2,x,−5,5)"},
        {"[point(1,2),parabola(0,1)]", true, "{point(1,2),plotparam(t+\uE003*t*t*0.25,t,−12,12)}"},
        {"pnt(curve([[x,x,0],[1,2]]))", false, "error 24"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FromCas(c.cas, c.evaluate), c.shown) << c.cas;
}

// Reals that no double holds go to the CAS whole and come back unchanged.
TEST_F(CasConverter, RealsPastTheDoubleRangeKeepTheirValue)
{
    CheckTable({
        {u"CAS(1E400)", "1ᴇ400"},
        {u"CAS(1E-400)", "1ᴇ−400"},
        {u"CAS(-2.5E-350)", "−2.5ᴇ−350"},
        {u"CAS(1.23456789012E-310)", "1.23456789012ᴇ−310"},
        {u"CAS(9.99999999999E499)", "9.99999999999ᴇ499"},
        {u"CAS(1E400*2)", "2ᴇ400"},
        {u"X:=2;CAS(1E400+X)", "1ᴇ400"},
        {u"CAS([1E400,2])", "[1ᴇ400,2]"},
        {u"CAS(1E-400)*1E400", "1"},
        {u"CAS(1.5E300)", "1.5ᴇ300"},
    });
}

// Ill-formed UTF-8 in a CAS text: each bad part one U+FFFD, the rest kept.
TEST_F(CasConverter, IllFormedUtf8BecomesReplacementCharacters)
{
    const struct {
        const char *cas;
        const char16_t *shown;
    } cases[] = {
        {"\"a\xE9z\"", u"\"a\uFFFDz\""},
        {"\"a\xE0\x80\x80z\"", u"\"a\uFFFD\uFFFD\uFFFDz\""},
        {"\"a\xED\xA0\x80z\"", u"\"a\uFFFD\uFFFD\uFFFDz\""},
        {"\"a\xE2\x82z\"", u"\"a\uFFFDz\""},
        {"\"a\xF4\x90\x80\x80z\"", u"\"a\uFFFD\uFFFD\uFFFD\uFFFDz\""},
        {"\"a\xF0\x9F\x98\x80z\"", u"\"a\U0001F600z\""},
        {"\"\xC3\xA9\xE2\x82\xAC\"", u"\"é€\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FromCas(c.cas, false), Narrow(c.shown)) << c.cas;
}

TEST_F(CasConverter, ListsFromVectorsCarryTheirFlags)
{
    auto flags = [](const char *text) {
        void *handle = CasHandleFromText(text, false);
        TVexaObj *obj = CasServices().casToObject(handle);
        CasHooks().release(handle);
        const int type = obj->type;
        RetainObject(obj);
        ReleaseObjectRef(obj);
        return type & (ObjTypeMask | ObjFlagMask);
    };
    EXPECT_EQ(flags("list[x,1]"), ObjList);
    EXPECT_EQ(flags("[x,1]"), ObjList | 0x20);
    EXPECT_EQ(flags("seq[x,1]"), ObjList | 0x40);
    EXPECT_EQ(flags("[1,2]"), ObjMatrix);
}

TEST_F(CasConverter, CasNamesToObjects)
{
    // A CAS name that is no calculator name is kept symbolic.
    void *handle = CasHandleFromText("zz", false);
    TVexaObj *obj = CasServices().casToObject(handle);
    CasHooks().release(handle);
    RetainObject(obj);
    ASSERT_TRUE(IsObjectOfType(obj, ObjCall));
    const TVexaObj *leading = As<TCallObj>(obj)->leading;
    ASSERT_TRUE(IsObjectOfType(leading, ObjIdentifier));
    EXPECT_NE(leading->type & IdentifierSymbolicFlag, 0);
    ReleaseObjectRef(obj);
}

TEST_F(CasConverter, UnitsFromCas)
{
    auto items = [](const char *text, bool evaluate = false) {
        void *handle = CasHandleFromText(text, evaluate);
        TVexaObj *obj = CasServices().casToObject(handle);
        CasHooks().release(handle);
        RetainObject(obj);
        std::string shown;
        if (IsObjectOfType(obj, ObjUnit)) {
            const TUnitItem *item = UnitItems(obj);
            for (int i = 0; i < UnitItemCount(obj); ++i)
                shown += std::to_string(item[i].prefix) + "/" + Narrow(g_unitTable[item[i].unit].name) + "/" +
                         std::to_string(item[i].exponent) + " ";
        }
        ReleaseObjectRef(obj);
        return shown;
    };
    // km is read as the prefix k and the unit m, like Mm.
    EXPECT_EQ(items("5_km"), "7/m/1 ");
    EXPECT_EQ(items("5_Mm"), "6/m/1 ");
    // A quotient divides by its second operand only.
    EXPECT_EQ(items("1_(m/s)"), "255/m/1 255/s/-1 ");
    EXPECT_EQ(items("1_(m/s^2)"), "255/m/1 255/s/-2 ");
    // giac's own quotient of units: a product with "inv".
    EXPECT_EQ(items("1_(m/s)", true), "255/m/1 255/s/-1 ");
    EXPECT_EQ(items("1_m/_s", true), "255/m/1 255/s/-1 ");
    EXPECT_EQ(items("1_m^2.0"), "255/m/2 ");
}

struct TRoundTripCase {
    const char16_t *text;
    const char *shown;
};

TEST_F(CasConverter, RoundTrips)
{
    homeBits = 64;
    const TRoundTripCase cases[] = {
        {u"12", "12"},
        {u"7/2", "7/2"},
        {u"√(X)", "√X"},
        {u"5_km", "5_km"},
        {u"{1,\"a\",{2}}", "{1,\"a\",{2}}"},
        {u"[[1,2],[3,4]]", "[[1,2],[3,4]]"},
    };
    for (const auto &c : cases) {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(c.text, &position);
        RetainObject(tree);
        void *handle = CasServices().objectToCas(tree);
        ReleaseObjectRef(tree);
        ASSERT_NE(handle, nullptr) << Narrow(c.text);
        TVexaObj *back = CasServices().casToObject(handle);
        CasHooks().release(handle);
        RetainObject(back);
        EXPECT_EQ(Shown(back), c.shown) << Narrow(c.text);
        ReleaseObjectRef(back);
    }
}

TEST_F(CasConverter, DeepValuesAreRefused)
{
    // Deeper than the converters go, in both directions.
    TVexaObj *deep = NewIdentifier(u"X", -1, u'.');
    for (int i = 0; i < 600; ++i)
        deep = NewCallNode(RecordNamed(u"NEG"), &deep, 1);
    RetainObject(deep);
    EXPECT_EQ(CasServices().objectToCas(deep), nullptr);
    ReleaseObjectRef(deep);

    std::string archive = "VXCAS 1\n";
    for (int i = 0; i < 600; ++i)
        archive += "y-1, 3:sin";
    archive += "n1:x";
    void *handle = CasHooks().archiveRead(reinterpret_cast<const std::uint8_t *>(archive.data()),
                                          static_cast<std::uint32_t>(archive.size()));
    ASSERT_FALSE(CasHandleIsForeign(handle));
    TVexaObj *obj = CasServices().casToObject(handle);
    CasHooks().release(handle);
    EXPECT_TRUE(IsErrorObject(obj) && ErrorObjectCode(obj) == ErrInvalidInput);

    // giac's parser is not given deeply nested text.
    std::string text = "x";
    for (int i = 0; i < 2000; ++i)
        text = "sin(" + text + ")";
    EXPECT_EQ(CasHandleFromText(text.c_str(), false), nullptr);
}

} // namespace

namespace {

TEST_F(CasConverter, ValuesAsText)
{
    const struct {
        const char *cas;
        const char *text;
    } cases[] = {
        {"-0.5", "\xE2\x88\x92" "0.5"},
        {"1.5e20", "1.5e20"},
        {"x^2+1", "x^2+1"},
        {"7/2", "7/2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextOf(CasHandleFromText(c.cas, true)), c.text) << c.cas;
}

} // namespace

namespace {

TEST_F(CasConverter, NamesAndNumericEvaluation)
{
    EXPECT_EQ(TreeOf(CasServices().casValueOfName(u"SIN", false)), "'sin'");
    EXPECT_EQ(TreeOf(CasServices().casValueOfName(u"zz", false)), "zz");
    EXPECT_EQ(CasServices().casValueOfName(u"", false), nullptr);

    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"√(2)", "1.41421356237"},
        {u"7/2", "3.5"},
        {u"SIN(π/6)", "0.5"},
    };
    for (const auto &c : cases) {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(c.text, &position);
        RetainObject(tree);
        TVexaObj *value = CasServices().evaluateNumerically(tree);
        RetainObject(value);
        EXPECT_EQ(Shown(value), c.shown) << Narrow(c.text);
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
    }
}

} // namespace

