// The Toolbox key's menus: what each category lists, what a choice
// inserts, the menu the key reopens, exam-disabled entries and the
// palettes.
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <gtest/gtest.h>

using namespace menus_test;
using namespace toolbox;

namespace {

// Two kinds of test share this setup. The ToolboxEntries cases run without a calculator: they
// collect entry codes from the command tables, and Names flattens them into one string in which a
// submenu shows as +, so a comparison fixes order and position at once. The Toolbox cases drive a
// running calculator: a menu key or an Open function puts a box in focus, Choose confirms a row by
// its text, and the entry line, soft keys and focus show the outcome. What the key opens depends
// on state kept in system, chiefly menuMarks, menuRows and examState.
std::u16string Names(const std::vector<std::uint16_t> &codes)
{
    std::u16string out;
    for (std::uint16_t code : codes)
        out += (out.empty() ? u"" : u",") + std::u16string((code & kEntrySubCategory) ? u"+" : EntryName(code));
    return out;
}

// Dereferences the lookup directly, so the id has to be one that the math table holds.
const TMenuCategory &MathCategory(int id) { return *FindMathCategory(id); }

class Toolbox : public MenusTest {
protected:
    void DefineUserFunction()
    {
        // The zero inside the literal separates two strings, so the data cannot be measured as one
        // ordinary string. The 3 passed below matches X, the zero and Y, without the literal's own
        // terminator.
        const char16_t texts[] = u"X\0Y";
        system->StoreUserVar(u"F", NewUserFunction(u"F", 1, texts, 3, NewRealFromInt(6, false)));
    }
};

TEST(ToolboxEntries, CategoriesListTheirCommandsInMenuOrderWithSubCategoriesLast)
{
    struct Case {
        int id;
        const char16_t *names;
    } cases[] = {
        {17, u"CEILING,FLOOR,IP,FP,ROUND,TRUNCATE,MANT,XPON"},
        {1, u"MAX,MIN,MOD,FNROOT,%,+,+"},
        {13, u"ABS,ROWNORM,COLNORM,SPECNORM,SPECRAD,COND,RANK,pivot,TRACE"},
        {11, u"TRN,DET,RREF,+,+,+,+,+"},
        {8, u"Beta,Gamma,Psi,Zeta,erf,erfc,Ei,Si,Ci"},
    };
    // A + in an expected string stands for one submenu. Category 1, for example, must give five
    // commands and then exactly two submenus.
    for (const Case &c : cases)
        EXPECT_EQ(Names(CollectCategoryEntries(MathCategory(c.id), MathCategories())), c.names) << c.id;
}

TEST(ToolboxEntries, ACommandOfTwoCategoriesIsListedInBoth)
{
    // An id that is not found yields an empty string, so the comparison below fails with a
    // readable message.
    const auto find = [](int id) {
        for (const TMenuCategory &c : CasCategories())
            if (c.id == id)
                return Names(CollectCategoryEntries(c, CasCategories()));
        return std::u16string();
    };
    // gcd and lcm appear in this list and in the next one, which is the double listing under test.
    EXPECT_EQ(find(29), u"idivis,ifactor,ifactors,gcd,lcm,+,+");
    EXPECT_EQ(find(34), u"proot,coeff,divis,factors,gcd,lcm,+,+,+");
}

TEST(ToolboxEntries, ABuiltInWhoseCategoryWordNamesTwoCategoriesShowsInBoth)
{
    // SIGN placed in Complex (low byte) and Numbers (high byte).
    static const int sign = BuiltinRow(FindBuiltinByName(u"SIGN", 0));
    const auto twoCategories = [](int row) {
        // The shift binds tighter than the OR, so the word is 17 * 256 + 2 = 4354, or 0x1102.
        // Other rows keep their real categories, so the lists differ from the usual ones by SIGN
        // alone.
        return row == sign ? std::uint16_t(2 | 17 << 8) : BuiltinCategories(row);
    };
    EXPECT_EQ(Names(CollectCategoryEntries(MathCategory(17), MathCategories(), nullptr, twoCategories)),
              u"CEILING,FLOOR,IP,FP,ROUND,TRUNCATE,MANT,XPON,SIGN");
    EXPECT_EQ(Names(CollectCategoryEntries(MathCategory(2), MathCategories(), nullptr, twoCategories)),
              u"ARG,CONJ,RE,IM,SIGN");
    // Without the substitute lookup SIGN is absent from Numbers, which proves that the first
    // result came from the high byte.
    EXPECT_EQ(Names(CollectCategoryEntries(MathCategory(17), MathCategories())),
              u"CEILING,FLOOR,IP,FP,ROUND,TRUNCATE,MANT,XPON");
}

TEST(ToolboxEntries, TheMenuOrderSkipsALeadingSymbolAndIgnoresCase)
{
    // By character code Δ would sort after M. Skipping it compares L with M, hence the negative
    // result.
    EXPECT_LT(CompareMenuNames(u"ΔLIST", u"MAX"), 0);   // read as "LIST"
    EXPECT_GT(CompareMenuNames(u"ΣLIST", u"LCM"), 0);
    EXPECT_EQ(CompareMenuNames(u"gcd", u"GCD"), 0);
    EXPECT_GT(CompareMenuNames(u"π", u"A"), 0);   // one character: not skipped
}

TEST_F(Toolbox, InsertionsFollowTheKindOfEntry)
{
    // A built-in's entry code is its plain row number, unlike the flagged code made for gcd below.
    const auto row = [](const char16_t *name) { return std::uint16_t(BuiltinRow(FindBuiltinByName(name, 0))); };
    std::uint16_t gcd = 0;
    // A CAS entry's code is its index in CasCommands combined with kEntryCas, so the index has to
    // be searched for by name.
    for (std::size_t c = 0; c < CasCommands().size(); ++c)
        if (std::u16string(CasCommands()[c].name) == u"gcd")
            gcd = std::uint16_t(kEntryCas | c);
    struct Case {
        std::uint16_t code;
        bool casMenu;
        const char16_t *text;
        // Offset from the end of the inserted text: -1 steps back over the closing parenthesis, 0
        // stays behind the text.
        int cursor;
    } cases[] = {
        {row(u"!"), false, u" ! ", 0},
        {row(u"SINH"), false, u"SINH()", -1},
        {row(u"MAXREAL"), false, u"MAXREAL", 0},
        {gcd, false, u"CAS.gcd()", -1},
        {gcd, true, u"gcd()", -1},
    };
    for (const Case &c : cases) {
        const TInsertion insertion = EntryInsertion(c.code, c.casMenu, false);
        EXPECT_EQ(insertion.text, c.text);
        EXPECT_EQ(insertion.cursor, c.cursor);
    }
    // RPN: a command of a fixed argument count runs at once on the stack.
    UiServices().rpnEntry = [] { return true; };
    // Built after rpnEntry is switched on, because the cases above expect algebraic entry. SINH
    // now loses its parentheses and carries the option to enter at once.
    const TInsertion rpn = EntryInsertion(row(u"SINH"), false, false);
    EXPECT_EQ(rpn.text, u"SINH");
    EXPECT_EQ(rpn.options, kInsertRpnEnter);
    // MAX keeps its parentheses even in RPN, since its argument count is not fixed.
    EXPECT_EQ(EntryInsertion(row(u"MAX"), false, false).text, u"MAX()");
}

TEST_F(Toolbox, ChoosingAMathEntryTypesItWithTheCursorInsideTheParentheses)
{
    // The key's address is kept, so the last check proves that the very same soft key row came
    // back.
    const TMenuKey *before = system->menu.current.keys[0];
    MenuKey(15);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Rows(), u"Numbers,Arithmetic,Trigonometry,Hyperbolic,Probability,List,Matrix,Special");
    ASSERT_TRUE(Choose(u"Hyperbolic"));
    ASSERT_TRUE(Choose(u"COSH"));
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(LineText(), u"COSH()");
    // COSH() has six characters, so position 5 lies between the parentheses.
    EXPECT_EQ(LineCursor(), 5);
    EXPECT_EQ(system->menu.current.keys[0], before);   // the toolbox row went with the menu
}

TEST_F(Toolbox, UserIsHiddenWithoutAUserFunctionAndTheKeyThenOpensMath)
{
    // Asks the key for the User menu while no user function exists. The key has to fall back to
    // Math, whose first row is Numbers.
    system->menuMarks = kMarkUser;
    MenuKey(15);
    EXPECT_EQ(SoftKey(3), u"");
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"Numbers"));
    toolmenu::CloseMenu();
    DefineUserFunction();
    ASSERT_TRUE(UserFunctionsExist());
    // Set again so that the second press starts from the same preference, whatever the first press
    // left there.
    system->menuMarks = kMarkUser;
    MenuKey(15);
    EXPECT_EQ(SoftKey(3), u"User");
    ASSERT_TRUE(Choose(u"User"));
    ASSERT_TRUE(Choose(u"F"));
    EXPECT_EQ(LineText(), u"F()");
}

TEST_F(Toolbox, BackspaceDeletesAUserFunctionFromTheUserMenu)
{
    DefineUserFunction();
    ASSERT_NE(OpenUser(), nullptr);
    ASSERT_TRUE(Choose(u"User"));
    // Backspace acts on the selected row, so F must be selected before the key is sent.
    Focused()->SetSelection(RowOf(u"F"));
    Key(kKeyBackspace);
    EXPECT_EQ(system->FindUserVar(u"F"), -1);
    EXPECT_FALSE(UserFunctionsExist());
    // F was the only user function, so its menu has nothing left to list and closes.
    EXPECT_EQ(Focused(), nullptr);
}

TEST_F(Toolbox, EscClosesTheMenuAndGivesTheSoftKeysBack)
{
    // A copy, because opening the menu replaces the current definition.
    const TMenuDef before = system->menu.current;
    const int depth = system->menu.Depth();
    ASSERT_NE(OpenMath(), nullptr);
    ASSERT_TRUE(Choose(u"List"));
    EXPECT_EQ(SoftKey(0), u"Math");
    // Esc reaches the focused box as the system's key handling passes it.
    Focused()->OnEscape(Focused());
    // The first Esc closes only the List level. The root is still in focus and needs an Esc of its
    // own.
    ASSERT_NE(Focused(), nullptr);
    Focused()->OnEscape(Focused());
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(system->menu.current.keys[0], before.keys[0]);
    EXPECT_EQ(system->menu.Depth(), depth);
}

TEST_F(Toolbox, TheKeyReopensTheMenuUsedLast)
{
    MenuKey(15);
    system->menu.PressKey(1);   // CAS
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"Algebra"));
    // Closed before the key is pressed again, so the second press has to find CAS from what was
    // remembered.
    toolmenu::CloseMenu();
    MenuKey(15);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"Algebra"));
    system->menu.PressKey(4);   // Catalog
    toolmenu::CloseMenu();
    MenuKey(15);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetEntryText(0), std::u16string(u"!"));
}

TEST_F(Toolbox, TheCatalogListsEveryCommandSortedAndRemembersTheRow)
{
    CChoose2 *box = OpenCatalog();
    ASSERT_NE(box, nullptr);
    std::vector<std::u16string> names;
    for (int i = 0; i < box->Count(); ++i)
        names.emplace_back(box->GetEntryText(i));
    // Comparing neighbours is enough to prove the whole order. Equality is allowed because the
    // comparison ignores case.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(CompareMenuNames(names[i - 1].c_str(), names[i].c_str()), 0) << i;
    EXPECT_GT(RowOf(u"tlin"), 0);
    EXPECT_EQ(RowOf(u"("), -1);
    ASSERT_TRUE(Choose(u"tlin"));
    EXPECT_EQ(LineText(), u"CAS.tlin()");
    // Read after the choice, so the reopened catalogue is checked against the row that confirming
    // tlin stored.
    const int remembered = system->menuRows[kRowCatalog];
    ASSERT_NE(OpenCatalog(), nullptr);
    EXPECT_EQ(Focused()->Selection(), remembered);
}

TEST_F(Toolbox, ExamDisabledEntriesAreGreyedAndRefused)
{
    const TBuiltinDesc *cosh = FindBuiltinByName(u"COSH", 0);
    ExamConfig config;
    config.Init(u"t");
    // COSH is switched off by its own feature number and the CAS as a whole by kCasFeature, which
    // gives two separate reasons for a refusal.
    config.SetDisabled(FeatureNumber(cosh), true);
    config.SetDisabled(kCasFeature, true);
    // The configuration has no effect by itself: exam mode must be active and the feature words
    // copied into the system's state.
    system->examState.active = 1;
    std::copy(std::begin(config.features), std::end(config.features), system->examState.features);
    ASSERT_NE(OpenMath(), nullptr);
    ASSERT_TRUE(Choose(u"Hyperbolic"));
    const TChooseItem *item = Focused()->Items()->GetSubItem(Focused(), RowOf(u"COSH"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsDisabled());
    // Choose still succeeds on a greyed row. The refusal shows in the menu staying open and the
    // line staying empty.
    ASSERT_TRUE(Choose(u"COSH"));
    EXPECT_NE(Focused(), nullptr);   // refused: the menu stays
    EXPECT_EQ(LineText(), u"");
    toolmenu::CloseMenu();
    ASSERT_NE(OpenMath(), nullptr);
    ASSERT_TRUE(Choose(u"Special"));
    // Gamma is refused too, although only COSH and the CAS were switched off here.
    ASSERT_TRUE(Choose(u"Gamma"));
    EXPECT_EQ(LineText(), u"");
}

TEST_F(Toolbox, TemplatesMoveTheCursorBackAndLandBetweenApostrophesInRpn)
{
    ASSERT_NE(OpenTemplatePalette(), nullptr);
    ASSERT_TRUE(Choose(u"logb(,)"));
    EXPECT_EQ(LineText(), u"logb(,)");
    // The four letters and the opening parenthesis take positions 0 to 4, so 5 is the first
    // argument's place.
    EXPECT_EQ(LineCursor(), 5);   // before the comma
    FocusLine(u"");
    UiServices().rpnEntry = [] { return true; };
    UiServices().entryCursorContext = [] { return 4; };
    ASSERT_NE(OpenTemplatePalette(), nullptr);
    ASSERT_TRUE(Choose(u"ABS()"));
    EXPECT_EQ(LineText(), u"'ABS()'");
    // The opening apostrophe shifts the text by one: 'ABS( fills 0 to 4, and 5 lies inside the
    // parentheses.
    EXPECT_EQ(LineCursor(), 5);
}

TEST_F(Toolbox, PalettesInsertTheirTexts)
{
    ASSERT_NE(OpenRelationsPalette(), nullptr);
    EXPECT_EQ(Focused()->Count(), 10);
    ASSERT_TRUE(Choose(u" AND "));
    // The spaces belong to the row's text and must reach the line with it.
    EXPECT_EQ(LineText(), u" AND ");
    FocusLine(u"");
    MenuKey(85);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->Count(), 23);
    ASSERT_TRUE(Choose(u"θ"));
    EXPECT_EQ(LineText(), u"θ");
}

TEST_F(Toolbox, TheMathCascadeIsDrawn)
{
    ASSERT_NE(OpenMath(), nullptr);
    ASSERT_TRUE(Choose(u"Probability"));
    ASSERT_TRUE(Choose(u"Density"));
    // The picture is only written out. What the test itself asserts is that both levels open.
    SavePng("toolbox_math_cascade.png");
}

} // namespace
