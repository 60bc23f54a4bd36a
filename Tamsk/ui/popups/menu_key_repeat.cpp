// Soft keys that repeat while they are held: the press in progress knows
// what holds it (a finger on the row, or a key), and a key's action that
// asks for it gets the desktop's key repeat, whose callback presses the key
// again for as long as that stays down and the action keeps asking.
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"

namespace {

struct TMenuPress {
    Cmenu *menu = nullptr;
    const TMenuKey *key = nullptr;
    int index = 0;
    std::uint64_t held = 0;   // 0: pressed by program
    int period = 0;           // asked by the action; 0: not asked
};

TMenuPress g_press;        // the press whose action runs
TMenuPress g_repeating;    // the key that repeats
bool g_inRepeat = false;   // the press is a repeat of g_repeating

bool SameKey(const TMenuPress &a, const TMenuPress &b)
{
    return a.menu == b.menu && a.key == b.key && a.index == b.index;
}

// The desktop's repeat callback; the argument is the key's index.
int RepeatMenuKey(Cwindow *, int index, int)
{
    TMenuPress &r = g_repeating;
    // The first call comes inside SetFocus, from the press itself.
    if (g_desktop && (g_desktop->flags & kDesktopFirstRepeat))
        return r.period;
    if (!r.menu || r.index != index || r.menu->current.keys[index] != r.key) {
        r = TMenuPress();
        return 0;
    }
    r.period = 0;
    g_inRepeat = true;
    r.menu->PressKeyHeld(index, r.held);
    g_inRepeat = false;
    const int next = r.period;
    if (!next)
        r = TMenuPress();
    return next;
}

} // namespace

Cmenu::~Cmenu()
{
    if (g_press.menu == this)
        g_press.menu = nullptr;
    if (g_repeating.menu == this)
        g_repeating = TMenuPress();
}

bool Cmenu::PressKeyHeld(int index, std::uint64_t held)
{
    flags |= kFlagNeedsRepaint;
    if (index < 0 || index >= kKeyCount || !current.keys[index])
        return false;
    const TMenuPress outer = g_press;
    g_press = {this, current.keys[index], index, held, 0};
    const bool pressed = current.keys[index]->Press(index);
    g_press = outer;
    return pressed;
}

bool RepeatMenuKeyWhileHeld(int periodMs)
{
    if (!g_press.menu || periodMs <= 0)
        return false;
    if (g_inRepeat && SameKey(g_press, g_repeating)) {
        g_repeating.period = periodMs;
        return true;
    }
    if (!g_press.held || !g_desktop || !g_timers)
        return false;
    g_repeating = g_press;
    g_repeating.period = periodMs;
    const std::uint64_t held = g_press.held;
    g_desktop->SetFocus(g_desktop->Focus(), RepeatMenuKey, g_press.index, 0, std::uint32_t(held),
                        std::uint32_t(held >> 32));
    if (g_desktop->RepeatTimer())
        return true;
    g_repeating = TMenuPress();
    return false;
}
