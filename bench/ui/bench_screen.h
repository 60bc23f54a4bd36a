// The off-screen screen and event queue that a UI benchmark draws on.
#pragma once

#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/event_queue.h"
#include "Tamsk/ui/fonts.h"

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
