// A free label of the input form whose text holds line breaks: a one-line
// label draws each break as a space, a wrapped label ends its line there;
// neither draws a glyph for the break.
#include "Tamsk/ui/forms/input_form.h"

#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"

#include <cstdint>
#include <vector>

namespace {

class InputFormLabelBreakTest : public EntryLineTest {
protected:
    void TearDown() override
    {
        delete form;
        form = nullptr;
        EntryLineTest::TearDown();
    }
    // The pixels of the label's box on the painted screen, for a label of
    // the text with the given number of lines (0: one line).
    std::vector<std::uint16_t> LabelPixels(const char16_t *text, std::uint32_t lines)
    {
        const TDialogLabel label{.x = kX, .y = kY, .width = kWidth, .text = {.text = text}, .lines = lines};
        TDialogPage page;
        page.flags = dialog_page::kModal;
        page.labelCount = 1;
        page.labels = &label;
        form = OpenDialog(&page, 0);
        std::vector<std::uint16_t> out;
        if (!form)
            return out;
        desktop->flags &= ~kDesktopUnchanged;
        desktop->PaintTree();
        const int rows = GetFontHeight(3) * int(lines ? lines : 1);
        for (int y = form->y + kY; y < form->y + kY + rows; ++y)
            for (int x = form->x + kX; x < form->x + kX + kWidth; ++x)
                out.push_back(desktop->GetPixelAt(x, y));
        delete form;   // the page goes with this call
        form = nullptr;
        return out;
    }

    static constexpr int kX = 4, kY = 100, kWidth = 200;
    Cdialog *form = nullptr;
};

TEST_F(InputFormLabelBreakTest, ALineBreakDrawsNoGlyph)
{
    const struct {
        const char16_t *text;
        std::uint32_t lines;
        const char16_t *same;   // drawn exactly as this text
        std::uint32_t sameLines;
    } cases[] = {
        {u"One\nTwo", 0, u"One Two", 0},
        {u"Last\n", 0, u"Last", 0},
        {u"Last\n", 2, u"Last", 2},
    };
    for (const auto &c : cases) {
        const std::vector<std::uint16_t> drawn = LabelPixels(c.text, c.lines);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, LabelPixels(c.same, c.sameLines)) << "case " << &c - cases;
    }
}

} // namespace
