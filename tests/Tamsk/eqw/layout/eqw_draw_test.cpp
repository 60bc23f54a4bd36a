// Drawing laid-out trees: a gallery of expressions and a styled note written
// as PNG files for a person to look at and pinned by a hash of their pixels,
// and clipped drawing at the window's edges.
#include "Tamsk/eqw/layout/eqw_metrics.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// This is the 64-bit FNV-1a hash: each byte is XORed in before the multiplication. The shifts take
// the low byte of a pixel first, so the result does not depend on the byte order of the machine.
// Changing either step makes every recorded hash invalid.
std::uint64_t PixelHash(const Cbitmap &root)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint16_t pixel : Snapshot(root))
        for (int i = 0; i < 2; ++i)
            h = (h ^ ((pixel >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return h;
}

// Writes name.png for a person to look at and compares the screen with the
// recorded hash of that name.
void SaveAndCompare(const Cbitmap &screen, const std::string &name)
{
    // The picture is written before the comparison, so the path named in a failure message leads
    // to the new picture.
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name + ".png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, screen.pixels, screen.width, screen.height, screen.stride));
    std::ifstream table(std::string(LINKDESK_SOURCE_DIR) + "/tests/Tamsk/eqw/data/eqw_draw_hashes.txt");
    std::string line;
    // A table line is a name and a decimal hash. Lines that do not read that way are passed over,
    // and the first line with the name decides. If the table cannot be opened the loop ends at
    // once and the test fails below.
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t hash = 0;
        if (fields >> key >> hash && key == name) {
            EXPECT_EQ(PixelHash(screen), hash) << name << ": look at " << path;
            return;
        }
    }
    // A name without a line is a failure and not a pass, so a new picture needs its hash in the
    // table.
    ADD_FAILURE() << "no recorded hash for " << name;
}

TEST(EqwDraw, ExpressionGallery)
{
    static const char16_t *const texts[] = {
        u"1/2",
        u"(a+b)/(c-d)",
        u"x^2+y^3",
        u"\u221A(2)",
        u"(3) NTHROOT (x+1)",
        u"\u222B(x^2,x,0,1)",
        u"\u03A3(k,k,1,n)",
        u"\u2202(x^2)/\u2202(x)",
        u"ABS(x-1)",
        u"logb(8,2)",
        u"limit(1/x,x,0,1)",
        u"PIECEWISE(x>0,x,-x)",
        u"[[1,2],[3,4]]",
        u"[1,2,3]",
        u"\"text\"",
        u"5_m",
        u"((1/2)/3)",
        u"(x+1",
        u"e^(i*\u03C0)+1",
        u"x+1|x=2",
    };
    CDesktop screen(kScreenWidth, kScreenHeight);
    FillRoot(screen, 0x7FFF);
    TEqwTreeSettings s = EqwDisplaySettings();
    s.entryMode = 0;
    s.fontSize = 2;
    int x = 4, y = 2, rowHeight = 0, count = 0;
    for (const char16_t *text : texts) {
        CEqw5Tree tree(s, text);
        // The layout must come first, because the width decides whether the tree still fits in the
        // current row.
        tree.Layout(&screen);
        // A tree that would pass the right margin starts a new row, placed below the tallest tree
        // of the finished one with a gap of 4.
        if (x + tree.GetWidth() > kScreenWidth - 2) {
            x = 4;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        tree.Draw(&screen, x, y, 0x0000);
        x += tree.GetWidth() + 12;
        rowHeight = std::max(rowHeight, tree.GetHeight());
        ++count;
    }
    // The number must follow the list above. A new expression can also move the ones behind it,
    // which changes the recorded hash.
    EXPECT_EQ(count, 20);
    // The last row has to end on the screen, or the hash would pin a picture that is cut off.
    EXPECT_LT(y + rowHeight, kScreenHeight);
    SaveAndCompare(screen, "eqw_gallery");
}

TEST(EqwDraw, EditViewShowsPlaceholders)
{
    CDesktop screen(160, 40);
    FillRoot(screen, 0x7FFF);
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    s.fontSize = 2;
    // The power has no exponent and the root lacks one of its two operands, so the edit view has
    // empty slots to mark.
    CEqw5Tree tree(s, u"x^()+(2)NTHROOT()");
    tree.Layout(&screen);
    tree.Draw(&screen, 2, 2, 0x0000);
    SaveAndCompare(screen, "eqw_placeholders");
}

TEST(EqwDraw, StyledNote)
{
    CDesktop screen(kScreenWidth, 170);
    FillRoot(screen, 0x7FFF);
    TEqwTreeSettings s = EqwDisplaySettings();
    s.mode = 2;
    // The tree starts from empty text, and its root is then exchanged for a document built node by
    // node.
    CEqw5Tree tree(s, u"");
    auto *document = new CEqw5NodeDocument;
    document->wrapWidth = 200;
    struct Word {
        const char16_t *text;
        std::uint32_t style;
        int script;
        std::uint32_t colours;
    };
    // The same words are set at each list level, so the paragraphs differ only in what the level
    // does to them.
    const int levels[] = {0, 1, 2, 3};
    for (int level : levels) {
        auto *paragraph = new CEqw5NodeParagraph;
        paragraph->listLevel = level;
        auto *line = new CEqw5NodeParagraphLine;
        // Bits 10, 11 and 12 are set for the words bold, italic and under, and a separate field
        // starts at bit 15. Colours hold the text colour in the low 16 bits and the background in
        // the high 16.
        const Word words[] = {{u"Plain", 3u << 15, 0, 0},
                              {u"bold", 3u << 15 | 1u << 10, 0, 0},
                              {u"italic", 3u << 15 | 1u << 11, 0, 0},
                              {u"under", 3u << 15 | 1u << 12, 0, 0},
                              {u"x", 3u << 15, 0, 0},
                              {u"2", 2u << 15, 1, 0},
                              {u"red", 3u << 15, 0, 0x7C00},
                              {u"on yellow", 3u << 15, 0, 0x7FE0u << 16},
                              {u"long words wrap here", 3u << 15, 0, 0}};
        for (const Word &w : words) {
            TEqwFormat f;
            f.style = w.style;
            f.script = w.script;
            f.colours = w.colours;
            // A zero half means the system colour. "red" has its own text colour on the system
            // background, and "on yellow" the reverse, so this table cannot ask for an explicit
            // black.
            f.useSystemTextColour = (w.colours & 0xFFFF) == 0;
            f.useSystemBackground = (w.colours >> 16) == 0;
            line->AppendChild(NewEqwFormattedText(f, 1, w.text));
        }
        paragraph->AppendChild(line);
        document->AppendChild(paragraph);
    }
    ASSERT_TRUE(tree.TakeRoot(document));
    tree.Layout(&screen);
    tree.Draw(&screen, 4, 2, 0x0000);
    SaveAndCompare(screen, "eqw_note");
}

TEST(EqwDraw, DrawClippedStopsAtTheWindowEdges)
{
    CDesktop desktop(120, 60);
    FillRoot(desktop, 0x7FFF);
    Cwindow window(&desktop, 10, 10, 40, 20);
    TEqwTreeSettings s = EqwDisplaySettings();
    s.entryMode = 0;
    s.fontSize = 2;
    CEqw5Tree tree(s, u"[[1111111111,2],[3,4]]");
    tree.Layout(&window);
    // The tree must be larger than the window both ways, or staying inside would prove nothing
    // about clipping.
    ASSERT_GT(tree.GetWidth(), 40);
    ASSERT_GT(tree.GetHeight(), 20);
    // The rectangle is given as left, top, right and bottom, and here it reaches past the window
    // on all sides.
    tree.DrawClipped(&window, 0, 0, -5, -5, 500, 500, 0x0000, 0x7FFF);
    // Only the window's columns 0..38 and rows 0..19 may change.
    bool inside = false;
    for (TPoint p : PixelsOf(desktop, 0x0000)) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 10 + 38);
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 10 + 19);
        // Without this flag an empty drawing would pass, since the loop would have no pixel to
        // check.
        inside = true;
    }
    EXPECT_TRUE(inside);
    // Clipping must leave the window's own place and size as they were.
    EXPECT_EQ(window.x, 10);
    EXPECT_EQ(window.width, 40);
    EXPECT_EQ(window.height, 20);
    // The tree is drawn relative to the clip rectangle's corner.
    FillRoot(desktop, 0x7FFF);
    // Columns 20 to 29 and rows 5 to 14 of the window, which starts at 10,10, are columns 30 to 39
    // and rows 15 to 24 of the desktop.
    tree.DrawClipped(&window, 0, 0, 20, 5, 30, 15, 0x0000, 0x7FFF);
    for (TPoint p : PixelsOf(desktop, 0x0000)) {
        EXPECT_GE(p.x, 30);
        EXPECT_LT(p.x, 40);
        EXPECT_GE(p.y, 15);
        EXPECT_LT(p.y, 25);
    }
}

} // namespace
