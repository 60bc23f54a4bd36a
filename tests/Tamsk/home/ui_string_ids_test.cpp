// The texts of the Home forms and menus come from the UI string table by id:
// with a string source that answers every id with a mark of its own, each
// label, help line, item, title and row shows the mark of its id. Inline
// texts would show unchanged.
#include "Tamsk/eqw/notes/eqw_note_menus.h"
#include "Tamsk/home/exam/exam_screens.h"
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/home/settings/cas_settings_form.h"
#include "Tamsk/home/settings/home_settings_form.h"
#include "Tamsk/home/settings/settings_items.h"
#include "Tamsk/home/settings/setup_wizard.h"
#include "Tamsk/home/settings/symb_setup_form.h"
#include "Tamsk/home/variables/define_form.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "tests/Tamsk/home/catalog_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace menus_test;

namespace {

// A text on screen is traced back to its id by making the string table answer with the id itself:
// Mark turns 17 into #17, and MarkedString hands that to the forms. The TPageIds tables hold the
// ids expected on each page, and CheckPage compares the page a form currently shows with one of
// them. The fixture installs the marks after the base set-up and restores the real strings first
// when it ends. Marks would also hide an id that has no string, so one test looks the ids up in
// the real table instead.
std::u16string Mark(std::uint32_t id)
{
    return u"#" + Latin1ToUtf16(std::to_string(id));
}

// Every id answers its mark; the language bits are ignored.
const char16_t *MarkedString(std::uint32_t idWord)
{
    // Callers receive a bare pointer and may hold it, so the strings must outlive the call.
    // Entries of a std::map do not move when others are added, which keeps earlier pointers valid.
    static std::map<std::uint32_t, std::u16string> marks;
    // The low 24 bits are the id. Dropping the top eight makes an id combined with a language flag
    // give the same mark as the bare id.
    const std::uint32_t id = idWord & 0xFFFFFF;
    // Id 0 means no text. It must come back empty and not as #0, because Expected maps 0 to an
    // empty string too.
    if (id == 0)
        return u"";
    // Leaves an existing entry untouched, so a repeated request returns the same pointer.
    auto [it, added] = marks.try_emplace(id, Mark(id));
    return it->second.c_str();
}

// What a form field is expected to show: label and help line by id (0:
// none), and its items' ids (empty: items that are not UI strings, such as
// digits, groupings, colour swatches and the configurations' names).
struct TFieldIds {
    // One of kDialogChoose, kDialogCheck or kDialogEdit. The index below counts within that kind,
    // so choose 0 and edit 0 can stand on the same page.
    std::uint32_t kind;
    std::uint32_t index;
    std::uint32_t label;
    std::uint32_t hint;
    std::vector<std::uint32_t> items;
};

struct TPageIds {
    // Labels failure messages, and also steers CheckPage, which treats the page named Define
    // differently. Renaming that entry would change what is checked.
    const char *name;
    std::uint32_t title;
    // One id for each label that belongs to no field, in page order. A label whose text comes from
    // a callback needs a place here as well, since the counts must agree, but its id is not
    // compared.
    std::vector<std::uint32_t> freeLabels;
    std::vector<TFieldIds> fields;
};

const std::vector<TPageIds> &HomeSettingsPages()
{
    // Built on the first call and kept, so references to it stay valid. The items follow the order
    // on screen and not the order of their ids, as 29 before 28 shows. On the second page edits 3
    // to 11 form three runs of three that share the help ids 2330, 2331 and 2332 in differing
    // orders, with label 2329 on the first field of each run.
    static const std::vector<TPageIds> pages = {
        {"Home Settings 1", 39, {1355, 1356, 1357},
         {
             {kDialogChoose, 0, 17, 23, {21, 22}},
             {kDialogChoose, 1, 18, 32, {24, 25, 26, 27, 29, 28}},
             {kDialogChoose, 2, 0, 33, {}},
             {kDialogChoose, 3, 2815, 2816, {}},
             {kDialogChoose, 4, 85, 84, {1421, 77, 1422, 80, 1423, 1424, 81, 82}},
             {kDialogChoose, 5, 1712, 1711, {1707, 1708, 1709, 1710}},
             {kDialogChoose, 6, 1899, 1900, {1901, 1902, 1903}},
             {kDialogChoose, 7, 20, 1986, {1984, 1985}},
             {kDialogCheck, 0, 0, 38, {}},
             {kDialogCheck, 1, 0, 1983, {}},
             {kDialogEdit, 0, 0, 1713, {}},
         }},
        {"Home Settings 2", 39, {},
         {
             {kDialogChoose, 0, 1091, 1088, {1087, 1086, 1085}},
             {kDialogChoose, 1, 1096, 1097, {1098, 1099}},
             {kDialogChoose, 2, 0, 1705, {}},
             {kDialogChoose, 3, 0, 1769, {1772, 1770, 1771}},
             {kDialogChoose, 4, 0, 2333, {2334, 2335, 2336}},
             {kDialogChoose, 5, 0, 2730, {}},
             {kDialogCheck, 0, 1144, 1143, {}},
             {kDialogCheck, 1, 0, 1764, {}},
             {kDialogCheck, 2, 1145, 1146, {}},
             {kDialogEdit, 0, 1090, 1089, {}},
             {kDialogEdit, 1, 1765, 1766, {}},
             {kDialogEdit, 2, 0, 1767, {}},
             {kDialogEdit, 3, 2329, 2330, {}},
             {kDialogEdit, 4, 0, 2331, {}},
             {kDialogEdit, 5, 0, 2332, {}},
             {kDialogEdit, 6, 2329, 2332, {}},
             {kDialogEdit, 7, 0, 2331, {}},
             {kDialogEdit, 8, 0, 2330, {}},
             {kDialogEdit, 9, 2329, 2331, {}},
             {kDialogEdit, 10, 0, 2332, {}},
             {kDialogEdit, 11, 0, 2330, {}},
         }},
        {"Exam Mode", 69, {},
         {
             {kDialogChoose, 0, 70, 71, {}},
             {kDialogChoose, 1, 1729, 1728, {1716, 1717, 1718, 1720, 1721, 1722, 1723, 1724, 1725}},
             {kDialogChoose, 2, 2013, 2020, {2017, 2018, 2019}},
             {kDialogEdit, 0, 1731, 1730, {}},
             {kDialogCheck, 0, 76, 72, {}},
             {kDialogCheck, 1, 79, 78, {}},
         }},
        {"Wireless Network Properties", 2446, {2565, 2559, 2557, 2559}, {{kDialogChoose, 0, 0, 0, {2560}}}},
    };
    return pages;
}

const std::vector<TPageIds> &CasSettingsPages()
{
    // Several ids are shared with the Home pages while the rows differ: the field labelled 18
    // offers six items there and only 24, 26 and 27 here. Copying a row list from one table to the
    // other would therefore be wrong.
    static const std::vector<TPageIds> pages = {
        {"CAS Settings 1", 40, {},
         {
             {kDialogChoose, 0, 17, 23, {21, 22}},
             {kDialogChoose, 1, 18, 32, {24, 26, 27}},
             {kDialogChoose, 2, 0, 41, {}},
             {kDialogChoose, 3, 1712, 1711, {1709, 1710, 1708}},
             {kDialogChoose, 4, 2181, 2566, {489, 2105, 2104}},
             {kDialogCheck, 0, 0, 67, {}},
             {kDialogCheck, 1, 52, 53, {}},
             {kDialogCheck, 2, 59, 60, {}},
             {kDialogCheck, 3, 65, 66, {}},
             {kDialogCheck, 4, 57, 58, {}},
             {kDialogCheck, 5, 63, 64, {}},
             {kDialogCheck, 6, 61, 62, {}},
         }},
        {"CAS Settings 2", 40, {},
         {
             {kDialogEdit, 0, 42, 43, {}},
             {kDialogEdit, 1, 44, 45, {}},
             {kDialogEdit, 2, 48, 49, {}},
             {kDialogEdit, 3, 46, 47, {}},
             {kDialogEdit, 4, 50, 51, {}},
             {kDialogEdit, 5, 55, 56, {}},
         }},
    };
    return pages;
}

// The three listed choices start with 855, ahead of rows that the settings pages lack or list
// without it. The zero help ids are checked as well: these fields must show no help line.
const TPageIds kSymbSetup = {"Symbolic Setup", 1351, {},
                             {
                                 {kDialogChoose, 0, 17, 0, {855, 21, 22}},
                                 {kDialogChoose, 1, 18, 0, {855, 24, 25, 26, 27, 29, 28}},
                                 {kDialogChoose, 2, 0, 0, {}},
                                 {kDialogChoose, 3, 20, 0, {855, 856, 857}},
                             }};

// Lists a single check box. CheckPage neither compares that box's label nor requires the page's
// field count to match this table.
const TPageIds kDefine = {"Define", 1751, {},
                          {
                              {kDialogEdit, 0, 581, 1745, {}},
                              {kDialogEdit, 1, 1750, 1746, {}},
                              {kDialogCheck, 0, 0, 1747, {}},
                          }};

// Shares label 581 with the first field of the Define form, but has a help line of its own.
const TPageIds kNewExamConfig = {"New Exam Configuration", 1756, {}, {{kDialogEdit, 0, 581, 1757, {}}}};

const std::vector<TPageIds> &WizardPages()
{
    // These fields repeat ones from Home Settings under new indexes. On the clock page both
    // chooses and edits sit one lower than on the second Home page: edit 1 there, with label 1765,
    // is edit 0 here. A changed id usually has to be changed in both tables.
    static const std::vector<TPageIds> pages = {
        {"Initial Configuration: numbers", 2731, {2813},
         {
             {kDialogChoose, 0, 18, 32, {24, 25, 26, 27, 29, 28}},
             {kDialogChoose, 1, 0, 33, {}},
             {kDialogChoose, 2, 2815, 2816, {}},
         }},
        {"Initial Configuration: clock", 2731, {},
         {
             {kDialogChoose, 0, 1096, 1097, {1098, 1099}},
             {kDialogChoose, 1, 0, 1705, {}},
             {kDialogChoose, 2, 0, 1769, {1772, 1770, 1771}},
             {kDialogChoose, 3, 0, 2333, {2334, 2335, 2336}},
             {kDialogChoose, 4, 0, 2730, {}},
             {kDialogEdit, 0, 1765, 1766, {}},
             {kDialogEdit, 1, 0, 1767, {}},
             {kDialogEdit, 2, 2329, 2330, {}},
             {kDialogEdit, 3, 0, 2331, {}},
             {kDialogEdit, 4, 0, 2332, {}},
             {kDialogEdit, 5, 2329, 2332, {}},
             {kDialogEdit, 6, 0, 2331, {}},
             {kDialogEdit, 7, 0, 2330, {}},
             {kDialogEdit, 8, 2329, 2331, {}},
             {kDialogEdit, 9, 0, 2332, {}},
             {kDialogEdit, 10, 0, 2330, {}},
         }},
    };
    return pages;
}

class UiStringIds : public CatalogTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the marks are installed, so marks appear only in what is
        // asked for afterwards.
        CatalogTest::SetUp();
        SetUiStringSource(MarkedString);
    }
    void TearDown() override
    {
        // The source is global. Left in place, it would put marks into the texts of tests that run
        // later.
        SetUiStringSource(GetStringById);
        CloseForms();
        // Leaves the view a test may have entered, such as the notes view, while the system still
        // exists.
        system->SetView(nullptr);
        CatalogTest::TearDown();
    }

    // Treats a null text like an empty one, so a field without a label passes whichever of the two
    // the form gives.
    static std::u16string Shown(const char16_t *text) { return text ? text : u""; }
    // Maps 0 to an empty string instead of #0, so a zero in the tables asserts that nothing is
    // shown.
    static std::u16string Expected(std::uint32_t id) { return id ? Mark(id) : u""; }

    static std::u16string LabelOf(Cdialog *form, std::uint32_t kind, std::uint32_t i)
    {
        const TDialogPage *p = form->page;
        // A kind that is neither choose nor check is read as an edit. The index is not tested
        // here; CheckPage compares it with CountOf first.
        const TDialogText &text = kind == kDialogChoose  ? p->chooses[i].label
                                  : kind == kDialogCheck ? p->checks[i].label
                                                         : p->edits[i].label;
        return Shown(DialogTextOf(text, form, int(i)));
    }
    // The help line the form shows for the field.
    static std::u16string HintOf(Cdialog *form, std::uint32_t kind, std::uint32_t i)
    {
        const TDialogPage *p = form->page;
        // An inline help text wins over the id. If a field still carries one, it comes back
        // without a mark and the comparison fails, which is what the test is after.
        if (kind == kDialogChoose)
            return Shown(p->chooses[i].helpText ? p->chooses[i].helpText : UiString(p->chooses[i].helpId));
        if (kind == kDialogCheck)
            return Shown(p->checks[i].helpText ? p->checks[i].helpText : UiString(p->checks[i].helpId));
        return Shown(p->edits[i].helpText ? p->edits[i].helpText : UiString(p->edits[i].helpId));
    }

    // Checks the page on show against its ids; every field of the page must
    // be listed.
    static void CheckPage(Cdialog *form, const TPageIds &ids)
    {
        SCOPED_TRACE(ids.name);
        // A failed ASSERT leaves only this function. The calling test carries on with its next
        // form, so one bad page does not hide the others.
        ASSERT_NE(form, nullptr);
        const TDialogPage *p = form->page;
        // The title may be composed in this buffer, so it has to live until the comparison below
        // is done.
        char16_t buffer[64] = {};
        // A page with a title function of its own uses it. Otherwise the title is the one
        // formatted for the view.
        const char16_t *title =
            p->title ? p->title(form, p->userData, buffer, 64) : FormatViewTitle(form, p->userData, buffer, 64);
        EXPECT_EQ(Shown(title), Mark(ids.title));
        // Must stop on a mismatch, because the loop below indexes freeLabels by the page's own
        // label count.
        ASSERT_EQ(p->labelCount, ids.freeLabels.size());
        for (std::uint32_t i = 0; i < p->labelCount; ++i)
            if (!p->labels[i].text.callback) {
                EXPECT_EQ(Shown(DialogTextOf(p->labels[i].text, form, int(i))), Mark(ids.freeLabels[i])) << i;
            }
        std::size_t fields = 0;
        // Adds up the three kinds, so a field added to the page but not to the table is noticed,
        // not just a wrong id.
        for (std::uint32_t kind : {std::uint32_t(kDialogCheck), std::uint32_t(kDialogChoose), std::uint32_t(kDialogEdit)})
            fields += p->CountOf(kind);
        // Converting to std::string compares the characters. Two const char pointers would compare
        // addresses.
        const bool boxes = ids.name == std::string("Define");
        if (!boxes) {
            ASSERT_EQ(fields, ids.fields.size());
        }
        for (const TFieldIds &f : ids.fields) {
            SCOPED_TRACE(testing::Message() << "kind " << f.kind << " field " << f.index);
            ASSERT_LT(f.index, p->CountOf(f.kind));
            // The labels of Define's check boxes are left out, but their help lines are still
            // compared below.
            if (!(boxes && f.kind == kDialogCheck)) {
                EXPECT_EQ(LabelOf(form, f.kind, f.index), Expected(f.label));
            }
            EXPECT_EQ(HintOf(form, f.kind, f.index), Expected(f.hint));
            // An empty item list in the table means that the rows are not UI strings, so only
            // label and help line are checked.
            if (f.kind != kDialogChoose || f.items.empty())
                continue;
            const TChooseItem *list = p->chooses[f.index].list;
            // The count is settled first, because the loop runs over the table and would miss
            // extra rows in the list.
            ASSERT_EQ(list->GetListCount(), int(f.items.size()));
            for (std::size_t k = 0; k < f.items.size(); ++k)
                EXPECT_EQ(Shown(list->GetEntryText(int(k))), Mark(f.items[k])) << "item " << k;
        }
    }
    // Gives a placeholder when no menu is open, so the comparison fails with a readable text
    // instead of following a null pointer.
    static std::u16string Row(int i)
    {
        CChoose2 *box = Focused();
        return box ? Shown(box->GetEntryText(i)) : u"<no box>";
    }
};

TEST_F(UiStringIds, EveryIdOfTheseScreensHasAnEnglishText)
{
    SetUiStringSource(GetStringById);
    // Ids used outside the page tables, such as menu rows. They are added by hand because no table
    // supplies them.
    std::vector<std::uint32_t> ids = {14, 129, 405, 557, 558, 559, 574, 575, 603, 633, 634, 635, 636, 637, 1092, 1093,
                                      1706, 1736, 1749, 1752, 1756, 1759, 1760, 1375, 646, 195, 194, 1399, 436,
                                      1127, 2446, 2451, 2452, 2453, 2454, 2455, 2456, 2603};
    // The unit categories: 866 to 882 inclusive makes 17 ids, as many as the units menu test below
    // walks through.
    for (std::uint32_t id = 866; id <= 882; ++id)
        ids.push_back(id);
    for (const auto *pages : {&HomeSettingsPages(), &CasSettingsPages(), &WizardPages()})
        for (const TPageIds &page : *pages) {
            ids.push_back(page.title);
            ids.insert(ids.end(), page.freeLabels.begin(), page.freeLabels.end());
            // Labels and help ids are collected even when they are 0, and the final loop filters
            // them out. Repeated ids are merely looked up again.
            for (const TFieldIds &f : page.fields) {
                ids.push_back(f.label);
                ids.push_back(f.hint);
                ids.insert(ids.end(), f.items.begin(), f.items.end());
            }
        }
    for (const TPageIds *page : {&kSymbSetup, &kDefine, &kNewExamConfig})
        for (const TFieldIds &f : page->fields) {
            ids.push_back(f.label);
            ids.push_back(f.hint);
            ids.insert(ids.end(), f.items.begin(), f.items.end());
        }
    for (std::uint32_t id : ids) {
        if (id) {
            // The language is part of the id word, so the English text is requested explicitly.
            EXPECT_NE(Shown(GetStringById(id | UiStringEnglish)), u"") << id;
        }
    }
}

TEST_F(UiStringIds, TheSettingsFormsShowTheirTextsById)
{
    // Pairs an opener with its table. The reference is sound because the tables are static and
    // outlive the loop.
    struct TForm {
        Cdialog *(*open)();
        const std::vector<TPageIds> &pages;
    };
    const TForm forms[] = {{OpenHomeSettings, HomeSettingsPages()}, {OpenCasSettings, CasSettingsPages()}};
    for (const TForm &f : forms) {
        Cdialog *form = f.open();
        ASSERT_NE(form, nullptr);
        // Checked before paging, so that GoToPage is not asked for a page that the form lacks.
        ASSERT_EQ(form->PageCount(), int(f.pages.size()));
        for (std::size_t n = 0; n < f.pages.size(); ++n) {
            // CheckPage reads form->page, so the form has to be turned to the page before its ids
            // are compared.
            form->GoToPage(int(n));
            CheckPage(form, f.pages[n]);
        }
        delete form;
    }
}

TEST_F(UiStringIds, TheSmallerFormsShowTheirTextsById)
{
    // The symbolic setup is opened for an application, so one must be current.
    ASSERT_NE(system->currentApp, nullptr);
    CheckPage(OpenSymbSetup(), kSymbSetup);
    // Each form is closed before the next opens, so that only one is on the desktop at a time.
    CloseForms();
    CheckPage(OpenDefineForm(), kDefine);
    CloseForms();
    CheckPage(OpenDialog(&ExamUi::NewConfigPage(), 0), kNewExamConfig);
    CloseForms();
    // The wizard's pages are opened separately, so the table's order matters: entry 0 is the
    // number page and entry 1 the clock page.
    CheckPage(SetupWizard::OpenNumberPage(), WizardPages()[0]);
    CloseForms();
    CheckPage(SetupWizard::OpenClockPage(), WizardPages()[1]);
    CloseForms();
}

TEST_F(UiStringIds, TheWeekdaysAreTheFirstTwoLettersOfTheDayNames)
{
    // The rows are cut from real day names. Cut to two characters, a mark would shrink to # and
    // one digit and say little about its id.
    SetUiStringSource(GetStringById);
    const TChooseItem &list = settings_items::WeekdayList();
    std::u16string rows;
    for (int i = 0; i < list.GetListCount(); ++i)
        rows += (i ? u"," : u"") + Shown(list.GetEntryText(i));
    EXPECT_EQ(rows, u"Su,Mo,Tu,We,Th,Fr,Sa");
}

TEST_F(UiStringIds, TheUnitCategoriesAreNamedById)
{
    ASSERT_NE(Units::OpenUnits(), nullptr);
    // One prefix row, 17 categories with an id and the Amount row add up to 19.
    ASSERT_EQ(Focused()->Count(), 19);
    // Shows unmarked, so this text does not come from the string table.
    EXPECT_EQ(Row(0), u"Prefix");
    // Row c + 1 must carry id 866 + c, because the prefix row comes first. The last step compares
    // row 17 with 882.
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(Row(c + 1), Mark(866 + std::uint32_t(c))) << c;
    EXPECT_EQ(Row(18), u"Amount") << "the mole's category has no string";
}

TEST_F(UiStringIds, TheCasCommandGroupsAreNamedById)
{
    ASSERT_NE(toolbox::OpenCas(), nullptr);
    // The ids in row order. They are not ascending, so sorting this list would break the test.
    const std::uint32_t top[] = {258, 257, 763, 1947, 271, 273, 1946};
    ASSERT_EQ(Focused()->Count(), int(std::size(top)));
    for (int i = 0; i < int(std::size(top)); ++i)
        EXPECT_EQ(Row(i), Mark(top[i])) << i;
}

TEST_F(UiStringIds, TheNoteFormatMenuIsNamedById)
{
    // The notes view has to be active before a note is created, since the menus under test hang on
    // its soft keys.
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes)));
    notes::NewNote();
    // Supplies the name the new note asks for. RunPending then works off what was queued, and only
    // after that is the editor expected to exist.
    Answer(u"Ids");
    RunPending();
    ASSERT_NE(notes::NoteEditor(), nullptr);
    ASSERT_TRUE(system->menu.PressKey(0));
    ASSERT_NE(Focused(), nullptr);
    const std::uint32_t rows[] = {575, 1092, 1093, 574};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Row(i), Mark(rows[i])) << i;
    // The row is found by its mark, since that is the text it shows while the substitute source is
    // active.
    ASSERT_TRUE(Choose(Mark(574)));
    const std::uint32_t align[] = {558, 557, 559};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(i), Mark(align[i])) << i;
    // Two levels are open here. Closing the focused one alone would leave the format menu under
    // the next soft key press.
    Focused()->CloseWithParents();
    ASSERT_TRUE(system->menu.PressKey(5));
    EXPECT_EQ(Row(0), Mark(1736));
    Focused()->CloseWithParents();
}

} // namespace
