// The key hooks that views and tools put on the system's entry line while
// they edit in it: the view behind the line, and Esc and Enter as the
// cancel and the commit of the edit.
#pragma once

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/event.h"

namespace geometry {

// The view of type V behind the entry line, for a key that reaches the
// line before the line takes it; null otherwise.
template <typename V> V *GeoEntryLineView(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return nullptr;
    auto *line = dynamic_cast<CCommandLine *>(window);
    return line ? dynamic_cast<V *>(line->previousFocus) : nullptr;
}

// Esc cancels and Enter commits the edit, taking the key; false for any
// other key.
template <typename Cancel, typename Commit> bool GeoEscapeOrEnter(int key, Cancel cancel, Commit commit)
{
    if (key == kKeyEsc)
        cancel();
    else if (key == kKeyEnter)
        commit();
    else
        return false;
    return true;
}

} // namespace geometry
