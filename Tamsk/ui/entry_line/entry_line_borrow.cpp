// Lending the system's entry line to a window that edits a value in it.
#include "Tamsk/ui/entry_line/entry_line.h"

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

int ScreenTop(Cbitmap *node)
{
    int ox = 0, oy = 0;
    node->ScreenOrigin(ox, oy);
    return oy;
}

// Falls back to kScreenWidth when node has no root or is the root itself.
int ScreenWidthOf(Cbitmap *node)
{
    Cbitmap *root = node->Root();
    return root && root != node ? root->width : kScreenWidth;
}

} // namespace

void DefaultEntrySizeCallback(CCommandLine *line, int, int height)
{
    Cwindow *owner = line->previousFocus;
    if (!owner)
        return;
    const int lineBottom = ScreenTop(line) + line->height;
    const int distance = lineBottom - ScreenTop(owner);
    const int lineHeight = std::max(std::min(height, distance - line->ownerMinimumHeight), 1);
    const int screenWidth = ScreenWidthOf(line);
    owner->MoveTo(screenWidth, std::max(distance - lineHeight, 0), owner->x, owner->y);
    owner->flags |= kFlagNeedsRepaint;
    // The y moves up by the height gained, so the bottom edge stays where it was.
    line->MoveTo(screenWidth, lineHeight, 0, line->y + line->height - lineHeight);
    line->flags |= kFlagNeedsRepaint;
}

void EditInCommandLine(Cwindow *window, const TMenuDef *menu, Cwindow::TEventHook key, TEvent *initialText,
                       bool firstMode, int ownerMinimumHeight, TEntrySizeCallback size, bool staysShown,
                       bool secondMode)
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !window)
        return;
    line->flags &= ~kFlagHidden;
    line->ResetInputState();
    line->previousFocus = window;
    PushSystemMenu(menu);
    if (Cwindow *up = line->parent ? line->parent->AsWindow() : nullptr)
        up->MoveChild(line, 0);
    if (g_desktop)
        g_desktop->MoveFocus(line);

    // A null key removes the hook of an earlier borrower.
    line->keyHook = key;
    if (staysShown)
        line->flags |= kEntryStaysShown;
    else
        line->flags &= ~kEntryStaysShown;

    if (ownerMinimumHeight > 0 || size) {
        line->ownerMinimumHeight = ownerMinimumHeight;
        line->sizeCallback = size ? size : DefaultEntrySizeCallback;
        // Must be recorded before SetMode, whose layout can run the size callback and shrink the
        // owner; CloseCommandLineEdit restores this height.
        line->ownerHeight = window->height;
    }
    line->SetMode(firstMode, secondMode);
    // Comes last so that the text meets the key hook, entry mode and size callback of this edit.
    if (initialText)
        line->OnText(initialText);
}

void CloseCommandLineEdit(Cwindow *window)
{
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return;
    TUiServices &services = UiServices();
    // Asked before the line is hidden and the focus moves; the answer is used only at the end, to
    // show the terminal.
    const bool noView = services.leaveEditWithoutView && services.leaveEditWithoutView();
    if (!(line->flags & kEntryStaysShown))
        line->Hide();
    if (g_desktop && window)
        g_desktop->MoveFocus(window);
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    line->escapeHook = nullptr;
    if (line->ownerMinimumHeight > 0) {
        if (window) {
            window->MoveTo(window->width, line->ownerHeight, window->x, window->y);
            window->flags |= kFlagNeedsRepaint;
        }
        // Dropped before Clear below, whose layout would otherwise call it and resize the owner
        // just restored.
        line->sizeCallback = nullptr;
    }
    // The next borrower states its own minimum.
    line->ownerMinimumHeight = 0;
    line->Clear();
    if (noView && services.systemTerminal)
        if (CTerminal *terminal = services.systemTerminal())
            terminal->Show();
}
