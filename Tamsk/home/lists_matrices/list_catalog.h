// The list catalog and the matrix catalog: two full-screen choose boxes
// listing every list, respectively every matrix, with its size, leading to
// the list or matrix editor. From them the user clears one or all
// variables of the kind, sends a home variable, and (matrices only) turns a
// calculator matrix into a vector and back. One catalog exists at a time.
#pragma once

#include <cstdint>

class CChoose2;
struct TAppViewEntry;
struct TMenuDef;
struct TVariableList;

namespace listview {

inline constexpr int ListCatalogHelpTopic = 1229;
inline constexpr int MatrixCatalogHelpTopic = 1231;

// What tells the two catalogs apart.
struct TCatalogKind {
    bool matrices;
    std::uint32_t titleId;
    int helpTopic;
    std::uint32_t deleteOneId;
    std::uint32_t deleteAllId;
    int editorView;
    int linkType;
    void (*clear)(TVariableList *list, int i);
    const TMenuDef &(*menu)();
};
const TCatalogKind &ListCatalogKind();
const TCatalogKind &MatrixCatalogKind();

// Opens the catalog's choose box on a fresh variable list at the row it
// remembers; null when it could not open.
CChoose2 *OpenCatalog(const TCatalogKind &kind);
CChoose2 *OpenListCatalog();
CChoose2 *OpenMatrixCatalog();
// Stores the selected row (modulo 16) and closes the catalog.
void CloseCatalog();
// The open catalog's box and variables, null when none is open.
CChoose2 *CatalogBox();
TVariableList *CatalogVariables();
const TCatalogKind *CatalogKind();

// The catalog's actions on its selected row.
void OpenCatalogEditor();
void ClearSelectedVariable();
void ClearAllVariables();
void SendSelectedVariable();
// Matrices: a calculator matrix of r rows and c columns becomes a vector of
// r x c elements, a vector of n elements an n x 1 matrix.
void SwitchVectorForm();

// The size column's text of a row and its memory in bytes.
void CatalogSizeText(const TCatalogKind &kind, TVariableList *list, int row, char16_t *out, int capacity);
std::int64_t CatalogMemory(const TCatalogKind &kind, TVariableList *list, int row);

// The view entries of the list catalog (system view 7) and the matrix
// catalog (system view 5).
TAppViewEntry ListCatalogViewEntry();
TAppViewEntry MatrixCatalogViewEntry();

// Installs the four views (both catalogs, both editors) and the editors of
// EDITLIST and EDITMAT.
void InstallListMatrixScreens();

} // namespace listview
