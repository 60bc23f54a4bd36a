// CDebWindow: the full-screen window of a debugger stop. Line 0 names the
// running function, line 1 holds the statement about to run, line 2 the one
// after it; below a rule, the watched names and their values flow row by row.
#include "Tamsk/builtins/programs/program_debugger.h"

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Without a system menu the row counts as 0, so the window takes the desktop's full height.
int MenuRowHeight()
{
    const Cmenu *menu = SystemMenu();
    return menu ? menu->height : 0;
}

int EntryWidth(const char16_t *text, int size)
{
    int w = 0, top = 0;
    MeasureText(text, &w, &top, size, 0x7FFF, 0x7FFF, false, false, false);
    return w;
}

} // namespace

// Covers the desktop from its top-left corner down to the menu row; without a desktop both sizes
// are 0.
CDebWindow::CDebWindow()
    : Cwindow(g_desktop, 0, 0, g_desktop ? g_desktop->width : 0, g_desktop ? g_desktop->height - MenuRowHeight() : 0)
{
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
}

// All DebugWatchMax slots are freed whatever watchCount says, since free ignores null.
// functionName is not freed here.
CDebWindow::~CDebWindow()
{
    std::free(watchNames);
    for (int i = 0; i < DebugWatchMax; ++i) {
        std::free(valueTexts[i]);
        std::free(m_entries[i]);
    }
    std::free(statementText);
    std::free(nextText);
}

// The names lie back to back, each closed by its zero, so name i is found by walking over i
// strings. For "A", "BC" and i = 1 the walk adds 1 + 1 and lands on "BC".
const char16_t *CDebWindow::WatchName(int i) const
{
    if (i < 0 || i >= watchCount || !watchNames)
        return nullptr;
    const char16_t *p = watchNames;
    for (int k = 0; k < i; ++k)
        p += std::char_traits<char16_t>::length(p) + 1;
    return p;
}

// Must run again after a name or value changes, as PlaceWatches and Paint read only these joined
// copies. A watch without a value text keeps a null entry.
void CDebWindow::BuildEntries()
{
    for (int i = 0; i < watchCount && i < DebugWatchMax; ++i) {
        std::free(m_entries[i]);
        m_entries[i] = nullptr;
        if (!valueTexts[i])
            continue;
        std::u16string entry(WatchName(i));
        entry.append(u": ").append(valueTexts[i]);
        auto *text = static_cast<char16_t *>(std::malloc((entry.size() + 1) * sizeof(char16_t)));
        if (!text)
            continue;
        std::memcpy(text, entry.c_str(), (entry.size() + 1) * sizeof(char16_t));
        m_entries[i] = text;
    }
}

int CDebWindow::LineHeight() const { return GetFontHeight(SystemTextSize()); }

// Rows start under the three text lines and the one-pixel rule: with 10-pixel lines the rule is at
// 30 and the first row at 31. Each place keeps its entry index, as null entries get no place.
int CDebWindow::PlaceWatches(TDebugWatchPlace (&places)[DebugWatchMax]) const
{
    const int line = LineHeight();
    const int size = SystemTextSize();
    int x = 0, y = 3 * line + 1, placed = 0;
    for (int i = 0; i < watchCount && i < DebugWatchMax; ++i) {
        if (!m_entries[i])
            continue;
        const int w = EntryWidth(m_entries[i], size);
        // The x > 0 test keeps an entry wider than the window on the row it starts.
        if (x > 0 && x + w > width) {
            x = 0;
            y += line;
        }
        // Only rows that fit whole are placed; the remaining entries are not shown.
        if (y + line > height)
            break;
        places[placed++] = TDebugWatchPlace{i, x, y};
        x += w + DebugWatchGap;
    }
    return placed;
}

void CDebWindow::Paint()
{
    const std::uint16_t back = ThemeColour(kThemeBackground);
    const std::uint16_t ink = ThemeColour(kThemeText);
    const int size = SystemTextSize();
    const int line = LineHeight();
    Rect(0, 0, width, height, back, back);
    const char16_t *lines[3] = {functionName, statementText, nextText};
    for (int i = 0; i < 3; ++i)
        if (lines[i])
            DrawText(lines[i], 0, i * line, TextOptions(0x1FF, size, ink, back));
    HLine(0, width - 1, 3 * line, ThemeColour(kThemeSeparator), 255);
    TDebugWatchPlace places[DebugWatchMax];
    const int placed = PlaceWatches(places);
    for (int i = 0; i < placed; ++i)
        DrawText(m_entries[places[i].entry], places[i].x, places[i].y, TextOptions(0x1FF, size, ink, back));
}

// Right and Down become presses of the menu's step and skip keys. Without a menu they go to the
// base window like other keys; the answer is true even for a refused key.
bool CDebWindow::OnKey(TEvent *event)
{
    Cmenu *menu = SystemMenu();
    const int code = event->KeyCode();
    if (code == kKeyRight && menu)
        menu->PressKey(DebugKeyStep);
    else if (code == kKeyDown && menu)
        menu->PressKey(DebugKeySkip);
    else if (!Cwindow::OnKey(event))
        FlashForbidden();
    return true;
}
