// A started calculator for the fuzz targets whose readers hand their data to
// screens: one firmware context whose content folder "Calc" lies in the
// target's scratch folder, an event queue without input, and the helpers
// that press keys, type, paint the whole screen and settle what a view left
// behind.
#pragma once

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "fuzz/fuzz_checks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The calculator of the run, made and started on first use; every call
// makes it current again.
inline CFirmwareContext &StartedCalculator(const char *target)
{
    static CFirmwareContext *context = [&] {
        SetHostFileRoot(ScratchFolder(target).string());
        static TEventQueue queue;
        g_eventQueue = &queue;
        auto *c = new CFirmwareContext;
        c->select();
        std::snprintf(c->System()->folderName, sizeof c->System()->folderName, "%s", "Calc");
        c->System()->Start(false);
        return c;
    }();
    context->select();
    return *context;
}

// The calculator's content folder.
inline std::filesystem::path CalculatorFolder() { return std::filesystem::path(HostFileRoot()) / "Calc"; }

inline void WriteBytesTo(const std::filesystem::path &path, const std::uint8_t *data, std::size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// Runs what views queued for the event loop; entries that wait again are
// dropped with the calculator's next input.
inline void RunPendingActions(CSystem &system)
{
    for (int n = system.pendingCount; n > 0 && system.pendingCount > 0; --n) {
        const TPendingAction entry = system.pendingActions[0];
        --system.pendingCount;
        for (int i = 0; i < system.pendingCount; ++i)
            system.pendingActions[i] = system.pendingActions[i + 1];
        if (entry.callback)
            entry.callback(entry.argument);
        else
            system.SetView(static_cast<const TAppViewEntry *>(entry.viewEntry));
    }
}

// Closes the message boxes on show, the way their OK key does.
inline void CloseMessageBoxes()
{
    for (int i = 0; i < 16 && g_desktop->Focus(); ++i) {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        if (!box)
            break;
        box->Close(0);
    }
}

// Runs what views queued for the event loop, closes every message box and
// popup and drops the queued input.
inline void SettleCalculator(CSystem &system)
{
    RunPendingActions(system);
    CloseMessageBoxes();
    system.CloseAllPopups(nullptr);
    g_eventQueue->Clear();
}

// Runs the queued events (a bounded number: a handler may queue more) and
// drops what is left.
inline void DispatchQueued()
{
    for (int i = 0; i < 64 && g_eventQueue->Count() > 0; ++i)
        g_eventQueue->DispatchPending(nullptr);
    g_eventQueue->Clear();
}

// A key pressed, as the keypad sends it to the focused window.
inline void PressKey(int code)
{
    g_eventQueue->Post(nullptr, kEventKey, code);
    DispatchQueued();
}

// Text typed into the focused window.
inline void TypeText(const char16_t *text)
{
    TEvent event;
    event.type = kEventText;
    event.text = text;
    g_eventQueue->PostEvent(g_desktop->Focus(), event);
    DispatchQueued();
}

// Paints every window of the screen, as a full redraw does.
inline void PaintWholeScreen()
{
    g_desktop->flags &= ~kDesktopUnchanged;
    g_desktop->PaintTree();
}

// Starts each of the first `limit` apps of the library and paints it, then
// goes Home and paints that.
inline void PaintEveryApp(CSystem &system, int limit)
{
    for (int i = 0; i < limit && i < static_cast<int>(system.settings.appCount) && system.apps[i]; ++i) {
        system.StartApp(system.apps[i], true);
        SettleCalculator(system);
        PaintWholeScreen();
    }
    system.GoHome();
    SettleCalculator(system);
    PaintWholeScreen();
}

} // namespace fuzz
