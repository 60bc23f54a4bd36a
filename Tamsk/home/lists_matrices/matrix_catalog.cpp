// The matrix catalog's own parts: its kind, its soft menu with the
// vector/matrix switch, and the switch itself.
#include "Tamsk/home/lists_matrices/list_catalog.h"

#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"

namespace listview {

namespace {

// Supplies what sets the matrix catalog apart from the shared catalog code: a TCatalogKind record,
// the soft menu and the vector switch. The menu callbacks look up the selected row at each call,
// so the labels follow the selection without any stored state. SwitchVectorForm changes the
// selected matrix itself and then asks the catalog box and the menu to repaint, which brings the
// new label up.
constexpr std::uint32_t kMatrixStringEdit = 13, kMatrixStringDelete = 502, kMatrixStringSend = 124;
constexpr std::uint32_t kStringVect = 589, kStringVectMarked = 590;
constexpr int kMatrixHomeRows = 10;

int MatrixSelectedRow()
{
    CChoose2 *box = CatalogBox();
    TVariableList *variables = CatalogVariables();
    const int row = box ? box->Selection() : kNoSelection;
    // A missing box, missing variables, no selection or a row past the end all come out as -1, so
    // callers need just one test.
    return variables && row >= 0 && row < int(variables->count) ? row : -1;
}

// The calculator matrix of the selected row, null for any other.
TVexaObj **SelectedMatrixSlot()
{
    const int row = MatrixSelectedRow();
    if (row < 0)
        return nullptr;
    const TVariableEntry &entry = CatalogVariables()->entries[row];
    if (entry.casFlag || !entry.slot || !IsObjectOfType(*entry.slot, ObjMatrix))
        return nullptr;
    return entry.slot;
}

const char16_t *VectLabel(const TMenuKey *)
{
    TVexaObj **slot = SelectedMatrixSlot();
    // A CAS entry or an empty slot gives no matrix and so shows the unmarked label.
    const bool isVector = slot && IsVectorMatrix(MatrixOf(*slot));
    return UiString(isVector ? kStringVectMarked : kStringVect);
}

const char16_t *MatrixSendLabel(const TMenuKey *)
{
    const int row = MatrixSelectedRow();
    // The label appears for rows 0 to 9 and is null from row 10 on.
    return row >= 0 && row < kMatrixHomeRows ? UiString(kMatrixStringSend) : nullptr;
}

void MatrixEditKey(const TMenuKey *, int) { OpenCatalogEditor(); }

void MatrixDeleteKey(const TMenuKey *, int)
{
    if (MatrixSelectedRow() >= 0)
        ShowMessage(MatrixCatalogKind().deleteOneId, nullptr,
                    [](Cwindow *, int result, int) {
                        // Runs when the message box is answered; nothing is cleared unless the
                        // result is 1.
                        if (result == 1)
                            ClearSelectedVariable();
                        return 0;
                    },
                    true);
}

void VectKey(const TMenuKey *, int) { SwitchVectorForm(); }

void MatrixSendKey(const TMenuKey *, int) { SendSelectedVariable(); }

const TMenuKey kMatrixEditKey = {nullptr, kMatrixStringEdit, {}, MatrixEditKey, nullptr};
const TMenuKey kMatrixDeleteKey = {nullptr, kMatrixStringDelete, {}, MatrixDeleteKey, nullptr};
// The string id is 0 because VectLabel supplies the text, which changes with the selection.
const TMenuKey kVectKey = {VectLabel, 0, {}, VectKey, nullptr};
const TMenuKey kSendKey = {MatrixSendLabel, 0, {}, MatrixSendKey, nullptr};

const TMenuDef &MatrixCatalogMenu()
{
    static const TMenuDef menu = {{&kMatrixEditKey, &kMatrixDeleteKey, &kVectKey, &kSendKey, &BlankMenuKey(), &BlankMenuKey()}, 0,
                                  nullptr};
    return menu;
}

} // namespace

const TCatalogKind &MatrixCatalogKind()
{
    static const TCatalogKind kind = {true, 651, MatrixCatalogHelpTopic, 1338, 649, 6, 4,
                                      ClearMatrixVariable, MatrixCatalogMenu};
    return kind;
}

CChoose2 *OpenMatrixCatalog() { return OpenCatalog(MatrixCatalogKind()); }

// Changes the shape fields and leaves the items where they are. A 2 by 3 matrix becomes a vector
// of 6; switching again gives 6 rows by 1 column, not the former 2 by 3.
void SwitchVectorForm()
{
    TVexaObj **slot = SelectedMatrixSlot();
    if (!slot)
        return;
    // The shape changes in place; a matrix another holder shares is first
    // made this variable's own.
    if ((*slot)->refCount != 1 && DetachMatrixArg(slot) != ErrNone)
        return;
    TVexaMatrice *m = MatrixOf(*slot);
    if (IsVectorMatrix(m)) {
        m->dimensions = 2;
        // rows must take the length before columns is set to 1, or the length would be lost.
        m->rows = m->columns;
        m->columns = 1;
    } else {
        m->dimensions = 1;
        // The product needs the old row count, so rows is set afterwards.
        m->columns = m->rows * m->columns;
        m->rows = 1;
    }
    if (CChoose2 *box = CatalogBox())
        box->flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

} // namespace listview
