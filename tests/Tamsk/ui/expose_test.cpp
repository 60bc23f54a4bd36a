#include "Tamsk/ui/drawing/span_memo.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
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

// ---- repaints that reuse the visible pieces of the last one ------------------------

namespace {

// A window that draws through both kinds of walk: a framed fill (bands), a
// diagonal (spans) and a blend that reads the pixels under it.
class CMarkedWindow : public Cwindow {
public:
    CMarkedWindow(int w, int h, std::uint16_t colour) : Cwindow(w, h), m_colour(colour) {}
    CMarkedWindow(Cbitmap *parentNode, int px, int py, int w, int h, std::uint16_t colour)
        : Cwindow(parentNode, px, py, w, h), m_colour(colour) {}
    void Paint() override
    {
        if (m_moveOnPaint) {   // a window that rearranges the tree while it paints
            m_moveOnPaint->x += 11;
            m_moveOnPaint = nullptr;
        }
        Rect(0, 0, width, height, 0x0000, m_colour);
        DrawLine(0, 0, width - 1, height - 1, 0x7C00);
        FillRectAlpha(2, 2, width / 2, height / 2, 0x03E0, 128);
    }
    Cbitmap *m_moveOnPaint = nullptr;

private:
    std::uint16_t m_colour;
};

// A root with two overlapping windows (the bottom one with a child) under a
// hidden one, and room for one more. New windows go to the bottom, so the
// top one is made first.
struct TScene {
    CMarkedWindow root{120, 90, 0x4210};
    std::unique_ptr<CMarkedWindow> c = std::make_unique<CMarkedWindow>(&root, 20, 40, 40, 30, 0x03FF);
    std::unique_ptr<CMarkedWindow> b = std::make_unique<CMarkedWindow>(&root, 40, 30, 50, 40, 0x7C1F);
    std::unique_ptr<CMarkedWindow> a = std::make_unique<CMarkedWindow>(&root, 10, 10, 60, 40, 0x001F);
    std::unique_ptr<CMarkedWindow> a1 = std::make_unique<CMarkedWindow>(a.get(), 5, 5, 30, 20, 0x7FE0);
    std::unique_ptr<CMarkedWindow> extra;   // added by some changes, removed first

    TScene() { c->flags |= kFlagHidden; }   // bottom to top: a (with a1), b, c
    std::vector<std::uint16_t> Repaint()
    {
        FillRoot(root, 0x1111);
        root.PaintTree();
        return Snapshot(root);
    }
};

struct TTreeChange {
    const char *name;
    void (*apply)(TScene &scene);
};

// Each change keeps the walks' own areas but alters what covers or clips them.
const TTreeChange kTreeChanges[] = {
    {"sibling moved by its fields", [](TScene &s) { s.b->x -= 9; s.b->y += 3; }},
    {"sibling moved by MoveTo", [](TScene &s) { s.b->MoveTo(50, 40, 25, 45); }},
    {"parent moved, child follows", [](TScene &s) { s.a->x += 7; }},
    {"sibling resized", [](TScene &s) { s.b->width = 20; }},
    {"parent resized, child clipped", [](TScene &s) { s.a->MoveTo(25, 12, s.a->x, s.a->y); }},
    {"sibling hidden by its flags", [](TScene &s) { s.b->flags |= kFlagHidden; }},
    {"sibling hidden by Hide", [](TScene &s) { s.b->Hide(); }},
    {"hidden window shown", [](TScene &s) { s.c->flags &= ~kFlagHidden; }},
    {"siblings reordered", [](TScene &s) { s.root.MoveChild(s.a.get(), 0); }},
    {"siblings relinked by their fields",
     [](TScene &s) {   // a and b swap places in the list
         ASSERT_EQ(s.root.firstChild, s.a.get());
         ASSERT_EQ(s.a->nextSibling, s.b.get());
         s.root.firstChild = s.b.get();
         s.b->nextSibling = s.a.get();
         s.a->nextSibling = s.c.get();
     }},
    {"window added at the bottom",
     [](TScene &s) { s.extra = std::make_unique<CMarkedWindow>(&s.root, 0, 20, 115, 65, 0x0200); }},
    {"window added on top",
     [](TScene &s) {
         s.extra = std::make_unique<CMarkedWindow>(&s.root, 0, 20, 70, 15, 0x0200);
         s.root.MoveChild(s.extra.get(), 0);
     }},
    {"child added", [](TScene &s) { s.extra = std::make_unique<CMarkedWindow>(s.a.get(), 2, 28, 20, 10, 0x0200); }},
    {"child removed", [](TScene &s) { s.a1.reset(); }},
    {"sibling removed", [](TScene &s) { s.b.reset(); }},
    {"window moves a sibling while it paints", [](TScene &s) { s.a->m_moveOnPaint = s.b.get(); }},
};

} // namespace

TEST(Expose, RepeatedRepaintsAreServedFromTheMemo)
{
    ForgetRememberedSpans();
    TScene scene;
    const std::vector<std::uint16_t> first = scene.Repaint();
    scene.Repaint();   // the second walk of each area is kept
    const TSpanMemoCounts before = SpanMemoCounts();
    EXPECT_EQ(FirstDifference(scene.Repaint(), first, scene.root.width), "");
    const TSpanMemoCounts after = SpanMemoCounts();
    EXPECT_EQ(after.walked, before.walked) << "no walk of the tree on an unchanged repaint";
    EXPECT_GT(after.remembered, before.remembered + 10);
}

TEST(Expose, EveryKindOfTreeChangeIsSeenByTheNextRepaint)
{
    for (const TTreeChange &change : kTreeChanges) {
        ForgetRememberedSpans();
        TScene scene;
        scene.Repaint();
        const std::vector<std::uint16_t> before = scene.Repaint();
        ASSERT_EQ(FirstDifference(scene.Repaint(), before, scene.root.width), "") << change.name;
        change.apply(scene);
        const std::vector<std::uint16_t> got = scene.Repaint();

        // The same change on a fresh tree, walked without the memo.
        TScene fresh;
        change.apply(fresh);
        ForgetRememberedSpans();
        const std::vector<std::uint16_t> want = fresh.Repaint();
        EXPECT_EQ(FirstDifference(got, want, scene.root.width), "") << change.name;
        EXPECT_NE(got, before) << change.name << ": the change shows on the screen";
        // Kept again from the next repaint on, and still right.
        scene.Repaint();
        const std::vector<std::uint16_t> settled = scene.Repaint();
        ForgetRememberedSpans();
        EXPECT_EQ(FirstDifference(settled, fresh.Repaint(), scene.root.width), "") << change.name;
    }
}

TEST(Expose, AWindowMovedOnEveryRepaintKeepsThePictureRight)
{
    ForgetRememberedSpans();
    TScene scene;
    auto place = [](TScene &s, int i) {
        s.b->x = 20 + i % 37;
        s.b->y = 25 + i % 11;
    };
    // More moves than the memo keeps node copies: it starts again on the way.
    for (int i = 0; i < 2600; ++i) {
        place(scene, i);
        const std::vector<std::uint16_t> got = scene.Repaint();
        if (i % 400 != 399)
            continue;
        std::vector<std::uint16_t> want;
        std::thread([&] {   // a thread of its own starts with an empty memo
            TScene fresh;
            place(fresh, i);
            want = fresh.Repaint();
        }).join();
        ASSERT_EQ(FirstDifference(got, want, scene.root.width), "") << "repaint " << i;
    }
}
