// The column data editor: column storage in blocks of 16, entering and
// appending values, the row-number column, the 999 limit of storing,
// inserting and MAKELIST, deleting, clearing, the Sort form (a descending
// sort keeps the dependent values beside their keys), the Make form under a
// comma decimal mark, and a picture with the Sort form open.
#include "Tamsk/ui/tables/column_editor.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/ui/table_views_fixture.h"

#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__, Clang through __has_feature. That test
// sits in a nested #if because a preprocessor without the operator could not parse the call in a
// combined condition.
#define LINKDESK_EXACT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINKDESK_EXACT_ALLOCATIONS 1
#endif
#endif
#ifdef LINKDESK_EXACT_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// The editor works directly on the fixture's ten columns, so a test can check the stored values
// without going through the editor. Column -1 stands for the row numbers and columns 0 to 9 for
// the data; a row equal to a column's count is its append position.
class ColumnEditorTest : public TableViewsTest {
protected:
    // Static because the homeVarSlot lambda captures nothing and so can reach only static data. It
    // does not check its index, which must stay within 0 to 26.
    static inline TVexaObj *s_home[27] = {};
    // Both settings lambdas read this on every call, so a test can still change the decimal mark
    // after SetUp() has run.
    static inline int s_decimalSetting = 0;

    void SetUp() override
    {
        TableViewsTest::SetUp();
        // The services are copied after the base SetUp() and only homeVarSlot is replaced, which
        // leaves the others as the base fixture set them.
        savedEval = EvalServices();
        TEvalServices services = savedEval;
        services.homeVarSlot = [](int i) { return &s_home[i]; };
        SetEvalServices(services);
        // Statics outlive a test, so a value set by an earlier one has to be undone here.
        s_decimalSetting = 0;
        savedLanguage = LanguageSettingsSource();
        SetLanguageSettingsSource([] {
            TLanguageSettings settings = DefaultLanguageSettings;
            settings.decimalMarkSetting = std::uint8_t(s_decimalSetting);
            return settings;
        });
        SetNumberSettingsSource([] {
            TNumberSettings settings{};
            settings.decimalMarkIndex = s_decimalSetting;
            settings.homeDigits = 11;
            return settings;
        });
    }
    void TearDown() override
    {
        // This loop ends only because a deleted dialog gives up the focus; each pass looks at
        // whichever window holds it next.
        while (auto *form = dynamic_cast<Cdialog *>(Focus()))
            delete form;
        // The editor goes before the columns are cleared, since its record points at them.
        editor.reset();
        for (TStatColumn &column : columns)
            StatColumnClear(column);
        for (TVexaObj *&slot : s_home) {
            ReleaseObjectRef(slot);
            // The slots are static, so a stale pointer left here would be released a second time
            // by the next test's TearDown().
            slot = nullptr;
        }
        SetLanguageSettingsSource(savedLanguage);
        SetNumberSettingsSource(nullptr);
        SetEvalServices(savedEval);
        TableViewsTest::TearDown();
    }

    CStatEditor *Open(int column = 0, int row = 0)
    {
        // The fixture never deletes this record; it is handed to the editor, and tests reach it
        // later through editor->record.
        auto *record = new TStatColumns;
        record->columns = columns;
        record->currentColumn = column;
        record->currentRow = row;
        // On a repeated Open() the new editor is built first and the assignment then destroys the
        // old one.
        editor = std::make_unique<CStatEditor>(record, 10, 4);
        desktop->SetFocus(editor.get());
        return editor.get();
    }
    void Fill(int column, std::initializer_list<double> values)
    {
        StatColumnClear(columns[column]);
        for (double v : values) {
            const TBcdReal r = Real(v);
            // Inserting at index count appends. A failing ASSERT leaves only this helper, not the
            // test that called it, so the test would go on with a partly filled column.
            ASSERT_TRUE(StatColumnInsert(columns[column], columns[column].count, PackCompactReal(&r)));
        }
    }
    // Stores 0 to n - 1, so the value at row i is i.
    void FillCount(int column, int n)
    {
        StatColumnClear(columns[column]);
        for (int i = 0; i < n; ++i) {
            const TBcdReal r = Real(i);
            ASSERT_TRUE(StatColumnInsert(columns[column], columns[column].count, PackCompactReal(&r)));
        }
    }
    // The tests compare the result exactly, which works because they use values such as 0.5 and
    // 1.5 that a binary double holds without rounding.
    std::vector<double> Values(int column) const
    {
        std::vector<double> out;
        for (std::uint32_t i = 0; i < columns[column].count; ++i) {
            TBcdReal r{};
            UnpackCompactReal(columns[column].elements[i], &r);
            out.push_back(Double(r));
        }
        return out;
    }
    int Row() const { return editor->record->currentRow; }
    int Column() const { return editor->record->currentColumn; }
    // Null as soon as anything but a dialog has the focus, so it serves both to fetch an open form
    // and to show that it has closed.
    Cdialog *Form() { return dynamic_cast<Cdialog *>(Focus()); }

    TEvalServices savedEval;
    TLanguageSettingsSource savedLanguage = nullptr;
    TStatColumn columns[10];
    // Declared after the columns, so even without the reset in TearDown() it would be destroyed
    // before them.
    std::unique_ptr<CStatEditor> editor;
};

#ifdef LINKDESK_EXACT_ALLOCATIONS
// Elements the allocator holds for a column (the sanitizer knows the exact request).
std::size_t Allocated(const TCompactReal *elements)
{
    // The size query needs the start of a heap block, so this also relies on elements pointing
    // there and not into the middle.
    return elements ? __sanitizer_get_allocated_size(elements) / sizeof(TCompactReal) : 0;
}
#endif

// ---- storage ---------------------------------------------------------------------------

TEST_F(ColumnEditorTest, StorageGrowsBySixteenShrinksToTheCountAndIsFreedAtZero)
{
    TStatColumn column;
    // A step appends or erases until the count is reached. The storage is that count rounded up to
    // a multiple of 16: 17 gives 32, 33 gives 48, and 0 gives no block.
    struct TStep {
        bool append;
        std::uint32_t count, storage;
    } const steps[] = {
        {true, 1, 16}, {true, 16, 16}, {true, 17, 32}, {true, 33, 48},
        {false, 32, 32}, {false, 17, 32}, {false, 16, 16}, {false, 1, 16}, {false, 0, 0},
    };
    for (const TStep &s : steps) {
        while (s.append && column.count < s.count) {
            const TBcdReal r = Real(column.count);
            ASSERT_TRUE(StatColumnInsert(column, column.count, PackCompactReal(&r)));
        }
        // Erasing at index 0 shifts the remaining values on each pass, so the block shrinks while
        // its contents move.
        while (!s.append && column.count > s.count)
            ASSERT_TRUE(StatColumnErase(column, 0));
        // StatColumnStorage() computes from the count alone; the sanitizer check below compares
        // that with the block really held, which proves that erasing gives memory back.
        EXPECT_EQ(StatColumnStorage(s.count), s.storage);
#ifdef LINKDESK_EXACT_ALLOCATIONS
        EXPECT_EQ(Allocated(column.elements), s.storage) << s.count;
#endif
    }
    EXPECT_EQ(column.elements, nullptr);
    // Erasing from an empty column is refused, so the null elements pointer is not touched.
    EXPECT_FALSE(StatColumnErase(column, 0));
    // Inserting moves the later values down.
    for (double v : {1.0, 3.0}) {
        const TBcdReal r = Real(v);
        StatColumnInsert(column, column.count, PackCompactReal(&r));
    }
    const TBcdReal two = Real(2);
    // The column holds 1, 3 at this point; inserting 2 at index 1 must give 1, 2, 3.
    StatColumnInsert(column, 1, PackCompactReal(&two));
    TBcdReal middle{};
    UnpackCompactReal(column.elements[1], &middle);
    EXPECT_DOUBLE_EQ(Double(middle), 2.0);
    // This column is a local that TearDown() does not know about, so it is freed here.
    StatColumnClear(column);
}

// ---- entering ----------------------------------------------------------------------------

TEST_F(ColumnEditorTest, AnEmptyEditorShowsOneRowAndEnteringAppendsAndMovesToTheNextAppendPosition)
{
    Open();
    // An empty column still counts one row, which gives the first value a place to be entered.
    EXPECT_EQ(editor->dataRows, 1);
    Enter(u"4");
    EXPECT_TRUE(line->IsHidden());
    Enter(u"5");
    EXPECT_EQ(Values(0), (std::vector<double>{4, 5}));
    // Two stored values leave the cursor on row 2, the append position.
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(editor->dataRows, 2);
    Key(kKeyUp);
    Key(kKeyUp);
    Enter(u"7");   // replaces, then the next row
    EXPECT_EQ(Values(0), (std::vector<double>{7, 5}));
    EXPECT_EQ(Row(), 1);
    Key(kKeyDown);
    Key(kKeyDown);   // at the append position
    // The first Down goes from row 1 to the append position 2, and the second is refused with a
    // flash.
    EXPECT_EQ(s_flashes, 1);

    Enter(u"\"x\"");   // no real: the message, the edit stays open
    EXPECT_EQ(MessageText(), UiString(677));
    DismissMessage();
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(Values(0), (std::vector<double>{7, 5}));
}

// Typed row numbers count from 1 and lose their fraction: 2.7 becomes 2 and selects row 1. With
// ten values, 11 still reaches the append position 10, while anything larger falls back to the
// last value in row 9, and 0 goes to row 0.
TEST_F(ColumnEditorTest, OnTheRowNumberColumnAnEnteredNumberSelectsThatRow)
{
    FillCount(0, 10);
    struct TCase {
        const char16_t *typed;
        int row;
    } const cases[] = {{u"5", 4}, {u"1", 0}, {u"0", 0}, {u"2.7", 1}, {u"11", 10}, {u"12", 9}, {u"500", 9}};
    for (const TCase &c : cases) {
        Open(-1, 0);
        Enter(c.typed);
        EXPECT_EQ(Row(), c.row) << std::string(c.typed, c.typed + 1);
        EXPECT_TRUE(line->IsHidden());
    }
}

TEST_F(ColumnEditorTest, ArrowsStepThroughColumnsAndRowsAndRefuseAtTheEdges)
{
    Fill(0, {1, 2});
    Fill(1, {1});
    Open(0, 0);
    // The flash counts accumulate over the whole table. Going right from row 2 lands on row 1,
    // because column 1 holds one value and row 1 is its append position; coming back left keeps
    // row 1. Key 59 jumps to column 9, whose emptiness pulls the row to 0, and key 63 goes to the
    // append position of column 0.
    struct TStep {
        int key;
        int column, row, flashes;
    } const steps[] = {
        {kKeyUp, 0, 0, 1},    {kKeyDown, 0, 1, 1},  {kKeyDown, 0, 2, 1}, {kKeyDown, 0, 2, 2},
        {kKeyRight, 1, 1, 2}, {kKeyLeft, 0, 1, 2},  {kKeyLeft, -1, 1, 2}, {kKeyLeft, -1, 1, 3},
        {59, 9, 0, 3},        {kKeyRight, 9, 0, 4}, {58, 0, 0, 4},        {63, 0, 2, 4},
        {53, 0, 0, 4},
    };
    for (const TStep &s : steps) {
        Key(s.key);
        EXPECT_EQ(Column(), s.column) << s.key;
        EXPECT_EQ(Row(), s.row) << s.key;
        EXPECT_EQ(s_flashes, s.flashes) << s.key;
    }
}

TEST_F(ColumnEditorTest, TapsSelectCellsAndPinchesStepTheFontSize)
{
    Fill(0, {1, 2, 3});
    Fill(1, {4});
    UiServices().textSize = [] { return 2; };
    Open(0, 0);
    editor->Layout();
    // Read after Layout(), because the tap positions below are computed from these sizes.
    const int rh = editor->rowHeight, left = editor->rowNumberWidth, cw = editor->columnWidth;
    // Below the top 20 pixels lies one row of column names, then the data. Two row heights further
    // down is row 2, which column 1 with its single value does not have.
    Tap(editor.get(), left + cw + 3, 20 + rh + 2 * rh + 2);   // C2, row 3: past its end
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 1);   // pulled back to the append position
    Tap(editor.get(), 2, 20 + rh + rh + 2);
    EXPECT_EQ(Column(), -1);
    EXPECT_EQ(Row(), 1);
    Tap(editor.get(), left + 3, 22);   // the name row: row 0
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Row(), 0);

    EXPECT_EQ(editor->FontSize(), 2);
    // The last argument gives the direction: 25 enlarges by one step and 5 shrinks by one. Size 4
    // is the largest, so the third enlarging pinch changes nothing.
    Post(editor.get(), kEventPinch, 100, 100, 0, 25);
    EXPECT_EQ(editor->FontSize(), 3);
    Post(editor.get(), kEventPinch, 100, 100, 0, 25);
    Post(editor.get(), kEventPinch, 100, 100, 0, 25);
    EXPECT_EQ(editor->FontSize(), 4);
    Post(editor.get(), kEventPinch, 100, 100, 0, 5);
    EXPECT_EQ(editor->FontSize(), 3);
}

// ---- the 999 limit -----------------------------------------------------------------------

TEST_F(ColumnEditorTest, StoringInsertingAndMakeStopAt999Values)
{
    FillCount(0, 999);
    // Row 999 is the append position of a full column, where storing would need a thousandth
    // value.
    Open(0, 999);
    EXPECT_EQ(editor->dataRows, 998);
    Enter(u"1");
    EXPECT_EQ(MessageText(), UiString(1405));
    DismissMessage();
    EXPECT_FALSE(line->IsHidden());   // the edit stays open
    EXPECT_EQ(columns[0].count, 999u);
    Key(kKeyOn);

    desktop->SetFocus(editor.get());
    // A row inside the column shows that inserting is refused by the count and not just at the
    // append position.
    editor->record->currentRow = 3;
    menu->PressKey(1);   // Ins
    EXPECT_EQ(MessageText(), UiString(1405));
    DismissMessage();
    EXPECT_EQ(columns[0].count, 999u);

    desktop->SetFocus(editor.get());
    // X running from 1 to 1000 in steps of 1 gives 1000 values, one too many. The refusal must
    // leave column 1 empty, while an end of 999 just fits.
    EXPECT_FALSE(editor->MakeColumn(u"X", u"X", u"1", u"1000", u"1", 1));
    EXPECT_EQ(MessageText(), UiString(1405));
    DismissMessage();
    EXPECT_EQ(columns[1].count, 0u);
    EXPECT_TRUE(editor->MakeColumn(u"X", u"X", u"1", u"999", u"1", 1));
    EXPECT_EQ(columns[1].count, 999u);
}

TEST_F(ColumnEditorTest, InsertPutsAZeroAtTheRowOrAtTheEndOfAShorterColumn)
{
    Fill(0, {1, 2, 3});
    Open(0, 1);
    menu->PressKey(1);
    EXPECT_EQ(Values(0), (std::vector<double>{1, 0, 2, 3}));
    Fill(1, {5});
    editor->record->currentColumn = 1;
    // Setting the record directly bypasses the row correction that the arrow keys apply. The
    // insertion then happens at the column's count, index 1, and not at row 3.
    editor->record->currentRow = 3;   // past the end of the column
    menu->PressKey(1);
    EXPECT_EQ(Values(1), (std::vector<double>{5, 0}));
    // The row-number column has no values to insert into, so the key just flashes.
    editor->record->currentColumn = -1;
    menu->PressKey(1);
    EXPECT_EQ(s_flashes, 1);
}

// ---- deleting and clearing -----------------------------------------------------------------

TEST_F(ColumnEditorTest, DeletingTheLastElementMovesUpAndTheOnlyOneLeavesNoStorage)
{
    Fill(0, {1, 2, 3});
    Fill(1, {9});
    Open(0, 2);
    Key(kKeyBackspace);
    EXPECT_EQ(Values(0), (std::vector<double>{1, 2}));
    // Row 2 would now be the append position; the cursor moves to row 1 instead, onto the new last
    // value.
    EXPECT_EQ(Row(), 1);
    Key(kKeyRight);
    // Moving right keeps row 1, which is the append position of the one-value column, so the row
    // is set to the value itself.
    editor->record->currentRow = 0;
    Key(kKeyBackspace);
    EXPECT_EQ(columns[1].count, 0u);
    EXPECT_EQ(columns[1].elements, nullptr);
    Key(kKeyBackspace);   // nothing left to delete
    EXPECT_EQ(s_flashes, 1);
}

TEST_F(ColumnEditorTest, TheClearMenuClearsTheColumnOrAllColumns)
{
    Fill(0, {1, 2});
    Fill(1, {3});
    Open(0, 1);
    Key(kShiftEsc);
    auto *box = dynamic_cast<CChoose2 *>(Focus());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->Count(), 2);
    EXPECT_EQ(std::u16string(box->Items()->GetEntryText(0)), u"C1");
    EXPECT_EQ(std::u16string(box->Items()->GetEntryText(1)), UiString(549));
    // Enter takes the first entry, the current column, so column 1 keeps its value.
    Key(kKeyEnter);
    EXPECT_EQ(columns[0].count, 0u);
    EXPECT_EQ(columns[1].count, 1u);
    EXPECT_EQ(Row(), 0);

    Key(kShiftEsc);   // an empty column: only "All columns"
    // The first box has closed, so the pointer has to be fetched again.
    box = dynamic_cast<CChoose2 *>(Focus());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->Count(), 1);
    Key(kKeyEnter);
    EXPECT_EQ(columns[1].count, 0u);
    EXPECT_EQ(columns[1].elements, nullptr);
}

// ---- Sort form -------------------------------------------------------------------------

TEST_F(ColumnEditorTest, ADescendingSortKeepsEachDependentAndFrequencyValueBesideItsKey)
{
    // The companions are ten and a hundred times their key, so a value that ends up beside the
    // wrong key shows at once. Column 3 has another count and must be neither offered nor changed.
    Fill(0, {3, 1, 2});
    Fill(1, {30, 10, 20});
    Fill(2, {300, 100, 200});
    Fill(3, {7});
    Open(0, 0);
    menu->PressKey(2);
    Cdialog *form = Form();
    ASSERT_TRUE(form);
    EXPECT_EQ(StatEditorOfForm(form), editor.get());
    EXPECT_EQ(form->page->chooses[1].list->GetListCount(), 3);   // C1, C2, C3
    EXPECT_EQ(form->page->chooses[2].list->GetListCount(), 3);   // None, C2, C3
    form->SetCurrentField(kDialogChoose, 0);
    form->SetChoice(1);   // Descending
    form->SetCurrentField(kDialogChoose, 2);
    form->SetChoice(1);   // C2
    // A column chosen as the dependent one disappears from the frequency list, so it cannot be
    // picked twice.
    EXPECT_EQ(form->page->chooses[3].list->GetListCount(), 2);   // None, C3
    form->SetCurrentField(kDialogChoose, 3);
    form->SetChoice(1);   // C3
    form->Close(true);
    EXPECT_EQ(Focus(), editor.get());
    EXPECT_EQ(Values(0), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(Values(1), (std::vector<double>{30, 20, 10}));
    EXPECT_EQ(Values(2), (std::vector<double>{300, 200, 100}));
    EXPECT_EQ(Values(3), (std::vector<double>{7}));
    EXPECT_EQ(editor->openForm, 0);
}

TEST_F(ColumnEditorTest, ChangingTheIndependentColumnResetsTheCompanionsAndCancelChangesNothing)
{
    // Column 0 has two values and the other two have three, so C2 and C3 can accompany each other
    // but not C1.
    Fill(0, {2, 1});
    Fill(1, {5, 4, 3});
    Fill(2, {9, 8, 7});
    Open(1, 0);
    menu->PressKey(2);
    Cdialog *form = Form();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->state->choices[1], 1u);   // C2, the current column
    // The independent column is left out of this list, so choice 1 after None is C3.
    form->SetCurrentField(kDialogChoose, 2);
    form->SetChoice(1);
    form->SetCurrentField(kDialogChoose, 1);
    form->SetChoice(0);   // C1: C3 no longer has the same count
    EXPECT_EQ(form->state->choices[2], 0u);
    EXPECT_EQ(form->page->chooses[2].list->GetListCount(), 1);
    form->Close(false);
    // An ascending sort would have given 1, 2, so the unchanged order shows that cancelling ran
    // nothing.
    EXPECT_EQ(Values(0), (std::vector<double>{2, 1}));
}

TEST_F(ColumnEditorTest, SortIsOfferedOnlyWithAColumnOfMoreThanOneValue)
{
    Fill(0, {1});
    Open(0, 0);
    menu->PressKey(2);
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(s_flashes, 1);
}

// ---- Make form ---------------------------------------------------------------------------

TEST_F(ColumnEditorTest, MakeJoinsTheFieldsWithTheListSeparatorOfACommaDecimalMark)
{
    // Setting 4 makes the comma the decimal mark. Joining the fields with commas as well would
    // make the start 0,5 and the end 2 indistinguishable from three separate arguments.
    s_decimalSetting = 4;
    Open(1, 0);
    menu->PressKey(4);
    Cdialog *form = Form();
    ASSERT_TRUE(form);
    EXPECT_EQ(std::u16string(form->GetFieldText(0)), u"X");
    EXPECT_EQ(form->state->choices[0], 1u);   // the current column
    // Start 0.5, end 2 and step 0.5 give four values, the end included.
    form->SetFieldValue(2, Real(0.5));
    form->SetFieldValue(3, Real(2));
    form->SetFieldValue(4, Real(0.5));
    form->Close(true);
    EXPECT_EQ(Form(), nullptr) << std::string(MessageText().begin(), MessageText().end());
    EXPECT_EQ(Values(1), (std::vector<double>{0.5, 1, 1.5, 2}));
}

TEST_F(ColumnEditorTest, MakeReportsSyntaxErrorsAndNonRealResultsAndKeepsTheFormOpen)
{
    Fill(0, {8});
    Open(0, 0);
    // An incomplete expression gives a syntax message, while a string or a vector evaluates but is
    // no real number.
    struct TCase {
        const char16_t *expression;
        std::uint32_t message;
    } const cases[] = {{u"1+", 675}, {u"\"a\"", 677}, {u"[1,2]", 677}};
    for (const TCase &c : cases) {
        menu->PressKey(4);
        Cdialog *form = Form();
        ASSERT_TRUE(form);
        form->SetFieldText(0, c.expression);
        form->Close(true);
        EXPECT_EQ(MessageText(), UiString(c.message));
        DismissMessage();
        EXPECT_EQ(Form(), form);
        // Column 0 is both the target and already filled, so this shows that a failed run does not
        // overwrite it.
        EXPECT_EQ(Values(0), (std::vector<double>{8}));
        form->Close(false);
    }
}

TEST_F(ColumnEditorTest, DeletingTheEditorForgetsItsOpenForm)
{
    Fill(0, {1, 2});
    Open(0, 0);
    menu->PressKey(4);
    Cdialog *form = Form();
    ASSERT_TRUE(form);
    // The form outlives its editor here, so the link between them must be cut when the editor is
    // destroyed.
    editor.reset();
    EXPECT_EQ(StatEditorOfForm(form), nullptr);
    EXPECT_EQ(FocusedStatEditor(), nullptr);
    form->Close(true);   // acts on no editor
    EXPECT_EQ(Values(0), (std::vector<double>{1, 2}));
}

// ---- copying, fonts and pictures ---------------------------------------------------------

TEST_F(ColumnEditorTest, CopyGivesTheValueOrTheRowNumber)
{
    Fill(0, {1.25});
    Open(0, 0);
    TTextBuffer value;
    editor->Copy(value);
    EXPECT_EQ(std::u16string(value.text), u"1.25");
    // Row 0 is copied as 1, since the displayed numbers count from 1.
    editor->record->currentColumn = -1;
    TTextBuffer number;
    editor->Copy(number);
    EXPECT_EQ(std::u16string(number.text), u"1");
}

TEST_F(ColumnEditorTest, PicturesOfTheEditorAndItsSortForm)
{
    Fill(0, {3, 1, 2, 4.5});
    Fill(1, {30, 10, 20, 45});
    Fill(2, {1, 1, 2, 1});
    Open(1, 2);
    editor->SetFontSize(2);
    // The argument of SetFontSize() is not the size that FontSize() reports: 2 gives size 4.
    EXPECT_EQ(editor->FontSize(), 4);
    editor->SetFontSize(1);
    SavePng("column_editor.png");
    menu->PressKey(2);
    ASSERT_TRUE(Form());
    SavePng("column_editor_sort_form.png");
}

} // namespace
