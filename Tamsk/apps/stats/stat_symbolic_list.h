// The Symbolic view list that Statistics 1Var and 2Var build alike: one row
// per analysis, four cells a line, the view's title formatted as the other
// views' titles; and the app's one open list, opened with the focus.
#pragma once

#include "Tamsk/ui/lists/expression_list.h"

#include <cstdint>

// The list description: title string titleId, help topic helpTopic, rows
// analyses of linesPerRow lines of four cells each.
TEQListDesc StatSymbolicDescription(std::uint32_t titleId, std::uint32_t helpTopic, int rows, int linesPerRow,
                                    void (*toggleCheck)(int row, int cell), const TEQListCell *const *cells);

// Closes the list in slot, opens one from the description into it and gives
// it the focus; the new list or null.
CEQList *OpenStatSymbolicList(CEQList *&slot, const TEQListDesc &description);

// Closes the list in slot (if any); the slot is null before the list goes.
void CloseStatSymbolicList(CEQList *&slot);
