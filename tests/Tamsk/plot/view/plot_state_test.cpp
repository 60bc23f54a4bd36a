// The shared trace state: its 96 bytes in the settings image, and how a
// damaged image reads back.
#include "Tamsk/plot/view/plot_state.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using plot_test::Exact;
using plot_test::SameReal;

using TImage = std::array<std::uint8_t, PlotStateImageBytes>;

// The app and curve are set to valid values rather than -1, so a field that falls back to its
// reset value on the way through the image shows up.
TPlotState Sample()
{
    TPlotState s;
    s.app = 0;
    s.currentCurve = 2;
    // The flags are assigned before SetCursorPixel, which packs the pixel into the same word; the
    // other order would wipe the pixel.
    s.flags = PlotStateTrace;
    s.SetCursorPixel(300, 17, true);
    s.spare = 0x12345678;
    s.cursorX = Exact("-3.25");
    s.previousWindow = {Exact("-10"), Exact("10"), Exact("-5.5"), Exact("5.5")};
    return s;
}

void ExpectSame(const TPlotState &got, const TPlotState &want)
{
    EXPECT_EQ(got.app, want.app);
    EXPECT_EQ(got.currentCurve, want.currentCurve);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.spare, want.spare);
    EXPECT_TRUE(SameReal(got.cursorX, want.cursorX));
    EXPECT_TRUE(SameReal(got.previousWindow.xMin, want.previousWindow.xMin));
    EXPECT_TRUE(SameReal(got.previousWindow.yMax, want.previousWindow.yMax));
}

} // namespace

TEST(PlotState, RoundTripsThroughTheSettingsImageAtItsOffset)
{
    TCalcSettings settings = DefaultCalcSettings();
    WritePlotState(Sample(), std::span<std::uint8_t, PlotStateImageBytes>(settings.plotState));
    std::vector<std::uint8_t> image(CalcSettingsImageSize);
    WriteCalcSettingsImage(settings, image.data());
    // The record sits at 1592 and ends before the bytes at 1688.
    tamsk::TByteReader at(image.data() + 1592, 12);
    // Reading the raw bytes pins the layout itself, app, curve and flags as little-endian words,
    // and not just that writer and reader agree.
    EXPECT_EQ(at.I32LE(), 0);
    EXPECT_EQ(at.I32LE(), 2);
    EXPECT_EQ(at.U32LE(), Sample().flags);
    // The 96 bytes from 1592 end at 1687, so a record written too long would show here.
    EXPECT_EQ(image[1688], 0);

    TCalcSettings back{};
    ASSERT_TRUE(ReadCalcSettingsImage(image, back));
    ExpectSame(ReadPlotState(std::span<const std::uint8_t, PlotStateImageBytes>(back.plotState)), Sample());
}

TEST(PlotState, PixelFieldsPackIntoTheFlags)
{
    TPlotState s;
    EXPECT_FALSE(s.HasCursorPixel());
    s.SetCursorPixel(319, 218, false);
    // x starts at bit 3 and y at bit 12, which leaves x nine bits, 0 to 511. Here 319 << 3 is
    // 0x9F8 and 218 << 12 is 0xDA000, so the word is 0xDA9F8.
    EXPECT_EQ(s.flags, (319u << 3) | (218u << 12));
    EXPECT_EQ(s.CursorPixelX(), 319);
    EXPECT_EQ(s.CursorPixelY(), 218);
    // A pixel that does not fit is kept as none.
    s.SetCursorPixel(600, 10, false);
    // 600 needs ten bits; cut to nine it would read back as 88. The pixel set before is dropped
    // too.
    EXPECT_FALSE(s.HasCursorPixel());
}

TEST(PlotState, ResetClearsTraceFieldsButKeepsTheTraceBit)
{
    TPlotState s = Sample();
    s.Reset(5);
    EXPECT_EQ(s.app, 5);
    EXPECT_EQ(s.currentCurve, -1);
    EXPECT_EQ(s.CursorPixelY(), PlotStateNoPixel);
    EXPECT_EQ(s.spare, 0u);
    EXPECT_EQ(s.cursorX.kind, KindUndefined);
    EXPECT_FALSE(s.HasPreviousWindow());
    // The trace bit shares the flags word with the pixel, so Reset cannot simply zero the word.
    EXPECT_TRUE(s.Trace());

    s.ResetForStatistics(false);
    EXPECT_EQ(s.currentCurve, 0);
    EXPECT_FALSE(s.Trace());
}

TEST(PlotState, DamagedFieldsReadSafely)
{
    struct TCase {
        const char *name;
        void (*damage)(TImage &);
        void (*check)(const TPlotState &);
    };
    // The offsets follow the record: curve at 4, cursor x at 16 with its kind byte at 19, and from
    // 32 the four window ends of 16 bytes each. So b[32 + 48 + 3] is the kind byte of the fourth
    // end.
    const TCase cases[] = {
        {"all zero: a state of no app, without cursor pixel or window",
         [](TImage &b) { b.fill(0); },
         [](const TPlotState &s) {
             // The app bytes are zero in the next case too, yet there they read as app 0. The -1
             // therefore cannot come from the app field alone.
             EXPECT_EQ(s.app, -1);
             EXPECT_EQ(s.currentCurve, -1);
             EXPECT_FALSE(s.HasCursorPixel());
             EXPECT_FALSE(s.HasPreviousWindow());
             EXPECT_EQ(s.cursorX.kind, KindUndefined);
         }},
        {"zero previous window only",
         [](TImage &b) { std::fill(b.begin() + 32, b.end(), std::uint8_t(0)); },
         [](const TPlotState &s) {
             EXPECT_EQ(s.app, 0);
             EXPECT_FALSE(s.HasPreviousWindow());
         }},
        {"curve below -1 resets",
         [](TImage &b) { b[4] = 0xF0, b[5] = b[6] = b[7] = 0xFF; },
         [](const TPlotState &s) {
             // The bytes F0 FF FF FF are -16 in little-endian order. The bad curve also costs the
             // cursor pixel and the trace bit, although their own bytes are intact.
             EXPECT_EQ(s.currentCurve, -1);
             EXPECT_FALSE(s.HasCursorPixel());
             EXPECT_FALSE(s.Trace());
         }},
        {"cursor x with a non-decimal digit",
         [](TImage &b) { b[24] = 0xFF; },
         [](const TPlotState &s) { EXPECT_EQ(s.cursorX.kind, KindUndefined); }},
        {"cursor x of an unknown kind",
         [](TImage &b) { b[19] = 7; },
         [](const TPlotState &s) { EXPECT_EQ(s.cursorX.kind, KindUndefined); }},
        {"one undefined end drops the whole previous window",
         [](TImage &b) { b[32 + 48 + 3] = 0; },
         [](const TPlotState &s) { EXPECT_FALSE(s.HasPreviousWindow()); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TImage bytes{};
        WritePlotState(Sample(), bytes);
        c.damage(bytes);
        c.check(ReadPlotState(bytes));
    }
}
