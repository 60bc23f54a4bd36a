// Installs the list and matrix screens: the catalogs' and editors' system
// views, and the editors that EDITLIST and EDITMAT open.
#include "Tamsk/home/lists_matrices/list_catalog.h"

#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"

namespace listview {

namespace {

constexpr int kMatrixEditorView = 6;
constexpr int kListEditorView = 8;

} // namespace

void InstallListMatrixScreens()
{
    InstallSystemView(SystemViewMatrices, MatrixCatalogViewEntry());
    InstallSystemView(kMatrixEditorView, matedit::MatrixEditorViewEntry());
    InstallSystemView(SystemViewLists, ListCatalogViewEntry());
    InstallSystemView(kListEditorView, ListEditorViewEntry());
    TEditorHooks hooks;
    hooks.editMatrixObject = matedit::EditMatrixObject;
    hooks.editListObject = EditListObject;
    hooks.editMatrixVariable = matedit::EditMatrixVariable;
    hooks.editListVariable = EditListVariable;
    SetEditorHooks(hooks);
}

} // namespace listview
