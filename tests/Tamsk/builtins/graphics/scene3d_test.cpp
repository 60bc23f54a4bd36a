// The three-dimensional LINE and TRIANGLE: scenes built from vertices and a
// transformation, kept scenes drawn again, the options N, C and L, the
// clipping box, refusals of forged scene strings and of scenes too large,
// and pictures of each for a person to look at.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/graphics/scene3d.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A cube of side 6 about the origin, seen obliquely, 10 pixels a unit.
constexpr const char16_t *kCube = u"[[-3,-3,-3],[3,-3,-3],[3,3,-3],[-3,3,-3],[-3,-3,3],[3,-3,3],[3,3,3],[-3,3,3]]";
// Each row gives one output as a sum over x, y, z and a constant: pixel x, pixel y, then depth.
// Vertex 1, (-3,-3,-3), lands at x = -30 - 12 + 160 = 118 and y = 30 + 9 + 120 = 159, with depth
// -30 + 40 = 10. The negative second row makes larger y go up the screen.
constexpr const char16_t *kView = u"[[10,0,4,160],[0,-10,-3,120],[0,0,10,40]]";
// Two triangles make each face, as 1-based vertex numbers and a colour. All twelve are wound the
// same way, with the cross product of their edges pointing into the cube, so that option C treats
// the faces consistently. A new triangle must keep that winding or the culled picture changes.
constexpr const char16_t *kFaces =
    u"{{1,2,3,#FF0000h},{1,3,4,#FF0000h},{5,7,6,#00FF00h},{5,8,7,#00FF00h},{1,6,2,#0000FFh},{1,5,6,#0000FFh},"
    u"{4,3,7,#FFFF00h},{4,7,8,#FFFF00h},{1,4,8,#FF00FFh},{1,8,5,#FF00FFh},{2,6,7,#00FFFFh},{2,7,3,#00FFFFh}}";

// Joins up to five pieces. A nested call passes its c_str() on, which is sound because the inner
// temporary lives until the end of the full expression; such a pointer must not be stored.
std::u16string Text(const char16_t *a, const char16_t *b = u"", const char16_t *c = u"", const char16_t *d = u"",
                    const char16_t *e = u"")
{
    return std::u16string(a) + b + c + d + e;
}

// Points the global desktop at a private white screen for each test, so that the built-ins draw
// where PaintedPixels can count and Save can write.
class Scene3D : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        m_previous = g_desktop;
        m_screen = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        // PaintedPixels counts whatever is not white, so the screen has to start white.
        m_screen->ClearWhite();
        g_desktop = m_screen.get();
    }
    void TearDown() override
    {
        // The global goes back before the screen is freed, so it never points at a destroyed
        // desktop.
        g_desktop = m_previous;
        m_screen.reset();
        BuiltinFixture::TearDown();
    }
    std::string Run(const std::u16string &text) { return Eval(text.c_str()); }
    // The handler of name called on held values, which are then let go.
    std::string CallOn(const char16_t *name, std::initializer_list<TVexaObj *> held)
    {
        std::vector<TVexaObj *> values(held);
        // Unused slots stay null. The copy has no bound of its own, so a caller may hold at most 8
        // values.
        TVexaObj *slots[8] = {};
        std::copy(values.begin(), values.end(), slots);
        const TBuiltinDesc *desc = RecordNamed(name);
        TVexaObj *value = desc->handler(desc, slots, static_cast<int>(values.size()));
        // A new answer can have a count of 0; this reference lets the release below free it. If
        // the answer is one of the arguments, that argument's own reference carries it through to
        // the loop.
        RetainObject(value);
        const std::string shown = Shown(value);
        ReleaseObjectRef(value);
        for (TVexaObj *v : values)
            ReleaseObjectRef(v);
        return shown;
    }
    int PaintedPixels() const
    {
        int n = 0;
        // 0x7FFF has all fifteen colour bits set, which is white in the RGB555 that Save writes.
        for (int y = 0; y < m_screen->height; ++y)
            for (int x = 0; x < m_screen->width; ++x)
                n += m_screen->GetPixelAt(x, y) != 0x7FFF;
        return n;
    }
    void Save(const char *name)
    {
        std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, m_screen->pixels, m_screen->width, m_screen->height,
                                                 m_screen->stride));
    }

    std::unique_ptr<CDesktop> m_screen;
    CDesktop *m_previous = nullptr;
};

// Adds a reference for CallOn to use up. A value needed after the call, such as a kept scene, has
// to go through here, because CallOn releases each value it is given once.
TVexaObj *Held(TVexaObj *obj)
{
    RetainObject(obj);
    return obj;
}

// A scene string whose bytes a test may damage.
TVexaObj *CopyOfString(const TVexaObj *s)
{
    TVexaObj *copy = NewString(StringLength(s));
    // The length counts 16-bit characters, hence twice as many bytes.
    std::memcpy(StringText(copy), StringText(s), 2 * static_cast<std::size_t>(StringLength(s)));
    return copy;
}

} // namespace

TEST_F(Scene3D, BuildsAndKeepsTheScene)
{
    TVexaObj *scene = EvalValue(Text(u"TRIANGLE_P(", kCube, u",", kFaces, Text(u",", kView, u")").c_str()).c_str());
    ASSERT_EQ(ObjectType(scene), ObjString);
    // A scene takes 24 characters a vertex and 538 fixed ones, here 192 + 538 = 730.
    EXPECT_EQ(StringLength(scene), 24 * 8 + 538);
    TScene read;
    ASSERT_TRUE(ReadScene(scene, &read));
    EXPECT_EQ(read.count, 8);
    // Compared whole, not masked: the pixel form must leave ScenePlotScaling clear, or the
    // refusals between the two forms would not work.
    EXPECT_EQ(read.flags, SceneTransform);
    // (3, 3, 3): x = 30 + 12 + 160, y = -30 - 9 + 120, depth 30 + 40.
    EXPECT_EQ(read.context.vertices[6].pixelX, 202);
    EXPECT_EQ(read.context.vertices[6].pixelY, 81);
    EXPECT_EQ(read.context.vertices[6].depth, 70);
    const int painted = PaintedPixels();
    // The zero stands where the transformation would be, so the drawing relies on the one kept in
    // the scene.
    std::string again = CallOn(u"TRIANGLE_P", {Held(scene), EvalValue(kFaces), Held(StaticZero())});
    EXPECT_EQ(again.substr(0, 1), "\"") << again;
    // A loose floor: the face at z = 3 alone covers about 60 by 60 pixels.
    EXPECT_GT(painted, 2000);
    Save("scene3d_cube.png");

    // Drawn again from the kept scene, without the vertices.
    m_screen->ClearWhite();
    EXPECT_EQ(CallOn(u"TRIANGLE_P", {Held(scene), EvalValue(kFaces), Held(StaticZero())}).substr(0, 1), "\"");
    // The same count after clearing shows that the scene string carries all the vertex data the
    // drawing needs.
    EXPECT_EQ(PaintedPixels(), painted);
    EXPECT_EQ(CallOn(u"TRIANGLE", {Held(scene), EvalValue(kFaces), Held(StaticZero())}), "error 24")
        << "a pixel scene given to the plot form";
    ReleaseObjectRef(scene);
}

TEST_F(Scene3D, PlotFormSceneRefusedByThePixelForm)
{
    // The empty item list draws nothing but still answers a scene.
    TVexaObj *scene = EvalValue(u"TRIANGLE([[0,0],[1,0],[0,1]],{},[[1,0,0,0],[0,1,0,0],[0,0,1,0]])");
    ASSERT_EQ(ObjectType(scene), ObjString) << Shown(scene);
    TScene read;
    ASSERT_TRUE(ReadScene(scene, &read));
    EXPECT_EQ(read.flags & ScenePlotScaling, ScenePlotScaling);
    EXPECT_EQ(read.context.vertices[0].pixelX, 159) << "the plot window's centre";
    EXPECT_EQ(CallOn(u"TRIANGLE_P", {Held(scene), EvalValue(u"{{1,2,3}}"), Held(StaticZero())}), "error 24");
    ReleaseObjectRef(scene);
}

TEST_F(Scene3D, ForgedScenesAreRefused)
{
    TVexaObj *good = EvalValue(u"TRIANGLE_P([[0,0],[10,0],[0,10]],{},[[1,0,0,0],[0,1,0,0],[0,0,1,0]])");
    ASSERT_EQ(ObjectType(good), ObjString);
    // The byte offsets in the table below hold for this layout of three vertices, so a different
    // length ends the test.
    ASSERT_EQ(StringLength(good), 24 * 3 + 538);
    struct Case {
        const char *what;
        std::size_t at;          // storage byte
        std::uint32_t value;
        int width;               // bytes written
    };
    // Each row breaks one rule. A count of 4, for instance, would need 24 * 4 + 538 = 634
    // characters where the string has 610.
    const Case cases[] = {
        {"count beyond the length", 446, 4, 4},
        {"count beyond 2708", 446, 2709, 4},
        {"unknown flag", 442, 0x40 | SceneTransform, 4},
        {"still building", 442, SceneBuilding | SceneTransform, 4},
        {"invalid real kind", 10 + 3, 0x55, 1},
        {"invalid real digits", 10 + 8, 0xAAAAAAAA, 4},
        {"outcode without a box", 450 + 42, 1, 1},
        {"another tag", 2, 0x78485416, 4},
    };
    for (const Case &c : cases) {
        // A fresh copy each time, so that one damage cannot hide behind another. CallOn releases
        // its one reference, so it must not be used after that call.
        TVexaObj *forged = CopyOfString(good);
        tamsk::TByteWriter w(reinterpret_cast<std::uint8_t *>(StringText(forged)) + c.at, c.width);
        if (c.width == 1)
            w.U8(static_cast<std::uint8_t>(c.value));
        else
            w.U32LE(c.value);
        TScene read;
        EXPECT_FALSE(ReadScene(forged, &read)) << c.what;
        EXPECT_EQ(CallOn(u"TRIANGLE_P", {Held(forged), EvalValue(u"{{1,2,3}}"), Held(StaticZero())}), "error 24") << c.what;
    }
    ReleaseObjectRef(good);
}

TEST_F(Scene3D, ItemsAndArguments)
{
    const std::u16string tri = u"[[0,0],[100,0],[0,100]]";
    const std::u16string id = u"[[1,0,0,10],[0,1,0,10],[0,0,1,0]]";
    struct Case {
        std::u16string text;
        const char *shown;  // the start of what is shown
    };
    // With three vertices the indices 0 and 4 lie just outside the range on either side. The rows
    // with 1E9 put vertices hundreds of millions of pixels away, and the drawing must still end
    // and answer a scene.
    const Case cases[] = {
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{{1,2,4}},", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{{1,2}},", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{{0,1,2}},", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",[[1,2]],", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",5,", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{},5)"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{})"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{},{", id.c_str(), u",\"NX\"})"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{},{", id.c_str(), u",\"N\",{1,2}})"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{},{", id.c_str(), u",\"N\",0,{0,1,2,3,4}})"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{{1,2,3}},", id.c_str(), u",\"short\")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{#FFh,128,{1,2,3},{1,3,2},{2,3,1},{3,2,1}},", id.c_str(), u")"), "\""},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",[[1,2,3,255,128]],", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(\"G1\",{},", id.c_str(), u")"), "error 24"},
        {Text(u"TRIANGLE_P(", tri.c_str(), u",{},{", id.c_str(), u",\"NCL\",{0,0,5},{0,50,0,50,-1,1}})"), "\""},
        {Text(u"LINE_P(", tri.c_str(), u",{{1,2},{2,3,#FF0000h}},", id.c_str(), u")"), "\""},
        {Text(u"LINE_P(", tri.c_str(), u",[[1,3,255]],", id.c_str(), u")"), "\""},
        {Text(u"LINE_P(", tri.c_str(), u",{{1,9}},", id.c_str(), u")"), "error 24"},
        {u"TRIANGLE_P([[0,0],[1,0],[0,1]],{},{[[1E9,0,0,0],[0,1E9,0,0],[0,0,1,0]],\"CL\"})", "\""},
        {u"TRIANGLE_P([[0,0],[1,0],[0,1]],{{1,2,3},{3,2,1},{1,1,1},{2,2,2},{3,3,3}},{[[1E9,0,0,-5E8],[0,-1E9,0,5E8],[0,0,1,0]],\"C\"})", "\""},
        {u"LINE_P([[0,0],[1,0],[0,1]],{{1,2},{2,3},{3,1}},[[1E9,0,0,-5E8],[0,-1E9,0,5E8],[0,0,1,0]])", "\""},
        {u"LINE_P({0,0},{10,10},#FFh)", "1"},
        {u"LINE_P({0,0},{10,10},\"x\")", "error 24"},
    };
    for (const Case &c : cases) {
        const std::string shown = Run(c.text);
        // Only the start is compared: a lone quotation mark means that a scene string came back,
        // whatever its contents.
        EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown)
            << Narrow(c.text.c_str()) << " shows " << shown;
    }
}

TEST_F(Scene3D, MoreVerticesThanASceneHolds)
{
    // The last size accepted and the first refused: 2708 vertices make 24 * 2708 + 538 = 65530
    // characters, 2709 would make 65554.
    for (int rows : {2708, 2709}) {
        TVexaMatrice *m = NewMatrix(2, static_cast<std::uint32_t>(rows), 2, MatrixFillZero, false);
        ASSERT_TRUE(m);
        std::string shown = CallOn(u"TRIANGLE_P", {Held(AdoptMatrix(m)), EvalValue(u"{}"),
                                                   EvalValue(u"[[1,0,0,0],[0,1,0,0],[0,0,1,0]]")});
        EXPECT_EQ(shown.substr(0, 1), rows == 2708 ? "\"" : "e") << rows;
    }
}

TEST_F(Scene3D, OptionsAndClippingPictures)
{
    struct Case {
        const char *png;
        const char16_t *options;
    };
    const Case cases[] = {
        {"scene3d_normalised.png", u"\"N\""},
        {"scene3d_culled.png", u"\"C\""},
        {"scene3d_outlines.png", u"\"L\""},
        {"scene3d_clipped.png", u"\"N\",0,{-2,2,-4,4,-4,4}"},
    };
    int painted[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Without this each count would include the pictures before it.
        m_screen->ClearWhite();
        const std::string shown = Run(Text(u"TRIANGLE_P(", kCube, Text(u",", kFaces, u",{", kView, u",").c_str(),
                                           cases[i].options, u"},TRIANGLE_P())"));
        EXPECT_EQ(shown.substr(0, 1), "\"") << cases[i].png << ": " << shown;
        painted[i] = PaintedPixels();
        Save(cases[i].png);
    }
    // The indices follow the order of the table, so reordering its rows breaks these comparisons.
    EXPECT_LT(painted[2], painted[0] / 4) << "outlines only";
    EXPECT_LT(painted[3], painted[0]) << "clipped to a narrower box";
    EXPECT_GT(painted[1], 1000);
}
