// The Triangle Solver: its routines and case selection, the functions, the
// 104-byte state, and the form driven by keys, with a picture.
#include "Tamsk/apps/trisolve/trisolve_app.h"
#include "Tamsk/apps/trisolve/trisolve_functions.h"
#include "Tamsk/apps/trisolve/trisolve_solve.h"
#include "Tamsk/apps/trisolve/trisolve_state.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace trisolve_test {

using namespace trisolveapp;

namespace {

using app_test::Narrow;
using app_test::Real;

using app_test::Value;

// Fields by value; NAN leaves a field empty.
TTriangleState StateOf(const std::vector<double> &fields, bool rect = false)
{
    // The values come in field order, sides A, B, C and then angles A, B, C. The vector must hold
    // FieldCount entries, since each index is read.
    TTriangleState s;
    for (int f = 0; f < FieldCount; ++f)
        if (!std::isnan(fields[static_cast<std::size_t>(f)]))
            s.fields[f] = Real(fields[static_cast<std::size_t>(f)]);
    s.flags = rect ? FlagRect : 0;
    return s;
}

Bytes BytesOf(const TTriangleState &s)
{
    Bytes b(StateBytes);
    WriteTriangleState(s, b.data());
    return b;
}

// Marks an empty field in the tables below. NaN does not compare equal even to itself, so StateOf
// tests for it with isnan.
const double E = NAN;

} // namespace

TEST(TriSolveRoutines, EachRoutineInDegrees)
{
    // The flag selects degrees. The answers are the three missing parts: AAS with 30, 45 and the
    // side 10 opposite the 30 gives the side 10 * sin 45 / sin 30 = 14.14, the third side and the
    // angle 105.
    const TTriangleRoutines r{true};
    struct Case {
        const char *name;
        double x, y, z;
        double expected[3];
    } cases[] = {
        {"AAS", 30, 45, 10, {14.1421356237, 19.3185165258, 105}},
        {"ASA", 30, 10, 45, {5.17638090205, 7.32050807569, 105}},
        {"SAS", 3, 60, 4, {3.60555127546, 73.897886248, 46.102113752}},
        {"SSA", 8, 5, 30, {9.92820323028, 53.1301023542, 96.8698976458}},
        {"SSS", 3, 4, 5, {36.8698976458, 53.1301023542, 90}},
        {"SSS", 2, 2, 2, {60, 60, 60}},
    };
    for (const Case &c : cases) {
        TBcdReal out[3]{}, second[3]{};
        bool two = false;
        const std::string n = c.name;
        // The name picks the routine, and any name not listed falls to Sss. Only Ssa takes a
        // second result and a flag, because only two sides and an angle not between them can fit
        // two triangles.
        const TBcdReal x = Real(c.x), y = Real(c.y), z = Real(c.z);
        const TErrorCode code = n == "AAS"   ? r.Aas(x, y, z, out)
                                : n == "ASA" ? r.Asa(x, y, z, out)
                                : n == "SAS" ? r.Sas(x, y, z, out)
                                : n == "SSA" ? r.Ssa(x, y, z, out, second, &two)
                                             : r.Sss(x, y, z, out);
        ASSERT_EQ(code, ErrNone) << n;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Value(out[i]), c.expected[i], 1e-8) << n << " " << i;
    }
    TBcdReal out[3]{}, second[3]{};
    bool two = false;
    // The sine of the angle opposite 8 is 8 * 0.5 / 5 = 0.8, which fits both 53.13 and 126.87
    // degrees. The second leaves 23.13 for the last angle, so the third side shrinks to 3.93.
    ASSERT_EQ(r.Ssa(Real(8), Real(5), Real(30), out, second, &two), ErrNone);
    EXPECT_TRUE(two);
    EXPECT_NEAR(Value(second[0]), 3.92820323028, 1e-8);
    EXPECT_NEAR(Value(second[1]), 126.869897646, 1e-8);
    // Radians: a third of a half turn each.
    const TTriangleRoutines radians{false};
    ASSERT_EQ(radians.Sss(Real(1), Real(1), Real(1), out), ErrNone);
    EXPECT_NEAR(Value(out[0]), 1.04719755120, 1e-10);
}

TEST(TriSolveRoutines, ImpossibleTrianglesAreErrors)
{
    // Ssa takes the side next to the angle first and the side opposite it second; the order
    // decides which of these calls fail.
    const TTriangleRoutines r{true};
    TBcdReal out[3]{}, second[3]{};
    bool two = false;
    // θ = 120° opposite the shorter side, or opposite an equal one.
    EXPECT_EQ(r.Ssa(Real(5), Real(4.5), Real(120), out, second, &two), ErrUndefinedResult);
    // Equal sides face equal angles, so a second angle of 120 or 90 would be needed, and the sum
    // would reach 180 or more.
    EXPECT_EQ(r.Ssa(Real(5), Real(5), Real(120), out, second, &two), ErrUndefinedResult);
    EXPECT_EQ(r.Ssa(Real(5), Real(5), Real(90), out, second, &two), ErrUndefinedResult);
    // With the longer side opposite the 120 there is one triangle: the angle opposite 4.5 is about
    // 51.2, and its supplement 128.8 would not fit beside 120.
    ASSERT_EQ(r.Ssa(Real(4.5), Real(5), Real(120), out, second, &two), ErrNone);
    EXPECT_GT(Value(out[2]), 0);
    EXPECT_FALSE(two);
    // The side opposite θ shorter than the height: no triangle.
    EXPECT_EQ(r.Ssa(Real(10), Real(4), Real(30), out, second, &two), ErrUndefinedResult);
    // Exactly the height: one right triangle.
    ASSERT_EQ(r.Ssa(Real(10), Real(5), Real(30), out, second, &two), ErrNone);
    EXPECT_FALSE(two);
    EXPECT_NEAR(Value(out[1]), 90, 1e-9);
    // The sides 1 and 2 together cannot span 5.
    EXPECT_EQ(r.Sss(Real(1), Real(2), Real(5), out), ErrUndefinedResult);
    // Angles of a half turn leave a flat triangle.
    EXPECT_EQ(r.Asa(Real(90), Real(3), Real(90), out), ErrUndefinedResult);
}

TEST(TriSolveCases, TheGivenFieldsPickTheCase)
{
    // The computed value is a bit mask with the first field highest: side C is 8 and the angles A,
    // B, C are 4, 2, 1. Three sides thus give 7, and the right triangle with two legs gives 8 + 4
    // + 2 = 14. It is -1 when there is no side or too little to go on, and 0 when nothing was
    // filled in.
    struct Case {
        std::vector<double> fields;
        bool rect;
        int result;
        int computed;
    } cases[] = {
        {{E, E, E, 100, 90, E}, false, SolveAngleSum, 0},
        {{E, E, E, 60, 60, 60}, false, SolveNoSide, -1},
        {{3, E, E, 60, E, E}, false, SolveNotEnough, -1},
        {{0, 0, 0, E, E, E}, false, SolveInfinite, 0},
        {{3, 4, 5, E, E, E}, false, SolveFound, 7},
        {{1, 2, 2, 29, E, E}, false, SolveNoSolution, 0},
        {{1, 2, 2, 28.955, E, E}, false, SolveFound, 3},
        {{3, 4, E, E, E, 90}, true, SolveFound, 14},
        {{3, 4, 5, 36.8698976458, 53.1301023542, 90}, false, SolveFound, 0},
        {{3, 4, 5, 36.8698976458, 53.1301023542, 89}, false, SolveNoSolution, 0},
    };
    // SolveTriangle writes its results into the state, so each case builds a new one. The pair 29
    // and 28.955 probes the tolerance: the sides 1, 2, 2 give an angle A of about 28.955, so 29
    // contradicts them.
    for (const Case &c : cases) {
        TTriangleState s = StateOf(c.fields, c.rect);
        TTriangleSolution solution;
        EXPECT_EQ(SolveTriangle(s, solution, true), c.result) << c.fields[0] << " " << c.fields[3];
        EXPECT_EQ(solution.computed, c.computed) << c.fields[0] << " " << c.fields[3];
    }
    // Right-triangle mode sets C itself: 3 and 4 are the legs.
    TTriangleState s = StateOf({3, 4, E, E, E, 90}, true);
    TTriangleSolution solution;
    ASSERT_EQ(SolveTriangle(s, solution, true), SolveFound);
    EXPECT_NEAR(Value(s.fields[SideC]), 5, 1e-10);
    // a = 5, b = 8, A = 30°: two triangles, B = 53.13° or 126.87°.
    s = StateOf({5, 8, E, 30, E, E});
    // The first triangle is written into the state itself and the other into solution.second.
    ASSERT_EQ(SolveTriangle(s, solution, true), SolveFound);
    EXPECT_TRUE(solution.hasSecond);
    EXPECT_NEAR(Value(s.fields[AngleB]), 53.1301023542, 1e-8);
    EXPECT_NEAR(Value(solution.second[AngleB]), 126.869897646, 1e-8);
    EXPECT_NEAR(Value(solution.second[SideC]), 3.92820323028, 1e-8);
    // In radians the same angles make the sum of angles test.
    s = StateOf({E, E, E, 1.8, 1.6, E});
    // In radians 1.8 + 1.6 = 3.4 exceeds pi; read as degrees, the same numbers would pass the test
    // of the sum.
    EXPECT_EQ(SolveTriangle(s, solution, false), SolveAngleSum);
}

TEST(TriSolveState, BlocksRoundTripAndDamagedOnesAreRefused)
{
    TTriangleState s = StateOf({3, E, 5, 30, E, E}, true);
    // The spare word and an extra flag bit are set to show that reading and writing carry them
    // through unchanged.
    s.spare = 0xDEADBEEF;
    s.flags |= 0x100;
    const Bytes good = BytesOf(s);
    TTriangleState back;
    ASSERT_TRUE(ReadTriangleState(good.data(), good.size(), &back));
    EXPECT_EQ(BytesOf(back), good);
    ASSERT_TRUE(ReadTriangleState(DefaultState(), StateBytes, &back));
    EXPECT_FALSE(back.Given(SideA));
    // Each field takes 16 bytes, so offsets 15 and 16 + 15 are the last bytes of the first two
    // fields. The second field is empty in the good block, and damage there is refused too.
    struct Damage {
        std::size_t at;
        std::uint8_t value;
    } damages[] = {{3, 2}, {3, 3}, {3, 0x7F}, {15, 0xAB}, {16 + 15, 0x10}};
    for (const Damage &d : damages) {
        Bytes bad = good;
        bad[d.at] = d.value;
        EXPECT_FALSE(ReadTriangleState(bad.data(), bad.size(), &back)) << d.at;
    }
    // The size must match exactly; one byte too many is refused as well.
    EXPECT_FALSE(ReadTriangleState(good.data(), StateBytes + 1, &back));
}

class TriSolveTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallTriSolveApp, AppTriangleSolver);
        // The angle mode is set before the view opens, so that the form and the functions both
        // work in degrees.
        system->SetAngleMode(AngleDegrees);
        system->ShowAppView(2, nullptr);
        ASSERT_NE(CurrentForm(), nullptr);
    }
    // Calls one of the app's functions through its table entry and returns the answer as text, so
    // that lists, numbers and errors can be compared in one table.
    std::string Call(const char16_t *name, const std::vector<double> &values)
    {
        const TBuiltinDesc *desc = nullptr;
        EXPECT_TRUE(FindAppVar(app->Class(), name, &desc));
        // An ASSERT cannot be used in a function that returns a value, so the missing entry is
        // caught here before its handler is called.
        if (!desc)
            return "missing";
        std::vector<TVexaObj *> args;
        for (double v : values) {
            const TBcdReal r = Real(v);
            args.push_back(NewRealObject(&r, 0, false));
            // Each argument is held by a reference of its own until the call is over; the loop at
            // the end gives them back.
            RetainObject(args.back());
        }
        TVexaObj *result = desc->handler(desc, args.data(), static_cast<int>(args.size()));
        // The result is held while it is turned into text. The string owns its characters, so
        // releasing the object afterwards leaves it intact.
        RetainObject(result);
        std::string out;
        if (IsErrorObject(result)) {
            // An error reads as E and its code, such as E56, which no number or list can be
            // mistaken for.
            out = "E" + std::to_string(static_cast<int>(ErrorObjectCode(result)));
        } else {
            out = Describe(result);
        }
        ReleaseObjectRef(result);
        for (TVexaObj *a : args)
            ReleaseObjectRef(a);
        return out;
    }
    // Lists are written by recursion, so a list of two lists reads {{...},{...}}. Whatever is not
    // a list is taken as a real and cut to six significant digits: 14.1421356 becomes 14.1421.
    static std::string Describe(const TVexaObj *obj)
    {
        if (!IsObjectOfType(obj, ObjList)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.6g", RealOf(obj));
            return buffer;
        }
        std::string out = "{";
        for (int i = 0; i < ListCount(obj); ++i)
            out += (i ? "," : "") + Describe(ListItems(obj)[i]);
        return out + "}";
    }
    TTriangleState Saved() { return LoadTriangle(app); }
};

TEST_F(TriSolveTest, TheFunctionsCheckTheirArguments)
{
    // SSA takes the side opposite the angle first, the reverse of the Ssa routine: 5, 8, 30 here
    // is Ssa(8, 5, 30) there. E24 answers arguments that are out of range themselves, such as
    // angles of 100 and 90 or a negative side; E56 answers acceptable ones that form no triangle.
    struct Case {
        const char16_t *name;
        std::vector<double> args;
        const char *expected;
    } cases[] = {
        {u"AAS", {30, 45, 10}, "{14.1421,19.3185,105}"},
        {u"ASA", {30, 10, 45}, "{5.17638,7.32051,105}"},
        {u"SAS", {3, 60, 4}, "{3.60555,73.8979,46.1021}"},
        {u"SSA", {5, 8, 30}, "{9.9282,53.1301,96.8699}"},
        {u"SSA", {4.5, 5, 120}, "E56"},
        {u"SSS", {3, 4, 5}, "{36.8699,53.1301,90}"},
        {u"SSS", {1, 2, 5}, "E56"},
        {u"AAS", {100, 90, 3}, "E24"},
        {u"ASA", {30, -1, 45}, "E24"},
        {u"SAS", {3, 181, 4}, "E24"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(c.name, c.args), c.expected) << Narrow(c.name);
}

TEST_F(TriSolveTest, DoSolveAnswersTheComputedFieldsOfOneOrTwoTriangles)
{
    // DoSolve takes no arguments and works on the stored state. Its answer lists just the computed
    // fields, here side C, angle B and angle C, and becomes a list of two lists when two triangles
    // fit.
    StoreTriangle(app, StateOf({5, 8, E, 30, E, E}));
    EXPECT_EQ(Call(u"DoSolve", {}), "{{9.9282,53.1301,96.8699},{3.9282,126.87,23.1301}}");
    EXPECT_NEAR(Value(Saved().fields[SideC]), 9.92820323028, 1e-8);
    StoreTriangle(app, StateOf({3, 4, 5, E, E, E}));
    EXPECT_EQ(Call(u"DoSolve", {}), "{36.8699,53.1301,90}");
    // The first call stored the angles it found, so now the six fields are given and agree, and
    // there is nothing left to compute.
    EXPECT_EQ(Call(u"DoSolve", {}), "{}");
    // Three zero sides fit infinitely many triangles and answer with a different code from the
    // contradictory angle of 29 below.
    StoreTriangle(app, StateOf({0, 0, 0, E, E, E}));
    EXPECT_EQ(Call(u"DoSolve", {}), "E28");
    StoreTriangle(app, StateOf({1, 2, 2, 29, E, E}));
    EXPECT_EQ(Call(u"DoSolve", {}), "E26");
}

TEST_F(TriSolveTest, TheFormSolvesAndShowsTheSecondTriangle)
{
    Cdialog *form = CurrentForm();
    EXPECT_EQ(Narrow(MessageText()), "Enter 3 out of 6 values");
    // The sum of 190 is refused when solving, not while typing. Key 55 then clears the entered
    // values, which the next steps rely on.
    Enter(form, AngleA, u"100");
    Enter(form, AngleB, u"90");
    SoftKey(4);
    EXPECT_EQ(Narrow(MessageText()), "Sum of angles > 180?");
    Key(55);
    EXPECT_FALSE(Saved().Given(AngleA));
    // A negative value is refused with a message.
    Enter(form, SideA, u"-5");
    EXPECT_EQ(Narrow(CloseMessage()), "Invalid input");
    EXPECT_FALSE(Saved().Given(SideA));
    Enter(form, SideA, u"5");
    Enter(form, SideB, u"8");
    Enter(form, AngleA, u"30");
    SoftKey(4);
    EXPECT_EQ(Narrow(MessageText()), "Solution found");
    EXPECT_EQ(Narrow(SoftLabel(5)), "Alt");
    // The highlight has one bit per field number, side C 4, angle B 16 and angle C 32, so 52 in
    // all. The solution's computed mask runs in the opposite order and cannot be compared with it
    // directly.
    EXPECT_EQ(form->highlight, (1u << SideC) | (1u << AngleB) | (1u << AngleC));
    EXPECT_NEAR(Value(Saved().fields[AngleB]), 53.1301023542, 1e-8);
    SavePng("trisolve_form.png");
    // Alt swaps the second triangle into the stored fields, not just onto the screen, and pressing
    // it again restores the first.
    SoftKey(5);
    EXPECT_TRUE(ShowingSecond());
    EXPECT_NEAR(Value(Saved().fields[AngleB]), 126.869897646, 1e-8);
    SoftKey(5);
    EXPECT_NEAR(Value(Saved().fields[AngleB]), 53.1301023542, 1e-8);
    // A new value drops the solution and its Alt key.
    Enter(form, SideB, u"2");
    EXPECT_EQ(Narrow(SoftLabel(5)), "");
}

TEST_F(TriSolveTest, RightTriangleModeAndTheAngleUnit)
{
    Cdialog *form = CurrentForm();
    // The 40 is entered before the mode changes, so that the end of the test can show it was set
    // aside and not lost when C became 90.
    Enter(form, AngleC, u"40");
    SoftKey(1);
    EXPECT_TRUE(Saved().Rect());
    EXPECT_EQ(Narrow(MessageText()), "Enter 2 out of 5 values");
    EXPECT_NEAR(Value(Saved().fields[AngleC]), 90, 0);
    Enter(form, SideA, u"3");
    Enter(form, SideB, u"4");
    SoftKey(4);
    // The fixed 90 counts as the third value, so two legs are enough: the square root of 9 + 16 is
    // 5.
    EXPECT_NEAR(Value(Saved().fields[SideC]), 5, 1e-10);
    SavePng("trisolve_right.png");
    EXPECT_EQ(Narrow(SoftLabel(2)), "Degrees");
    // The key changes the calculator's own angle mode and converts the stored angles, so the fixed
    // 90 becomes half of pi.
    SoftKey(2);
    EXPECT_EQ(system->GetAngleMode(), AngleRadians);
    EXPECT_NEAR(Value(Saved().fields[AngleC]), 1.57079632679, 1e-11);
    SoftKey(1);
    EXPECT_FALSE(Saved().Rect());
    // The entered 40° comes back, converted with the others.
    EXPECT_NEAR(Value(Saved().fields[AngleC]), 0.698131700798, 1e-11);
}

} // namespace trisolve_test
