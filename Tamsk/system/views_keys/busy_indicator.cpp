// The busy indicator: a host one-shot timer that, 500 ms after firmware code
// started working, draws a seven-frame animation at the right end of the
// title row and then a frame every 250 ms until it is stopped. Its callback
// runs on the firmware thread (inside the host timer run), so it draws into
// whatever desktop is current then.
#include "Tamsk/system/views_keys/event_loop.h"

#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr std::uint32_t kFirstDelayMs = 500;
constexpr std::uint32_t kFramePeriodMs = 250;
constexpr int kFrameCount = 7;
constexpr int kLeft = 312;   // the 8 x 8 cell in the title row
constexpr int kTop = 6;
constexpr int kCell = 8;

// The seven dots of the ring, each 2 x 2, clockwise from the top.
struct TDot {
    int x, y;
};
constexpr TDot kDots[kFrameCount] = {{3, 0}, {6, 1}, {6, 5}, {4, 6}, {1, 6}, {0, 3}, {1, 0}};

int g_timerSlot = -1;
int g_frame = 0;

bool ScriptMarkSet() { return g_system && (g_system->settings.homeFlags & HomeFlagScriptMark) != 0; }

// Frame k: dot k in the text colour, the others in light grey.
void DrawFrame(int frame)
{
    CDesktop *desktop = g_desktop;
    if (!desktop || desktop->width < kLeft + kCell || desktop->height < kTop + kCell)
        return;
    const std::uint16_t background = ThemeColour(kThemeBackground);
    desktop->Rect(kLeft, kTop, kCell, kCell, background, background);
    for (int i = 0; i < kFrameCount; ++i) {
        const std::uint16_t colour = ThemeColour(i == frame ? kThemeText : kThemeGrey);
        desktop->Rect(kLeft + kDots[i].x, kTop + kDots[i].y, 2, 2, colour, colour);
    }
}

std::uint32_t Tick(void *)
{
    DrawFrame(g_frame);
    g_frame = (g_frame + 1) % kFrameCount;
    return kFramePeriodMs;
}

} // namespace

void StartBusyIndicator()
{
    if (g_timerSlot >= 0 || ScriptMarkSet())
        return;
    g_timerSlot = StartTimer(kFirstDelayMs, Tick);
}

void StopBusyIndicator()
{
    StopTimer(g_timerSlot);
    g_timerSlot = -1;
}

bool BusyIndicatorRunning() { return g_timerSlot >= 0; }

int BusyIndicatorFrame() { return (g_frame + kFrameCount - 1) % kFrameCount; }
