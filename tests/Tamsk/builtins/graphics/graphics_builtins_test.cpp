// The drawing built-ins through the parser and the evaluator on a screen of
// its own: colours, coordinate conversions, graphics objects and their size
// limits, depth buffers, argument errors, the plotter's quiet mode, and
// pictures of each primitive saved for a person to look at.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test draws on a white screen of its own, installed as g_desktop, which is where the
// commands that name G0 or no target draw. Pixel and Save then read that screen directly, so a
// test can compare what a command returned with what it painted.
class GraphicsBuiltins : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        complexResults = true;  // points written as x + yi
        // The previous desktop is remembered before g_desktop is replaced, so that TearDown can
        // put it back.
        m_previous = g_desktop;
        m_screen = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        m_screen->ClearWhite();
        g_desktop = m_screen.get();
    }
    void TearDown() override
    {
        // The pointer is restored before the screen is destroyed, so g_desktop never points to a
        // deleted desktop.
        g_desktop = m_previous;
        m_screen.reset();
        BuiltinFixture::TearDown();
    }
    // Pixels hold five bits per channel: 0x7C00 is red, 0x03E0 green, 0x7FFF white and 0 black.
    std::uint16_t Pixel(int x, int y) const { return m_screen->GetPixelAt(x, y); }
    void Save(const char *name)
    {
        std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, m_screen->pixels, m_screen->width, m_screen->height,
                                                 m_screen->stride));
    }
    // Evaluates text as a plotter does (quiet).
    std::string EvalForPlot(const char16_t *text)
    {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(text, &position);
        // The tree and the value are each held by a reference taken here and released below; the
        // shown text is a copy made before the value goes.
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, EvalFlagNoInteraction | EvalFlagForPlot, 100000);
        RetainObject(value);
        std::string shown = Shown(value);
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
        return shown;
    }

    // The fixture owns m_screen, while m_previous is only borrowed and must not be deleted.
    std::unique_ptr<CDesktop> m_screen;
    CDesktop *m_previous = nullptr;
};

} // namespace

TEST_F(GraphicsBuiltins, ColoursAndCoordinates)
{
    // One pixel is 0.1 of a unit and y runs the other way: column = (x+15.9)*10 and row =
    // (10.9-y)*10, so the origin is pixel 159,109. The complex point works because 11881 is 109
    // squared. A component of 256 is accepted and carries into the next byte, giving #1000000h,
    // while 257 is refused. Fractions are cut, so 1.9 counts as 1.
    CheckTable({
        {u"RGB(255,0,0)", "#FF0000h"},
        {u"RGB(256,0,0)", "#1000000h"},
        {u"RGB(0,0,0,128)", "#80000000h"},
        {u"RGB(-1,0,0)", "error 24"},
        {u"RGB(0,257,0)", "error 24"},
        {u"RGB(1.9,0,0)", "#10000h"},
        {u"C→PX(-15.9,10.9)", "{0,0}"},
        {u"C→PX(0,0)", "{159,109}"},
        {u"C→PX(15.9,-10.9)", "{318,218}"},
        {u"C→PX({0,0})", "{159,109}"},
        {u"PX→C(0,0)", "{−15.9,10.9}"},
        {u"PX→C(318,218)", "{15.9,−10.9}"},
        {u"PX→C(159+√(-11881))", "{0,0}"},
        {u"PX→C(\"x\")", "{−15.9,10.9}"},
    });
}

TEST_F(GraphicsBuiltins, PixelsOfTheScreen)
{
    // The rows build on each other, since each reads pixels set above it. A colour read back has
    // lost the low three bits of each channel: #FF8000h returns as #F88000h and white as #F8F8F8h.
    // Outside the screen the answer is #80000000h, the value that paints nothing when used as a
    // colour. PIXON(0,0) uses units, so it sets pixel 159,109.
    CheckTable({
        {u"PIXON_P(10,20,#FF8000h)", "1"},
        {u"GETPIX_P(10,20)", "#F88000h"},
        {u"PIXON_P(G0,3+√(-16))", "1"},
        {u"GETPIX_P(3,4)", "#0h"},
        {u"PIXOFF_P({3,4})", "1"},
        {u"GETPIX_P(G0,3,4)", "#F8F8F8h"},
        {u"PIXON_P(G0,{3})", "error 24"},
        {u"PIXON_P(3,4,5,6)", "error 24"},
        {u"PIXON_P(\"icon\",3,4)", "error 24"},
        {u"GETPIX_P(-1,0)", "#80000000h"},
        {u"PIXON_P(5,5,#80000000h)", "1"},
        {u"PIXON(0,0)", "1"},
        {u"GETPIX_P(159,109)", "#0h"},
    });
    EXPECT_EQ(Pixel(5, 5), 0x7FFF) << "no colour paints nothing";
}

// Every negative colour, like one with bit 31 set, is no colour: the
// commands succeed and leave the screen as it was.
TEST_F(GraphicsBuiltins, NegativeColoursDrawNothing)
{
    // The values differ in their low 32 bits. Those of -4294967296 are all zero, which would be
    // black if the number were cut to 32 bits before its sign was tested.
    const char16_t *texts[] = {
        u"PIXON_P(1,1,-1)",
        u"PIXON_P(2,2,-2)",
        u"PIXON_P(3,3,-4294967296)",
        u"PIXON_P(4,4,#80FF0000h)",
        u"PIXON(0,0,-1)",
        u"LINE_P(0,10,100,10,-1)",
        u"RECT_P(0,20,50,60,-1)",
        u"RECT_P(0,20,50,60,-1,-16777216)",
        u"ARC_P(100,100,20,-1)",
        u"FILLPOLY_P({{0,0},{40,0},{0,40}},-1)",
        u"TRIANGLE_P(0,0,40,0,0,40,-1)",
        u"TEXTOUT_P(\"ab\",10,10,1,-1)",
    };
    for (const char16_t *text : texts) {
        EXPECT_EQ(Eval(text), "1") << Narrow(text);
        // The whole screen is counted, as each command draws in a different place. It is cleared
        // after each text so that one failure does not show up in the next.
        int painted = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                painted += Pixel(x, y) != WhitePixel;
        EXPECT_EQ(painted, 0) << Narrow(text);
        m_screen->ClearWhite();
    }
    // A negative fill keeps the inside; the border is drawn.
    EXPECT_EQ(Eval(u"RECT_P(0,20,50,60,#0h,-1)"), "1");
    EXPECT_EQ(Pixel(0, 20), 0);
    EXPECT_EQ(Pixel(25, 40), WhitePixel);
    // Text in no colour over a background leaves the background alone.
    m_screen->ClearWhite();
    EXPECT_EQ(Eval(u"TEXTOUT_P(\"ab\",10,10,1,-1,100,#FF0000h)"), "1");
    // Red pixels show that the background was drawn; a pixel that is neither red nor white would
    // be a trace of the text.
    int red = 0, other = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            red += Pixel(x, y) == 0x7C00;
            other += Pixel(x, y) != 0x7C00 && Pixel(x, y) != WhitePixel;
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(other, 0);
}

TEST_F(GraphicsBuiltins, GraphicsObjectsAndTheirSizes)
{
    // With 64 bits the data word keeps all four 16-bit pixels, and the lowest 16 bits are the
    // leftmost pixel: #0001000200030004h gives 4, 3, 2, 1.
    homeBits = 64;  // pixel data words of four pixels
    // The order of the rows matters, as G3 is cut from the screen and then from itself. The end
    // corner is excluded, so 2,2 to 6,5 is 4 by 3, and the red pixel at 3,3 lands at 1,1. The size
    // limit lies at 2048*2048 = 4194304 pixels: that many are accepted and 4194305 give error 38.
    // Drawing on G5, which was never given a size, succeeds and leaves its width 0.
    CheckTable({
        {u"DIMGROB_P(G1,4,1,{#0001000200030004h})", "1"},
        {u"GROBW_P(G1)", "4"},
        {u"GROBH_P(G1)", "1"},
        {u"DIMGROB_P(G0,10,10)", "error 24"},
        {u"DIMGROB_P(10,10)", "error 24"},
        {u"DIMGROB_P(G2,4,2,{5})", "1"},
        {u"DIMGROB_P(G7,4,2,{1.5})", "error 24"},
        {u"DIMGROB_P(G4,-1,5)", "error 24"},
        {u"DIMGROB_P(G4,100000,100000)", "error 38"},
        {u"DIMGROB_P(G4,4194305,1)", "error 38"},
        {u"DIMGROB_P(G4,2048,2048)", "1"},
        {u"DIMGROB_P(G4,0,0)", "1"},
        {u"SUBGROB_P(G0,10,10,0,0,G3)", "error 24"},
        {u"SUBGROB_P(G0,0,0,10,10,G0)", "error 24"},
        {u"SUBGROB_P(G0,0,0,10,10)", "error 24"},
        {u"PIXON_P(3,3,#FF0000h)", "1"},
        {u"SUBGROB_P(G0,0,0,10,10,G3)", "1"},
        {u"GROBW_P(G3)", "10"},
        {u"SUBGROB_P(G3,2,2,6,5,G3)", "1"},
        {u"GROBW_P(G3)", "4"},
        {u"GROBH_P(G3)", "3"},
        {u"GROBW(G0)", "32"},
        {u"GROBH(G0)", "24"},
        {u"PIXON_P(G5,3,4)", "1"},
        {u"GETPIX_P(G5,0,0)", "#80000000:32h"},
        {u"GROBW_P(G5)", "0"},
    });
    Cbitmap *g1 = GraphicsSlot(1);
    ASSERT_EQ(g1->width, 4);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(g1->GetPixelAt(x, 0), 4 - x) << x;
    Cbitmap *g3 = GraphicsSlot(3);
    EXPECT_EQ(g3->GetPixelAt(1, 1), 0x7C00) << "a copy of its own corner, taken before resizing";
    EXPECT_EQ(g3->GetPixelAt(0, 0), 0x7FFF);
    // The single word 5 covers the four pixels of the first row as 5, 0, 0, 0, and no data is left
    // for the second.
    Cbitmap *g2 = GraphicsSlot(2);
    EXPECT_EQ(g2->GetPixelAt(0, 0), 5);
    EXPECT_EQ(g2->GetPixelAt(1, 0), 0);
    EXPECT_EQ(g2->GetPixelAt(0, 1), 0x7FFF) << "the second row keeps the background";
}

TEST_F(GraphicsBuiltins, DepthBuffersAndTriangles)
{
    TVexaObj *buffer = EvalValue(u"TRIANGLE_P()");
    // The type is asserted first, because the text is read as raw bytes below.
    ASSERT_EQ(ObjectType(buffer), ObjString);
    // The buffer has one byte for each of the 320*240 pixels, or 76800 bytes, held as 38400 16-bit
    // string units.
    EXPECT_EQ(StringLength(buffer), 38400);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(StringText(buffer))[100], 255);
    ReleaseObjectRef(buffer);
    // An argument sets the value the buffer is filled with; without one it is 255.
    buffer = EvalValue(u"TRIANGLE_P(0)");
    EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(StringText(buffer))[0], 0);
    ReleaseObjectRef(buffer);
    // A corner given as a list holds x and y, then optionally a colour and a depth. The colour
    // must be whole, so 1.5 is refused, and a string that is not a full depth buffer is refused
    // too.
    CheckTable({
        {u"TRIANGLE_P(0,0,10,0,0,10)", "1"},
        {u"TRIANGLE_P({20,0,#FFh,5},{30,0},{20,10,#FF00h})", "1"},
        {u"TRIANGLE_P({20,0,1.5},{30,0},{20,10})", "error 24"},
        {u"TRIANGLE_P({20},{30,0},{20,10})", "error 24"},
        {u"TRIANGLE_P(0,0,10,0,\"x\")", "error 24"},
        {u"TRIANGLE_P(0,0,10,0,0,10,#FFh,255,\"short\",1,2,3)", "error 24"},
        {u"TRIANGLE_P(\"scene\",{},{})", "error 24"},
        {u"TRIANGLE_P([[1,2],[3,4]],{{1,2,3}})", "error 24"},
    });
    EXPECT_EQ(Pixel(2, 2), 0) << "the foreground colour";
}

TEST_F(GraphicsBuiltins, ArgumentErrors)
{
    // Too few arguments and too many are both refused. FILLPOLY_P treats a plain number as nothing
    // to draw and succeeds, but a string or a point with a single coordinate is an error.
    CheckTable({
        {u"LINE_P(0,0)", "error 24"},
        {u"LINE_P(0,0,5,5,#FFh,1)", "error 24"},
        {u"ARC_P(160,120)", "error 24"},
        {u"ARC_P(160,120,\"r\")", "error 24"},
        {u"FILLPOLY_P({{0,0},{5}},#FFh)", "error 24"},
        {u"FILLPOLY_P({{0,0},{5,5},{0,5}},#FFh,128,1)", "error 24"},
        {u"FILLPOLY_P(5,#FFh)", "1"},
        {u"FILLPOLY_P(\"icon\",#FFh)", "error 24"},
        {u"TEXTOUT_P(\"ab\",10,10,8)", "error 24"},
        {u"TEXTOUT_P(\"ab\",10,10,1.5)", "error 24"},
        {u"TEXTOUT_P(\"ab\",G0)", "error 24"},
        {u"BLIT_P(G0,0,0,G1,0,0,5,5,#FFh,1)", "error 24"},
        {u"RECT_P(0,0,5,5,1,2,3)", "error 24"},
    });
}

TEST_F(GraphicsBuiltins, QuietWhenPlotted)
{
    // Drawing commands still report 1 when a plotter evaluates them but paint nothing, and
    // GETPIX_P answers 0 without reading the screen. Both pixels checked below would be coloured
    // if the rectangle had been drawn.
    EXPECT_EQ(EvalForPlot(u"PIXON_P(1,1,#FF0000h)"), "1");
    EXPECT_EQ(EvalForPlot(u"RECT_P(0,0,50,50,#FFh,#FFh)"), "1");
    EXPECT_EQ(EvalForPlot(u"GETPIX_P(1,1)"), "0");
    EXPECT_EQ(Pixel(1, 1), 0x7FFF);
    EXPECT_EQ(Pixel(30, 30), 0x7FFF);
}

TEST_F(GraphicsBuiltins, TextWidthStaysInItsField)
{
    // Width values past 9 bits must not reach the neighbouring option bits
    // (italic, size): a width of 1023 and one of 100000 draw the same.
    EXPECT_EQ(Eval(u"TEXTOUT_P(\"Wide\",10,10,2,#0,1023)"), "1");
    // The picture is copied before the screen is cleared, so the second drawing can be compared
    // with it pixel by pixel. Nine bits hold at most 511, and both widths exceed that.
    std::vector<std::uint16_t> first(m_screen->pixels, m_screen->pixels + kScreenWidth * kScreenHeight);
    m_screen->ClearWhite();
    EXPECT_EQ(Eval(u"TEXTOUT_P(\"Wide\",10,10,2,#0,100000)"), "1");
    EXPECT_TRUE(std::equal(first.begin(), first.end(), m_screen->pixels));
    m_screen->ClearWhite();
    // For a negative width only success is checked, not the picture.
    EXPECT_EQ(Eval(u"TEXTOUT_P(\"Wide\",10,10,2,#0,-5)"), "1");
}

TEST_F(GraphicsBuiltins, PicturesOfEachPrimitive)
{
    // Everything is drawn on one screen without clearing, so the shapes are placed apart. The
    // pixel checks at the end rely on the first rectangle staying uncovered: x = 60 is its right
    // border, which is included, and 30,30 lies inside.
    CheckTable({
        {u"RECT()", "1"},
        {u"RECT_P(G0,5,5,60,40,#FF0000h,#00FF00h)", "1"},
        {u"ARC_P(110,30,25,#FFh)", "1"},
        {u"ARC_P(170,30,25,0,π)", "1"},
        {u"LINE_P(200,5,300,55,#FF00FFh)", "1"},
        {u"FILLPOLY_P({{10,60},{80,70},{60,120},{20,110}},#FF8000h,128)", "1"},
        {u"FILLPOLY_P([[40,60,100,90,30,120]],#8000FFh,100)", "1"},
        {u"TRIANGLE_P(100,60,180,70,130,130,#FF0000h,#00FF00h,#0000FFh)", "1"},
    });
    // The inner TRIANGLE_P() makes a fresh depth buffer for the outer call, followed by one depth
    // for each corner.
    TVexaObj *a = EvalValue(u"TRIANGLE_P(190,60,300,60,245,150,#FF0000h,255,TRIANGLE_P(),10,10,10)");
    EXPECT_EQ(Shown(a), "1");
    ReleaseObjectRef(a);
    CheckTable({
        {u"TEXTOUT_P(\"Graphics 12\",10,130)", "1"},
        {u"TEXTOUT_P(12,150,130,3,#FF0000h,100,#FFFF00h)", "1"},
        {u"DIMGROB_P(G6,16,8,#00C0C0h)", "1"},
        {u"LINE_P(G6,0,0,15,7,#0h)", "1"},
        {u"BLIT_P(G0,230,150,310,190,G6)", "1"},
        {u"BLIT_P(G6)", "1"},
        {u"DRAWMENU(\"One\",\"Two\",\"Three\",\"Four\",\"Five\",\"Six\")", "1"},
    });
    Save("graphics_primitives.png");
    EXPECT_EQ(Pixel(60, 30), 0x7C00) << "a red border";
    EXPECT_EQ(Pixel(30, 30), 0x03E0) << "around green";
    m_screen->ClearWhite();
    // The labels may also come as a single list, and a seventh one is accepted.
    EXPECT_EQ(Eval(u"DRAWMENU({\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"seventh\"})"), "1");
    Save("graphics_drawmenu.png");
}

TEST_F(GraphicsBuiltins, ExtremeCoordinatesAreClipped)
{
    // From -2147483646 to 2147483646 is a distance of 4294967292, more than a signed 32-bit
    // integer holds, so widths, slopes and areas computed without care would overflow. The rows
    // check that each command finishes and returns 1, not what it paints.
    CheckTable({
        {u"LINE_P(-2147483646,0,2147483646,5)", "1"},
        {u"RECT_P(-2147483646,-2147483646,2147483646,2147483646,#FFh,#FFh)", "1"},
        {u"INVERT_P(-2147483646,-2147483646,2147483646,2147483646)", "1"},
        {u"TRIANGLE_P(-2147483646,0,2147483646,5,0,2147483646)", "1"},
        {u"FILLPOLY_P({{-2147483646,0},{2147483646,5},{0,2147483646}},#FFh)", "1"},
        {u"ARC_P(160,120,2147483646,#FFh)", "1"},
        {u"ARC_P(-2147483646,120,50,#FFh)", "1"},
        {u"BLIT_P(G0,-2147483646,-2147483646,2147483646,2147483646,G0)", "1"},
        {u"BLIT_P(G0,0,0,G0,-2147483646,-2147483646,2147483646,2147483646)", "1"},
        {u"TEXTOUT_P(\"far\",2147483646,-2147483646)", "1"},
        {u"PIXON_P(2147483646,2147483646)", "1"},
    });
}
