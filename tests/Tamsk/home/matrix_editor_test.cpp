// The matrix editor driven as a user would: cells stored with the Go modes,
// complex numbers, rows deleted, vectors, CAS vectors and matrices, and the
// screen with a number cut to fit.
#include "tests/Tamsk/home/list_matrix_test_support.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/conversion/cas_vectors.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/ui/lists/choose_box.h"

using namespace list_matrix_test;
using matedit::CMatrixEdit;

namespace {

// Drives the matrix editor with keys and typed text, then reads the edited value back as text.
// Each test first puts a matrix in a system slot or a CAS handle, since the editor takes its size
// and kind from what it finds on opening. Text goes to the focused window, and Enter stores it and
// moves the cursor by the Go mode. Editors are made with new and, unless a test deletes its own,
// are deleted by the shared TearDown while the system still exists.
class MatrixEditor : public ListMatrixTest {
protected:
    // Without a list the editor works on the system's matrix variables, where entry 0 is slot 1,
    // the one the tests fill and read with M(1).
    CMatrixEdit *Open(int entry, TVariableList *matrices = nullptr)
    {
        auto *editor = new CMatrixEdit(entry, matrices);
        editor->Paint();
        return editor;
    }
    // Reads the slot afresh at each call and hands out no reference, so a pointer kept across an
    // edit may be stale.
    TVexaObj *M(int n) { return *system->MatrixVarSlot(n); }
    void Store(const char16_t *text)
    {
        Type(text);
        Key(kKeyEnter);
    }
    // Chooses a row of the focused choose box.
    void Choose(int row)
    {
        // A failed ASSERT here leaves just this helper; the calling test goes on, and its later
        // checks fail as well.
        auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
        ASSERT_NE(box, nullptr);
        box->SetSelection(row);
        Key(kKeyEnter);
    }
};

// The matrix has columns 0 and 1, so two Rights put the cursor at column 2, one past the end.
// Storing 5 there widens both rows, and row 1 gets 0 in its new cell.
TEST_F(MatrixEditor, AValueRightOfTheLastColumnAddsAColumnAndGoesToTheNextRow)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(2, 2, {1, 2, 3, 4}));
    CMatrixEdit *editor = Open(0);
    ASSERT_EQ(editor->goMode, matedit::GoRight);
    Key(kKeyRight);
    Key(kKeyRight);
    ASSERT_EQ(editor->CursorColumnIndex(), 2);
    Store(u"5");
    EXPECT_EQ(Shown(M(1)), u"[[1,2,5],[3,4,0]]");
    EXPECT_EQ(editor->CursorRowIndex(), 1);
    EXPECT_EQ(editor->CursorColumnIndex(), 0);
}

// One cycle from the starting GoRight gives GoDown. 7 goes to row 0 and 8 to row 1 of column 0;
// past the last row the cursor wraps to the top of column 1.
TEST_F(MatrixEditor, GoDownWalksTheColumnThenTheNextColumn)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(2, 2, {1, 2, 3, 4}));
    CMatrixEdit *editor = Open(0);
    editor->CycleGoMode();
    ASSERT_EQ(editor->goMode, matedit::GoDown);
    Store(u"7");
    EXPECT_EQ(editor->CursorRowIndex(), 1);
    Store(u"8");
    EXPECT_EQ(Shown(M(1)), u"[[7,2],[8,4]]");
    EXPECT_EQ(editor->CursorRowIndex(), 0);
    EXPECT_EQ(editor->CursorColumnIndex(), 1);
}

// One complex cell turns the whole matrix complex, and a real stored later does not turn it back:
// 4 is kept as 4 with a zero imaginary part.
TEST_F(MatrixEditor, AComplexNumberMakesTheMatrixComplex)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(1, 2, {1, 2}));
    CMatrixEdit *editor = Open(0);
    Store(u"(2,3)");
    ASSERT_TRUE(IsComplexMatrix(MatrixOf(M(1))));
    Store(u"4");
    TBcdComplex z;
    // Item 1 in row-major order is row 0, column 1, where the cursor went after the first store.
    GetComplexMatrixItem(MatrixOf(M(1)), 1, &z);
    TVexaObj *element = NewComplexObject(&z, 0);
    EXPECT_EQ(Shown(element), u"4");
    ReleaseObject(element);
    EXPECT_TRUE(IsRealZero(&z.im));
    EXPECT_TRUE(IsComplexMatrix(MatrixOf(M(1))));
    (void)editor;
}

// A list cannot be a cell, so the edit ends with the message and the old 1 stays.
TEST_F(MatrixEditor, ANonNumberClosesTheEditWithInvalidInput)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(1, 1, {1}));
    CMatrixEdit *editor = Open(0);
    Store(u"{1,2}");
    EXPECT_EQ(CloseMessage(), u"Invalid input");
    EXPECT_FALSE(editor->Editing());
    EXPECT_EQ(Shown(M(1)), u"[[1]]");
}

TEST_F(MatrixEditor, DeletingTheOnlyRowLeavesAOneByOneZero)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(1, 3, {1, 2, 3}));
    CMatrixEdit *editor = Open(0);
    // Moves off column 0 so that the last check shows the cursor brought back into the 1 by 1
    // matrix.
    Key(kKeyRight);
    Key(KSEsc);
    Choose(0);
    EXPECT_EQ(Shown(M(1)), u"[[0]]");
    EXPECT_EQ(editor->CursorRowIndex(), 0);
    EXPECT_EQ(editor->CursorColumnIndex(), 0);
}

TEST_F(MatrixEditor, ColumnsAndRowsAreInsertedAndDeleted)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(2, 2, {1, 2, 3, 4}));
    CMatrixEdit *editor = Open(0);
    // The arguments are row and column, with -1 for the one not meant: (-1, 1) puts a column of
    // zeros before column 1, and (0, -1) a row of zeros before row 0.
    EXPECT_TRUE(editor->InsertRowOrColumn(-1, 1));
    EXPECT_EQ(Shown(M(1)), u"[[1,0,2],[3,0,4]]");
    EXPECT_TRUE(editor->InsertRowOrColumn(0, -1));
    EXPECT_EQ(Shown(M(1)), u"[[0,0,0],[1,0,2],[3,0,4]]");
    Key(kKeyRight);
    // Shifted Backspace opens the same choice as shifted Esc: row 0 deletes the cursor's row, row
    // 1 its column and row 2 everything, which leaves [[0]].
    Key(KSBksp);
    Choose(1);
    EXPECT_EQ(Shown(M(1)), u"[[0,0],[1,2],[3,4]]");
    Key(kKeyDown);
    // Plain Backspace asks nothing and zeroes the cell at row 1, column 1, turning 2 into 0.
    Key(kKeyBackspace);
    EXPECT_EQ(Shown(M(1)), u"[[0,0],[1,0],[3,4]]");
    Key(KSEsc);
    Choose(2);
    EXPECT_EQ(Shown(M(1)), u"[[0]]");
}

// A vector of three elements is shown as three rows of one column. Moving right and setting a
// column count have no effect, and the Go modes alternate between GoDown and GoNone, skipping
// GoRight.
TEST_F(MatrixEditor, AVectorIsOneColumn)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(1, 3, {1, 2, 3}, true));
    CMatrixEdit *editor = Open(0);
    EXPECT_TRUE(editor->vector);
    EXPECT_EQ(editor->rows, 3);
    EXPECT_EQ(editor->columns, 1);
    EXPECT_EQ(editor->columnCountIndex, 0);
    ASSERT_EQ(editor->goMode, matedit::GoDown);
    Key(kKeyRight);
    EXPECT_EQ(editor->CursorColumnIndex(), 0);
    editor->SetColumnCount(3);
    EXPECT_EQ(editor->columnCountIndex, 0);
    editor->CycleGoMode();
    EXPECT_EQ(editor->goMode, matedit::GoNone);
    editor->CycleGoMode();
    EXPECT_EQ(editor->goMode, matedit::GoDown);
    Key(KSDown);
    Key(kKeyDown);
    // Row 3 is one past the last element, so the 4 stored there is appended.
    ASSERT_EQ(editor->CursorRowIndex(), 3);
    Store(u"4");
    EXPECT_EQ(Shown(M(1)), u"[1,2,3,4]");
    // Storing moved the cursor down past the new element; Up returns to it. Shifted Esc then
    // deletes it at once, with no choice box as there is for a matrix.
    Key(kKeyUp);
    Key(KSEsc);
    EXPECT_EQ(Shown(M(1)), u"[1,2,3]");
}

TEST_F(MatrixEditor, TheModalRunAnswersTheMatrixOnEnter)
{
    ASSERT_EQ(EditorHooks().editMatrixObject, &matedit::EditMatrixObject);
    TVexaObj *value = nullptr;
    Put(&value, MakeMatrix(1, 1, {1}));
    TVariableList caller;
    TVariableEntry entry{u"", 0, &value, nullptr, 0, 0};
    caller.count = caller.capacity = 1;
    caller.entries = &entry;
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"6";
    // The events are queued before the call because the modal run returns only when the edit is
    // over. The first Enter stores 6 in the cell, the second accepts the matrix.
    queue.PostEvent(nullptr, typed);
    queue.Post(nullptr, kEventKey, kKeyEnter);
    queue.Post(nullptr, kEventKey, kKeyEnter);
    EXPECT_TRUE(matedit::EditMatrixObject(&caller));
    EXPECT_EQ(Shown(value), u"[[6]]");
    queue.Post(nullptr, kEventKey, kKeyEsc);
    EXPECT_FALSE(matedit::EditMatrixObject(&caller));
    // With no input source a modal run could not be ended by a key, so the call answers false and
    // leaves no editor behind.
    queue.SetInputSource(false);
    EXPECT_FALSE(matedit::EditMatrixVariable(1));
    EXPECT_EQ(matedit::CurrentMatrixEditor(), nullptr);
    ReleaseObjectRef(value);
}

TEST_F(MatrixEditor, ANumberCutToFitIsMarked)
{
    TVexaObj *third = nullptr;
    {
        TVexaMatrice *m = NewMatrix(2, 2, 5, MatrixFillZero, false);
        TBcdReal one, three, q;
        IntToReal(1, &one);
        IntToReal(3, &three);
        DivReal(&one, &three, &q);
        SetRealMatrixItem(m, 0, &q);
        third = AdoptMatrix(m);
    }
    Put(system->MatrixVarSlot(1), third);
    CMatrixEdit *editor = Open(0);
    char16_t text[64];
    // FormatCell answers true when the number had to be cut: 1/3 does not fit the width, while the
    // 0 beside it does.
    EXPECT_TRUE(editor->FormatCell(0, 0, text, 64, listview::ColumnWidth(3) - 3, 3, false));
    EXPECT_FALSE(editor->FormatCell(0, 1, text, 64, listview::ColumnWidth(3) - 3, 3, false));
    EXPECT_EQ(std::u16string(text), u"0");
    Key(kKeyDown);
    SavePng("matrix_editor_cut_number.png");
}

// Edits a CAS value held in m_handle, whose address the editor receives, so an edit shows up in
// the handle itself. The handle must outlive the editor.
class CasMatrixEditor : public MatrixEditor {
protected:
    void SetUp() override
    {
        MatrixEditor::SetUp();
        InstallCasBinding();
        // The entry line's CAS check reads through the binding's parser.
        TCasParseHooks parse;
        // Checks syntax alone: the parsed value is released at once, and a failure reports byte 0
        // with no token.
        parse.parse = [](void *, const char *utf8, void **, int *errorByte, const char **token) {
            void *handle = CasHandleFromText(utf8, false);
            if (handle) {
                CasHooks().release(handle);
                return true;
            }
            *errorByte = 0;
            *token = nullptr;
            return false;
        };
        SetCasParseHooks(parse);
    }
    void TearDown() override
    {
        InstallCasBinding();   // the binding's own parser back
        // Deletes the editor first, as it still points at m_handle; the handle is released after
        // that.
        MatrixEditor::TearDown();
        if (m_handle)
            CasHooks().release(m_handle);
    }
    // Overwrites m_handle without releasing it, so a test that calls this twice must release the
    // first value itself. The entry gives the handle's address in place of an object slot, and its
    // array comes from std::malloc as in OneEntry.
    TVariableList *CasEntry(const char *text)
    {
        m_handle = CasHandleFromText(text, false);
        auto *list = new TVariableList;
        list->entries = static_cast<TVariableEntry *>(std::malloc(sizeof(TVariableEntry)));
        list->entries[0] = TVariableEntry{u"v", 1, nullptr, &m_handle, 0, 0};
        list->count = list->capacity = 1;
        return list;
    }
    std::string Tree() const { return CasValueTree(m_handle); }

    void *m_handle = nullptr;
};

TEST_F(CasMatrixEditor, AThreeElementVectorLosesOneElement)
{
    CMatrixEdit *editor = Open(0, CasEntry("[1,2,3]"));
    ASSERT_TRUE(editor->cas);
    ASSERT_TRUE(editor->vector);
    Key(kKeyDown);
    // Deletes the element at row 1, the 2, so row 1 then shows 3.
    Key(KSEsc);
    EXPECT_EQ(CasVectorLength(m_handle), 2);
    char16_t text[16];
    editor->FormatCell(1, 0, text, 16, 60, 3, false);
    EXPECT_EQ(std::u16string(text), u"3");
}

TEST_F(CasMatrixEditor, EmptyValuesStartAgainAsZero)
{
    struct Case {
        const char *value;
        bool vector;
    };
    // The brackets decide the kind even when nothing is inside: [] opens as a vector and [[]] as a
    // matrix, each with one zero cell.
    for (const Case c : {Case{"[]", true}, Case{"[[]]", false}}) {
        CMatrixEdit *editor = Open(0, CasEntry(c.value));
        EXPECT_EQ(editor->vector, c.vector) << c.value;
        EXPECT_EQ(editor->rows, 1) << c.value;
        EXPECT_EQ(editor->columns, 1) << c.value;
        EXPECT_EQ(CasVectorLength(m_handle), 1) << c.value;
        // The editor goes before the handle it points at, and the null keeps TearDown from
        // releasing the same handle twice.
        delete editor;
        CasHooks().release(m_handle);
        m_handle = nullptr;
    }
}

TEST_F(CasMatrixEditor, CellsOfACasMatrixAreStoredAndZeroed)
{
    CMatrixEdit *editor = Open(0, CasEntry("[[1,2],[3,4]]"));
    ASSERT_FALSE(editor->vector);
    // A symbolic value is a valid cell in a CAS matrix. The cursor then moves on to row 0, column
    // 1, so the Backspace below zeroes the 2 and leaves x+1 alone.
    Store(u"x+1");
    EXPECT_EQ(CloseMessage(), u"<none>");
    EXPECT_FALSE(editor->Editing());
    char16_t text[32];
    editor->FormatCell(0, 0, text, 32, 60, 3, false);
    EXPECT_EQ(std::u16string(text), u"x+1");
    Key(kKeyBackspace);
    editor->FormatCell(0, 1, text, 32, 60, 3, false);
    EXPECT_EQ(std::u16string(text), u"0");
    EXPECT_TRUE(editor->InsertRowOrColumn(-1, 0));
    EXPECT_EQ(editor->columns, 3);
    EXPECT_TRUE(editor->DeleteRowOrColumn(0, -1));
    EXPECT_EQ(editor->rows, 1);
}

} // namespace
