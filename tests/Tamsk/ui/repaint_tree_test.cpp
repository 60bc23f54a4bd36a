// Repainting whole window trees: the screens and the visible spans are pinned
// as hashes recorded from the straightforward walker and fills, so that any
// faster path through them must give the very same pixels.
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/span_memo.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::uint64_t Fnv1aValue(std::uint64_t h, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        h = (h ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return h;
}

constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;

std::uint64_t ScreenHash(const Cbitmap &root)
{
    std::uint64_t h = kFnvStart;
    for (std::uint16_t pixel : Snapshot(root))
        h = Fnv1aValue(h, pixel, 2);
    return h;
}

// Fixed pseudo-random numbers, the same on every platform.
class TDice {
public:
    explicit TDice(std::uint32_t seed) : m_state(seed) {}
    int Next(int lo, int hi)
    {
        m_state = m_state * 1103515245u + 12345u;
        return lo + int((m_state >> 8) % std::uint32_t(hi - lo + 1));
    }

private:
    std::uint32_t m_state;
};

// The benchmark's window: a bordered box with one diagonal.
class CBoxWindow : public Cwindow {
public:
    CBoxWindow(Cbitmap *parentNode, int px, int py, int w, int h, std::uint16_t colour)
        : Cwindow(parentNode, px, py, w, h), m_colour(colour) {}
    void Paint() override
    {
        Rect(0, 0, width, height, 0x0000, m_colour);
        DrawLine(0, 0, width - 1, height - 1, 0x7C00);
    }

private:
    std::uint16_t m_colour;
};

// A window that paints a fixed mix of primitives, some reaching outside it.
class CSceneWindow : public Cwindow {
public:
    CSceneWindow(Cbitmap *parentNode, int px, int py, int w, int h, std::uint32_t seed)
        : Cwindow(parentNode, px, py, w, h), m_seed(seed) {}
    static std::uint16_t Colour(TDice &dice) { return std::uint16_t(dice.Next(0, 0x7FFF)); }
    // A coordinate in or a little around an extent.
    static int Across(TDice &dice, int extent)
    {
        return dice.Next(-extent / 4, extent + extent / 4);
    }
    void Paint() override
    {
        TDice dice(m_seed);
        // One draw a call, so that no argument order decides the values.
        std::uint16_t border = Colour(dice), fill = Colour(dice);
        switch (dice.Next(0, 3)) {
        case 0: Cwindow::Paint(); break;
        case 1: Rect(0, 0, width, height, border, fill); break;
        case 2: Rect(0, 0, width, height, border, kNoColour); break;
        default: Rect(-3, -2, width + 6, height + 4, 0x1234, 0x1234); break;
        }
        const int steps = dice.Next(2, 6);
        for (int i = 0; i < steps; ++i) {
            int x0 = Across(dice, width), y0 = Across(dice, height);
            int x1 = Across(dice, width), y1 = Across(dice, height);
            std::uint16_t c = Colour(dice), c2 = Colour(dice);
            int amount = dice.Next(0, 255);
            switch (dice.Next(0, 7)) {
            case 0: Rect(x0, y0, x1 - x0, y1 - y0, c, c2); break;
            case 1: FillRectAlpha(x0, y0, x1 - x0 + 1, y1 - y0 + 1, c, amount); break;
            case 2: DrawLine(x0, y0, x1, y1, c); break;
            case 3: HLine(x0, x1, y0, c, amount < 100 ? 255 : amount); break;
            case 4: VLine(x0, y0, y1, c, 255); break;
            case 5: XorRect(x0, y0, x1 - x0, y1 - y0, c); break;
            case 6: FillRectHatched(x0, y0, x1 - x0, y1 - y0, 1 + amount % 63, c); break;
            default: InvertRect(x0, y0, x1 - x0, y1 - y0); break;
            }
        }
    }

private:
    std::uint32_t m_seed;
};

struct TTree {
    std::unique_ptr<CDesktop> desktop;
    std::vector<std::unique_ptr<Cbitmap>> nodes;   // parents before children

    ~TTree()
    {
        while (!nodes.empty())
            nodes.pop_back();
    }
};

// The benchmark's tree: 50 boxes of 60 x 50 scattered over the screen.
void BuildBoxes(TTree &tree)
{
    for (int i = 0; i < 50; ++i)
        tree.nodes.push_back(std::make_unique<CBoxWindow>(tree.desktop.get(), (i * 37) % 260,
                                                          (i * 23) % 190, 60, 50,
                                                          std::uint16_t(i * 613 & 0x7FFF)));
}

// Windows several levels deep, partly outside their parents, some hidden,
// some of one or two rows or one column, and now and then a plain bitmap,
// which ends its parent's painting; or many small windows on the desktop.
void BuildScattered(TTree &tree, std::uint32_t seed, int count, bool nest)
{
    TDice dice(seed);
    std::vector<Cbitmap *> parents{tree.desktop.get()};
    for (int i = 0; i < count; ++i) {
        Cbitmap *parent = parents[std::size_t(dice.Next(0, int(parents.size()) - 1))];
        const int shrink = nest ? 1 : 5;   // flat: small windows, most of them seen
        int w = dice.Next(0, 9) == 0 ? 1 : dice.Next(1, parent->width / shrink);
        int h = dice.Next(0, 9) == 0 ? dice.Next(1, 2) : dice.Next(1, parent->height / shrink);
        int px = dice.Next(-w / 3, parent->width - w / 2);
        int py = dice.Next(-h / 3, parent->height - h / 2);
        if (nest && dice.Next(0, 40) == 0) {
            tree.nodes.push_back(std::make_unique<Cbitmap>(parent, px, py, w, h));
            continue;
        }
        const auto seed = std::uint32_t(dice.Next(1, 1 << 30));
        tree.nodes.push_back(std::make_unique<CSceneWindow>(parent, px, py, w, h, seed));
        if (dice.Next(0, 12) == 0)
            tree.nodes.back()->flags |= kFlagHidden;
        if (nest && w > 8 && h > 8)
            parents.push_back(tree.nodes.back().get());
    }
}

struct TTreeCase {
    const char *name;
    void (*build)(TTree &tree);
    std::uint64_t screen;   // after a repaint
    std::uint64_t spans;    // every node's visible spans, in the order they come
};

std::uint64_t SpanHash(TTree &tree)
{
    std::uint64_t h = kFnvStart;
    auto add = [](int x0, int y0, int x1, int y1, void *data, Cbitmap *) {
        auto &hash = *static_cast<std::uint64_t *>(data);
        for (int v : {x0, y0, x1, y1})
            hash = Fnv1aValue(hash, std::uint32_t(v), 4);
    };
    tree.desktop->ForEachVisibleSpan(0, 0, kScreenWidth - 1, kScreenHeight - 1, &h, add);
    for (auto &node : tree.nodes) {
        node->ForEachVisibleSpan(-5, -5, node->width + 4, node->height + 4, &h, add);
        node->ForEachVisibleSpan(1, node->height / 2, node->width - 2, node->height / 2, &h, add);
    }
    return h;
}

// How often each screen pixel is handed out by a walk over a node's area.
template <class TWalk>
std::vector<std::uint8_t> Coverage(TWalk walk)
{
    std::vector<std::uint8_t> hits(std::size_t(kScreenWidth) * kScreenHeight, 0);
    walk([](int x0, int y0, int x1, int y1, void *data, Cbitmap *) {
        auto &h = *static_cast<std::vector<std::uint8_t> *>(data);
        for (int j = y0; j <= y1; ++j)
            for (int i = x0; i <= x1; ++i)
                ++h[std::size_t(j) * kScreenWidth + i];
    }, &hits);
    return hits;
}

} // namespace

const TTreeCase kTreeCases[] = {
    {"50 boxes", BuildBoxes, 0xF35D0D46E07B9E51ULL, 0xF5F8BB4545143AE9ULL},
    {"nested, 60 windows", [](TTree &t) { BuildScattered(t, 17, 60, true); }, 0x6796512E3632F33DULL, 0x1FEEF46A76075271ULL},
    {"nested, 150 windows", [](TTree &t) { BuildScattered(t, 2024, 150, true); }, 0x9AE40B8D1B297963ULL, 0x94C51A55D762CBA7ULL},
    {"400 windows on the desktop", [](TTree &t) { BuildScattered(t, 99, 400, false); }, 0xC2F76E3865C254C3ULL, 0x66890A8A6844D504ULL},
};

TEST(RepaintTree, RepaintsGiveThePixelsAndSpansTheyAlwaysGave)
{
    for (const TTreeCase &c : kTreeCases) {
        TTree tree;
        tree.desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        c.build(tree);
        tree.desktop->PaintTree();
        EXPECT_EQ(ScreenHash(*tree.desktop), c.screen) << c.name;
        EXPECT_EQ(SpanHash(tree), c.spans) << c.name;
    }
}

TEST(RepaintTree, BandsHandOutTheVisiblePixelsOfTheSpansOnceEach)
{
    const std::vector<void (*)(TTree &)> builds = {
        BuildBoxes,
        [](TTree &t) { BuildScattered(t, 17, 60, true); },
        [](TTree &t) { BuildScattered(t, 2024, 150, true); },
        [](TTree &t) { BuildScattered(t, 99, 400, false); },   // too many covers for the array
    };
    for (std::size_t b = 0; b < builds.size(); ++b) {
        TTree tree;
        tree.desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        builds[b](tree);
        std::vector<Cbitmap *> nodes{tree.desktop.get()};
        for (auto &node : tree.nodes)
            nodes.push_back(node.get());
        const std::size_t step = nodes.size() / 40 + 1;   // about 40 nodes a tree
        for (std::size_t n = 0; n < nodes.size(); n += step) {
            Cbitmap *node = nodes[n];
            const TSpan areas[] = {{-7, -3, node->width + 2, node->height + 5},
                                   {node->width / 3, 1, node->width - 2, node->height / 2}};
            for (const TSpan &a : areas) {
                auto spans = Coverage([&](TSpanFn fn, void *data) {
                    node->ForEachVisibleSpan(a.x0, a.y0, a.x1, a.y1, data, fn);
                });
                auto bands = Coverage([&](TSpanFn fn, void *data) {
                    node->ForEachVisibleBand(a.x0, a.y0, a.x1, a.y1, data, fn);
                });
                ASSERT_EQ(bands, spans) << "tree " << b << ", node " << n;
                for (std::uint8_t hits : bands)
                    ASSERT_LE(hits, 1) << "tree " << b << ", node " << n;
            }
        }
    }
}

// Later repaints draw from the remembered pieces of the earlier ones (the
// crowded tree keeps only what fits): the very same screens.
TEST(RepaintTree, RepeatedRepaintsGiveTheSamePixels)
{
    for (const TTreeCase &c : kTreeCases) {
        ForgetRememberedSpans();
        TTree tree;
        tree.desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        c.build(tree);
        for (int round = 0; round < 4; ++round) {
            FillRoot(*tree.desktop, 0x7FFF);
            const TSpanMemoCounts before = SpanMemoCounts();
            tree.desktop->PaintTree();
            const TSpanMemoCounts after = SpanMemoCounts();
            EXPECT_EQ(ScreenHash(*tree.desktop), c.screen) << c.name << ", repaint " << round;
            if (round >= 2) {
                EXPECT_GT(after.remembered, before.remembered) << c.name;
            }
            // Nearly all the walks of the boxes are kept. The memo picks a
            // walk's set by the window's address, so now and then more walks
            // share a set than it holds, and those are walked every time:
            // one such set in about thirty runs, two in about two thousand;
            // the bound leaves room for two.
            if (round >= 2 && c.build == BuildBoxes) {
                const std::uint64_t walked = after.walked - before.walked;
                EXPECT_LE(8 * walked, after.remembered - before.remembered) << "the walks of the boxes are kept";
            }
        }
        EXPECT_EQ(SpanHash(tree), c.spans) << c.name;
    }
}
