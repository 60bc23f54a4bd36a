/*
 * Checks the matrix, list and user variables of a started system and the lists made from them for
 * display. Start does not read matrix and list files: it marks a slot as pending, and
 * MatrixVarSlot or ListVarSlot reads the file at first use, falling back to a default value when
 * the file is bad or gone. Tests therefore write their files before Start and go through the slot
 * methods before looking at a value. User variables live in one table that closes up on deletion,
 * so indexes and slot pointers into it hold only until the next change.
 */
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <gtest/gtest.h>

namespace {

class SystemVariables : public SystemTest {};

// A matrix file: header (count, type, extra, dimensions, rows, columns)
// and words; words are the compact reals, given directly.
Bytes MatrixFile(std::uint8_t type, std::uint32_t rows, std::uint32_t columns, std::size_t words,
                 std::uint32_t dimensions = 2)
{
    // The count takes two bytes, low byte first, which puts the type at offset 2. Three 32-bit
    // fields follow, so the header is 4 + 12 = 16 bytes.
    Bytes out{1, 0, type, 0};
    AppendU32(out, dimensions);
    AppendU32(out, rows);
    AppendU32(out, columns);
    // `words` is independent of the shape, so a test can make a body too short or too long. A
    // matching file has rows * columns words, or twice that for a complex matrix.
    for (std::size_t i = 0; i < words; ++i)
        for (int b = 0; b < 8; ++b)
            out.push_back(0);
    return out;
}

// True for a real 1 x 1 matrix, the shape a slot gets when no file gives it a value.
bool IsUnitZeroMatrix(const TVexaObj *m)
{
    return IsObjectOfType(m, ObjMatrix) && MatrixOf(m)->rows == 1 && MatrixOf(m)->columns == 1 &&
           !IsComplexMatrix(MatrixOf(m));
}

TEST_F(SystemVariables, SavingAfterStartWritesNothingUntilUsed)
{
    system->Start(false);
    // -1 addresses the whole set of slots, as the loop over the ten names shows. Slots that were
    // not used since the start produce no file.
    system->SaveMatrixVar(-1);
    system->SaveListVar(-1);
    for (int n = 0; n < 10; ++n) {
        EXPECT_FALSE(std::filesystem::exists(PathOf("M" + std::to_string(n) + ".vexamat"))) << n;
        EXPECT_FALSE(std::filesystem::exists(PathOf("L" + std::to_string(n) + ".vexalist"))) << n;
    }
}

TEST_F(SystemVariables, MatrixAndListRoundTripThroughTheirFiles)
{
    system->Start(false);
    ASSERT_EQ(system->InsertMatrixRowsCols(2, 1, 3, 0, 0), 0);   // two rows appended: 3 x 1
    ASSERT_EQ(system->InsertListItems(4, 0, 3), 0);
    system->SaveMatrixVar(2);
    system->SaveListVar(4);
    const Bytes matrixFile = FileBytes("M2.vexamat");
    // Three elements of 8 bytes after the 16-byte header make 40 bytes.
    ASSERT_EQ(matrixFile.size(), 16u + 8u * 3u);
    EXPECT_EQ(matrixFile[2], MatrixTypeReal);

    auto second = NewSystem();
    second->Start(false);
    // Has to be checked before MatrixVarSlot is called, since that call reads the file and ends
    // the pending state.
    EXPECT_EQ(second->matrixState[2], VarPending);
    TVexaObj *m = *second->MatrixVarSlot(2);
    ASSERT_TRUE(IsObjectOfType(m, ObjMatrix));
    EXPECT_EQ(MatrixOf(m)->rows, 3u);
    // The slot holds the single reference; reading the file leaves no extra one behind.
    EXPECT_EQ(m->refCount, 1);
    TVexaObj *l = *second->ListVarSlot(4);
    ASSERT_TRUE(IsObjectOfType(l, ObjList));
    EXPECT_EQ(ListCount(l), 3);
    second.reset();
}

TEST_F(SystemVariables, BadFilesGiveDefaultValues)
{
    struct Case {
        const char *what;
        Bytes bytes;
    };
    // Each entry breaks one rule. A 2 x 1 complex matrix needs 2 * 1 * 2 = 4 words and has 2. The
    // huge shape has 0x10000 * 0x10000 = 2^32 elements, which is 0 in 32 bits, so a product that
    // wraps must not pass as small. In the last entry the word count is right, but one dimension
    // does not go with two rows.
    const Case cases[] = {
        {"one byte", Bytes{0x14}},
        {"two bytes", Bytes{0x14, 0}},
        {"header only", MatrixFile(MatrixTypeReal, 1, 1, 0)},
        {"one word short", MatrixFile(MatrixTypeReal, 2, 2, 3)},
        {"one word over", MatrixFile(MatrixTypeReal, 1, 1, 2)},
        {"complex counted as real", MatrixFile(MatrixTypeComplex, 2, 1, 2)},
        {"zero rows", MatrixFile(MatrixTypeReal, 0, 5, 0)},
        {"not a matrix", MatrixFile(0x16, 1, 1, 1)},
        {"huge shape", MatrixFile(MatrixTypeReal, 0x10000, 0x10000, 1)},
        {"vector of two rows", MatrixFile(MatrixTypeComplex, 2, 1, 4, 1)},
    };
    for (const Case &c : cases) {
        WriteFile("M5.vexamat", c.bytes);
        // The same bytes are also tried as a list file; none of them is a list, so the slot has to
        // come out as an empty list.
        WriteFile("L5.vexalist", c.bytes);
        // A new system for each case starts with both slots unread; a slot already loaded would
        // not show what the new file does.
        auto s = NewSystem();
        s->Start(false);
        EXPECT_TRUE(IsUnitZeroMatrix(*s->MatrixVarSlot(5))) << c.what;
        TVexaObj *l = *s->ListVarSlot(5);
        ASSERT_TRUE(IsObjectOfType(l, ObjList)) << c.what;
        EXPECT_EQ(ListCount(l), 0) << c.what;
    }
    // A good complex matrix is read whole.
    WriteFile("M5.vexamat", MatrixFile(MatrixTypeComplex, 2, 1, 4));
    auto s = NewSystem();
    s->Start(false);
    TVexaObj *m = *s->MatrixVarSlot(5);
    ASSERT_TRUE(IsObjectOfType(m, ObjMatrix));
    EXPECT_TRUE(IsComplexMatrix(MatrixOf(m)));
    EXPECT_EQ(MatrixOf(m)->rows, 2u);
}

TEST_F(SystemVariables, VanishedFileResetsTheSlot)
{
    WriteFile("M1.vexamat", MatrixFile(MatrixTypeReal, 2, 2, 4));
    WriteFile("L1.vexalist", FlatBytes(NewList2(StaticReal(1), StaticReal(2))));
    system->Start(false);
    // The files are removed between the start, which saw them, and the first use, which has to
    // read them. The slot then falls back to its default instead of staying pending or null.
    std::filesystem::remove(PathOf("M1.vexamat"));
    std::filesystem::remove(PathOf("L1.vexalist"));
    EXPECT_TRUE(IsUnitZeroMatrix(*system->MatrixVarSlot(1)));
    EXPECT_EQ(ListCount(*system->ListVarSlot(1)), 0);
}

TEST_F(SystemVariables, ResetStartIgnoresTheFiles)
{
    WriteFile("M1.vexamat", MatrixFile(MatrixTypeReal, 2, 2, 4));
    system->Start(true);
    EXPECT_TRUE(IsUnitZeroMatrix(*system->MatrixVarSlot(1)));
}

TEST_F(SystemVariables, FailedEditsLeaveTheVariable)
{
    system->Start(false);
    TVexaObj *before = *system->ListVarSlot(0);
    EXPECT_NE(system->InsertListItems(0, 0, ListItemLimit + 1), 0);
    // The same pointer, not just an equal value: a refused insertion does not replace the object
    // in the slot.
    EXPECT_EQ(*system->ListVarSlot(0), before);
}

TEST_F(SystemVariables, UserVariables)
{
    system->Start(false);
    TVexaObj *one = NewRealFromInt(1, true);
    // StoreUserVar answers the stored object on success and null when the name is refused, as for
    // the empty name below.
    EXPECT_EQ(system->StoreUserVar(u"abc", one), one);
    EXPECT_EQ(system->StoreUserVar(u"xyz", StaticReal(2)), StaticReal(2));
    TVexaObj *three = NewRealFromInt(3, true);
    system->StoreUserVar(u"abc", three);
    EXPECT_EQ(system->userVarCount, 2);
    EXPECT_EQ(system->FindUserVar(u"abc"), 0) << "a store into an existing name keeps its place";
    EXPECT_EQ(system->FindUserVar(u"ABC"), -1) << "names compare with case";
    EXPECT_EQ(system->FindUserVarByValue(three), 0);
    // After the store the table holds the one reference to the value.
    EXPECT_EQ(system->userVars[0].value->refCount, 1);
    // 31 characters and the closing NUL fill a name of 32 units; one more character is refused.
    EXPECT_EQ(system->StoreUserVar(u"a234567890123456789012345678901", StaticZero()), StaticZero());
    EXPECT_EQ(system->StoreUserVar(u"a2345678901234567890123456789012", StaticZero()), nullptr)
        << "32 characters do not fit the name";
    EXPECT_EQ(system->StoreUserVar(u"", StaticZero()), nullptr);
    system->DeleteUserVar(0);
    system->DeleteUserVar(7);
    // Three names were stored: abc, xyz and the one of 31 characters. Deleting index 0 leaves two
    // and moves xyz down to 0; index 7 is outside the table and is ignored.
    EXPECT_EQ(system->userVarCount, 2);
    EXPECT_EQ(system->FindUserVar(u"xyz"), 0);
}

// Copies the names, so the result stays valid after FreeVariableList.
std::vector<std::u16string> Names(const TVariableList *list)
{
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < list->count; ++i)
        out.emplace_back(list->entries[i].name);
    return out;
}

TEST_F(SystemVariables, CollectMatrixVarsInKeypadOrder)
{
    system->Start(false);
    TVariableList *list = CollectMatrixVars();
    ASSERT_NE(list, nullptr);
    const std::vector<std::u16string> expected{u"M7", u"M8", u"M9", u"M4", u"M5", u"M6", u"M1", u"M2", u"M3", u"M0"};
    EXPECT_EQ(Names(list), expected);
    EXPECT_EQ(list->entries[0].kind, VarKindMatrix);
    // An entry points at the variable's own slot and holds no copy. The list itself belongs to the
    // caller, who releases it with FreeVariableList.
    EXPECT_EQ(list->entries[0].slot, &system->matrixVars[7]);
    FreeVariableList(list);
}

TEST_F(SystemVariables, ClearingListVariables)
{
    system->Start(false);
    system->InsertListItems(3, 0, 2);
    system->StoreUserVar(u"first", NewList(4));
    system->StoreUserVar(u"second", NewList(1));
    system->StoreUserVar(u"third", NewList(2));
    TVariableList *list = CollectListVars();
    // Ten built-in lists and three user lists. The built-in ones come in keypad order, 7 8 9 4 5 6
    // 1 2 3 0, which puts L3 at index 8; the user lists start at 10.
    ASSERT_EQ(list->count, 13u);
    const int l3 = 8;
    ASSERT_EQ(std::u16string(list->entries[l3].name), u"L3");
    // A built-in list is emptied but keeps its entry, whose size is brought up to date. A user
    // list, below, is deleted and its entry goes too.
    ClearListVariable(list, l3);
    EXPECT_EQ(list->count, 13u);
    EXPECT_EQ(ListCount(system->listVars[3]), 0);
    EXPECT_EQ(list->entries[l3].size, ObjectFlatSize(system->listVars[3]));
    // Clearing the first user list moves the table under the other entries.
    ClearListVariable(list, 10);
    ASSERT_EQ(list->count, 12u);
    EXPECT_EQ(system->userVarCount, 2);
    EXPECT_EQ(std::u16string(list->entries[10].name), u"second");
    // "third" was entry 12 and table place 2; it is now entry 11 and place 1. Its slot pointer
    // must follow the move, or the next clearing would hit the wrong variable.
    EXPECT_EQ(*list->entries[11].slot, system->userVars[1].value);
    ClearListVariable(list, 11);
    EXPECT_EQ(system->FindUserVar(u"third"), -1);
    EXPECT_EQ(system->FindUserVar(u"second"), 0);
    FreeVariableList(list);
}

TEST_F(SystemVariables, CollectVariablesChoosesByType)
{
    system->Start(false);
    system->StoreUserVar(u"s", NewStringFromText(u"x", -1, false));
    static const std::int8_t realsOnly[1][2] = {{0, -1}};
    TVariableList *list = CollectVariables(1, false, realsOnly, false, true, false);
    // 26 letters, theta and Ans. The user variable is left out because the second argument is
    // false; with true it comes last, even though it holds a string.
    EXPECT_EQ(list->count, 28u) << "A-Z, theta and Ans";
    FreeVariableList(list);
    list = CollectVariables(1, true, realsOnly, false, true, false);
    EXPECT_EQ(Names(list).back(), u"s");
    FreeVariableList(list);
}

TEST_F(SystemVariables, EvaluateToReal)
{
    system->Start(false);
    TBcdReal v = system->EvaluateToReal(u"2+3");
    EXPECT_EQ(RealToDouble(&v), 5.0);
    // A result that is not a real and a text that does not parse both give 0, so a caller cannot
    // tell them from a true 0.
    v = system->EvaluateToReal(u"\"text\"");
    EXPECT_EQ(RealToDouble(&v), 0.0);
    v = system->EvaluateToReal(u"2+");
    EXPECT_EQ(RealToDouble(&v), 0.0);
}

} // namespace
