// The expression list: labels with the row digit, the line layout, cursor
// movement and its wrap, committing and clearing expressions, choices and
// the clear-all question, taps, and its screens in plain and textbook
// display, driven by queued keys and taps.
#include "Tamsk/ui/lists/expression_list.h"

#include "Tamsk/eqw/tree/eqw_list_hooks.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The owner's data: one expression, check mark and choice per row.
struct TOwnerRows {
    // The cell callbacks get a row and a cell number but no owner pointer, so the data is static
    // and outlives each test; Reset must run before a test uses it.
    static inline std::u16string expressions[10];
    static inline bool checked[10];
    static inline int choices[10];
    static inline int stores = 0;
    // The type of the last object offered to StoreExpression, even if it was refused; -1 means
    // none since Reset.
    static inline int lastStoredType = -1;
    static void Reset()
    {
        for (int i = 0; i < 10; ++i) {
            expressions[i].clear();
            checked[i] = false;
            choices[i] = 0;
        }
        stores = 0;
        lastStoredType = -1;
    }
};

// The same text for every row: the list puts the row's digit in place of the U+25C7 mark.
const char16_t *FunctionLabel(int, int)
{
    return u"F\u25C7(X)=";
}
// The pointer belongs to the row's string and holds only until that string is changed.
const char16_t *ExpressionText(int row, int, int)
{
    return TOwnerRows::expressions[row].c_str();
}
// Counts the call and notes the type before it may refuse, so tests can tell a refusal by the
// owner from input that never got this far.
bool StoreExpression(int row, int, TVexaObj *object)
{
    ++TOwnerRows::stores;
    TOwnerRows::lastStoredType = ObjectType(object);
    if (ObjectType(object) == ObjMatrix)
        return false;   // this owner refuses matrices
    // The text is newly allocated and belongs to the caller: it is copied into the row and then
    // freed. A null result is stored as an empty expression.
    char16_t *text = ObjectToNewTextStd(object);
    TOwnerRows::expressions[row] = text ? text : u"";
    std::free(text);
    return true;
}
void ClearExpression(int row, int)
{
    TOwnerRows::expressions[row].clear();
}
bool CheckState(int row, int)
{
    return TOwnerRows::checked[row];
}
void ToggleRowCheck(int row, int)
{
    TOwnerRows::checked[row] = !TOwnerRows::checked[row];
}

// An index outside 0 to 2 gives "?" instead of reading past the table. The first argument is not
// used, so callers without a chooser can pass null.
const char16_t *StyleName(CChoose2 *, int index)
{
    static const char16_t *const names[] = {u"Solid", u"Dashed", u"Dotted"};
    return index >= 0 && index < 3 ? names[index] : u"?";
}
// The list points at pointers, which point at rows in the same object. A copy would still refer to
// the original's arrays, so Styles() hands out one shared instance by reference.
struct TStyles {
    TChooseItem rows[3];
    const TChooseItem *pointers[3];
    TChooseItem list;
    TStyles()
    {
        for (int i = 0; i < 3; ++i) {
            rows[i].word = ChooseWord(kChooseTextEntry, 0);
            rows[i].sub.text = StyleName;
            pointers[i] = &rows[i];
        }
        list.word = ChooseWord(kChooseList, 0);
        list.sub.items = pointers;
        list.count = 3;
    }
};
const TStyles &Styles()
{
    // Static because cells keep the address of its list; it is built on the first call.
    static const TStyles styles;
    return styles;
}

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = CheckState};
// The label does not set selectable, and the arrow keys and taps count on that to pass it over.
const TEQListCell kLabelCell{.kind = kCellLabel, .order = 1, .text = FunctionLabel};
// This cell has two texts: text gives the prompt, while getText gives the row's stored expression.
// Its width share of 100 lets it take the room left by the check box and the label.
const TEQListCell kExpressionCell{.kind = kCellExpression,
                                  .selectable = 1,
                                  .widthShare = 100,
                                  .order = 2,
                                  .text = [](int, int) -> const char16_t * { return u"Enter a function"; },
                                  .getText = ExpressionText,
                                  .setObject = StoreExpression,
                                  .clear = ClearExpression};
// The place in this array is the cell number used throughout the tests: 0 check box, 1 label, 2
// expression.
const TEQListCell *const kFunctionCells[3] = {&kCheckCell, &kLabelCell, &kExpressionCell};

TEQListCell ChoiceCell()
{
    TEQListCell cell{.kind = kCellChoice, .selectable = 1, .widthShare = 40, .order = 3};
    cell.getChoice = [](int row, int) { return TOwnerRows::choices[row]; };
    cell.setChoice = [](int row, int, std::uint32_t value) { TOwnerRows::choices[row] = int(value); };
    // Resets to 1, not 0, so that a reset row differs from one that was never touched.
    cell.reset = [](int row, int) { TOwnerRows::choices[row] = 1; };
    cell.choices = &Styles().list;
    // Returns a pointer to a constant name and leaves the buffer it is offered unused.
    cell.getTextInto = [](int row, int, char16_t *, int) { return StyleName(nullptr, TOwnerRows::choices[row]); };
    return cell;
}

class ExpressionListTest : public EntryLineTest {
protected:
    void SetUp() override
    {
        EntryLineTest::SetUp();
        // The line starts hidden, and the tests read its hidden flag to learn whether an edit is
        // open.
        line->flags |= kFlagHidden;
        desktop->SetFocus(view.get());
        TOwnerRows::Reset();
        s_textbook = false;
        s_rpn = false;
        TUiServices &services = UiServices();
        // Parses the line without evaluating it, so a typed X^2 reaches the cell as an expression.
        // The lambdas here capture nothing, hence the static s_line, s_textbook and s_rpn.
        services.evaluateCommandLineSequence = [](bool) -> TVexaObj * {
            TVexaObj *parsed = ParseText(s_line->Text(), nullptr);
            return parsed;
        };
        services.homeFlags = [] { return s_textbook ? 0x4u : 0u; };
        services.rpnEntry = [] { return s_rpn; };
        functions.title = 0;
        functions.titleFn = [](CEQList *, std::uint32_t, char16_t *, int) -> const char16_t * { return u"Function Symbolic View"; };
        functions.rows = 10;
        functions.cellsPerLine = 3;
        functions.linesPerRow = 1;
        functions.toggleCheck = ToggleRowCheck;
        functions.cells = kFunctionCells;
        // A member, because withChoice keeps its address for as long as the list may use it.
        choice = ChoiceCell();
        withChoice[0] = &kCheckCell;
        withChoice[1] = &kLabelCell;
        withChoice[2] = &kExpressionCell;
        withChoice[3] = &choice;
    }
    // Undoes things from the top down: message boxes that hold the focus, then an open edit, then
    // the list, and last the base fixture with the line and the view they rely on.
    void TearDown() override
    {
        while (auto *box = dynamic_cast<CMessageBox *>(Focus()))
            box->Close(0);
        if (line && !line->IsHidden() && list)
            list->EndEdit();
        delete list;
        list = nullptr;
        EntryLineTest::TearDown();
    }
    // Overwrites the list pointer without deleting the old list, so a test that creates a second
    // one must delete the first. If the description is refused, the result is null and the focus
    // stays where it was.
    CEQList *Create(const TEQListDesc &description)
    {
        list = description.CreateList(true);
        if (list)
            desktop->SetFocus(list);
        return list;
    }
    std::u16string Label(int row, int cell)
    {
        char16_t text[32];
        // The limit of 31 leaves one unit of the buffer spare.
        list->LabelText(row, cell, text, 31);
        return text;
    }
    // Geometry is stored row after row: with three cells per row, row 2, cell 1 is entry 7.
    const CEQList::TGeometry &Geometry(int row, int cell) { return list->geometry[row * list->CellCount() + cell]; }

    static inline bool s_textbook = false;
    static inline bool s_rpn = false;
    TEQListDesc functions;
    TEQListCell choice;
    const TEQListCell *withChoice[4] = {};
    CEQList *list = nullptr;
};

TEST_F(ExpressionListTest, LabelsShowTheRowDigitInPlaceOfTheMark)
{
    ASSERT_TRUE(Create(functions));
    EXPECT_EQ(Label(0, 1), u"F1(X)=");
    EXPECT_EQ(Label(2, 1), u"F3(X)=");
    // The digit is the row number plus one, and the tenth row shows 0 so that the label keeps a
    // single digit.
    EXPECT_EQ(Label(9, 1), u"F0(X)=");
}

TEST_F(ExpressionListTest, CheckBoxLabelAndExpressionShareTheLine)
{
    int checkWidth = 0;
    // The expected widths are measured from the texts instead of being written as numbers, so they
    // follow the fonts; the check box adds 3 pixels and the label 2.
    MeasureText(UiString(16), &checkWidth, nullptr, 4, 0x7FFF, 127, false, false, false);
    checkWidth += 3;
    int labelWidth = 0;
    MeasureText(u"F1(X)=", &labelWidth, nullptr, 3, 0x7FFF, 127, false, false, false);
    labelWidth += 2;
    struct TCase {
        int rows;
        bool scrollBar;
        int rightMargin;
    };
    // Ten rows need a scroll bar and the expression ends at 313; three rows do without it and the
    // cell runs to 318.
    for (const TCase c : {TCase{10, true, 7}, TCase{3, false, 2}}) {
        functions.rows = std::int8_t(c.rows);
        ASSERT_TRUE(Create(functions));
        EXPECT_EQ(list->scrollBar, c.scrollBar);
        EXPECT_EQ(Geometry(0, 0).x, 0);
        EXPECT_EQ(Geometry(0, 0).width, checkWidth);
        EXPECT_EQ(Geometry(0, 1).x, checkWidth);
        EXPECT_EQ(Geometry(0, 2).x, checkWidth + labelWidth);
        EXPECT_EQ(Geometry(0, 2).x + Geometry(0, 2).width, 320 - c.rightMargin);
        delete list;
        list = nullptr;
    }
}

TEST_F(ExpressionListTest, ArrowsMoveOverEligibleCellsAndWrapAroundTheRows)
{
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    struct TStep {
        int key, row, cell;
    };
    // Each step goes on from where the one before ended, so the order of the rows matters.
    const TStep steps[] = {
        {kKeyUp, 9, 2},     // from row 0's first line to the last row, nearest x
        {kKeyDown, 0, 2},   // and back
        {kKeyRight, 0, 0},  // the label is passed over; the row wraps
        {kKeyLeft, 0, 2},
        {kKeyDown, 1, 2},
        {114, 2, 2},        // alpha Down: the next row
        {104, 1, 2},
        {63, 9, 2},         // shifted Down: the last row
        {53, 0, 0},         // shifted Up: row 0, cell 0
    };
    for (const TStep &step : steps) {
        Key(step.key);
        // Releases the key so that the next step does not start with it still held down.
        SetKeysDown(0);
        EXPECT_EQ(list->row, step.row) << "key " << step.key;
        EXPECT_EQ(list->cell, step.cell) << "key " << step.key;
    }
    // The disabled cells of a row are passed over.
    list->enabled[3 * 3 + 2] = 0;
    // Row 3 holds entries 9 to 11. With 9 and 11 disabled and the label at 10 not selectable, no
    // cell is left to stop on, so Down from row 2 lands on row 4.
    list->enabled[3 * 3 + 0] = 0;
    list->row = 2;
    list->cell = 2;
    Key(kKeyDown);
    EXPECT_EQ(list->row, 4);
}

TEST_F(ExpressionListTest, CommittingStoresAndMovesDownEmptyClearsAndOtherTypesAreRefused)
{
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    // Typing on an expression cell opens the edit with the typed text, and Enter stores it in row
    // 0 and moves to row 1.
    Text(u"X^2");
    ASSERT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"X^2");
    Key(kKeyEnter);
    EXPECT_TRUE(line->IsHidden());
    EXPECT_EQ(TOwnerRows::stores, 1);
    EXPECT_FALSE(TOwnerRows::expressions[0].empty());
    EXPECT_EQ(list->row, 1);
    EXPECT_EQ(Focus(), list);

    // Edit: an empty line clears the cell.
    list->row = 0;
    // Soft key 0 edits the current cell, so the line starts with the stored expression instead of
    // an empty text.
    menu->PressKey(0);
    EXPECT_EQ(LineText(), TOwnerRows::expressions[0]);
    while (!line->IsEmpty())
        line->Backspace();
    Key(kKeyEnter);
    EXPECT_TRUE(TOwnerRows::expressions[0].empty());
    EXPECT_TRUE(line->IsHidden());

    // A string: "Invalid input", the edit ends, nothing stored.
    Text(u"\"s\"");
    Key(kKeyEnter);
    // Still 1: neither the empty line nor the string was passed to StoreExpression.
    EXPECT_EQ(TOwnerRows::stores, 1);
    EXPECT_TRUE(line->IsHidden());
    auto *box = dynamic_cast<CMessageBox *>(Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), UiString(497));
    box->Close(1);

    // A value the owner refuses: the message, and the edit stays open.
    Text(u"[[1]]");
    Key(kKeyEnter);
    // The matrix did reach the owner, which noted its type and then refused it, unlike the string
    // above.
    EXPECT_EQ(TOwnerRows::lastStoredType, int(ObjMatrix));
    box = dynamic_cast<CMessageBox *>(Focus());
    ASSERT_NE(box, nullptr);
    box->Close(1);
    EXPECT_FALSE(line->IsHidden());
    // The refused text is still being edited, and this key ends the edit without storing it.
    Key(kKeyOn);
    EXPECT_TRUE(line->IsHidden());
    EXPECT_EQ(list->height, 219);   // the saved height is back
}

TEST_F(ExpressionListTest, RpnEntryStartsTheEditWithQuotesThenTypesTheCharacter)
{
    s_rpn = true;
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    Text(u"X");
    // The X comes after both quotes, not between them.
    EXPECT_EQ(LineText(), u"''X");
}

TEST_F(ExpressionListTest, PlusAndMinusWrapOverTheChoicesAndShiftEscClearsEverything)
{
    functions.cellsPerLine = 4;
    functions.cells = withChoice;
    ASSERT_TRUE(Create(functions));
    list->cell = 3;
    // 2 is the last of the three styles, so plus wraps to 0, and minus from 0 wraps back to 2.
    TOwnerRows::choices[0] = 2;
    Key(kKeyPlus);
    SetKeysDown(0);
    EXPECT_EQ(TOwnerRows::choices[0], 0);
    Key(kKeyMinus);
    SetKeysDown(0);
    EXPECT_EQ(TOwnerRows::choices[0], 2);

    for (int i = 0; i < 10; ++i)
        TOwnerRows::expressions[i] = u"X+" + std::u16string(1, char16_t(u'0' + i));
    // Moves the cursor off the first row, so that its return to row 0, cell 0 can be seen.
    list->row = 5;
    Key(kShiftEsc);
    auto *box = dynamic_cast<CMessageBox *>(Focus());
    ASSERT_NE(box, nullptr);
    Key(kKeyEnter);   // confirmed
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(TOwnerRows::expressions[i].empty());
        // Before the clearing row 0 held 2 and the others 0, so a 1 everywhere can only come from
        // the cell's reset callback.
        EXPECT_EQ(TOwnerRows::choices[i], 1);   // reset
    }
    EXPECT_EQ(list->row, 0);
    EXPECT_EQ(list->cell, 0);
    EXPECT_EQ(list->scroll, 0);
}

TEST_F(ExpressionListTest, TapsEditTheCurrentCellAndMoveToTheTappedLine)
{
    functions.rows = 3;
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    desktop->PaintTree();
    // Rows start 20 pixels down, below the title, and the extra 4 in the taps lands inside a line.
    // The three empty rows are taken to be equally high.
    const int lineHeight = list->lineHeights[0];
    // Row 2's label: the first eligible cell of that line (its check box).
    Tap(list, Geometry(2, 1).x + 2, 20 + 2 * lineHeight + 4);
    EXPECT_EQ(list->row, 2);
    EXPECT_EQ(list->cell, 0);
    // A check box: current and toggled.
    Tap(list, 3, 20 + lineHeight + 4);
    EXPECT_EQ(list->row, 1);
    EXPECT_TRUE(TOwnerRows::checked[1]);
    // The current expression cell: editing starts.
    list->cell = 2;
    Tap(list, Geometry(1, 2).x + 5, 20 + lineHeight + 4);
    EXPECT_FALSE(line->IsHidden());
    // CellAt packs its answer as row * 256 + cell, so 258 is row 1, cell 2.
    EXPECT_EQ(list->CellAt(Geometry(1, 2).x + 5, 20 + lineHeight + 4), 256 + 2);
}

TEST_F(ExpressionListTest, ContentShorterThanTheAreaHasNoScrollBarAndIgnoresDrags)
{
    functions.rows = 3;
    ASSERT_TRUE(Create(functions));
    EXPECT_FALSE(list->scrollBar);
    // All three rows are visible, so there is nothing to scroll to and the drag leaves scroll at
    // 0.
    Tap(list, 100, 100, kEventDrag);
    EXPECT_EQ(list->scroll, 0);
}

TEST_F(ExpressionListTest, PlainAndTextbookScreens)
{
    TOwnerRows::expressions[0] = u"X^2+1";
    TOwnerRows::expressions[1] = u"(X+1)/(X-1)";
    TOwnerRows::expressions[2] = u"\u221A(X)";
    TOwnerRows::checked[0] = TOwnerRows::checked[1] = true;
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    list->UpdateSoftKeys();
    SavePng("expression_list_plain.png");
    // The current row is filled with the selection colour, the others not.
    EXPECT_EQ(list->GetPixel(Geometry(0, 1).x + 1, 20 + 1), ThemeColour(kThemeSelection));
    // The probe is one pixel inside the label of row 1, whose line starts at 20 plus the height of
    // row 0.
    EXPECT_EQ(list->GetPixel(Geometry(0, 1).x + 1, 20 + list->lineHeights[0] + 1),
              ThemeColour(kThemePopupBackground));
    // The list is made anew so that it is laid out with the textbook hooks and flag in place from
    // the start.
    delete list;
    list = nullptr;

    InstallEquationListHooks();
    s_textbook = true;
    ASSERT_TRUE(Create(functions));
    list->cell = 2;
    list->UpdateSoftKeys();
    // Row 1 holds a fraction and row 3 is empty, so a taller row 1 shows that the textbook layout
    // is in use.
    EXPECT_GT(list->lineHeights[1], list->lineHeights[3]);   // the fraction is taller
    SavePng("expression_list_textbook.png");
}

TEST_F(ExpressionListTest, ViewStateKeepsTheCellScrollAndAnOpenEdit)
{
    ASSERT_TRUE(Create(functions));
    desktop->PaintTree();   // finds the visible lines
    list->row = 8;
    list->cell = 2;
    list->ScrollToCurrent();
    Text(u"X+");
    TEQListViewState record;
    list->SaveViewState(record);
    EXPECT_TRUE(record.editing);
    EXPECT_EQ(record.row, 8);
    // Two characters and the terminator.
    EXPECT_EQ(record.textUnits, 3);
    EXPECT_EQ(std::u16string(record.text), u"X+");
    // Checked to be above 0, because a list that had not scrolled would make the comparison after
    // restoring pass for nothing.
    const int scroll = list->scroll;
    EXPECT_GT(scroll, 0);
    delete list;   // the view is left: the edit ends with the list
    list = nullptr;
    EXPECT_TRUE(line->IsHidden());

    ASSERT_TRUE(Create(functions));
    list->RestoreViewState(record);
    // The record owns its saved text, and the test frees it once the state has been restored.
    std::free(record.text);
    EXPECT_EQ(list->row, 8);
    EXPECT_EQ(list->cell, 2);
    EXPECT_EQ(list->scroll, scroll);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"X+");
    EXPECT_EQ(line->GetCursor(), 2);
}

TEST_F(ExpressionListTest, ADialogListFinishesThroughItsCallbackAndRefusesViewKeys)
{
    // Static because the finish callback captures nothing. The count is set again below, since
    // statics keep their value if the test is repeated in one process.
    static int s_finishes = 0;
    static bool s_accepted = false;
    s_finishes = 0;
    functions.finish = [](CEQList *, bool accept) {
        ++s_finishes;
        s_accepted = accept;
        // The answer decides the list's fate: false leaves it open with the focus, true lets it
        // close and delete itself.
        return accept;   // Cancel keeps the list open
    };
    functions.mayCheck = [](int row, int) { return row != 1; };
    ASSERT_TRUE(Create(functions));
    list->row = 1;
    const int flashes = s_flashes;
    menu->PressKey(1);   // no check box on row 1: refused
    EXPECT_FALSE(TOwnerRows::checked[1]);
    Key(1);              // a view key
    // One flash for the refused check mark and one for the refused view key.
    EXPECT_EQ(s_flashes, flashes + 2);
    Key(kKeyOn);
    EXPECT_EQ(s_finishes, 1);
    EXPECT_FALSE(s_accepted);
    EXPECT_EQ(Focus(), list);
    Key(kKeyEnter);
    EXPECT_EQ(s_finishes, 2);
    EXPECT_TRUE(s_accepted);
    // Cleared so that TearDown does not delete the list a second time.
    list = nullptr;   // deleted by its OK
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(menu->Depth(), 0);
}

TEST_F(ExpressionListTest, CreateListRefusesRowsOfMoreThan256Cells)
{
    TEQListDesc wide = functions;
    wide.cellsPerLine = 100;
    wide.linesPerRow = 3;
    // 100 cells on 3 lines make 300, over the limit of 256. The refusal has to come before the
    // cells are read, because the array behind them has just three entries.
    EXPECT_EQ(wide.CreateList(true), nullptr);
}

} // namespace
