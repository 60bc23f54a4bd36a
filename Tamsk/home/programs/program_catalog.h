// The Program Catalog (system view 9): every program the calculator knows,
// the current app's own program first, then the user's programs (most
// recently used first), then the CAS functions. From it the user opens a
// program in the program editor, creates, copies, renames, deletes, sends
// and sorts programs, and runs or debugs an exported function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CChoose2;
class CProgram;
struct TAppViewEntry;

namespace programs {

inline constexpr int ProgramCatalogHelpTopic = 1233;
inline constexpr int ProgramNameMax = 31;

enum TProgramKind : int { kProgramCas = 0, kProgramApp = 1, kProgramUser = 2 };

// One row of the list. A CAS function keeps its whole name: lookups and
// deletes use it, only the row shows it cut.
struct TProgramListEntry {
    std::u16string name;
    int kind = kProgramUser;
    std::uint32_t size = 0;
};

// The entries in chronological order, and the rows of the alphabetical
// order (row -> entry).
struct TProgramList {
    std::vector<TProgramListEntry> entries;
    std::vector<int> sorted;
};
// A fresh list of the current system's programs.
TProgramList BuildProgramList();

CChoose2 *OpenProgramCatalog();
void CloseProgramCatalog();
CChoose2 *ProgramCatalogBox();
const TProgramList &ProgramCatalogList();
// Refills the open catalog's list and shows it.
void RefreshProgramCatalog();
// The entry of a row (by the sort order), null outside.
const TProgramListEntry *EntryOfRow(int row);
const TProgramListEntry *SelectedEntry();
// Selects the row of the entry of that name and kind (the first row when
// none matches).
void SelectEntry(const std::u16string &name, int kind);
void SetProgramSort(bool alphabetical);

// The catalog's actions on the selected row.
void OpenSelectedProgram();
void AskDeleteSelectedProgram();
void AskDeleteAllPrograms();
void DeleteAllPrograms();
void SendSelectedProgram();
void NewProgram();
void SaveSelectedProgramAs();
void RenameSelectedProgram();
void RunSelectedProgram(bool debug);

// The user program moves to the front of the system's array (the ones
// before it one place back).
void MoveProgramToFront(CProgram *program);
// The exported functions of a program in the order Run lists them: the one
// named like the program, else START, first; then the others in export
// order.
std::vector<std::u16string> RunOrder(CProgram &program);
// Runs function name of the program (Run, or Debug with debug set): a
// function with parameters asks for them first.
void RunProgramFunction(CProgram *program, const std::u16string &name, bool debug);

// The name form's checks: 0 when the name may be taken, else the message's
// string id.
int CheckNewProgramName(const char16_t *name);

TAppViewEntry ProgramCatalogViewEntry();
// Installs the note and program screens: system views 9 to 12, the
// Memory Manager's Programs and Notes rows, and the keys of the two
// catalogs.
void InstallNoteAndProgramScreens();

} // namespace programs
