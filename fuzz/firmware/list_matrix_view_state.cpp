// Feeds the list and matrix editors' saved view states with arbitrary
// blocks. Whatever a block holds, the text read back lies inside it, and
// the editors it is restored into keep their cursors on cells that exist
// (then paint, so that a stray index would read past a list or matrix).
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/list_editor_state.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/windows/desktop.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using fuzz::Check;

namespace {

// Three lists of 0, 1 and 4 items and two matrices (2 x 3, a vector of 4),
// made once.
struct TValues {
    TVexaObj *lists[3] = {};
    TVexaObj *matrices[2] = {};
    TValues()
    {
        const int lengths[3] = {0, 1, 4};
        for (int i = 0; i < 3; ++i) {
            lists[i] = NewList(lengths[i]);
            RetainObject(lists[i]);
        }
        matrices[0] = AdoptMatrix(NewMatrix(2, 2, 3, MatrixFillZero, false));
        matrices[1] = AdoptMatrix(NewMatrix(1, 1, 4, MatrixFillZero, false));
        for (TVexaObj *m : matrices)
            RetainObject(m);
    }
};

TVariableList *ListOf(TVexaObj **slots, int n)
{
    auto *list = new TVariableList;
    list->entries = static_cast<TVariableEntry *>(std::malloc(sizeof(TVariableEntry) * std::size_t(n)));
    for (int i = 0; i < n; ++i)
        list->entries[i] = TVariableEntry{u"V", 0, &slots[i], nullptr, 0, 0};
    list->count = list->capacity = std::uint32_t(n);
    return list;
}

void CheckText(const listview::TEditorViewState &state, std::size_t size, std::uint32_t offset)
{
    if (!state.textInBlock) {
        Check(state.text.empty(), "no text without its NUL in the block");
        return;
    }
    Check(size >= offset + 2 * (state.text.size() + 1), "the text lies inside the block");
    for (char16_t c : state.text)
        Check(c != 0, "the text holds no NUL");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static CDesktop desktop(kScreenWidth, kScreenHeight);
    static TValues values;
    g_desktop = &desktop;
    const auto length = static_cast<std::uint32_t>(size);

    listview::TEditorViewState state;
    if (listview::ReadListViewState(data, length, state))
        CheckText(state, size, listview::ListStateTextOffset);
    if (listview::ReadMatrixViewState(data, length, state))
        CheckText(state, size, listview::MatrixStateTextOffset);

    auto *lists = new listview::CListEdit(0, ListOf(values.lists, 3));
    const TAppViewEntry list = listview::ListEditorViewEntry();
    list.setState(&list, length, data);
    Check(lists->CursorEntry() >= 0 && lists->CursorEntry() < lists->EntryCount(), "the column is a list");
    Check(lists->cursorRow >= 0 && lists->CursorItem() <= lists->GetColumnLength(lists->CursorEntry()),
          "the row is an item or the one after the last");
    lists->Paint();
    delete lists;

    auto *matrices = new matedit::CMatrixEdit(0, ListOf(values.matrices, 2));
    const TAppViewEntry matrix = matedit::MatrixEditorViewEntry();
    matrix.setState(&matrix, length, data);
    Check(matrices->entry >= 0 && matrices->entry < 2, "the entry is a matrix");
    Check(matrices->cursorRow >= 0 && matrices->CursorRowIndex() <= matrices->rows, "the row exists");
    Check(matrices->cursorColumn >= 0 && matrices->CursorColumnIndex() <= matrices->columns, "the column exists");
    matrices->Paint();
    delete matrices;
    g_desktop = nullptr;
    return 0;
}
