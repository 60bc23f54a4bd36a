// M0-M9 and L0-L9 with their files, the user-variable table and the
// variable list of the memory and variable screens.
#include "Tamsk/system/core/system_variables.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Element n is both the name shown in lists and the name of the variable's file, so a changed name
// would cut the variable off from its saved value.
constexpr const char16_t *kMatrixNames[HomeMatrixVarCount] = {u"M0", u"M1", u"M2", u"M3", u"M4",
                                                              u"M5", u"M6", u"M7", u"M8", u"M9"};
constexpr const char16_t *kListNames[HomeListVarCount] = {u"L0", u"L1", u"L2", u"L3", u"L4",
                                                          u"L5", u"L6", u"L7", u"L8", u"L9"};
constexpr const char16_t *kComplexNames[HomeComplexVarCount] = {u"Z0", u"Z1", u"Z2", u"Z3", u"Z4",
                                                                u"Z5", u"Z6", u"Z7", u"Z8", u"Z9"};
// Runs parallel to realVars: index 0 is A, 25 is Z and 26 is theta.
constexpr const char16_t *kRealNames[HomeRealVarCount] = {
    u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M", u"N",
    u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z", u"\u03B8"};
// The keypad order in which the numbered variables are listed.
constexpr int kKeypadOrder[10] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0};
constexpr std::uint32_t kListGrowth = 16;

// The value a matrix variable starts with and is reset to. It is filled with zeros and made anew
// on each call, so no two variables share one.
TVexaObj *NewUnitMatrix() { return AdoptMatrix(NewMatrix(2, 1, 1, MatrixFillZero, false)); }

// Guards the tables of ten. The reset and save methods take -1 for all variables, so they have to
// test for that before they call this.
bool ValidIndex(int n) { return n >= 0 && n < 10; }

// The whole file (std::malloc) and its size; null when absent or empty.
std::uint8_t *ReadWhole(int kind, const char16_t *name, std::uint32_t *size)
{
    void *bytes = nullptr;
    const int n = ReadCalcFileChunks(kind, name, &bytes, 0, nullptr, nullptr);
    // Zero bytes and a failed read are treated alike. *size is left untouched then, so callers set
    // it to 0 beforehand.
    if (n <= 0) {
        std::free(bytes);
        return nullptr;
    }
    *size = static_cast<std::uint32_t>(n);
    return static_cast<std::uint8_t *>(bytes);
}

bool SameName(const char16_t *a, const char16_t *b) { return std::u16string_view(a) == std::u16string_view(b); }

} // namespace

// --- M0-M9 and L0-L9 ---

void CSystem::LoadMatrixAndListVars(bool reset)
{
    // No file is read here. Each variable gets its reset value, and one with a non-empty file is
    // marked VarPending, which makes MatrixVarSlot or ListVarSlot read the file on first use. With
    // reset the files are not looked at.
    for (int n = 0; n < HomeMatrixVarCount; ++n) {
        ReplaceHeld(matrixVars[n], NewUnitMatrix());
        matrixState[n] = !reset && CalcFileSize(FileKindMatrix, kMatrixNames[n]) > 0 ? VarPending : VarDefault;
    }
    for (int n = 0; n < HomeListVarCount; ++n) {
        ReplaceHeld(listVars[n], NewList(0));
        listState[n] = !reset && CalcFileSize(FileKindList, kListNames[n]) > 0 ? VarPending : VarDefault;
    }
}

// Gives the address of the variable's slot and reads its file first if that is still pending. Code
// that looks at matrixVars directly can see the reset value in place of the saved one.
TVexaObj **CSystem::MatrixVarSlot(int n)
{
    if (!ValidIndex(n))
        return nullptr;
    if (matrixState[n] == VarPending) {
        std::uint32_t size = 0;
        std::uint8_t *bytes = ReadWhole(FileKindMatrix, kMatrixNames[n], &size);
        TVexaObj *matrix = MatrixFromFileBytes(bytes, size);
        std::free(bytes);
        // A damaged or vanished file leaves a reset variable.
        ReplaceHeld(matrixVars[n], matrix ? matrix : NewUnitMatrix());
    }
    // Set for a VarDefault variable too: the caller can now change the value through the address,
    // and only VarLoaded variables are saved. A state left at VarPending would read the file again
    // on the next call and lose such changes.
    matrixState[n] = VarLoaded;
    return &matrixVars[n];
}

// Works as MatrixVarSlot does, with an empty list where the file gives none.
TVexaObj **CSystem::ListVarSlot(int n)
{
    if (!ValidIndex(n))
        return nullptr;
    if (listState[n] == VarPending) {
        std::uint32_t size = 0;
        std::uint8_t *bytes = ReadWhole(FileKindList, kListNames[n], &size);
        TVexaObj *list = ListFromFileBytes(bytes, size);
        std::free(bytes);
        ReplaceHeld(listVars[n], list ? list : NewList(0));
    }
    listState[n] = VarLoaded;
    return &listVars[n];
}

// Returns the fresh value with a reference of its own for the caller, who must drop it; -1 resets
// all and returns null. A pending file is not read first, and VarLoaded makes the next save write
// the fresh value over it.
TVexaObj *CSystem::ResetMatrixVar(int n)
{
    if (n == -1) {
        // Each call returns a reference nobody here wants, so it is dropped at once; the variable
        // keeps its own.
        for (int i = 0; i < HomeMatrixVarCount; ++i)
            DropObjectRef(ResetMatrixVar(i));
        return nullptr;
    }
    if (!ValidIndex(n))
        return nullptr;
    ReplaceHeld(matrixVars[n], NewUnitMatrix());
    matrixState[n] = VarLoaded;
    HoldObject(matrixVars[n]);
    return matrixVars[n];
}

TVexaObj *CSystem::ResetListVar(int n)
{
    if (n == -1) {
        for (int i = 0; i < HomeListVarCount; ++i)
            DropObjectRef(ResetListVar(i));
        return nullptr;
    }
    if (!ValidIndex(n))
        return nullptr;
    ReplaceHeld(listVars[n], NewList(0));
    listState[n] = VarLoaded;
    // This second reference belongs to the caller, beside the one the slot holds.
    HoldObject(listVars[n]);
    return listVars[n];
}

void CSystem::SaveMatrixVar(int n)
{
    if (n == -1) {
        for (int i = 0; i < HomeMatrixVarCount; ++i)
            SaveMatrixVar(i);
        return;
    }
    // A pending variable holds only its placeholder while the real value is still in the file, so
    // saving it would destroy that value. A VarDefault one has not been handed out or reset, so
    // there is nothing new to write.
    if (!ValidIndex(n) || matrixState[n] != VarLoaded)
        return;
    std::vector<std::uint8_t> bytes;
    // When the matrix cannot be turned into bytes nothing is written, and the earlier file stays.
    if (MatrixToFileBytes(matrixVars[n], bytes))
        WriteCalcFile(FileKindMatrix, kMatrixNames[n], bytes.data(), static_cast<std::int32_t>(bytes.size()), nullptr,
                      nullptr);
}

void CSystem::SaveListVar(int n)
{
    if (n == -1) {
        for (int i = 0; i < HomeListVarCount; ++i)
            SaveListVar(i);
        return;
    }
    if (!ValidIndex(n) || listState[n] != VarLoaded)
        return;
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    if (FlattenObjectChecked(listVars[n], &size, &bytes) == ErrNone)
        WriteCalcFile(FileKindList, kListNames[n], bytes, static_cast<std::int32_t>(size), nullptr, nullptr);
    // Runs on both outcomes; the pointer starts as null, so freeing it after a failure that
    // allocated nothing does no harm.
    std::free(bytes);
}

int CSystem::InsertMatrixRowsCols(int n, int r0, int r1, int c0, int c1)
{
    // Going through the slot method loads a pending file first and marks the variable for saving,
    // even if the insertion then fails.
    TVexaObj **slot = MatrixVarSlot(n);
    if (!slot)
        return ErrInvalidInput;
    TVexaMatrice *out = nullptr;
    const TErrorCode code = MatrixInsert(MatrixOf(*slot), r0, r1, c0, c1, &out);
    // The result is built beside the old matrix, so a failure leaves the variable as it was. A
    // good code without a matrix is reported as lack of memory.
    if (!IsMathOk(code) || !out) {
        std::free(out);
        return IsMathOk(code) ? ErrInsufficientMemory : code;
    }
    ReplaceHeld(*slot, AdoptMatrix(out));
    return ErrNone;
}

int CSystem::DeleteMatrixRowsCols(int n, int r0, int r1, int c0, int c1)
{
    TVexaObj **slot = MatrixVarSlot(n);
    if (!slot)
        return ErrInvalidInput;
    TVexaMatrice *out = nullptr;
    const TErrorCode code = MatrixDelete(MatrixOf(*slot), r0, r1, c0, c1, &out);
    if (!IsMathOk(code) || !out) {
        std::free(out);
        return IsMathOk(code) ? ErrInsufficientMemory : code;
    }
    ReplaceHeld(*slot, AdoptMatrix(out));
    return ErrNone;
}

int CSystem::InsertListItems(int n, int from, int to)
{
    TVexaObj **slot = ListVarSlot(n);
    if (!slot)
        return ErrInvalidInput;
    TVexaObj *list = ListInsertItems(*slot, from, to);
    // The list routines report failure through the object they return, not through a code. Testing
    // it before ReplaceHeld keeps an error object out of the variable.
    if (IsErrorObject(list))
        return ErrorObjectCode(list);
    ReplaceHeld(*slot, list);
    return ErrNone;
}

int CSystem::DeleteListItems(int n, int from, int to)
{
    TVexaObj **slot = ListVarSlot(n);
    if (!slot)
        return ErrInvalidInput;
    TVexaObj *list = ListDeleteItems(*slot, from, to);
    if (IsErrorObject(list))
        return ErrorObjectCode(list);
    ReplaceHeld(*slot, list);
    return ErrNone;
}

// --- User variables ---

TVexaObj *CSystem::StoreUserVar(const char16_t *name, TVexaObj *obj)
{
    // A name needs 1 to UserVarNameUnits - 1 units, which leaves room for the terminator. The
    // result is obj itself on success and null when nothing was stored.
    const std::size_t length = name ? std::u16string_view(name).size() : 0;
    if (length == 0 || length >= UserVarNameUnits || !obj)
        return nullptr;
    const int i = FindUserVar(name);
    if (i >= 0) {
        ReplaceHeld(userVars[i].value, obj);
        return obj;
    }
    // Growing may move the whole table, so addresses of values or names inside it do not outlast a
    // store under a new name. If it fails, the old table and its count still stand.
    auto *grown = static_cast<TUserVar *>(std::realloc(userVars, (userVarCount + 1) * sizeof(TUserVar)));
    if (!grown)
        return nullptr;
    userVars = grown;
    TUserVar &var = userVars[userVarCount++];
    // Clearing gives ReplaceHeld a null old value to replace, and it supplies the name's
    // terminator, which the copy below does not write.
    std::memset(&var, 0, sizeof var);
    std::u16string_view(name).copy(var.name, length);
    ReplaceHeld(var.value, obj);
    return obj;
}

int CSystem::FindUserVar(const char16_t *name) const
{
    for (int i = 0; name && i < userVarCount; ++i)
        if (SameName(userVars[i].name, name))
            return i;
    return -1;
}

// Looks for the very same object, not an equal value: two variables holding separate copies of 5
// are told apart.
int CSystem::FindUserVarByValue(const TVexaObj *obj) const
{
    for (int i = 0; obj && i < userVarCount; ++i)
        if (userVars[i].value == obj)
            return i;
    return -1;
}

void CSystem::DeleteUserVar(int index)
{
    if (index < 0 || index >= userVarCount)
        return;
    DropObjectRef(userVars[index].value);
    // Later variables move down one place, so their indices and addresses change. Deleting index 1
    // of 5 moves 5 - 1 - 1 = 3 entries; deleting the last moves none.
    std::memmove(&userVars[index], &userVars[index + 1], (userVarCount - index - 1) * sizeof(TUserVar));
    --userVarCount;
    // The empty table is freed outright, because the result of std::realloc with size 0 cannot be
    // relied on. When shrinking fails, the old, larger block simply stays in use.
    if (userVarCount == 0) {
        std::free(userVars);
        userVars = nullptr;
    } else if (auto *shrunk = static_cast<TUserVar *>(std::realloc(userVars, userVarCount * sizeof(TUserVar)))) {
        userVars = shrunk;
    }
}

TBcdReal CSystem::EvaluateToReal(const char16_t *text)
{
    TBcdReal value = RealZero;
    if (!text)
        return value;
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text, &errorAt);
    HoldObject(parsed);
    // A parse error is passed on as the result without being evaluated. It is then held twice,
    // which matches the two drops below.
    TVexaObj *result = IsErrorObject(parsed) ? parsed : EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
    HoldObject(result);
    // Zero is also the answer when the result is no real number, so a caller cannot tell that from
    // a text that evaluates to 0.
    if (!GetRealValue(result, &value))
        value = RealZero;
    DropObjectRef(result);
    DropObjectRef(parsed);
    return value;
}

// --- The variable list ---

namespace {

// A filter over object types: the types named in one column of pairs are let through, or with
// exclude all the others.
struct TKinds {
    int count;
    bool exclude;
    const std::int8_t (*pairs)[2];

    bool Qualifies(int type, int place) const
    {
        bool named = false;
        // A -1 in the table is an unused place and matches nothing, not even the type -1 that
        // TypeOf gives an empty slot. With the pairs {6, -1} and {-1, -2}, place 0 names type 6
        // alone.
        for (int i = 0; i < count && !named; ++i)
            named = pairs[i][place] != -1 && pairs[i][place] == type;
        // Exclude turns the answer round, so a count of 0 lets nothing through without it and
        // everything with it.
        return named != exclude;
    }
};

bool Append(TVariableList *list, const TVariableEntry &entry)
{
    // Room is added 16 entries at a time, which may move the array, so no reference to an entry
    // should be kept across a call. On failure the list is unchanged.
    if (list->count == list->capacity) {
        auto *grown = static_cast<TVariableEntry *>(
            std::realloc(list->entries, (list->capacity + kListGrowth) * sizeof(TVariableEntry)));
        if (!grown)
            return false;
        list->entries = grown;
        list->capacity += kListGrowth;
    }
    list->entries[list->count++] = entry;
    // totalSize stays the sum of the entries' sizes; code that changes or removes an entry has to
    // adjust it too.
    list->totalSize += entry.size;
    return true;
}

bool AppendSlot(TVariableList *list, const char16_t *name, TVexaObj **slot, std::int32_t kind)
{
    // An empty slot and an object too big to flatten both count as 0, which keeps the
    // FlatSizeTooBig mark out of the total.
    const std::uint32_t size = *slot ? ObjectFlatSize(*slot) : 0;
    return Append(list, TVariableEntry{name, 0, slot, nullptr, size == FlatSizeTooBig ? 0 : size, kind});
}

int TypeOf(const TVexaObj *obj) { return obj ? ObjectType(obj) : -1; }

// Index of the user variable whose value slot this is, -1 for any other.
int UserVarOfSlot(const CSystem &system, TVexaObj *const *slot)
{
    // Compares addresses, so it recognises a slot only as long as the table has not moved since
    // the entry was made.
    for (int k = 0; k < system.userVarCount; ++k)
        if (slot == &system.userVars[k].value)
            return k;
    return -1;
}

// Deleting a user variable moves the table: the entries that point into it
// are pointed at the same variables again.
void DeleteUserVarOfList(TVariableList *list, int user)
{
    CSystem &system = *g_system;
    // The owners have to be noted before the deletion, as the old addresses match nothing reliable
    // afterwards.
    std::vector<int> owners(list->count, -1);
    for (std::uint32_t e = 0; e < list->count; ++e)
        owners[e] = list->entries[e].casFlag ? -1 : UserVarOfSlot(system, list->entries[e].slot);
    system.DeleteUserVar(user);
    for (std::uint32_t e = 0; e < list->count; ++e) {
        // Variables behind the deleted one moved down: with user = 2, owner 4 becomes 3 and owner
        // 1 stays 1. The deleted variable's own entry is skipped, and the caller must remove it.
        const int k = owners[e] > user ? owners[e] - 1 : owners[e];
        if (owners[e] < 0 || owners[e] == user)
            continue;
        // Entries before the deleted one are set as well, since shrinking the table may move all
        // of it. The name lies inside the table and moves along.
        list->entries[e].slot = &system.userVars[k].value;
        list->entries[e].name = system.userVars[k].name;
    }
}

// Clears what entry i stands for. A user variable is deleted and leaves the list, so later entries
// move up by one; any other variable stays listed with the value that fresh makes.
void ClearWith(TVariableList *list, int i, TVexaObj *(*fresh)(std::int32_t kind))
{
    if (!list || i < 0 || static_cast<std::uint32_t>(i) >= list->count || !g_system)
        return;
    TVariableEntry &entry = list->entries[i];
    if (entry.casFlag) {
        // CAS variables live in the CAS context; without its binding there are none.
        return;
    }
    const int user = UserVarOfSlot(*g_system, entry.slot);
    if (user >= 0) {
        DeleteUserVarOfList(list, user);
        RemoveVariableListEntry(list, i);
        return;
    }
    TVexaObj *value = fresh(entry.kind);
    ReplaceHeld(*entry.slot, value);
    // Only the address tells which variable was cleared. Without this mark a pending file would
    // later be read over the fresh value, or the fresh value would not be saved.
    for (int n = 0; n < HomeMatrixVarCount; ++n)
        if (entry.slot == &g_system->matrixVars[n])
            g_system->matrixState[n] = VarLoaded;
    for (int n = 0; n < HomeListVarCount; ++n)
        if (entry.slot == &g_system->listVars[n])
            g_system->listState[n] = VarLoaded;
    // The old size is exchanged for the new one in the total: 500 with an entry going from 120 to
    // 20 becomes 400.
    list->totalSize -= entry.size;
    const std::uint32_t size = ObjectFlatSize(value);
    entry.size = size == FlatSizeTooBig ? 0 : size;
    list->totalSize += entry.size;
}

} // namespace

// Null means there was no memory for the list itself. If memory runs out later, ok stops further
// additions and the entries gathered so far are returned. The caller releases the list with
// FreeVariableList.
TVariableList *CollectVariables(int count, bool exclude, const std::int8_t (*kinds)[2], bool withCas,
                                bool withCalculator, bool withoutPrograms)
{
    (void)withCas;   // the CAS context's variables come with the CAS binding
    auto *list = new (std::nothrow) TVariableList;
    if (!list || !g_system)
        return list;
    CSystem &system = *g_system;
    const TKinds qualify{count, exclude, kinds};
    if (!withCalculator)
        return list;
    bool ok = true;
    if (qualify.Qualifies(ObjReal, 0))
        for (int i = 0; i < HomeRealVarCount && ok; ++i)
            ok = AppendSlot(list, kRealNames[i], &system.realVars[i], VarKindReal);
    // MatrixVarSlot reads each pending file, so listing the matrices loads them all. It cannot
    // return null for the indices 0 to 9, and AppendSlot relies on that.
    if (qualify.Qualifies(ObjMatrix, 0))
        for (int n : kKeypadOrder)
            ok = ok && AppendSlot(list, kMatrixNames[n], system.MatrixVarSlot(n), VarKindMatrix);
    if (qualify.Qualifies(ObjList, 0))
        for (int n : kKeypadOrder)
            ok = ok && AppendSlot(list, kListNames[n], system.ListVarSlot(n), VarKindList);
    if (qualify.Qualifies(ObjComplex, 0))
        for (int n : kKeypadOrder)
            ok = ok && AppendSlot(list, kComplexNames[n], &system.complexVars[n], VarKindComplex);
    // Ans, user and program variables are judged by the object they hold now, while the groups
    // above are taken or left as a whole.
    if (ok && qualify.Qualifies(TypeOf(system.ans), 0))
        ok = AppendSlot(list, u"Ans", &system.ans, VarKindOther);
    // These entries point into the user-variable table, so a new user variable stored later can
    // leave them out of date.
    for (int i = 0; i < system.userVarCount && ok; ++i)
        if (qualify.Qualifies(TypeOf(system.userVars[i].value), 0))
            ok = AppendSlot(list, system.userVars[i].name, &system.userVars[i].value, VarKindOther);
    for (int p = 0; p < system.programCount && ok && !withoutPrograms; ++p) {
        CProgram *program = system.programs[p];
        for (std::uint32_t v = 0; v < program->VarCount() && ok; ++v) {
            // The name for variable v is asked for at index 2 * v. Its first unit is a mark, which
            // must be ProgramVarExported for the variable to be listed, and a + 1 below skips it.
            const char16_t *a = program->GetExportName(static_cast<int>(2 * v), 0);
            if (!a || a[0] != ProgramVarExported)
                continue;
            TVexaObj **slot = program->ValueSlot(static_cast<int>(v));
            if (slot && qualify.Qualifies(TypeOf(*slot), 0))
                ok = AppendSlot(list, a + 1, slot, VarKindOther);
        }
    }
    return list;
}

TVariableList *CollectListVars()
{
    // CollectVariables looks only at the first column, so type 6 qualifies and the second row has
    // no effect here.
    static const std::int8_t kinds[2][2] = {{6, -1}, {-1, -2}};
    return CollectVariables(2, false, kinds, true, true, false);
}

TVariableList *CollectMatrixVars()
{
    static const std::int8_t kinds[2][2] = {{4, -1}, {-1, -3}};
    return CollectVariables(2, false, kinds, true, true, false);
}

void FreeVariableList(TVariableList *list)
{
    if (!list)
        return;
    // Only the array belongs to the list; the names and values it points to stay with their
    // owners.
    std::free(list->entries);
    delete list;
}

// Takes the entry off the list and its size off the total, but leaves the variable itself alone.
void RemoveVariableListEntry(TVariableList *list, int i)
{
    if (!list || i < 0 || static_cast<std::uint32_t>(i) >= list->count)
        return;
    list->totalSize -= list->entries[i].size;
    std::memmove(&list->entries[i], &list->entries[i + 1], (list->count - i - 1) * sizeof(TVariableEntry));
    --list->count;
}

void ClearListVariable(TVariableList *list, int i)
{
    // The kind is ignored: any entry that is not a user variable receives an empty list, so the
    // index should come from a list of list variables.
    ClearWith(list, i, [](std::int32_t) { return NewList(0); });
}

void ClearMatrixVariable(TVariableList *list, int i)
{
    ClearWith(list, i, [](std::int32_t) { return NewUnitMatrix(); });
}
