// The list and matrix catalogs: their rows, clearing with confirmation,
// the vector/matrix switch, the remembered rows and the way into the
// editors; and the screens they paint.
#include "tests/Tamsk/home/list_matrix_test_support.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"

using namespace list_matrix_test;
using namespace listview;

namespace {

class Catalogs : public ListMatrixTest {
protected:
    CChoose2 *Box() { return CatalogBox(); }
    std::u16string Row(int i) { return Box() ? std::u16string(Box()->GetEntryText(i)) : u"<none>"; }
    std::u16string Size(int i)
    {
        char16_t text[40];
        CatalogSizeText(*CatalogKind(), CatalogVariables(), i, text, 40);
        return text;
    }
    std::u16string Memory(int i)
    {
        char16_t text[FormatRealBufferSize + 4];
        FormatKilobytes(text, CatalogMemory(*CatalogKind(), CatalogVariables(), i));
        return text;
    }
    std::u16string SoftKey(int k)
    {
        // Label may answer a pointer into scratch, so the text is copied into the returned string
        // before scratch goes; a key without a label reads as empty text.
        char16_t scratch[11];
        const char16_t *label = system->menu.current.keys[k]->Label(scratch);
        return label ? label : u"";
    }
    void AddUserLists(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Names run UA, UB and so on, and each list holds its own index, so the third is UC
            // with {2}. More than 26 would run past the letters.
            const std::u16string name = u"U" + std::u16string(1, char16_t(u'A' + i));
            system->StoreUserVar(name.c_str(), ListOf({i}));
        }
    }
};

TEST_F(Catalogs, TheHomeVariablesComeFirstInKeypadOrder)
{
    ASSERT_NE(OpenListCatalog(), nullptr);
    EXPECT_EQ(Row(0), u"L1");
    EXPECT_EQ(Row(9), u"L0");
    ASSERT_NE(OpenMatrixCatalog(), nullptr);
    EXPECT_EQ(Row(0), u"M1");
    EXPECT_EQ(Row(9), u"M0");
    // Nothing was stored here: an untouched home matrix counts as one by one.
    EXPECT_EQ(Size(0), u"1*1");
}

TEST_F(Catalogs, ADeletedHomeListStaysAsAnEmptyRowAndAUserListGoes)
{
    Put(system->ListVarSlot(1), ListOf({1, 2}));
    AddUserLists(1);
    ASSERT_NE(OpenListCatalog(), nullptr);
    // Ten home lists take rows 0 to 9 and UA takes row 10, hence 11 rows before its deletion and
    // 10 after.
    ASSERT_EQ(Box()->Count(), 11);
    EXPECT_EQ(Size(0), u"2");
    Box()->SetSelection(0);
    Key(kKeyBackspace);
    // CloseMessage returns the question's text and also accepts it, as the emptied row shows;
    // declining takes MessageBoxCancel.
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete this list?");
    EXPECT_EQ(Row(0), u"L1");
    EXPECT_EQ(Size(0), u"0");
    EXPECT_EQ(Memory(0), u"0KB");
    Box()->SetSelection(10);
    Key(kKeyBackspace);
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete this list?");
    EXPECT_EQ(Box()->Count(), 10);
    EXPECT_EQ(system->FindUserVar(u"UA"), -1);
}

TEST_F(Catalogs, ACancelledDeleteChangesNothing)
{
    Put(system->ListVarSlot(1), ListOf({1, 2}));
    ASSERT_NE(OpenListCatalog(), nullptr);
    Box()->SetSelection(0);
    Key(KSEsc);
    // Without this check the test would also pass if the key had asked nothing at all.
    ASSERT_NE(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr);
    MessageBoxCancel();
    EXPECT_EQ(Size(0), u"2");
}

TEST_F(Catalogs, VectTurnsAMatrixIntoAVectorAndBack)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(2, 2, {1, 2, 3, 4}));
    ASSERT_NE(OpenMatrixCatalog(), nullptr);
    Box()->SetSelection(0);
    EXPECT_EQ(SoftKey(2), u"Vect");
    system->menu.PressKey(2);
    EXPECT_EQ(Shown(*system->MatrixVarSlot(1)), u"[1,2,3,4]");
    EXPECT_EQ(SoftKey(2), u"Vect\u2022");
    EXPECT_EQ(Size(0), u"4");
    system->menu.PressKey(2);
    // The way back gives one column, not the 2 by 2 matrix of the start: the vector no longer
    // knows its old shape, so the switch is no undo.
    EXPECT_EQ(Shown(*system->MatrixVarSlot(1)), u"[[1],[2],[3],[4]]");
    EXPECT_EQ(Size(0), u"4*1");
}

TEST_F(Catalogs, SendIsOfferedOnTheHomeRowsOnly)
{
    AddUserLists(1);
    ASSERT_NE(OpenListCatalog(), nullptr);
    // Row 9 is the last home list and row 10 the first user list, so the two selections sit on
    // either side of the boundary.
    Box()->SetSelection(9);
    EXPECT_EQ(SoftKey(3), u"Send");
    Box()->SetSelection(10);
    EXPECT_EQ(SoftKey(3), u"");
}

TEST_F(Catalogs, TheRememberedRowIsKeptModuloSixteenAndClampedToTheRows)
{
    // Seven user lists make 17 rows, 0 to 16, just enough to select row 16, which is remembered as
    // 16 % 16 = 0.
    AddUserLists(7);
    struct Case {
        int selected, reopened;
    };
    for (const Case c : {Case{16, 0}, Case{5, 5}, Case{15, 15}}) {
        ASSERT_NE(OpenListCatalog(), nullptr);
        Box()->SetSelection(c.selected);
        CloseCatalog();
        ASSERT_NE(OpenListCatalog(), nullptr);
        EXPECT_EQ(Box()->Selection(), c.reopened) << c.selected;
        CloseCatalog();
    }
    // The list catalog's row sits above the low four bits. The case with row 15 has to come last
    // for this value and for the clamping below.
    EXPECT_EQ(system->catalogSelection >> 4, 15);
    // Deleting from the end leaves only the ten home rows, so the remembered 15 falls back to row
    // 9.
    for (int i = 0; i < 7; ++i)
        system->DeleteUserVar(system->userVarCount - 1);
    ASSERT_NE(OpenListCatalog(), nullptr);
    EXPECT_EQ(Box()->Selection(), 9) << "a remembered row past the rows present";
    ASSERT_NE(OpenMatrixCatalog(), nullptr);
    EXPECT_EQ(Box()->Selection(), 0) << "the matrix catalog keeps its own row";
}

TEST_F(Catalogs, EditOpensTheEditorOnTheSelectedRow)
{
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewLists)));
    ASSERT_NE(Box(), nullptr);
    Box()->SetSelection(2);
    system->menu.PressKey(0);
    // For lists editorEntry is the row plus one, row 2 giving 3; for matrices it is the row
    // itself, as the 2 further down shows.
    EXPECT_EQ(system->editorEntry, 3);
    EXPECT_TRUE(system->IsSystemView(8));
    EXPECT_EQ(Box(), nullptr);
    ASSERT_NE(CurrentListEditor(), nullptr);
    EXPECT_EQ(CurrentListEditor()->CursorEntry(), 2);
    EXPECT_EQ(CurrentListEditor()->GetHelpTopic(), 1230);

    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewMatrices)));
    EXPECT_EQ(CurrentListEditor(), nullptr);
    ASSERT_NE(Box(), nullptr);
    Box()->SetSelection(2);
    Key(kKeyEnter);
    EXPECT_EQ(system->editorEntry, 2);
    EXPECT_TRUE(system->IsSystemView(6));
    ASSERT_NE(matedit::CurrentMatrixEditor(), nullptr);
    EXPECT_EQ(matedit::CurrentMatrixEditor()->entry, 2);
    ASSERT_TRUE(system->SetView(nullptr));
    EXPECT_EQ(matedit::CurrentMatrixEditor(), nullptr);
}

TEST_F(Catalogs, TheListEditorViewOpensNothingWithoutAChoice)
{
    // As a chosen list is kept as its row plus one, 0 means no choice: the view is still entered,
    // but without an editor.
    system->editorEntry = 0;
    ASSERT_TRUE(system->SetView(SystemViewEntry(8)));
    EXPECT_EQ(CurrentListEditor(), nullptr);
}

TEST_F(Catalogs, BothCatalogsOnScreen)
{
    Put(system->ListVarSlot(1), Range(30));
    Put(system->ListVarSlot(2), ListOf({1}));
    Put(system->MatrixVarSlot(1), MakeMatrix(3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The last argument makes this a vector, so its size reads "5" and not "1*5".
    Put(system->MatrixVarSlot(2), MakeMatrix(1, 5, {1, 2, 3, 4, 5}, true));
    ASSERT_NE(OpenListCatalog(), nullptr);
    Box()->SetSelection(1);
    SavePng("list_catalog.png");
    ASSERT_NE(OpenMatrixCatalog(), nullptr);
    SavePng("matrix_catalog.png");
    EXPECT_EQ(Size(1), u"5");
}

} // namespace
