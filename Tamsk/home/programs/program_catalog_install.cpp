// Installs the note and program screens: their system views and the Memory
// Manager's Programs and Notes rows.
#include "Tamsk/home/programs/program_catalog.h"

#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/home/programs/program_editor.h"
#include "Tamsk/home/variables/memory_manager.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"

namespace programs {

namespace {

void ShowCatalog(int view)
{
    if (g_system)
        g_system->SetView(SystemViewEntry(view));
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
}

} // namespace programs
