// The interval self-check window: every computed row equals the reference
// table, the rows written to the log, page turning and the picture.
#include "Tamsk/plot/implicit/ia_report.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The log hook is a plain function with no context argument, so the lines gather here. CollectLine
// copies the text, and a test clears the vector before the paint whose lines it counts.
std::vector<std::string> g_lines;
void CollectLine(const char *line) { g_lines.emplace_back(line); }

TEvent KeyEvent(int key)
{
    TEvent e;
    e.type = kEventKey;
    e.key = key;
    return e;
}

} // namespace

TEST(IAReport, EveryRowEqualsTheReferenceTable)
{
    for (int row = 0; row < ReportRowCount; ++row) {
        // The comparison is exact, with no tolerance, and 999 is the column that stands for no
        // difference.
        const TLine t = TLine::FromDouble(ComputeReportRow(row));
        EXPECT_TRUE(t == g_reportRows[row].reference) << g_reportRows[row].name;
        EXPECT_EQ(FirstDifferenceColumn(t, g_reportRows[row].reference), 999) << g_reportRows[row].name;
    }
}

TEST(IAReport, LinesOfDoublesAndTheirFirstDifference)
{
    struct Case {
        double x;
        const char *sign;
        std::int32_t exponent;
        std::uint64_t mantissa;
    };
    // Finite values are normalised to a 53-bit mantissa with its leading one written out: -0.75 is
    // -1.5 * 2^-1, so the exponent is -1 and the mantissa 0x18000000000000. The smallest subnormal
    // is scaled up the same way, which gives exponent -1074.
    const Case cases[] = {
        {1.0, "+", 0, 0x10000000000000},
        {-0.75, "-", -1, 0x18000000000000},
        {0.0, "+", 0, 0},
        {NAN, "?", 0, 0},
        {-INFINITY, "-", INT32_MIN, 0x8000000000000000ull},
        {4.9406564584124654e-324, "+", -1074, 0x10000000000000},
    };
    for (const Case &c : cases) {
        const TLine t = TLine::FromDouble(c.x);
        EXPECT_STREQ(t.sign, c.sign) << c.x;
        EXPECT_EQ(t.exponent, c.exponent) << c.x;
        EXPECT_EQ(t.mantissa, c.mantissa) << c.x;
    }
    // An upper bound rounded to nearest instead of up differs in its last bit.
    const TLine pi = TLine::FromDouble(3.141592653589793);
    // Mantissa bits start at column 7, five columns apart, so the last one, number 52, is at 267.
    // A differing sign gives column 0, and 2.0 against 1.0 differs in the exponent alone, at 277.
    EXPECT_EQ(FirstDifferenceColumn(pi, g_reportRows[17].reference), 7 + 5 * 52);
    EXPECT_EQ(FirstDifferenceColumn(TLine::FromDouble(-1.0), TLine::FromDouble(1.0)), 0);
    EXPECT_EQ(FirstDifferenceColumn(TLine::FromDouble(2.0), TLine::FromDouble(1.0)), 277);
}

TEST(IAReport, PagesWrapAndEachPaintedRowGoesToTheLog)
{
    CDesktop desktop(320, 240);
    CDesktop *saved = g_desktop;
    g_desktop = &desktop;
    Cwindow before(&desktop, 0, 0, 320, 240);
    // Gives the focus a known owner, to which it must return when the report closes.
    desktop.SetFocus(&before);
    g_lines.clear();
    SetReportLogHook(CollectLine);
    CIAReport *report = OpenIAReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(desktop.Focus(), report);
    report->Paint();
    ASSERT_EQ(g_lines.size(), 8u);
    EXPECT_EQ(g_lines[6], "static const TLine tl_N_Pi = { L\"+\", 1, 0x1921FB54442D18};\r\n");
    EXPECT_EQ(g_lines[0], "static const TLine tl_N_Infinity = { L\"+\", -2147483648, 0x8000000000000000};\r\n");
    EXPECT_EQ(report->GetPixel(0, 239), 0x0140);
    EXPECT_EQ(report->GetPixel(318, 236), 0x3180);
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "implicit_ia_report.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop.pixels, desktop.width, desktop.height, desktop.stride));
    struct Step {
        int key;
        int page;
    };
    // The steps build on each other from page 0. Keys 50 and 49 turn forward like Right, 45 and
    // Backspace turn back like Left, and both ends wrap between 0 and 4. Up is accepted without
    // changing the page.
    for (const Step s : {Step{kKeyLeft, 4}, Step{kKeyRight, 0}, Step{50, 1}, Step{49, 2}, Step{45, 1},
                         Step{kKeyBackspace, 0}, Step{kKeyBackspace, 4}, Step{kKeyRight, 0}, Step{kKeyUp, 0}}) {
        TEvent e = KeyEvent(s.key);
        EXPECT_TRUE(report->OnKey(&e));
        EXPECT_EQ(report->page, s.page) << s.key;
    }
    for (int page = 0; page < ReportPageCount; ++page) {
        report->page = page;
        // The page is set directly and not through OnKey, so the test itself has to mark the
        // window for repainting.
        report->flags |= kFlagNeedsRepaint;
        g_lines.clear();
        report->Paint();
        ASSERT_EQ(g_lines.size(), 8u);
        // No highlight anywhere: the computed rows equal the table.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_NE(report->GetPixel(x, y), 0x4000) << page << " " << x << "," << y;
    }
    TEvent esc = KeyEvent(kKeyEsc);
    report->OnKey(&esc);   // deletes the window
    EXPECT_EQ(desktop.Focus(), &before);
    SetReportLogHook(nullptr);
    // The desktop is a local object, so the global pointer has to go back before the test returns.
    g_desktop = saved;
}
