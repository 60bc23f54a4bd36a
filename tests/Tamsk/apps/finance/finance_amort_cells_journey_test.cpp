// The Finance app's amortization table on a calculator started as the
// desktop starts one, driven by keys from the TVM form: every cell on the
// screen reads its value with the app's two decimals when they fit the
// cell's text field, and otherwise with fewer decimals, rounded, never cut
// where the field ends. A cell is compared with the text it should read,
// drawn apart in the same font, pixel for pixel of ink.
#include "Tamsk/apps/finance/finance_amort_view.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/apps/finance/finance_journey.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kAmortCellsSoftKey = 3;
constexpr std::uint16_t kCellsPaper = 0x7FFF, kCellsInk = 0x0000;

// The value with this many decimals, rounded half away from zero, its
// integer digits grouped by three with the small comma (U+FE50) of the
// default decimal-mark setting, a negative one after U+2212.
std::u16string AmortGrouped(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, rounded);
    std::string whole = digits, fraction;
    if (const std::size_t dot = whole.find('.'); dot != std::string::npos) {
        fraction = whole.substr(dot);
        whole.resize(dot);
    }
    std::u16string out = rounded != 0 && value < 0 ? u"\u2212" : u"";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += u'\uFE50';
        out += static_cast<char16_t>(whole[i]);
    }
    return out + Latin1ToUtf16(fraction);
}

int AmortTextWidth(const std::u16string &text, int font)
{
    int w = 0;
    MeasureText(text.c_str(), &w, nullptr, font, 1 << 30, 1 << 30, false, false, false);
    return w;
}

class FinanceAmortCells : public FinanceJourney {
protected:
    // Every cell of the rows shown reads as it should; the texts expected of
    // the interest cells, row by row.
    std::vector<std::string> CheckShownCells(financeapp::CAmortView *table)
    {
        Paint();
        std::vector<std::string> interest;
        const TNumLayout l = table->Layout();
        const Cbitmap &screen = *m_context->Desktop();
        for (int j = 0; j < l.rowsPerPage; ++j) {
            const TBcdReal row = table->RowValue(table->firstRow + j);
            for (int c = 0; c < 3; ++c) {
                TNumEvalContext context{};
                const TBcdReal value = table->GetFunctionCellValue(c, row, context);
                const int cx = table->x + l.xWidth + c * l.functionWidth;
                const int field = l.functionWidth - (cx + l.functionWidth == table->x + table->width ? 3 : 4);
                // The app's two decimals, else as many as fit.
                std::u16string expected;
                for (int d = 2; d >= 0; --d) {
                    expected = AmortGrouped(RealToDouble(&value), d);
                    if (AmortTextWidth(expected, l.font) <= field)
                        break;
                }
                if (c == 1)
                    interest.push_back(Narrow(expected.c_str()));
                const int top = table->y + l.firstRowY + j * l.rowHeight;
                Cwindow drawn(field, l.lineHeight);
                for (int y = 0; y < drawn.height; ++y)
                    for (int x = 0; x < drawn.width; ++x)
                        drawn.Row(y)[x] = kCellsPaper;
                drawn.DrawText(expected.c_str(), 0, 0, TextOptions(field, l.font, kCellsInk, kCellsPaper));
                const std::uint16_t back = screen.Row(top)[cx];
                int differing = 0;
                for (int y = 0; y < l.lineHeight; ++y)
                    for (int x = 0; x < field; ++x)
                        differing += (screen.Row(top + y)[cx + 2 + x] != back) != (drawn.Row(y)[x] != kCellsPaper);
                EXPECT_EQ(differing, 0) << "row " << RealToDouble(&row) << ", column " << c << " should read "
                                        << Narrow(expected.c_str());
            }
        }
        return interest;
    }
};

TEST_F(FinanceAmortCells, EveryCellReadsItsValueRoundedToItsField)
{
    ASSERT_NO_FATAL_FAILURE(OpenFinance());
    EnterLoan();
    ASSERT_NO_FATAL_FAILURE(SoftKey(kAmortCellsSoftKey));
    financeapp::CAmortView *table = financeapp::CurrentAmortView();
    ASSERT_NE(table, nullptr);
    // Down to row 10, the rows shown scrolling with it.
    for (int i = 0; i < 9; ++i)
        Press(KeyDown);
    SavePicture("amort_cells_row10.png");
    const std::vector<std::string> interest = CheckShownCells(table);
    ASSERT_FALSE(interest.empty());
    // Rows 9 and 10, the last two shown, need six digits before the mark.
    ASSERT_GE(interest.size(), 2u);
    EXPECT_EQ(interest[interest.size() - 2].rfind("\u2212101\uFE50083.", 0), 0u) << interest[interest.size() - 2];
    EXPECT_EQ(interest.back().rfind("\u2212111\uFE50263.", 0), 0u) << interest.back();
    // Further down, as far as the table goes.
    for (int i = 0; i < 20; ++i)
        Press(KeyDown);
    SavePicture("amort_cells_row30.png");
    CheckShownCells(table);
}

} // namespace
