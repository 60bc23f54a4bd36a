// The Toolbox key's menus (Math, CAS, App, User, Catalog) and the palettes
// of relations, symbols and templates. Each menu is a cascade of choose
// boxes above its soft key; a choice sends the command's text to the window
// below. The key reopens the menu used last.
#pragma once

#include "Tamsk/home/menus/math_categories.h"

#include <cstdint>
#include <span>
#include <string>

class CChoose2;
struct TMenuDef;

namespace toolbox {

// Marks of the system's menu word (CSystem::menuMarks).
inline constexpr std::uint32_t kMarkApp = 0x01;
inline constexpr std::uint32_t kMarkCas = 0x02;
inline constexpr std::uint32_t kMarkUser = 0x04;
inline constexpr std::uint32_t kMarkCatalog = 0x08;
inline constexpr std::uint32_t kToolboxMarks = 0x0F;
inline constexpr std::uint32_t kMarkUnitsConst = 0x10;
inline constexpr std::uint32_t kMarkUnitsUnits = 0x20;
inline constexpr std::uint32_t kUnitsMarks = 0x30;
inline constexpr std::uint32_t kMarkVarsApp = 0x40;
inline constexpr std::uint32_t kMarkVarsUser = 0x80;
inline constexpr std::uint32_t kMarkVarsCas = 0x100;
inline constexpr std::uint32_t kVarsMarks = 0x1C0;
// Value mode of the Vars and Constants menus.
inline constexpr std::uint32_t kValueMode = 0x200;
// Remembered rows (CSystem::menuRows).
enum TMenuRow : int {
    kRowCatalog = 0,
    kRowUnits = 1,
    kRowConstants = 2,
    kRowHomeVars = 3,
    kRowAppVars = 4,
    kRowCasVars = 5,
    kRowUserVars = 6,
};
// Option bit of a text event: in RPN entry the command runs at once.
inline constexpr std::uint32_t kInsertRpnEnter = 1u << 3;

// What a choice of a command entry inserts.
struct TInsertion {
    std::u16string text;
    int cursor = 0;
    std::uint32_t options = 0;
};
// casMenu: the CAS menu (no "CAS." prefix); catalog: the Catalog's rule for "()".
TInsertion EntryInsertion(std::uint16_t code, bool casMenu, bool catalog);

// The Toolbox key: App, then CAS, then User (when a user function
// exists), then Catalog, else Math.
void Open();
CChoose2 *OpenMath();
CChoose2 *OpenCas();
CChoose2 *OpenUser();
CChoose2 *OpenCatalog();
// A category cascade over a table, above a soft key. casFlag: 0 no, 1 yes,
// -1 on while the CAS view shows (or a Geometry view).
CChoose2 *OpenCategoryMenu(std::uint32_t titleId, int helpTopic, std::span<const TMenuCategory> table,
                           int softKey, int casFlag);
// Whether a user function or a program's exported function exists.
bool UserFunctionsExist();

CChoose2 *OpenRelationsPalette();
CChoose2 *OpenSymbolsPalette();
CChoose2 *OpenTemplatePalette();

// The Toolbox key's soft-key row.
const TMenuDef &ToolboxSoftMenu();

// Fills the menu-key hooks of the UI services (Vars, Math, Templ, the
// shifted Templ, the symbol and relation palettes).
void InstallMenuKeys();
// The menu keys, the Menu and View keys' menus (Get from, Views) and the
// Memory Manager's view.
void InstallToolboxMenus();

} // namespace toolbox
