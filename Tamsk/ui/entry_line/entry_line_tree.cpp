/*
 * Holds the single table of tree operations through which the entry line reaches its tree.
 * SetEntryTreeHooks replaces the table as a whole, and it starts with every operation null.
 */
#include "Tamsk/ui/entry_line/entry_line_tree.h"

namespace {

TEntryTreeHooks g_treeHooks;

} // namespace

void SetEntryTreeHooks(const TEntryTreeHooks &hooks) { g_treeHooks = hooks; }

const TEntryTreeHooks &EntryTreeHooks() { return g_treeHooks; }

bool EntryTreeAvailable()
{
    const TEntryTreeHooks &h = g_treeHooks;
    // One missing operation rules out the whole form, so code holding a tree can call the hooks
    // without null tests.
    return h.create && h.destroy && h.loadFromText && h.saveToText && h.clear && h.text && h.isEmpty &&
           h.setEntryMode && h.layout && h.size && h.setViewSize && h.draw && h.cursorBox && h.cursorOffset &&
           h.setCursorOffset && h.cursorContext && h.keyEvent && h.textEvent && h.mouseEvent && h.selection &&
           h.isSelectionEmpty;
}
