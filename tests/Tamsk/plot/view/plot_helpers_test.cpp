/*
 * Exercises the small helpers behind the plot view: colour conversion, bit masks, the default
 * window, caption widths, selection boxes, and object references with the operators built on them.
 * Most tests run a table of inputs through one helper, with the edge cases beside the ordinary
 * ones. The helpers that read UI settings get them from UiServices, so those tests install a
 * function there and clear it again at the end.
 */
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

using PlotHelpers = CurveFixture;

std::string ColourText(const TRgb &rgb)
{
    char16_t buffer[32];
    TTextBuilder builder(buffer, 31);
    rgb.AppendText(builder);
    return Narrow(buffer);
}

TEST_F(PlotHelpers, ObjectToRgbReadsListsAndIntegers)
{
    struct TCase {
        const char16_t *text;
        int error;   // 0: read
        int red, green, blue;
        const char *shown;
    };
    // List parts are scaled by 255 and rounded, so 0.5 gives 127.5 and then 128. Integers are read
    // with red in the high byte: 16744448 is #FF8000. The shown text has red in the low byte and
    // drops leading zeros, hence "#80FF" for the same colour. 16777216 is 2^24, one more than 24
    // bits can hold.
    const TCase cases[] = {
        {u"{1,0.5,0}", 0, 255, 128, 0, "#80FF:24h"},
        {u"{0,0,0}", 0, 0, 0, 0, "#0:24h"},
        {u"{0.2,0.4,1}", 0, 51, 102, 255, "#FF6633:24h"},
        {u"#FF8000h", 0, 255, 128, 0, "#80FF:24h"},
        {u"16744448", 0, 255, 128, 0, "#80FF:24h"},
        {u"255", 0, 0, 0, 255, "#FF0000:24h"},
        {u"{1.2,0,0}", ErrOutOfBounds, 0, 0, 0, ""},
        {u"{0,-0.1,0}", ErrOutOfBounds, 0, 0, 0, ""},
        {u"{1,2}", ErrInvalidInput, 0, 0, 0, ""},
        {u"{1,\"a\",0}", ErrInvalidInput, 0, 0, 0, ""},
        {u"\"red\"", ErrInvalidInput, 0, 0, 0, ""},
        {u"16777216", ErrOutOfBounds, 0, 0, 0, ""},
        {u"1.5", ErrOutOfBounds, 0, 0, 0, ""},
    };
    for (const TCase &c : cases) {
        TObjRef object;
        object.FromText(c.text);
        if (IsObjectOfType(object.Get(), ObjCall))   // a list literal is built by evaluation
            object.Set(EvalObject(object.Get()));
        // The sevens show whether a failed read has touched the result.
        TRgb rgb{7, 7, 7};
        TVexaObj *error = ObjectToRGB(object.Get(), &rgb);
        SCOPED_TRACE(Narrow(c.text));
        if (c.error) {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(ErrorObjectCode(error), c.error);
            // The error is a static object, so the caller has no reference to give back.
            EXPECT_FALSE(IsHeapObject(error));
            EXPECT_EQ(rgb.red, 7);
            continue;
        }
        ASSERT_EQ(error, nullptr);
        EXPECT_EQ(rgb.red, c.red);
        EXPECT_EQ(rgb.green, c.green);
        EXPECT_EQ(rgb.blue, c.blue);
        EXPECT_EQ(ColourText(rgb), c.shown);
    }
}

TEST_F(PlotHelpers, PaletteColoursAreFoundFromTheTopIndexDown)
{
    // Each entry must find its own index again, which also means that no two palette entries may
    // be equal.
    for (int i = 0; i < CurvePaletteSize; ++i) {
        const TRgb rgb = TRgb::FromPixel(CurvePalette[i]);
        EXPECT_EQ(rgb.NearestPaletteIndex(), i) << i;
        EXPECT_EQ(rgb.ToPixel(), CurvePalette[i]) << i;
    }
    // CurvePaletteSize, one past the last index, is the answer when a colour has no entry.
    EXPECT_EQ((TRgb{255, 128, 1}).NearestPaletteIndex(), CurvePaletteSize);
    // A colour value keeps red in its low byte, so 0x0080FF is red 255, green 128 and blue 0.
    const TRgb value = TRgb::FromColourValue(0x0080FF);
    EXPECT_EQ(value.red, 255);
    EXPECT_EQ(value.green, 128);
    EXPECT_EQ(value.blue, 0);
    EXPECT_EQ(value.ToColourValue(), 0x0080FFu);
}

TEST_F(PlotHelpers, BitMasks)
{
    struct TCase {
        std::uint32_t mask;
        int n, expected;
    };
    // Set bits are counted from the low end, starting at 0. 0b1010 has bits 1 and 3, so n = 0
    // gives 1, n = 1 gives 3, and n = 2 falls back to the default of -1.
    const TCase cases[] = {{0b1010, 1, 3}, {0b1010, 0, 1}, {0b1010, 2, -1}, {0, 0, -1}, {0x80000000u, 0, 31},
                           {0xFFFFFFFFu, 31, 31}};
    for (const TCase &c : cases)
        EXPECT_EQ(NthSetBitIndex(c.mask, c.n, -1), c.expected) << c.mask << " " << c.n;
    // An empty mask gives the same answer as a mask with bit 0 set, so a caller that cares must
    // test for zero itself.
    EXPECT_EQ(LowestSetBitIndex(0), 0);
    EXPECT_EQ(LowestSetBitIndex(0x8000), 15);
    EXPECT_EQ(LowestSetBitIndex(0b1100), 2);
    // Four F digits give 16 bits, and the final 1 makes 17.
    EXPECT_EQ(PopCount32(0xF0F0F0F1u), 17);
}

TEST_F(PlotHelpers, DefaultWindowFollowsTheAngleMode)
{
    // Static, because the service function captures nothing and must still see the mode change
    // from pass to pass.
    static int angle = 0;
    UiServices().angleMode = [] { return angle; };
    for (int mode : {0, 1}) {
        angle = mode;
        TPlotWindow window{};
        EXPECT_EQ(GetDefaultPlotWindow(&window), mode);
        // Only the x range depends on the mode; the y range is 10.9 either way.
        const double xMax = mode ? 596.25 : 10.406525665;
        EXPECT_EQ(Double(window.xMin), -xMax);
        EXPECT_EQ(Double(window.xMax), xMax);
        EXPECT_EQ(Double(window.yMin), -10.9);
        EXPECT_EQ(Double(window.yMax), 10.9);
    }
    UiServices().angleMode = nullptr;
}

TEST_F(PlotHelpers, CoordinatePairOverheadUsesTheCaptionFont)
{
    static int size = 3;
    UiServices().textSize = [] { return size; };
    const int medium = CoordinatePairOverhead();
    size = 4;   // captions are never larger than the medium size
    EXPECT_EQ(CoordinatePairOverhead(), medium);
    size = 2;
    const int small = CoordinatePairOverhead();
    UiServices().textSize = nullptr;
    EXPECT_GT(small, 3);   // four pieces, each at least one pixel
    EXPECT_LT(small, medium);
}

TEST_F(PlotHelpers, RealToUInt16Saturates)
{
    struct TCase {
        TBcdReal value;
        std::uint16_t expected;
    };
    // Fractions are cut off rather than rounded, so 128.9 gives 128. Values outside the range stop
    // at 0 or 65535, and an undefined value gives 0.
    const TCase cases[] = {{RealUndefined, 0},        {RealMinusInfinityShown, 0}, {RealPlusInfinityShown, 65535},
                           {RealLiteral("128.9"), 128}, {RealLiteral("-3"), 0},      {RealLiteral("70000"), 65535}};
    for (const TCase &c : cases)
        EXPECT_EQ(RealToUInt16Saturated(c.value), c.expected) << Double(c.value);
}

TEST_F(PlotHelpers, SelectionBoxXorsEveryPixelOnce)
{
    // The boxes have swapped corners, a single pixel and a single row. {8, 6, 2, 1} becomes x 2 to
    // 8 and y 1 to 6, with both ends included.
    for (TPixelRect box : {TPixelRect{8, 6, 2, 1}, TPixelRect{3, 3, 3, 3}, TPixelRect{1, 4, 9, 4}}) {
        Cbitmap bitmap(12, 10);
        bitmap.ClearWhite();
        TPixelRect::Normalise(&box);
        ASSERT_LE(box.x0, box.x1);
        ASSERT_LE(box.y0, box.y1);
        box.DrawSelectionBox(&bitmap);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
                // A pixel drawn twice, say where an edge meets the fill, would be white again and
                // fail here.
                EXPECT_EQ(bitmap.GetPixel(x, y), inside ? (0x7FFF ^ 3176) : 0x7FFF) << x << "," << y;
            }
        // XOR undoes itself, so drawing the same box once more must restore the bitmap exactly.
        box.DrawSelectionBox(&bitmap);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(bitmap.GetPixel(x, y), 0x7FFF) << x << "," << y;
    }
}

TEST_F(PlotHelpers, ObjRefTakesTheNewReferenceFirst)
{
    TObjRef ref = Parse(u"X^2+1");
    TVexaObj *tree = ref.Get();
    ASSERT_EQ(tree->refCount, 1);
    // Releasing the old reference first would take the count from 1 to 0 and free the tree before
    // it was stored again.
    ref.Set(tree);   // set to itself: still alive, still one reference
    EXPECT_EQ(tree->refCount, 1);
    ref.Assign(ref);
    EXPECT_EQ(TreeText(ref.Get()), TreeText(tree));
    TObjRef other;
    // The second reference shares the tree instead of copying it, so the count rises to 2.
    other.InitFromRef(ref);
    EXPECT_EQ(tree->refCount, 2);
    ref.Release();
    EXPECT_TRUE(ref.IsZeroRef());
    EXPECT_EQ(tree->refCount, 1);
}

TEST_F(PlotHelpers, ObjRefParsing)
{
    TObjRef ref;
    EXPECT_TRUE(ref.ParseText(u"X+1"));
    TVexaObj *parsed = ref.Get();
    EXPECT_FALSE(ref.ParseText(u"X+"));
    EXPECT_EQ(ref.Get(), parsed);   // a syntax error keeps the object
    // Unlike ParseText, FromText does not keep the old object when the text is wrong; the
    // reference becomes empty.
    ref.FromText(u"1+*");
    EXPECT_TRUE(ref.IsZeroRef());
    ref.FromChar(u'T');
    EXPECT_EQ(TreeText(ref.Get()), TreeText(Parse(u"T").Get()));
    ref.FromValue(RealLiteral("2.5"));
    EXPECT_EQ(Double(ref.ToReal()), 2.5);
    ref.FromText(u"\"text\"");
    // An object that is not a number reads as zero rather than as undefined.
    const TBcdReal zero = ref.ToReal();
    EXPECT_TRUE(zero.kind == KindPositive && zero.mantissa == 0);
}

TEST_F(PlotHelpers, OperatorBuildersPassErrorsOn)
{
    TObjRef a = Parse(u"A"), b = Parse(u"B");
    TObjRef sum(ApplyBinaryOp(a.Get(), b.Get(), 7));
    EXPECT_EQ(TreeText(sum.Get()), TreeText(Parse(u"A+B").Get()));
    TObjRef neg(ApplyUnaryOp(a.Get(), 5));
    EXPECT_FALSE(IsErrorObject(neg.Get()));

    // A static error can be passed on as it is, since nobody owns a reference to it. A heap error
    // is replaced by the static ErrInvalidObject. The left operand is looked at first, so swapping
    // the two changes the result.
    TVexaObj *staticError = ErrorObject(ErrOutOfBounds);
    TObjRef heapError(NewErrorObject(ErrInvalidInput, 0));
    ASSERT_TRUE(IsHeapObject(heapError.Get()));
    EXPECT_EQ(ApplyBinaryOp(staticError, heapError.Get(), 12), staticError);
    EXPECT_EQ(ApplyBinaryOp(heapError.Get(), staticError, 12), ErrorObject(ErrInvalidObject));
    EXPECT_EQ(ApplyUnaryOp(heapError.Get(), 5), ErrorObject(ErrInvalidObject));

    TObjRef difference = Parse(u"X^2");
    // The difference replaces the object held by the first reference.
    SubtractObjectsRef(difference, b.Get());
    EXPECT_EQ(TreeText(difference.Get()), TreeText(Parse(u"X^2-B").Get()));

    TObjRef equation = Parse(u"X^2=B+1");
    TObjRef sides(EquationToDifference(equation.Get()));
    // The right side is subtracted as a whole: X^2=B+1 becomes X^2-(B+1).
    EXPECT_EQ(TreeText(sides.Get()), "-(^(X,2),+(B,1))");
    TObjRef test = Parse(u"X==2");
    EXPECT_FALSE(IsErrorObject(TObjRef(EquationToDifference(test.Get())).Get()));
    // A plain variable has no two sides to subtract, so the static error comes back.
    EXPECT_EQ(EquationToDifference(a.Get()), ErrorObject(ErrInvalidObject));
}

} // namespace
