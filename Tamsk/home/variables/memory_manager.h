// The Memory Manager: a full-screen list of the kinds of content (apps,
// programs, notes, matrices, lists, Home history, CAS history, user
// variables, CAS variables) with the memory each uses. From it a kind is
// viewed, deleted whole, sent or cloned. ClearKind also serves exam mode's
// memory erase. Its User Variables and CAS Vars screens list variables for
// editing and deleting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CChoose2;
struct TAppViewEntry;
struct TVexaObj;

namespace MemoryManager {

enum TKind : int {
    kApps = 0,
    kPrograms = 1,
    kNotes = 2,
    kMatrices = 3,
    kLists = 4,
    kHistory = 5,
    kCasHistory = 6,
    kUserVariables = 7,
    kCasVariables = 8,
};
inline constexpr int kKindCount = 9;

// The kinds the list shows, row by row: 0-6, then 7 when user variables
// exist and 8 when CAS variables exist.
std::vector<int> RowKinds();
std::uint32_t KindSize(int kind);
std::uint32_t KindLabelId(int kind);
std::uint32_t KindConfirmationId(int kind);

// Deletes every item of a kind (0-8); ClearAll runs kinds 0 to 8 in order.
void ClearKind(int kind);
void ClearAll();
// Called after each clear (tests follow the order through it).
void SetClearObserver(void (*observer)(int kind));

// Whether the Send key shows on a row of that kind (apps to lists, while
// sending is possible).
bool SendOffered(int kind, bool canSend);

// The list (system view 2).
CChoose2 *Open();
void Close();
CChoose2 *ListBox();
// The kind's own screen: catalogs, the history views, the variable screens.
void View(int kind);
void Send(int row);
void Clone();

// The program and note catalogs that View opens on rows 1 and 2; without
// them View gives the refusal feedback.
struct TCatalogHooks {
    void (*openPrograms)() = nullptr;
    void (*openNotes)() = nullptr;
};
void SetCatalogHooks(const TCatalogHooks &hooks);
const TCatalogHooks &CatalogHooks();

// The variable screens (User Variables, CAS Vars): their box and rows.
CChoose2 *OpenVariableScreen(int kind);
CChoose2 *VariableScreenBox();
void CloseVariableScreen();
// The type name of a value ("Real", "Complex", "List" ...).
std::u16string TypeName(const TVexaObj *value);

// The result of editing a value with a text.
enum class TEditResult { Stored, Refused };
// Parses the text and stores its value into the slot; a real slot takes a
// complex with zero imaginary part as a real, a complex slot a real as a
// complex; a value of another type (or an error) is refused with the flash.
TEditResult EditValue(TVexaObj **slot, const std::u16string &text);

TAppViewEntry MemoryViewEntry();
void InstallMemoryManager();

} // namespace MemoryManager
