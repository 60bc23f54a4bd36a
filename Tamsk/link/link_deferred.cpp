/*
 * Runs a link action on an object at once, or parks it until the calculator can leave the view
 * that may show that object. A parked action is one heap entry, reached through the system
 * object's pending actions; LinkRunDeferred later runs and frees it, or puts the same entry back.
 */
#include "Tamsk/link/link_deferred.h"

#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"

#include <new>

namespace {

void ReleaseDeferred(void *entry) { delete static_cast<TLinkDeferred *>(entry); }

// Takes ownership: a refused entry is already deleted on return, so callers must not touch it
// afterwards.
bool Queue(TLinkDeferred *entry)
{
    if (!g_system || g_system->pendingCount >= LinkDeferredMax ||
        !g_system->AddPendingAction(entry->view, LinkRunDeferred, entry, ReleaseDeferred)) {
        delete entry;
        return false;
    }
    return true;
}

} // namespace

bool LinkViewIsOpen(int a, int b)
{
    if (a == LinkViewAlwaysOpen || b == LinkViewAlwaysOpen)
        return true;
    const TAppViewEntry *view = GetCurrentView();
    // The numbers count only with app -1; an app's own view with the same number does not match.
    return view && view->app == -1 && (view->view == a || view->view == b);
}

int LinkRunOrDefer(int a, int b, TLinkAction action, int user, const char16_t *name,
                   std::span<const std::uint8_t> data, const TAppViewEntry *view)
{
    if (!g_system)
        return 0;
    if (LinkViewIsOpen(a, b) && !g_system->SetView(view)) {
        auto *entry = new (std::nothrow) TLinkDeferred;
        if (!entry)
            return 0;
        entry->action = action;
        entry->user = user;
        // The name and data belong to the caller, so the entry needs copies that outlive this
        // call.
        entry->name = name ? name : u"";
        entry->data.assign(data.begin(), data.end());
        entry->view = view;
        Queue(entry);
        return 0;
    }
    return action ? action(user, name, data) : 1;
}

void LinkRunDeferred(void *argument)
{
    auto *entry = static_cast<TLinkDeferred *>(argument);
    if (!entry)
        return;
    // Exam mode began while it waited: the link neither sends nor changes
    // content during an exam.
    if (g_system && g_system->examState.active) {
        delete entry;
        return;
    }
    if (!g_system || !g_system->SetView(entry->view)) {
        // Not now: the entry waits for a later pass.
        Queue(entry);
        return;
    }
    if (entry->action)
        entry->action(entry->user, entry->name.c_str(), entry->data);
    delete entry;
}
