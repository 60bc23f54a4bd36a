#include "Tamsk/ui/state_serializer.h"
#include "Tamsk/ui/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A window that keeps the pixels of its exposed parts in the saved region
// and puts them back when the popup goes away, as plot views do.
class CKeepingWindow : public Cwindow {
public:
    using Cwindow::Cwindow;
    void RedrawArea(TRedrawRequest &r) override
    {
        int ox, oy;
        Cbitmap *root = ScreenOrigin(ox, oy);
        ++calls[r.serializer->Mode()];
        for (int j = r.y0; j <= r.y1; ++j)
            for (int i = r.x0; i <= r.x1; ++i)
                r.serializer->TransferU16(root->Row(oy + j)[ox + i]);
    }
    int calls[3] = {};
};

} // namespace

TEST(Expose, PopupSavesWhatItCoversAndGivesItBack)
{
    Cwindow root(100, 80);
    CKeepingWindow view(&root, 10, 10, 60, 40);
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 60; ++i)
            root.Row(10 + j)[10 + i] = std::uint16_t(j * 60 + i);
    auto *popup = new Cwindow(&root, 40, 30, 50, 30);   // covers 30 x 20 of view
    popup->SaveBackground();
    EXPECT_EQ(view.calls[TStateSerializer::kMeasure], 1);
    EXPECT_EQ(view.calls[TStateSerializer::kWrite], 1);
    ASSERT_NE(popup->savedRegion, nullptr);
    std::uint8_t *record = popup->savedRegion;
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1] * 256 + record[2], 30 * 20) << "24-bit big-endian unit count";
    EXPECT_EQ(record[3] | record[4] << 8, 20 * 60 + 30) << "first pixel, little-endian";
    // The popup draws over the view, then goes away.
    popup->Rect(0, 0, 50, 30, 0x1234, 0x1234);
    delete popup;
    EXPECT_EQ(view.calls[TStateSerializer::kRead], 1);
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(root.Row(10 + j)[10 + i], j * 60 + i) << i << ", " << j;
}

TEST(Expose, NothingCountedLeavesNoRecordAndHiddenStateIsKept)
{
    Cwindow root(100, 80);
    Cwindow plain(&root, 0, 0, 100, 80);
    Cwindow popup(&root, 10, 10, 20, 20);
    popup.SaveBackground();
    EXPECT_EQ(popup.savedRegion, nullptr);
    EXPECT_FALSE(popup.IsHidden());
    popup.Hide();
    popup.SaveBackground();
    EXPECT_TRUE(popup.IsHidden()) << "a popup hidden before stays hidden";
}

TEST(Expose, RecordWithoutDataIsReadAsEmpty)
{
    Cwindow root(100, 80);
    CKeepingWindow view(&root, 0, 0, 100, 80);
    auto *popup = new Cwindow(&root, 10, 10, 20, 20);
    popup->savedRegion = Cwindow::kNoSavedData;
    delete popup;   // reads from an empty block: the transfers fail, nothing breaks
    EXPECT_EQ(view.calls[TStateSerializer::kRead], 1);
}
