// The CAS's pixel commands on a screen of their own: a negative colour is
// no colour, so the command succeeds and draws nothing in it, while a
// colour past the four-grey palette is still refused.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint16_t kWhite = 0x7FFF;
constexpr std::uint16_t kLightGrey = 0x4210;

class CasPixelColours : public CasFixture {
protected:
    void SetUp() override
    {
        CasFixture::SetUp();
        m_previous = g_desktop;
        m_screen = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        m_screen->ClearWhite();
        g_desktop = m_screen.get();
    }
    void TearDown() override
    {
        g_desktop = m_previous;
        m_screen.reset();
        CasFixture::TearDown();
    }
    // How many pixels are not white, and how many of those are not colour.
    int Painted(std::uint16_t colour, int *others) const
    {
        int painted = 0;
        *others = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const std::uint16_t p = m_screen->GetPixelAt(x, y);
                painted += p != kWhite;
                *others += p != kWhite && p != colour;
            }
        return painted;
    }

    std::unique_ptr<CDesktop> m_screen;
    CDesktop *m_previous = nullptr;
};

TEST_F(CasPixelColours, NegativeColoursDrawNothing)
{
    const struct {
        const char16_t *text;
        const char *shown;
        int painted;                 // pixels drawn, -1 for some
        std::uint16_t colour;        // the only colour drawn
    } cases[] = {
        {u"CAS(\"PIXON_P(1,1,-1)\")", "1", 0, 0},
        {u"CAS(\"PIXON_P(G0,2,2,-7)\")", "1", 0, 0},
        {u"CAS(\"LINE_P(0,10,100,10,-1)\")", "1", 0, 0},
        {u"CAS(\"RECT_P(0,20,50,60,-1)\")", "1", 0, 0},
        {u"CAS(\"RECT_P(0,20,50,60,-1,-1)\")", "1", 0, 0},
        {u"CAS(\"RECT_P(0,20,50,60,0,-1)\")", "1", -1, 0},
        {u"CAS(\"ARC_P(100,100,20,-1)\")", "1", 0, 0},
        // TEXTOUT_P answers the x after the text, drawn or not.
        {u"CAS(\"TEXTOUT_P(\"\"ab\"\",G0,10,10,0,-1,100,2)\")", "25", -1, kLightGrey},
        {u"CAS(\"TEXTOUT_P(\"\"ab\"\",G0,10,10,0,-1)\")", "25", 0, 0},
    };
    for (const auto &c : cases) {
        m_screen->ClearWhite();
        EXPECT_EQ(Eval(c.text), c.shown) << Narrow(c.text);
        int others = 0;
        const int painted = Painted(c.colour, &others);
        if (c.painted < 0)
            EXPECT_GT(painted, 0) << Narrow(c.text);
        else
            EXPECT_EQ(painted, c.painted) << Narrow(c.text);
        EXPECT_EQ(others, 0) << Narrow(c.text);
    }
    // The border in black, the inside kept.
    EXPECT_EQ(Eval(u"CAS(\"RECT_P(0,20,50,60,0,-1)\")"), "1");
    EXPECT_EQ(m_screen->GetPixelAt(0, 20), 0);
    EXPECT_EQ(m_screen->GetPixelAt(25, 40), kWhite);
    // Past the palette is no colour of it.
    EXPECT_NE(Eval(u"CAS(\"PIXON_P(1,1,4)\")"), "1");
}

} // namespace
