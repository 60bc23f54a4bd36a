// The gallery as the user drives it: keys and typed numbers move along the
// strip, both rooms refine to completion, a tall first formula is shrunk
// and marked, the view state comes back, and Save makes a new app.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_gallery.h"
#include "Tamsk/apps/implicit/implicit_gallery_entries.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace implicit_gallery_view_test {

using namespace implicitapp;

namespace {

// Drives the open gallery through the system: text and keys go into the event queue and are
// drained, after which the tests read the strip, the two rooms and the app's state. The strip
// decides which entries are near, the rooms hold their pictures, and refinement fills those
// pictures over several ticks. Typed digits depend on the test clock, so a test that wants a new
// number must first move that clock on. The preview layout test needs no window and calls the
// layout function directly. Screenshots are written along the way to the test output directory.
class ImplicitGalleryViewTest : public ImplicitTest {
protected:
    // Makes the gallery the current view and returns it. The pointer can be null if the view did
    // not open, so callers assert it before use.
    CGallery *Open()
    {
        system->ShowAppView(10, nullptr);
        return CurrentGallery();
    }
    // Draining before returning means the effect of the digits can be checked on the next line.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // Some refinement ticks; the pictures then hold the relations' colours.
    void RefineSome(CGallery *gallery, int ticks = 20)
    {
        // Refine returns true once nothing is left to do; the tick limit only bounds the time
        // spent, so a picture may still be partly refined afterwards.
        for (int tick = 0; tick < ticks && !gallery->Refine(GalleryRefineBudgetMs); ++tick) {
        }
        for (int r = 0; r < 2; ++r) {
            // Only rooms on screen are refined.
            if (gallery->strip.RoomX(r) >= 320)
                continue;
            CGallery::CRoom &room = gallery->rooms[r];
            int coloured = 0;
            // The corner pixel stands for the background, so no colour has to be known here.
            // Anything that differs from it counts as drawn, axes included if there are any.
            const std::uint16_t background = room.GetPixel(0, 0);
            for (int y = 0; y < room.height; ++y)
                for (int x = 0; x < room.width; ++x)
                    coloured += room.GetPixel(x, y) != background;
            EXPECT_GT(coloured, 50) << room.entry;
        }
    }
    void Shot(const char *name)
    {
        // The pixels are read straight from the desktop, so it has to be painted first.
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};

TEST_F(ImplicitGalleryViewTest, KeysAndTypedNumbersMoveAlongTheStrip)
{
    CGallery *gallery = Open();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->rooms[0].entry, 0);
    EXPECT_EQ(gallery->rooms[1].entry, 1);
    RefineSome(gallery);
    Shot("gallery_rooms_1_2.png");
    // The clock is not moved between the two digits, so they join to 12, which is index 11. That
    // index is odd and therefore shown by room 1.
    Type(u"1");
    Type(u"2");
    EXPECT_EQ(gallery->strip.NearerEntry(), 11);
    EXPECT_EQ(gallery->rooms[1].entry, 11);
    Key(kKeyRight);
    // At most 100 ticks, so an animation that does not end fails the check below rather than
    // hanging.
    for (int tick = 0; tick < 100 && gallery->AnimateTick(); ++tick) {
        gallery->strip.lastStepAt = 0;
    }
    EXPECT_EQ(gallery->strip.NearerEntry(), 12);
    // Half an entry leaves parts of two entries on screen. Scrolling the strip directly bypasses
    // the gallery, so PlaceRooms has to follow before the rooms match the new offset.
    gallery->strip.Scroll(-GalleryEntryPixels / 2);
    gallery->PlaceRooms();
    RefineSome(gallery);
    Shot("gallery_between_13_14.png");
}

TEST_F(ImplicitGalleryViewTest, ATallFirstFormulaIsShrunkBottomAlignedAndMarked)
{
    CGallery *gallery = Open();
    ASSERT_NE(gallery, nullptr);
    Type(u"27");
    // Even entries live in room 0 and odd ones in room 1; 26 & 1 is 0.
    CGallery::CRoom &room = gallery->rooms[26 & 1];
    ASSERT_EQ(room.entry, 26);
    ASSERT_EQ(room.layout.count, 1);
    EXPECT_TRUE(room.layout.flags & PreviewTooTall);
    // The formula's lower edge meets the bottom of the preview area, so its end stays next to the
    // plot.
    EXPECT_EQ(room.layout.y[0] + room.layout.height[0], GalleryPreviewRoom);
    RefineSome(gallery);
    Shot("gallery_tall_formula.png");
}

TEST(ImplicitPreviewLayoutTest, PreviewsAreCentredOrCutWithTheirMarks)
{
    struct TCase {
        int count;
        int heights[4];
        int widths[4];
        int shown;
        std::uint8_t flags;
        int firstY;
    };
    // Each formula takes its height plus 4 pixels, with 4 more at the end: one of 20 uses 28,
    // three of 12 use 36 + 16 = 52, so the first starts at (64 - 52) / 2 + 4 = 10. Three of 20 use
    // 76, more than the 64 available, so the list starts at the top and the fourth is left out.
    const TCase cases[] = {
        {1, {20}, {100}, 1, 0, 22},                                    // (64 - 28) / 2 + 4
        {3, {12, 12, 12}, {50, 60, 300}, 3, PreviewTooWide, 10},       // used 52
        {4, {20, 20, 20, 20}, {1, 1, 1, 1}, 3, PreviewMore, 4},        // used 76 after three
        {2, {90, 20}, {80, 80}, 2, PreviewTooTall | PreviewMore, 64 - 40},
    };
    for (const TCase &c : cases) {
        TPreviewLayout l;
        l.count = c.count;
        for (int i = 0; i < c.count; ++i) {
            l.height[i] = c.heights[i];
            l.width[i] = c.widths[i];
        }
        // The callback stands in for shrinking a first formula that is too tall and reports 60 by
        // 40 whatever was asked. In the last case the 90 becomes 40, which puts its top at 64 - 40
        // = 24.
        LayoutPreviews(l, [](void *, int *w, int *h) { *w = 60, *h = 40; }, nullptr);
        EXPECT_EQ(l.count, c.shown) << c.count;
        EXPECT_EQ(l.flags, c.flags) << c.count;
        EXPECT_EQ(l.y[0], c.firstY) << c.count;
        EXPECT_EQ(l.x[0], (GalleryRoomWidth - l.width[0]) / 2);
    }
}

// Takes the state with the form open at entry 4, moves elsewhere, and puts the state back.
TEST_F(ImplicitGalleryViewTest, TheViewStateBringsBackThePlaceAndTheOpenForm)
{
    CGallery *gallery = Open();
    ASSERT_NE(gallery, nullptr);
    Type(u"5");
    gallery->OpenSaveForm(u"Petals");
    std::uint32_t length = 0;
    void *data = nullptr;
    // The caller owns the returned block and frees it at the end with std::free.
    GetGalleryState(nullptr, &length, &data);
    ASSERT_NE(data, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    form->Close(false);
    Drain();
    // Moves the clock on so that the 9 starts a new number. Otherwise it could join the earlier 5
    // to make 59, which is past the last entry, and the strip would stay where it was.
    implicit_test::g_ticks += 64 * 2000;
    Type(u"9");
    EXPECT_EQ(gallery->strip.NearerEntry(), 8);
    SetGalleryState(nullptr, length, data);
    EXPECT_EQ(gallery->strip.NearerEntry(), 4);
    form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(std::u16string(form->GetFieldText(0)), u"Petals");
    form->Close(false);
    Drain();
    // A damaged state changes nothing.
    static_cast<std::uint8_t *>(data)[0] = 40;
    implicit_test::g_ticks += 64 * 2000;
    Type(u"9");
    SetGalleryState(nullptr, length, data);
    EXPECT_EQ(gallery->strip.NearerEntry(), 8);
    std::free(data);
}

TEST_F(ImplicitGalleryViewTest, SaveKeepsTheFormOnABadNameAndOpensTheNewAppsSymbolicView)
{
    CGallery *gallery = Open();
    ASSERT_NE(gallery, nullptr);
    // Typed 16 is entry index 15, a plot with two relations, as the check bits 0x3 show at the
    // end.
    Type(u"16");
    SoftKey(5);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    Shot("gallery_save_form.png");
    form->SetFieldText(0, u"Function");
    form->Close(true);
    Drain();
    // The refused name leaves the gallery open with a message on top. Once that is dismissed the
    // form has the focus again and can take another name.
    EXPECT_NE(CurrentGallery(), nullptr);
    MessageBoxOk();
    form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    form->SetFieldText(0, u"Parabolas");
    form->Close(true);
    Drain();
    ASSERT_NE(system->currentApp, nullptr);
    EXPECT_EQ(std::u16string(system->currentApp->Name()), u"Parabolas");
    // After a successful save the new app has replaced the gallery as the current view.
    EXPECT_EQ(CurrentGallery(), nullptr);
    const auto *state = static_cast<const std::uint8_t *>(system->currentApp->GetData());
    EXPECT_EQ(StateWord(state, OffsetChecked), 0x3u);
    const TBcdReal ymin = StateReal(state, OffsetYmin);
    EXPECT_NEAR(RealToDouble(&ymin), -0.15, 1e-12);   // anchor at the bottom: pixel 5
}

} // namespace

} // namespace implicit_gallery_view_test
