// Statistics 2Var on a calculator started as the desktop starts one: a fit
// computed by reading its results, then the data of its analysis changed on
// Home, by a program or in the Numeric view's editor. The results, PredY
// and the fit S1 shows afterwards are the new data's, never the old fit's.
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The Numeric view's soft key that opens the Stats view.
constexpr int kDataChangeStatsKey = 5;

struct TDataChangeCase {
    const char *name;
    // Entered on Home after the first fit (y against C2) was computed; a
    // line starting with '#' is a key journey of the Numeric view instead.
    const char16_t *change;
    const char *predY;   // PredY(6) then
    const char *coefDet; // CoefDet then
    const char *s1;      // S1 then
};

void PrintTo(const TDataChangeCase &c, std::ostream *out) { *out << c.name; }

// C1 = 1..5, C2 = {2,4,5,4,5} (fit 0.6*X+2.2), C4 = C1².
const TDataChangeCase kDataChangeCases[] = {
    {"NewColumnsOnHome", u"S1:={\"C1\",\"C4\"}", "29", "0.962566844921", "{C1, C4, 6*X-7}"},
    {"NewColumnsByProgram", u"TOC4()", "29", "0.962566844921", "{C1, C4, 6*X-7}"},
    {"NewIndependentOnHome", u"S1:=\"C4\"", "3.57219251337", "0.456327985739",
     "{C4, C2, 8.55614973262\u1D07\u22122*X+3.05882352941}"},
    {"UserFitOnHome", u"S1:={\"C1\",\"C4\",\"2*X\"}", "Error: Invalid input", "Error: Undefined result",
     "{C1, C4, 2*X}"},
    {"ColumnOnHome", u"C2:={1,4,9,16,25}", "29", "0.962566844921", "{C1, C2, 6*X-7}"},
    {"CellInEditorAfterStats", u"#", "5.7", "0.367647058824", "{C1, C2, 0.5*X+2.7}"},
};

std::string DataChangeCaseName(const testing::TestParamInfo<TDataChangeCase> &info) { return info.param.name; }

class Stat2DataChangeJourney : public HomeJourneyCalculator, public testing::WithParamInterface<TDataChangeCase> {
protected:
    void Save(const std::string &name) { SaveScreenPng("stat2_data_change_journey", name); }
    void OpenStatistics2Var()
    {
        ASSERT_NO_FATAL_FAILURE(SelectInLibrary(AppStatistics2Var));
        Press(kKeyEnter);
        ASSERT_NE(System().currentApp, nullptr);
        ASSERT_EQ(System().currentApp->Number(), AppStatistics2Var);
    }
    // The Numeric view: the Stats view computes the fit and is closed
    // again; then C2's second value, 4, becomes 5 in the editor.
    void EditCellAfterStats()
    {
        Press(KeyNum);
        ASSERT_NE(dynamic_cast<CStatEditor *>(m_context->Desktop()->Focus()), nullptr);
        ASSERT_EQ(SoftLabel(kDataChangeStatsKey), u"Stats");
        ASSERT_NO_FATAL_FAILURE(SoftKey(kDataChangeStatsKey));
        ASSERT_EQ(dynamic_cast<CStatEditor *>(m_context->Desktop()->Focus()), nullptr) << "no Stats view";
        Press(KeyEsc);
        auto *editor = dynamic_cast<CStatEditor *>(m_context->Desktop()->Focus());
        ASSERT_NE(editor, nullptr);
        Press(KeyRight);
        Press(KeyDown);
        ASSERT_EQ(editor->record->currentColumn, 1);
        ASSERT_EQ(editor->record->currentRow, 1);
        Type(u"5");
        Press(kKeyEnter);
        Save(std::string(GetParam().name) + "_editor.png");
    }
};

TEST_P(Stat2DataChangeJourney, ResultsAfterTheDataChangedAreTheNewDatas)
{
    const TDataChangeCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenStatistics2Var());
    // Compiled with the app current, whose variables its names then reach.
    ASSERT_TRUE(AddProgram(u"TOC4", u"EXPORT TOC4()\nBEGIN\n S1:={\"C1\",\"C4\"};\nEND;"));
    OnHome(u"C1:={1,2,3,4,5}");
    OnHome(u"C2:={2,4,5,4,5}");
    OnHome(u"C4:={1,4,9,16,25}");
    // The default S1 (C1, C2, linear), computed by the first read.
    ASSERT_EQ(OnHome(u"CoefDet"), "0.599999999999");
    ASSERT_EQ(OnHome(u"PredY(6)"), "5.8");
    ASSERT_EQ(OnHome(u"S1"), "{C1, C2, 0.6*X+2.2}");

    if (c.change[0] == u'#')
        ASSERT_NO_FATAL_FAILURE(EditCellAfterStats());
    else
        OnHome(c.change);
    ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr);
    EXPECT_EQ(OnHome(u"PredY(6)"), c.predY);
    EXPECT_EQ(OnHome(u"CoefDet"), c.coefDet);
    EXPECT_EQ(OnHome(u"S1"), c.s1);
    Save(std::string(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Stat2, Stat2DataChangeJourney, testing::ValuesIn(kDataChangeCases), DataChangeCaseName);

} // namespace
