// CSystem::RunEventLoop: each pass runs the deferred action, the pending
// actions (outermost loop only), repaints, waits for input or the next
// timer, handles power-off and redraw requests, lets the link work, runs
// the due timers and dispatches the queued events. One named step per part
// of the pass, over a small record of what the pass changed.
#include "Tamsk/system/views_keys/event_loop.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_hooks.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>

namespace {

TEventLoopHooks g_loopHooks;

constexpr int kPendingGrowth = 4;
constexpr int kPendingMax = 255;   // the count is a byte

struct TLoopPass {
    CSystem &system;
    bool *done;
    std::uint64_t clock;
    bool changed = false;
};

bool InputCanArrive() { return g_eventQueue && g_eventQueue->HasInputSource(); }

void RestartBusyIndicator(const CSystem &system)
{
    if (!(system.settings.homeFlags & HomeFlagScriptMark))
        StartBusyIndicator();
}

void RunDeferredAction(CSystem &system)
{
    void (*action)(void *) = system.deferredAction;
    if (!action)
        return;
    // Taken first, so that an action runs once unless it sets itself again.
    system.deferredAction = nullptr;
    action(system.deferredArgument);
}

// The entries queued before this pass, oldest first; what they queue runs
// in a later pass.
void RunPendingActions(CSystem &system)
{
    int count = system.pendingCount;
    while (count-- > 0 && system.pendingCount > 0) {
        const TPendingAction entry = system.pendingActions[0];
        --system.pendingCount;
        std::memmove(system.pendingActions, system.pendingActions + 1,
                     sizeof(TPendingAction) * system.pendingCount);
        if (entry.callback)
            entry.callback(entry.argument);
        else
            system.SetView(static_cast<const TAppViewEntry *>(entry.viewEntry));
    }
}

void Repaint()
{
    if (g_desktop)
        g_desktop->PaintTree();
    StopBusyIndicator();
}

void FollowClock(TLoopPass &pass)
{
    const std::uint64_t now = GetTicks();
    if (now < pass.clock && g_timers)
        g_timers->Rebase();
    pass.clock = now;
}

// Ms to wait: the next firmware or host timer, -1 for none.
int WaitTime()
{
    std::int64_t wait = g_timers ? g_timers->NextDue() : -1;
    const std::int64_t host = HostTimerDueIn();
    if (host >= 0 && (wait < 0 || host < wait))
        wait = host;
    return wait > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wait);
}

bool LinkDataWaiting() { return g_loopHooks.linkDataWaiting && g_loopHooks.linkDataWaiting(); }

void WaitForInput(CSystem &system)
{
    const int wait = WaitTime();
    if (LinkDataWaiting() || g_eventQueue->WaitIdle(wait))
        return;
    if (g_timers && g_timers->IsActive(system.idleTimerSlot))
        g_timers->Rearm(system.idleTimerSlot);
}

void HandlePowerOff(TLoopPass &pass)
{
    CSystem &s = pass.system;
    if (!s.powerOffRequest)
        return;
    if (s.saveBeforePowerOff) {
        s.feedbackSuppressed = 0;
        s.SaveAll();
        HostFlushFiles();
    }
    s.saveBeforePowerOff = 0;
    s.powerOffRequest = 0;
    pass.changed = true;
}

void HandleRedraw(TLoopPass &pass)
{
    if (!pass.system.redrawRequest)
        return;
    pass.system.redrawRequest = 0;
    pass.changed = true;
}

// On the PC no link data ever waits.
void ServeLink(TLoopPass &pass)
{
    while (LinkDataWaiting() && g_loopHooks.processLinkCommand) {
        g_loopHooks.processLinkCommand();
        pass.changed = true;
        if (g_eventQueue->Count() != 0)
            break;
    }
}

void RunTimers(TLoopPass &pass)
{
    if (RunHostTimers() > 0)
        pass.changed = true;
    if (g_timers && g_timers->RunDue())
        pass.changed = true;
}

void DispatchEvents(TLoopPass &pass)
{
    if (g_eventQueue->Count() == 0)
        return;
    g_eventQueue->DispatchPending(SystemKeyDispatcher);
    if (g_desktop && !(g_desktop->flags & kDesktopUnchanged))
        pass.changed = true;
}

void MarkIdle(const TLoopPass &pass)
{
    if (!g_desktop)
        return;
    if (pass.changed)
        g_desktop->flags &= ~kDesktopUnchanged;
    else
        g_desktop->flags |= kDesktopUnchanged;
}

void RunPass(TLoopPass &pass)
{
    CSystem &s = pass.system;
    pass.changed = false;
    RunDeferredAction(s);
    if (s.eventLoopDepth == 1)
        RunPendingActions(s);
    Repaint();
    FollowClock(pass);
    WaitForInput(s);
    HandlePowerOff(pass);
    HandleRedraw(pass);
    if (!pass.done)
        HostEventLoopHook(0);
    RestartBusyIndicator(s);
    if (s.idleHook)
        s.idleHook(s.idleArgument);
    ServeLink(pass);
    RunTimers(pass);
    DispatchEvents(pass);
    MarkIdle(pass);
}

} // namespace

void SetEventLoopHooks(const TEventLoopHooks &hooks) { g_loopHooks = hooks; }

const TEventLoopHooks &EventLoopHooks() { return g_loopHooks; }

void CSystem::RunEventLoop(bool *done)
{
    if (done)
        *done = false;
    // Nothing can ever end a wait for the user: return at once.
    if (!InputCanArrive())
        return;
    ++eventLoopDepth;
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
    RestartBusyIndicator(*this);
    TLoopPass pass{*this, done, GetTicks()};
    while (!(done && *done) && InputCanArrive())
        RunPass(pass);
    --eventLoopDepth;
}

bool CSystem::AddPendingAction(const void *viewEntry, void (*callback)(void *argument), void *argument,
                               void (*release)(void *argument))
{
    if (pendingCount >= pendingCapacity) {
        if (pendingCapacity + kPendingGrowth > kPendingMax)
            return false;
        const int capacity = pendingCapacity + kPendingGrowth;
        void *grown = std::realloc(pendingActions, sizeof(TPendingAction) * static_cast<std::size_t>(capacity));
        if (!grown)
            return false;
        pendingActions = static_cast<TPendingAction *>(grown);
        pendingCapacity = static_cast<std::uint8_t>(capacity);
    }
    pendingActions[pendingCount++] = TPendingAction{viewEntry, callback, argument, release};
    return true;
}

bool CSystem::SimulateKey(int code)
{
    if (!g_eventQueue || !g_eventQueue->Post(nullptr, kEventKey, code))
        return false;
    return g_eventQueue->DispatchPending(SystemKeyDispatcher);
}

int WaitKey(int ms)
{
    StopBusyIndicator();
    if (!InputCanArrive())
        return -1;
    TQueueEntry *entry = g_eventQueue->WaitEvent(ms, false);
    if (!entry)
        return -1;
    // The key is answered here; it is not dispatched again.
    const int code = entry->event.KeyCode();
    entry->event.type = kEventDropped;
    return code;
}

void InstallEventLoopServices() { UiServices().stopBusyIndicator = StopBusyIndicator; }
