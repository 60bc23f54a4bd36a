// The off-screen screen and event queue that a UI benchmark draws on.
#pragma once

#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"

struct TBenchScreen {
    TEventQueue queue;
    CDesktop desktop{kScreenWidth, kScreenHeight};
    TBenchScreen()
    {
        InitFonts();
        g_eventQueue = &queue;
        g_desktop = &desktop;
    }
    ~TBenchScreen()
    {
        g_desktop = nullptr;
        g_eventQueue = nullptr;
    }
    TBenchScreen(const TBenchScreen &) = delete;
    TBenchScreen &operator=(const TBenchScreen &) = delete;
};
