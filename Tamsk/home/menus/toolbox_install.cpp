// Wires the command and variable menus into the system: the global menu
// keys, the Menu and View keys, the Get-from menu's poll entry, the Memory
// Manager's system view and the CAS commands' help topics for the Help key.
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/messages/poll_screens.h"
#include "Tamsk/home/variables/memory_manager.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"

namespace toolbox {

namespace {

std::u16string HeldPollTitle()
{
    const TPollScreen *held = PollView::Held();
    return held ? held->form.Title() : std::u16string();
}

bool PollViewShown()
{
    const TPollScreen *held = PollView::Held();
    return held && held->open != nullptr;
}

void ShowPoll()
{
    if (g_system)
        g_system->SetView(SystemViewEntry(PollViewIndex));
}

} // namespace

void InstallToolboxMenus()
{
    InstallMenuKeys();
    TSystemKeyHooks keys = SystemKeyHooks();
    keys.openMenuMenu = [] { getFrom::OpenGetFromMenu(); };
    keys.openViewMenu = [] { getFrom::OpenAppViewsMenu(); };
    SetSystemKeyHooks(keys);
    getFrom::SetPollHooks({PollViewShown, HeldPollTitle, ShowPoll});
    MemoryManager::InstallMemoryManager();
    SetCasHelpTopicSource(CasCommandHelpTopic);
}

} // namespace toolbox
