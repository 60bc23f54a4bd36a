/*
 * Fills in the description of a list with four cells a line and manages the one list a caller's
 * slot may hold, closing the old list before a new one is made.
 */
#include "Tamsk/apps/stats/core/stat_symbolic_list.h"

#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

const char16_t *Title(CEQList *list, std::uint32_t title, char16_t *buffer, int room)
{
    return FormatViewTitle(list, title, buffer, room);
}

} // namespace

TEQListDesc StatSymbolicDescription(std::uint32_t titleId, std::uint32_t helpTopic, int rows, int linesPerRow,
                                    void (*toggleCheck)(int row, int cell), const TEQListCell *const *cells)
{
    TEQListDesc d;
    d.title = titleId;
    d.titleFn = Title;
    d.helpTopic = helpTopic;
    d.rows = static_cast<std::int8_t>(rows);
    d.cellsPerLine = 4;
    d.linesPerRow = static_cast<std::int8_t>(linesPerRow);
    d.toggleCheck = toggleCheck;
    d.cells = cells;
    return d;
}

CEQList *OpenStatSymbolicList(CEQList *&slot, const TEQListDesc &description)
{
    CloseStatSymbolicList(slot);
    slot = description.CreateList(true);
    // Needs g_desktop to be set; OpenStatSymbolicView tests it before calling.
    if (slot)
        g_desktop->SetFocus(slot);
    return slot;
}

void CloseStatSymbolicList(CEQList *&slot)
{
    // The slot is emptied before the delete, so code reached from the destructor finds null there,
    // not a dying list.
    CEQList *list = slot;
    slot = nullptr;
    delete list;
}
