// The gallery: every ready-made plot expands, parses and compiles in full;
// the strip's typed numbers, wrapping, settling and animation; the view
// state's refusals; saving a plot as a new app.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_gallery_entries.h"
#include "Tamsk/apps/implicit/implicit_gallery_save.h"
#include "Tamsk/apps/implicit/implicit_gallery_strip.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/apps/app_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace implicit_gallery_test {

using namespace implicitapp;
// The app's own message, not Home's of the same name.
using implicitapp::StringInvalidInput;

namespace {

// Tests the ready-made plots at three levels. The entry texts are parsed, expanded and compiled as
// the app would do it, the strip's arithmetic runs on a bare TGalleryStrip, and loading and saving
// are checked in the app's own stored state. The strip tests need no fixture, because each passes
// its own times to the strip and so does not depend on a clock. The fixture tests run inside the
// implicit app, since a loaded entry ends up as definitions, check bits and colours there. Entry
// indices count from 0, while the numbers a user types count from 1.
class ImplicitGalleryTest : public ImplicitTest {};

// Walks each entry the way a load does: header first, then record by record, with the shorthand
// expanded before the parser sees it. A typing error in any entry text fails here with its index
// and record number.
TEST_F(ImplicitGalleryTest, EveryEntryExpandsParsesAndCompilesToItsLastRelation)
{
    for (int entry = 0; entry < GalleryEntryCount; ++entry) {
        const char *text = GalleryEntryText(entry);
        TGalleryHeader header;
        ASSERT_TRUE(ParseGalleryHeader(text, &header)) << entry;
        ASSERT_NE(header.records, nullptr) << entry;
        int records = 0, relations = 0;
        const char *cursor = header.records;
        TGalleryRecord record;
        while (NextGalleryRecord(&cursor, false, &record)) {
            ++records;
            // A record may stand for several relations: "6+2" counts as three. The limit below is
            // on this sum, not on the number of records.
            relations += record.copies;
            char16_t expanded[GalleryExpandRoom + 1];
            ASSERT_TRUE(ExpandGalleryText(record.text, record.length, expanded)) << entry;
            TObjRef parsed;
            ASSERT_TRUE(parsed.ParseText(expanded)) << entry << " record " << records;
            TIntervalProgram program;
            EXPECT_TRUE(program.Compile(parsed.Get(), false)) << entry << " record " << records;
        }
        // The list ended at the text's end, not at a damaged record.
        EXPECT_EQ(cursor, nullptr) << entry;
        // Backquotes separate the records, so n of them give n + 1 records. Counting them in the
        // raw text catches a walk that stopped early or skipped one.
        EXPECT_EQ(records, 1 + int(std::count(text, text + std::strlen(text), '`'))) << entry;
        EXPECT_LE(relations, GalleryMostRelations) << entry;
    }
}

// Here q stands for the root sign alone, s for X^2+Y^2, p for pi and r for the whole root of
// X^2+Y^2, so "q(s)" and "r" must come out the same.
TEST_F(ImplicitGalleryTest, ShorthandsExpandAndLongTextsAreRefused)
{
    char16_t out[GalleryExpandRoom + 1];
    const char *text = "q(s)<p,r";
    ASSERT_TRUE(ExpandGalleryText(text, int(std::strlen(text)), out));
    EXPECT_EQ(std::u16string(out), u"\u221A(X^2+Y^2)<\u03C0,\u221A(X^2+Y^2)");
    // Sixty of them would need 60 * 27 = 1620 characters, which must stay above GalleryExpandRoom
    // for this case to test the refusal.
    const std::string longText(60, 't');   // 27 characters each
    EXPECT_FALSE(ExpandGalleryText(longText.c_str(), int(longText.size()), out));
    // The extra element of the buffer holds the terminator after a refusal too, so out can still
    // be read as a string.
    EXPECT_EQ(out[GalleryExpandRoom], 0);
}

TEST_F(ImplicitGalleryTest, ColourTokensGivePaletteHexRepeatsAndTheDarkThemeColour)
{
    struct TCase {
        const char *record;
        bool dark;
        std::uint16_t colour;
        int copies;
    };
    // Colours are 5-5-5 words. "f80" gives the fields 31, 17 and 0, which is 0x7E20; 1 and 9 name
    // the same palette colour; after a slash comes the colour for the dark theme; "+2" adds two
    // copies to the first, making three.
    const TCase cases[] = {
        {"1 X=Y", false, 0x7C00, 1},      {"9 X=Y", false, 0x7C00, 1},
        {"f80 X=Y", false, 0x7E20, 1},    {"000/fff X=Y", true, 0x7FFF, 1},
        {"000/fff X=Y", false, 0x0000, 1}, {"6+2 X=Y", false, 0x03E0, 3},
    };
    for (const TCase &c : cases) {
        const char *cursor = c.record;
        TGalleryRecord record;
        ASSERT_TRUE(NextGalleryRecord(&cursor, c.dark, &record)) << c.record;
        EXPECT_EQ(record.colour, c.colour) << c.record;
        EXPECT_EQ(record.copies, c.copies) << c.record;
        // The text is taken with its length, as the record does not promise a terminator.
        EXPECT_EQ(std::string(record.text, std::size_t(record.length)), "X=Y");
    }
    const char *damaged = "x X=Y";
    TGalleryRecord record;
    EXPECT_FALSE(NextGalleryRecord(&damaged, false, &record));
    EXPECT_EQ(GalleryColourToStored(0x7C00), 0x0000FFu);
    // The stored form has red in the low byte. Each five-bit field is widened to eight by
    // repeating its top bits: 16 becomes 16 * 8 + 16 / 4 = 132, or 0x84, here for green and blue.
    EXPECT_EQ(GalleryColourToStored(0x0210), 0x840000u | 0x8400u);
}

// The header gives the anchor's place, the anchor point and the size of a pixel; the window's four
// edges follow from these and the size of the picture.
TEST_F(ImplicitGalleryTest, TheWindowPutsTheAnchorPixelAtTheAnchorPoint)
{
    TGalleryHeader header;
    ASSERT_TRUE(ParseGalleryHeader("1 0 -3 .05 2 Y=LN(X)", &header));
    TBcdReal window[4];
    GalleryWindow(header, GalleryRoomWidth, GalleryRoomHeight, window);
    // Anchor 1 lies five pixels in from the left and bottom edges. With .05 per pixel Xmin is 0 -
    // 5 * .05 = -0.25 and Ymin is -3 - 5 * .05 = -3.25.
    const double expected[4] = {-0.25, 14.1, -3.25, 5.2};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(RealToDouble(&window[i]), expected[i], 1e-12) << i;
    ASSERT_TRUE(ParseGalleryHeader("5 0 0 .1 0 X=Y", &header));
    GalleryWindow(header, GalleryAppWidth, GalleryAppHeight, window);
    // Anchor 5 is the centre: 159 pixels of .1 to either side and 109 up and down.
    const double app[4] = {-15.9, 15.9, -10.9, 10.9};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(RealToDouble(&window[i]), app[i], 1e-12) << i;
    // Refused are an anchor of 0, an unknown letter after the anchor, and a negative pixel size.
    EXPECT_FALSE(ParseGalleryHeader("0 0 0 .1 0 X=Y", &header));
    EXPECT_FALSE(ParseGalleryHeader("5x 0 0 .1 0 X=Y", &header));
    EXPECT_FALSE(ParseGalleryHeader("5 0 0 -1 0 X=Y", &header));
    // A header with nothing after it still parses and leaves records null, which is why the first
    // test asserts that pointer before walking.
    ASSERT_TRUE(ParseGalleryHeader("5A_ 0 0 1", &header));
    EXPECT_EQ(header.flags, 0x100u);
    EXPECT_EQ(header.records, nullptr);
}

TEST(ImplicitGalleryStripTest, TypedDigitsShowEntriesFlashPastTwentyEightAndRestartAfterASecond)
{
    struct TStep {
        int digit;
        std::uint64_t at;
        TGalleryTyping answer;
        int shown;   // the entry number aligned afterwards
    };
    // A digit joins the number before it if at most 1000 ms have passed: 8 at 8700 follows 2 at
    // 7700 and makes 28, but 9 at 9701 comes 1001 ms later and starts anew. 3 then 0 would be 30,
    // past the last entry, so it is refused and the number forgotten; the next 0 then has nothing
    // to extend and does nothing.
    const std::vector<TStep> steps = {
        {1, 5000, TypingShown, 1},   {2, 5900, TypingShown, 12},  {3, 7000, TypingShown, 3},
        {0, 7500, TypingRefused, 3}, {0, 7600, TypingNothing, 3}, {2, 7700, TypingShown, 2},
        {8, 8700, TypingShown, 28},  {9, 9701, TypingShown, 9},
    };
    // One strip serves the whole table, so each row depends on the digits and times of the rows
    // above it.
    TGalleryStrip strip;
    for (const TStep &s : steps) {
        EXPECT_EQ(strip.TypeDigit(s.digit, s.at), s.answer) << s.digit << " at " << s.at;
        EXPECT_TRUE(strip.Aligned());
        EXPECT_EQ(strip.NearerEntry() + 1, s.shown) << s.digit << " at " << s.at;
    }
}

// The two rooms take turns: even entries are shown by room 0 and odd ones by room 1. With an even
// number of entries this still holds across the wrap from 27 to 0.
TEST(ImplicitGalleryStripTest, TheStripWrapsAfterTheLastEntry)
{
    TGalleryStrip strip;
    strip.ShowEntry(27);
    EXPECT_EQ(strip.RoomEntry(1), 27);
    EXPECT_EQ(strip.RoomX(1), 16);
    // A negative step moves the strip to the left and so brings in the next entry; from the last
    // one that is entry 0.
    strip.AddStep(-1);
    for (std::uint64_t t = 50; strip.Animate(t); t += 50) {
    }
    EXPECT_TRUE(strip.Aligned());
    EXPECT_EQ(strip.NearerEntry(), 0);
    EXPECT_EQ(strip.RoomX(0), 16);
    strip.AddStep(1);
    for (std::uint64_t t = 5000; strip.Animate(t); t += 50) {
    }
    EXPECT_EQ(strip.NearerEntry(), 27);
    // Scrolls by more than a whole strip at once. The last two terms of the expected value cancel,
    // leaving the offset of entry 27 less 10 pixels, so the full turn must drop out.
    strip.Scroll(-GalleryStripPixels - 10);
    EXPECT_EQ(strip.offset, GalleryStripPixels - 10 - 27 * GalleryEntryPixels + GalleryStripPixels - GalleryStripPixels);
}

TEST(ImplicitGalleryStripTest, AnimationSpeedIsCappedAndTwoTicksInOneMillisecondMoveAtFullSpeed)
{
    struct TCase {
        std::uint64_t elapsed;
        int speed;
    };
    // The values agree with 320000 / elapsed held between 1 and 32: 20000 gives 16, and 640000
    // would give 0 but still moves one pixel. An elapsed time of 0 must not divide.
    const TCase cases[] = {{0, 32}, {1, 32}, {50, 32}, {10000, 32}, {20000, 16}, {640000, 1}};
    for (const TCase &c : cases)
        EXPECT_EQ(GallerySpeed(c.elapsed), c.speed) << c.elapsed;
    // Ticks in the same millisecond still finish the step, exactly aligned.
    TGalleryStrip strip;
    // Two steps asked for before any tick add up, so the strip travels two entries, from 0 back
    // over 27 to 26.
    strip.AddStep(1);
    strip.AddStep(1);
    int ticks = 0;
    // The bound on ticks turns an animation that does not end into a failed check instead of a
    // hang.
    while (strip.Animate(0) && ticks < 100)
        ++ticks;
    EXPECT_TRUE(strip.Aligned());
    EXPECT_EQ(strip.NearerEntry(), 26);
    // The distance is divided by 32 and rounded up. The call that makes the last move returns
    // false and is not counted, hence the - 1: 70 pixels would take three moves and count two.
    EXPECT_EQ(ticks, (2 * GalleryEntryPixels + 31) / 32 - 1);
}

TEST(ImplicitGalleryStripTest, ADragSettlesTowardTheNearerEntryUnlessFlung)
{
    struct TCase {
        std::vector<int> moves;   // dx, 10 ms apart
        std::uint64_t releaseAfter;
        int entry;
    };
    const TCase cases[] = {
        {{-100}, 10, 1},          // most of entry 2 visible
        {{-200}, 10, 1},
        {{-10, -10}, 10, 1},      // a quick flick to the left
        {{-10, -10}, 200, 0},     // the same, held still before release
        {{100}, 10, 27},
        {{}, 10, 0},
    };
    // The strip starts at entry 0 in each case. The two cases of two 10-pixel moves differ only in
    // the wait before release, so the time since the last move is what tells a flick from a drag
    // that was held still.
    for (const TCase &c : cases) {
        TGalleryStrip strip;
        strip.Press(1000);
        std::uint64_t t = 1000;
        // The time advances before each move, so the first one comes 10 ms after the press.
        for (int dx : c.moves)
            strip.Move(dx, t += 10);
        strip.Release(t + c.releaseAfter);
        for (std::uint64_t now = t + 100; strip.Animate(now); now += 50) {
        }
        EXPECT_TRUE(strip.Aligned());
        EXPECT_EQ(strip.NearerEntry(), c.entry) << c.moves.size() << " moves, release after " << c.releaseAfter;
    }
}

// Writes a state at the top of its ranges, reads it back, then damages one byte at a time.
TEST(ImplicitGalleryStripTest, ViewStatesOutOfRangeAreRefused)
{
    TGalleryViewState state;
    state.entry = 27;
    state.offset = GalleryStripPixels - 1;
    state.formOpen = true;
    // Six characters and the terminator, two bytes each, make 14 bytes.
    std::memcpy(state.name, u"Orbits", 14);
    std::uint8_t bytes[GalleryViewStateRoom];
    const std::uint32_t length = WriteGalleryViewState(state, bytes);
    TGalleryViewState back;
    ASSERT_TRUE(ReadGalleryViewState(bytes, length, &back));
    EXPECT_EQ(back.entry, 27);
    EXPECT_EQ(back.offset, GalleryStripPixels - 1);
    EXPECT_EQ(std::u16string(back.name), u"Orbits");
    struct TDamage {
        std::uint32_t at;
        std::uint8_t value;
    };
    // Byte 0 is the entry, and 28 is one past the last index. The last row puts 7 where a name of
    // six characters was written.
    const TDamage damages[] = {{0, 28}, {1, 0x40}, {2, 0x22}, {3, 2}, {4, 32}, {4, 7}};
    for (const TDamage &d : damages) {
        // Each case starts from a fresh copy, so exactly one byte is wrong and the refusal can be
        // put down to it.
        std::vector<std::uint8_t> bad(bytes, bytes + length);
        bad[d.at] = d.value;
        EXPECT_FALSE(ReadGalleryViewState(bad.data(), length, &back)) << d.at << "=" << int(d.value);
    }
    EXPECT_FALSE(ReadGalleryViewState(bytes, length - 1, &back));
    EXPECT_FALSE(ReadGalleryViewState(bytes, 3, &back));
}

// The order of the calls matters: the refused names come first, then the one save that succeeds,
// and its name is then in use for the last call.
TEST_F(ImplicitGalleryTest, SaveRefusesABadOrUsedNameAndLoadsThePlotIntoTheNewApp)
{
    EXPECT_EQ(SaveGalleryAsApp(u"2Circles", 0), StringInvalidInput);
    EXPECT_EQ(SaveGalleryAsApp(u"", 0), StringInvalidInput);
    EXPECT_EQ(SaveGalleryAsApp(u"Function", 0), StringNameInUse);
    EXPECT_EQ(SaveGalleryAsApp(u"Rings", 0), 0u);
    CApp *saved = system->currentApp;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::u16string(saved->Name()), u"Rings");
    const auto *state = static_cast<const std::uint8_t *>(saved->GetData());
    // The plot is centred with .04 per pixel, giving X from -6.36 to 6.36 and Y from -4.36 to
    // 4.36. The loop reads the four edges as consecutive reals of 16 bytes.
    const double window[4] = {-0.04 * 159, 0.04 * 159, -0.04 * 109, 0.04 * 109};
    for (int i = 0; i < 4; ++i) {
        const TBcdReal r = StateReal(state, OffsetXmin + 16 * std::uint32_t(i));
        EXPECT_NEAR(RealToDouble(&r), window[i], 1e-12) << i;
    }
    // One bit per relation: 0x1F is the first five, matching definitions 0 to 4 being present and
    // 5 empty below.
    EXPECT_EQ(StateWord(state, OffsetChecked), 0x1Fu);
    EXPECT_EQ(StateWord(state, OffsetColours), 0xFF0000u);       // blue
    EXPECT_EQ(StateWord(state, OffsetColours + 4), 0x0000FFu);   // red
    TImplicitHeap &heap = HeapOf(state);
    EXPECT_NE(heap.definitions[4].Object(), nullptr);
    EXPECT_EQ(heap.definitions[5].Object(), nullptr);
    EXPECT_EQ(SaveGalleryAsApp(u"Rings", 1), StringNameInUse);
}

TEST_F(ImplicitGalleryTest, LoadingAnEntryClearsTheOldDefinitionsAndRepeatsCopies)
{
    // V9 has index 8, beyond the three definitions this entry fills, so it can only be gone if
    // loading clears the old ones first.
    ASSERT_EQ(ErrorOf(u"V9:=\"X>0\""), 0);
    ASSERT_TRUE(LoadGalleryEntry(app, 23));   // "6+2 X=3*SIN(Y)": three copies
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    EXPECT_EQ(StateWord(state, OffsetChecked), 0x7u);
    TImplicitHeap &heap = HeapOf(state);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(heap.definitions[i].Object(), nullptr) << i;
        EXPECT_EQ(StateWord(state, OffsetColours + 4 * std::uint32_t(i)), 0x00FF00u) << i;
    }
    EXPECT_EQ(heap.definitions[8].Object(), nullptr);
    // The count itself is one past the last valid index.
    EXPECT_FALSE(LoadGalleryEntry(app, GalleryEntryCount));
}

} // namespace

} // namespace implicit_gallery_test
