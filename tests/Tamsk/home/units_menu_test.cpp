// The Units key's menus: where a unit goes by the character before the
// cursor, the prefixes, the tools, the constants in value mode, and the
// menus exam mode leaves.
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace menus_test;

namespace {

// Units are picked here the way a user does it: a menu is opened, a category and a unit are
// chosen, and the text on the entry line is compared. MetreAfter repeats this for differing texts
// before the cursor, Evaluated computes an expression to check a unit's size, and DisableUnits
// puts exam mode in force. The menu marks in system carry the last used menu from one key press to
// the next, so the order of presses within a test matters.
class UnitsMenu : public MenusTest {
protected:
    void DisableUnits()
    {
        ExamConfig config;
        config.Init(u"t");
        config.SetDisabled(Units::kUnitsFeature, true);
        system->examState.active = 1;
        std::copy(std::begin(config.features), std::end(config.features), system->examState.features);
    }
    // Chooses the metre from the Length grid with the entry line holding text.
    std::u16string MetreAfter(const char16_t *text)
    {
        // Closes a menu left by an earlier call, so each call starts from the line alone.
        toolmenu::CloseMenu();
        FocusLine(text);
        // Stops at the first step that fails, and the placeholder then shows up in the comparison.
        if (!Units::OpenUnits() || !Choose(u"Length") || !Choose(u"m"))
            return u"<no menu>";
        return LineText();
    }
    static std::u16string Evaluated(const char16_t *text)
    {
        TVexaObj *value = ParseAndEval(text);
        char16_t *printed = ObjectToNewTextStd(value);
        // Copied before the printed buffer is freed. The buffer and the value both belong to this
        // function, and a null buffer may be passed to free.
        std::u16string out = printed ? printed : u"<null>";
        std::free(printed);
        ReleaseObjectRef(value);
        return out;
    }
};

TEST(UnitInsertion, TheCharacterBeforeTheCursorDecides)
{
    struct Case {
        bool entryLine;
        // 0 stands for nothing before the cursor, where a bare unit needs its own 1. After a digit
        // or name only the underscore is added, and after an operator, an underscore or a prefix
        // letter the unit stands alone.
        char16_t before;
        const char16_t *text;
    } cases[] = {
        {true, 0, u"1_m"},     {true, u'(', u"m"},   {true, u'*', u"m"},  {true, u'/', u"m"},
        {true, u'_', u"m"},    {true, u'k', u"m"},   {true, u'µ', u"m"},  {true, u'5', u"_m"},
        {true, u'x', u"_m"},   {false, u'(', u"1_m"}, {false, 0, u"1_m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Units::UnitInsertion(u"m", c.entryLine, c.before), c.text) << int(c.before);
}

TEST_F(UnitsMenu, AUnitLandsByWhatPrecedesTheCursor)
{
    EXPECT_EQ(MetreAfter(u""), u"1_m");
    EXPECT_EQ(MetreAfter(u"5"), u"5_m");
    EXPECT_EQ(MetreAfter(u"3*"), u"3*m");
    // The k typed before counts as a prefix, so m joins it directly. A second underscore would
    // split the unit.
    EXPECT_EQ(MetreAfter(u"2_k"), u"2_km");
}

TEST_F(UnitsMenu, AFormFieldGetsTheUnitWithItsOne)
{
    // Static, like the page below, because the page refers to this field by address.
    static const TDialogEdit edit = [] {
        TDialogEdit e;
        e.x = 5;
        e.y = 30;
        e.width = 300;
        e.flags = dialog_edit::kOneLine;
        return e;
    }();
    static const TDialogPage page = [] {
        TDialogPage p;
        p.editCount = 1;
        p.edits = &edit;
        p.initialKind = kDialogEdit;
        return p;
    }();
    Cdialog *form = OpenDialog(&page, 0);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(form));
    ASSERT_NE(Units::OpenUnits(), nullptr);
    ASSERT_TRUE(Choose(u"Length"));
    ASSERT_TRUE(Choose(u"m"));
    Cwindow *focus = g_desktop->Focus();
    // Focus may rest on an edit line or on the form itself, so the text is read from whichever
    // holds it.
    auto *line = dynamic_cast<CCommandLine *>(focus);
    const std::u16string typed = line ? std::u16string(line->Text()) : std::u16string(form->GetFieldText(0) ? form->GetFieldText(0) : u"");
    EXPECT_EQ(typed, u"1_m");
    delete form;
}

TEST_F(UnitsMenu, PrefixedUnitsTakeTheirFactorsFromTheirTexts)
{
    FocusLine(u"");
    ASSERT_NE(Units::OpenUnits(), nullptr);
    ASSERT_TRUE(Choose(u"Energy"));
    ASSERT_TRUE(Choose(u"kcal"));
    EXPECT_EQ(LineText(), u"1_kcal");
    // A thousand calories of 4.1868 J each make 4186.8 J, so the k must have contributed its
    // factor of 1000.
    EXPECT_EQ(Evaluated(u"CONVERT(1_kcal,1_J)"), u"4186.8_J");
    EXPECT_EQ(Evaluated(u"CONVERT(1_MeV,1_eV)"), u"1000000_eV");
}

TEST_F(UnitsMenu, PrefixesAndToolsInsertTheirTexts)
{
    ASSERT_NE(Units::OpenUnits(), nullptr);
    ASSERT_TRUE(Choose(u"Prefix"));
    EXPECT_EQ(Focused()->Count(), 20);
    ASSERT_TRUE(Choose(u"M"));
    EXPECT_EQ(LineText(), u"M");
    FocusLine(u"");
    ASSERT_NE(Units::OpenTools(), nullptr);
    EXPECT_EQ(Rows(), u"CONVERT,MKSA,UFACTOR,USIMPLIFY");
    ASSERT_TRUE(Choose(u"MKSA"));
    EXPECT_EQ(LineText(), u"MKSA()");
    // MKSA() has six characters, so 5 is between the parentheses.
    EXPECT_EQ(LineCursor(), 5);
}

TEST_F(UnitsMenu, TheKeyReopensConstOrUnitsElseTools)
{
    MenuKey(67);
    // Nothing has been used yet, so the key falls back to Tools.
    EXPECT_EQ(Rows(), u"CONVERT,MKSA,UFACTOR,USIMPLIFY");
    system->menu.PressKey(1);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"Prefix"));
    toolmenu::CloseMenu();
    MenuKey(67);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"Prefix"));
    system->menu.PressKey(2);
    toolmenu::CloseMenu();
    MenuKey(67);
    EXPECT_EQ(Rows(), u"Math,Chemistry,Physics,Quantum");
}

TEST_F(UnitsMenu, WithUnitsDisabledTheKeyOpensToolsAndUnitsIsAbsent)
{
    // Units is marked as the last used menu and then disabled, so the key must not follow the
    // mark.
    system->menuMarks = toolbox::kMarkUnitsUnits;
    DisableUnits();
    MenuKey(67);
    EXPECT_EQ(Rows(), u"CONVERT,MKSA,UFACTOR,USIMPLIFY");
    EXPECT_EQ(SoftKey(1), u"");
    EXPECT_EQ(SoftKey(2), u"Const");
    toolmenu::CloseMenu();
    // Const survives the restriction, so the same key follows this mark.
    system->menuMarks = toolbox::kMarkUnitsConst;
    MenuKey(67);
    EXPECT_EQ(Rows(), u"Math,Chemistry,Physics,Quantum");
}

TEST_F(UnitsMenu, ValueModeAddsTheUnitToAConstant)
{
    ASSERT_NE(Units::OpenConstants(), nullptr);
    EXPECT_EQ(SoftKey(4), u"Value");
    ASSERT_TRUE(Choose(u"Physics"));
    // The row shows name and value, but only the part after the colon is inserted.
    ASSERT_TRUE(Choose(u"c:2.99792458E8"));
    EXPECT_EQ(LineText(), u"2.99792458E8");
    FocusLine(u"");
    ASSERT_NE(Units::OpenConstants(), nullptr);
    system->menu.PressKey(4);
    // The dot marks value mode as on. From here the rows, and what they insert, include the unit.
    EXPECT_EQ(SoftKey(4), u"Value\u2022");
    ASSERT_TRUE(Choose(u"Physics"));
    SavePng("units_constants_value_mode.png");
    ASSERT_TRUE(Choose(u"c:2.99792458E8_(m/s)"));
    EXPECT_EQ(LineText(), u"2.99792458E8_(m/s)");
}

TEST_F(UnitsMenu, TheMathConstantsComeSortedFirst)
{
    ASSERT_NE(Units::OpenConstants(), nullptr);
    ASSERT_TRUE(Choose(u"Math"));
    EXPECT_EQ(Rows(), u"e,MAXREAL,MINREAL,π,\xE003");
    ASSERT_TRUE(Choose(u"π"));
    EXPECT_EQ(LineText(), u"π");
}

TEST_F(UnitsMenu, AUnitsGridIsDrawn)
{
    ASSERT_NE(Units::OpenUnits(), nullptr);
    ASSERT_TRUE(Choose(u"Length"));
    // Saved for viewing. The count below is the only check on the grid's content.
    SavePng("units_length_grid.png");
    EXPECT_EQ(Focused()->Count(), 20);
}

} // namespace
