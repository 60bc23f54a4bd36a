// The Linear Solver: its 112-byte matrix image, the solver functions and
// variables, and the coefficient form driven by keys, with a picture.
#include "Tamsk/apps/linsolve/linsolve_app.h"
#include "Tamsk/apps/linsolve/linsolve_functions.h"
#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace linsolve_test {

using namespace linsolveapp;

namespace {

using app_test::Narrow;
using app_test::Real;

// Checks the Linear Solver from its stored block up to its form. Systems are built here from plain
// numbers given row by row, each equation with its constant last, and go through the block's
// reader and writer, the solver functions, the app variables and the typed form. These ways share
// the one block in the app's data, so a matrix stored through LSystem is what LSolution solves and
// what the form shows when its view is opened. Object arguments are counted references, and the
// helpers that call handlers retain and release them around the call.
TLinSystem SystemOf(int size, const std::vector<double> &values)
{
    TLinSystem s;
    s.blank = false;
    s.size = size;
    for (std::size_t i = 0; i < values.size(); ++i)
        s.SetElement(static_cast<int>(i) / s.Columns(), static_cast<int>(i) % s.Columns(),
                     Real(values[i]));
    return s;
}

// Starts from zeros, so the images of two systems can be compared byte by byte.
Bytes BytesOf(const TLinSystem &s)
{
    Bytes b(StateBytes);
    WriteLinSystem(s, b.data());
    return b;
}

// Visits size rows of Columns() numbers, 6 for two equations and 12 for three, in the same order
// as SystemOf fills them.
std::vector<double> Elements(const TLinSystem &s)
{
    std::vector<double> out;
    for (int r = 0; r < s.size; ++r)
        for (int c = 0; c < s.Columns(); ++c) {
            const TBcdReal v = s.Element(r, c);
            out.push_back(RealToDouble(&v));
        }
    return out;
}

// A result as text: the list's values "{2,1}", a real, or "E<code>".
std::string Describe(TVexaObj *result)
{
    // Errors are sorted out first, then lists, because the last branch reads whatever is left as a
    // real.
    if (IsErrorObject(result))
        return "E" + std::to_string(static_cast<int>(ErrorObjectCode(result)));
    if (IsObjectOfType(result, ObjList)) {
        std::string out = "{";
        for (int i = 0; i < ListCount(result); ++i) {
            char buffer[32];
            // Ten significant digits hide rounding in the last places, but also real differences
            // there: 0.999999999999 would read as 1.
            std::snprintf(buffer, sizeof buffer, "%.10g", RealOf(ListItems(result)[i]));
            out += (i ? "," : "") + std::string(buffer);
        }
        return out + "}";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", RealOf(result));
    return buffer;
}

} // namespace

// The blank flag marks the default block when it is read, and because of it the writer gives back
// the same bytes instead of a matrix image full of zeros.
TEST(LinSolveState, TheDefaultBlockIsTheZeroTwoByTwoSystemAndWritesBackAsItWas)
{
    TLinSystem s;
    ASSERT_TRUE(ReadLinSystem(DefaultState(), StateBytes, &s));
    EXPECT_TRUE(s.blank);
    EXPECT_EQ(s.size, 2);
    EXPECT_FALSE(s.fractions);
    EXPECT_EQ(Elements(s), std::vector<double>(6, 0.0));
    EXPECT_EQ(BytesOf(s), Bytes(DefaultState(), DefaultState() + StateBytes));
}

TEST(LinSolveState, ImagesRoundTripByteForByteAndTheCountIsWrittenAsZero)
{
    TLinSystem s = SystemOf(3, {1, 2, 3, 4, -5, 6.5, 7, 8, 9, 10, 11, -1e-7});
    SetFractions(s, true);
    Bytes b = BytesOf(s);
    // Byte 2 is the type with the fractions flag 0x10 on top of the real matrix type 0x04; bytes 8
    // and 12 start the row and column counts. The elements follow from byte 16, eight bytes each,
    // and twelve of them fill the 112 bytes.
    EXPECT_EQ(b[2], 0x14);
    EXPECT_EQ(b[8], 3);
    EXPECT_EQ(b[12], 4);
    TLinSystem back;
    ASSERT_TRUE(ReadLinSystem(b.data(), b.size(), &back));
    EXPECT_EQ(BytesOf(back), b);
    EXPECT_TRUE(back.fractions);
    EXPECT_EQ(Elements(back), Elements(s));
    // A count copied from a live object is ignored and written as zero.
    b[0] = 7;
    ASSERT_TRUE(ReadLinSystem(b.data(), b.size(), &back));
    EXPECT_EQ(BytesOf(back)[0], 0);
    // The real-matrix type byte with the object's heap bit reads as the flag.
    b[2] = 0x04;
    ASSERT_TRUE(ReadLinSystem(b.data(), b.size(), &back));
    EXPECT_FALSE(back.fractions);
}

TEST(LinSolveState, DamagedBlocksAreRefused)
{
    const Bytes good = BytesOf(SystemOf(2, {1, 2, 3, 4, 5, 6}));
    TLinSystem s;
    ASSERT_TRUE(ReadLinSystem(good.data(), good.size(), &s));
    // Both helpers take the block by value and return the changed copy, so good stays whole and
    // calls can be nested to damage two words at once.
    auto word = [](Bytes b, std::size_t at, std::uint32_t value) {
        tamsk::TByteWriter w(b.data() + at, 4);
        w.U32LE(value);
        return b;
    };
    auto byte = [](Bytes b, std::size_t at, std::uint8_t value) {
        b[at] = value;
        return b;
    };
    const Bytes bad[] = {
        byte(good, 2, 0x94),              // complex
        byte(good, 2, 0x34),              // an unknown flag
        byte(good, 2, 0x06),              // a list
        word(good, 4, 1),                 // a vector
        word(good, 8, 3),                 // 3 x 3
        word(word(good, 8, 4), 12, 5),    // 4 x 5
        byte(good, 16 + 6, 0xAB),         // digits that are no decimal digits
        byte(good, 16 + 7, 0x60),         // an infinity
        byte(good, 16 + 8 * 11 + 7, 0x40),// an unused slot that is no number
        byte(Bytes(StateBytes, 0), 8, 2), // a header neither blank nor whole
    };
    for (std::size_t i = 0; i < std::size(bad); ++i)
        EXPECT_FALSE(ReadLinSystem(bad[i].data(), bad[i].size(), &s)) << i;
    // A block one byte short is refused on its length, although its contents are good.
    EXPECT_FALSE(ReadLinSystem(good.data(), StateBytes - 1, &s));
    // The app file's reader restores the defaults for a refused block.
    TAppDescriptor descriptor;
    // The same buffer is both the chunk that is read and the state the descriptor points to, so
    // the refused bytes have to be overwritten by the defaults in place.
    Bytes state = bad[0];
    descriptor.state = state.data();
    ReadStateChunk(0, state.data(), StateBytes, &descriptor);
    EXPECT_EQ(state, Bytes(DefaultState(), DefaultState() + StateBytes));
}

// Growing puts a zero Z coefficient before the constant, so 1 2 3 becomes 1 2 0 3, and adds a zero
// third equation. Shrinking leaves the Z column out.
TEST(LinSolveState, SwitchingSizesKeepsTheFirstTwoEquationsAndTheThird)
{
    TLinSystem s = SystemOf(2, {1, 2, 3, 4, 5, 6});
    Reshape(s, 3);
    EXPECT_EQ(Elements(s), (std::vector<double>{1, 2, 0, 3, 4, 5, 0, 6, 0, 0, 0, 0}));
    s.SetElement(2, 0, Real(7));
    s.SetElement(2, 3, Real(9));
    // The Z coefficient 8 is lost when the system shrinks, whereas the third equation waits in the
    // part of the block that two equations do not use. After growing again the first row therefore
    // has 0 there and the third still has 7 and 9.
    s.SetElement(0, 2, Real(8));
    Reshape(s, 2);
    EXPECT_EQ(Elements(s), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    Reshape(s, 3);
    EXPECT_EQ(Elements(s), (std::vector<double>{1, 2, 0, 3, 4, 5, 0, 6, 7, 0, 0, 9}));
}

// Runs the app in a started system with its form open. The handlers are looked up by name in the
// app's class, the same table for functions and variables.
class LinSolveTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallLinSolveApp, AppLinearSolver);
        ASSERT_NE(CurrentForm(), nullptr);
    }
    const TBuiltinDesc *Find(const char16_t *name)
    {
        const TBuiltinDesc *desc = nullptr;
        return FindAppVar(app->Class(), name, &desc) ? desc : nullptr;
    }
    // Takes over the arguments: they are retained for the call and released after it, so the
    // caller must not use them again. The result is turned into text before its reference is given
    // up.
    std::string Call(const char16_t *name, std::vector<TVexaObj *> args)
    {
        const TBuiltinDesc *desc = Find(name);
        EXPECT_NE(desc, nullptr) << Narrow(name);
        if (!desc)
            return "missing";
        for (TVexaObj *a : args)
            RetainObject(a);
        TVexaObj *result = desc->handler(desc, args.data(), static_cast<int>(args.size()));
        RetainObject(result);
        const std::string out = Describe(result);
        ReleaseObjectRef(result);
        for (TVexaObj *a : args)
            ReleaseObjectRef(a);
        return out;
    }
    static std::vector<TVexaObj *> Reals(const std::vector<double> &values)
    {
        std::vector<TVexaObj *> out;
        for (double v : values) {
            const TBcdReal r = Real(v);
            out.push_back(NewRealObject(&r, 0, false));
        }
        return out;
    }
    // Values are given row by row. A complex matrix gets zero imaginary parts, so when it is
    // refused, its type is the reason and not its numbers.
    static TVexaObj *Matrix(int rows, int columns, const std::vector<double> &values, bool complex = false)
    {
        TVexaMatrice *m = NewMatrix(2, static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                                    MatrixFillZero, complex);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (complex) {
                TBcdComplex z{};
                z.re = Real(values[i]);
                z.im = RealZero;
                SetComplexMatrixItem(m, static_cast<std::uint32_t>(i), &z);
            } else {
                const TBcdReal r = Real(values[i]);
                SetRealMatrixItem(m, static_cast<std::uint32_t>(i), &r);
            }
        }
        return AdoptMatrix(m);
    }
    // Loads from the app's data each time; a system kept from an earlier call does not follow
    // later typing.
    TLinSystem Saved() { return LoadSystem(app); }
    std::string Message() { return Narrow(SolutionText()); }
    double HomeVar(int index) { return RealOf(system->realVars[index]); }
};

TEST_F(LinSolveTest, TheSolverFunctionsTakeAMatrixOrItsElements)
{
    // The arguments are the rows one after another: 1 1 3 and 1 -1 1 mean X + Y = 3 and X - Y = 1,
    // so X = 2 and Y = 1. In the next group 1 2 3 is half of 2 4 6, which leaves infinitely many
    // solutions (E28), while 1 2 4 contradicts it (E26). A number of elements that does not fit
    // the size gives E24.
    struct Case {
        const char16_t *name;
        std::vector<double> args;
        const char *expected;
    } cases[] = {
        {u"Solve2x2", {1, 1, 3, 1, -1, 1}, "{2,1}"},
        {u"Solve3x3", {1, 1, 1, 6, 0, 2, 5, -4, 2, 5, -1, 27}, "{5,3,-2}"},
        {u"LinSolve", {2, 4}, "{2}"},
        {u"Solve2x2", {2, 4, 6, 1, 2, 3}, "E28"},
        {u"Solve2x2", {2, 4, 6, 1, 2, 4}, "E26"},
        {u"Solve2x2", {1, 1, 3, 1, -1, 1, 5}, "E24"},
        {u"Solve3x3", {1, 2, 3, 4, 5}, "E24"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(c.name, Reals(c.args)), c.expected) << Narrow(c.name) << " " << c.args.size();
    // Five numbers and a text make the right count of six, so the error comes from the type of the
    // last argument and not from the count.
    std::vector<TVexaObj *> withText = Reals({1, 1, 3, 1, -1});
    withText.push_back(NewStringFromText(u"a", 1, false));
    EXPECT_EQ(Call(u"Solve2x2", withText), "E47");
    // One matrix argument replaces the single elements, provided it has one column more than rows;
    // 2 x 2 is refused.
    EXPECT_EQ(Call(u"LinSolve", {Matrix(2, 3, {1, 1, 3, 1, -1, 1})}), "{2,1}");
    EXPECT_EQ(Call(u"LinSolve", {Matrix(2, 2, {1, 1, 3, 1})}), "E24");
    EXPECT_EQ(Call(u"LinSolve", Reals({4})), "E24");
}

TEST_F(LinSolveTest, TheSystemAndSolutionVariables)
{
    const TBuiltinDesc *system_ = Find(u"LSystem");
    const TBuiltinDesc *solution = Find(u"LSolution");
    ASSERT_TRUE(system_ && solution && system_->store);
    // Runs the variable's store handler with the given indexes and reports only whether it
    // succeeded. Without indexes the value is the whole system, with a row and a column it is one
    // element.
    auto store = [&](TVexaObj *value, std::vector<TVexaObj *> index = {}) {
        RetainObject(value);
        TVexaObj *result = system_->store(system_, value, index.data(), static_cast<int>(index.size()));
        const bool ok = !IsErrorObject(result);
        ReleaseObjectRef(value);
        for (TVexaObj *i : index)
            ReleaseObject(i);
        return ok;
    };
    EXPECT_TRUE(store(Matrix(3, 4, {1, 1, 1, 6, 0, 2, 5, -4, 2, 5, -1, 27})));
    EXPECT_EQ(Saved().size, 3);
    EXPECT_EQ(Call(u"LSolution", {}), "{5,3,-2}");
    // Indexes count from 1: 3 is Z, and 4 is outside a system of three unknowns. In the same way
    // LSystem(2, 3) is the 5 in the second row.
    EXPECT_EQ(Call(u"LSolution", Reals({3})), "-2");
    EXPECT_EQ(Call(u"LSolution", Reals({4})), "E24");
    EXPECT_EQ(Call(u"LSystem", Reals({2, 3})), "5");
    // Refused: other shapes, complex elements, a list; nothing changes.
    const Bytes before(static_cast<const std::uint8_t *>(app->GetData()),
                       static_cast<const std::uint8_t *>(app->GetData()) + StateBytes);
    EXPECT_FALSE(store(Matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9})));
    EXPECT_FALSE(store(Matrix(2, 3, {1, 2, 3, 4, 5, 6}, true)));
    EXPECT_FALSE(store(NewRealFromInt(3, true)));
    // Row 4 does not exist in a system of three equations; the plain number before it was refused
    // because a whole system cannot be a real.
    EXPECT_FALSE(store(NewRealFromInt(3, true), Reals({4, 1})));
    EXPECT_EQ(Bytes(static_cast<const std::uint8_t *>(app->GetData()),
                    static_cast<const std::uint8_t *>(app->GetData()) + StateBytes),
              before);
    EXPECT_TRUE(store(NewRealFromInt(9, true), Reals({1, 1})));
    EXPECT_EQ(Call(u"LSystem", Reals({1, 1})), "9");
    // A 2 x 3 matrix switches the stored size back to two equations.
    EXPECT_TRUE(store(Matrix(2, 3, {2, 4, 6, 1, 2, 3})));
    EXPECT_EQ(Call(u"LSolution", {}), "E28");
}

TEST_F(LinSolveTest, TheFormSolvesAsCoefficientsAreTyped)
{
    // Entries are numbered along the rows, so 0 to 2 are the first equation and 5 is the constant
    // of the second.
    Cdialog *form = CurrentForm();
    const double typed[] = {2, 4, 6, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        Enter(form, i, std::u16string(1, static_cast<char16_t>(u'0' + typed[i])).c_str());
    EXPECT_EQ(Elements(Saved()), (std::vector<double>(std::begin(typed), std::end(typed))));
    EXPECT_EQ(Message(), "Infinite number of solutions\n2*X+ 4*Y= 6");
    // The second equation becomes X + 2Y = 4; doubled, it asks for 8 where the first equation has
    // 6.
    Enter(form, 5, u"4");
    EXPECT_EQ(Message(), "No solutions");
    Enter(form, 3, u"3");
    // 2X + 4Y = 6, 3X + 2Y = 4: X = 1/2, Y = 5/4, kept in Home's X and Y.
    EXPECT_EQ(Message(), "X: 0.5  Y:?1.25");
    EXPECT_DOUBLE_EQ(HomeVar(23), 0.5);
    EXPECT_DOUBLE_EQ(HomeVar(24), 1.25);
    // This key switches between decimals and fractions. The choice is stored with the system, and
    // only the text of the solution changes.
    Key(18);
    EXPECT_TRUE(Saved().fractions);
    EXPECT_EQ(Message(), "X: 1/2  Y:?5/4");
    SavePng("linsolve_2x2.png");
    Key(18);
    EXPECT_EQ(Message(), "X: 0.5  Y:?1.25");
}

TEST_F(LinSolveTest, TheSizeKeysSwitchTheFormAndKeepTheCoefficients)
{
    const TBuiltinDesc *system_ = Find(u"LSystem");
    TVexaObj *m = Matrix(2, 3, {1, 1, 3, 1, -1, 1});
    RetainObject(m);
    // Writing through the variable does not go by way of the form, so the view is opened again
    // below to show the new coefficients.
    system_->store(system_, m, nullptr, 0);
    ReleaseObjectRef(m);
    system->ShowAppView(2, nullptr);
    EXPECT_EQ(Narrow(SoftLabel(1)), "2x2?");
    EXPECT_EQ(Narrow(SoftLabel(2)), "3x3");
    EXPECT_FALSE(SwitchTo(2));
    SoftKey(2);
    ASSERT_NE(CurrentForm(), nullptr);
    EXPECT_EQ(Saved().size, 3);
    // Three equations have twelve entries. The form is asked for afresh after a size key, not kept
    // from before.
    EXPECT_EQ(CurrentForm()->page->editCount, 12u);
    EXPECT_EQ(Narrow(SoftLabel(2)), "3x3?");
    // Entry 10 is row 2, column 2 counted from 0, the Z coefficient of the third equation, and 11
    // is its constant. The other entries come from the two equations already there.
    Enter(CurrentForm(), 10, u"1");
    Enter(CurrentForm(), 11, u"4");
    // X + Y = 3, X - Y = 1, Z = 4.
    EXPECT_EQ(Message(), "X: 2  Y:?1  Z:?4");
    EXPECT_DOUBLE_EQ(HomeVar(25), 4);
    SavePng("linsolve_3x3.png");
    SoftKey(1);
    EXPECT_EQ(Elements(Saved()), (std::vector<double>{1, 1, 3, 1, -1, 1}));
    EXPECT_EQ(CurrentForm()->page->editCount, 6u);
    EXPECT_EQ(Message(), "X: 2  Y:?1");
    // The form's clear zeroes the system.
    Key(55);
    EXPECT_EQ(Elements(Saved()), std::vector<double>(6, 0.0));
}

// Systems whose first coefficient is tiny next to the one below it: typed
// into the form and given to the solver functions. Expected values are the
// exact rational solutions (Python's fractions) rounded to 12 digits:
// x = 1 / (1 - 1E-12) and y = (1 - 2E-12) / (1 - 1E-12).
TEST_F(LinSolveTest, TheLargestCoefficientOfAColumnIsThePivot)
{
    // The second case is the first with its equations exchanged, so the order in which they are
    // given must not change the result.
    struct Case {
        int size;
        std::vector<const char16_t *> typed;
        const char *message;
        std::vector<double> values;
    } cases[] = {
        {2, {u"1E-12", u"1", u"1", u"1", u"1", u"2"}, "X: 1  Y:?0.999999999999", {1, 0.999999999999}},
        {2, {u"1", u"1", u"2", u"1E-12", u"1", u"1"}, "X: 1  Y:?0.999999999999", {1, 0.999999999999}},
    };
    for (const Case &c : cases) {
        // A size key is pressed only when the size differs, and the form is fetched after that.
        if (Saved().size != c.size)
            SoftKey(c.size == 3 ? 2 : 1);
        ASSERT_EQ(Saved().size, c.size);
        Cdialog *form = CurrentForm();
        ASSERT_NE(form, nullptr);
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            Enter(form, static_cast<int>(i), c.typed[i]);
        EXPECT_EQ(Message(), c.message);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(HomeVar(23 + static_cast<int>(i)), c.values[i]) << i;
        // The solver function of the size, on the same coefficients.
        std::vector<double> args;
        // The solver gets the numbers from the same texts that were typed, so both ways start from
        // equal coefficients.
        for (const char16_t *t : c.typed) {
            const std::u16string text(t);
            args.push_back(std::stod(std::string(text.begin(), text.end())));
        }
        const TBuiltinDesc *solve = Find(c.size == 2 ? u"Solve2x2" : u"Solve3x3");
        ASSERT_NE(solve, nullptr);
        // The handler is called here without Call, since Describe would round 0.999999999999 to 1
        // and hide the digit that this test is about.
        std::vector<TVexaObj *> objects = Reals(args);
        for (TVexaObj *a : objects)
            RetainObject(a);
        TVexaObj *result = solve->handler(solve, objects.data(), static_cast<int>(objects.size()));
        RetainObject(result);
        ASSERT_TRUE(IsObjectOfType(result, ObjList)) << c.message;
        ASSERT_EQ(ListCount(result), static_cast<int>(c.values.size()));
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(RealOf(ListItems(result)[i]), c.values[i]) << c.message << " item " << i;
        ReleaseObjectRef(result);
        for (TVexaObj *a : objects)
            ReleaseObjectRef(a);
    }
}

} // namespace linsolve_test
