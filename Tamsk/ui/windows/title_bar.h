// The 20-pixel title bar at the top of every full-screen firmware view: a
// coloured band with the title in the middle, the status block at the left
// (CAS, user keyboard, shift, alpha) and the clock block at the right
// (angle mode, time, battery). CTitle carries one as a child window; a tap
// on the clock block opens the status detail area, which leads on to the
// month calendar.
#pragma once

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CDesktop;

constexpr int kTitleHeight = 20;
constexpr int kTitleStatusWidth = 32;
constexpr int kTitleClockWidth = 39;
constexpr int kTitleBandImageWidth = 280;
constexpr int kTitleBandImageHeight = 18;

// UI strings of the title bar and its popups.
constexpr std::uint32_t kStringLowBattery = 2447;
constexpr std::uint32_t kStringCriticalBattery = 2448;
constexpr std::uint32_t kStringJanuary = 2337;
constexpr std::uint32_t kStringSunday = 2349;

void DrawTitleBar(Cwindow *window, int x, int y, int width, const char16_t *text,
                  TTitleIconFn icons, bool status);
void DrawTitleBarId(Cwindow *window, int x, int y, int width, std::uint32_t stringId,
                    TTitleIconFn icons, bool status);
void DrawWindowTitle(Cwindow *window, const char16_t *text, TTitleIconFn icons, bool status);
void DrawWindowTitleId(Cwindow *window, std::uint32_t stringId, TTitleIconFn icons, bool status);
// The band: tiled image (orange with `alternate`), then two lines.
void DrawTitleBackground(Cwindow *window, int x, int y, int width, bool alternate);
void DrawTitleIndicators(Cwindow *window, int x, int y);
void DrawTitleClock(Cwindow *window, int x, int y, int width);
// The battery gauge ending at rightX; warns once when the battery runs low.
void DrawTitleBattery(Cwindow *window, int rightX, int y);
// Redraws the status blocks of a full-width title bar that the desktop marked due.
void DrawTitleStatus(Cwindow *window);
// True for a tap on the bar; a tap on the clock block also opens the detail area.
bool HitTitleBarButton(const TEvent *event, int windowX, int windowY, int barX, int barY,
                       int barWidth);
void OpenTitleDetailArea(CDesktop *desktop, int rightX, int y);
void OpenTitleCalendar(CDesktop *desktop, int rightX, int y);

// The battery bar: its height in pixels (0-11) and colour for a level in percent.
int BatteryBarHeight(int percent);
std::uint16_t BatteryBarColour(int barHeight);

class CTitle : public Cwindow {
public:
    static constexpr int kMaxText = 19;

    CTitle(Cwindow *parentWindow, int px, int py, int w, const char16_t *text, TTitleIconFn icons);

    // Copies at most 19 characters; true when the whole text fitted.
    bool SetText(const char16_t *text);
    const char16_t *Text() const;

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    void Refresh() override;

private:
    char16_t m_text[kMaxText + 1] = {};
    TTitleIconFn m_icons = nullptr;
};
