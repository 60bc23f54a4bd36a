// Installs the note and program screens: their system views, the Memory
// Manager's Programs and Notes rows, and the shifted 1 and 0 keys.
#include "Tamsk/home/program_catalog.h"

#include "Tamsk/home/memory_manager.h"
#include "Tamsk/home/note_catalog.h"
#include "Tamsk/home/program_editor.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/key_handling.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/system/views.h"

namespace programs {

namespace {

constexpr int kProgramsKey = 93, kNotesKey = 98;

// The handler found at installation, which still gets the codes ShowSystemView does not take. Null
// when there was none, and those codes are then dropped.
void (*g_previousShowView)(int code) = nullptr;

void ShowCatalog(int view)
{
    if (g_system)
        g_system->SetView(SystemViewEntry(view));
}

void ShowSystemView(int code)
{
    if (code == kProgramsKey)
        ShowCatalog(SystemViewPrograms);
    else if (code == kNotesKey)
        ShowCatalog(SystemViewNotes);
    else if (g_previousShowView)
        g_previousShowView(code);
}

} // namespace

void InstallNoteAndProgramScreens()
{
    notes::InstallNoteScreens();
    InstallSystemView(SystemViewPrograms, ProgramCatalogViewEntry());
    InstallSystemView(SystemViewProgramEditor, ProgramEditorViewEntry());

    MemoryManager::TCatalogHooks catalogs;
    catalogs.openPrograms = [] { ShowCatalog(SystemViewPrograms); };
    catalogs.openNotes = [] { ShowCatalog(SystemViewNotes); };
    MemoryManager::SetCatalogHooks(catalogs);

    // Works on a copy of the current hooks and changes one member, so the others are stored back
    // as they were.
    TSystemKeyHooks keys = SystemKeyHooks();
    // Without this test a second installation would save ShowSystemView as its own predecessor,
    // and a code other than 93 or 98 would make it call itself without end.
    if (keys.showSystemView != ShowSystemView) {
        g_previousShowView = keys.showSystemView;
        keys.showSystemView = ShowSystemView;
        SetSystemKeyHooks(keys);
    }
}

} // namespace programs
