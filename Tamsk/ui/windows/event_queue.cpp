/*
 * Carries input events from producers to windows through a fixed ring and runs their dispatch.
 * Producers fill a slot under the lock and then set the signal; the consumer scans, waits for, or
 * copies entries out and offers each to the hook, the top popup, the target window and the
 * fallback in turn. Cancelling an event marks its entry kEventDropped instead of taking it out, so
 * the other entries keep their places. Dispatch can nest, so a linked list of frames lets
 * RemoveWindow reach events already copied out of the ring.
 */
#include "Tamsk/ui/windows/event_queue.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_signal.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/window.h"

TEventQueue *g_eventQueue = nullptr;

namespace {

// Text and dropped entries never match, so WaitEvent passes over them and leaves them in the ring.
bool IsWantedEvent(const TEvent &event, bool withPointer)
{
    return event.type == kEventKey || (withPointer && event.IsPointer());
}

// Goes through g_eventQueue at each call, so a timer wake with no current queue does nothing.
void WakeCurrentQueue()
{
    if (TEventQueue *queue = g_eventQueue)
        queue->Wake();
}

} // namespace

TEventQueue::TEventQueue() : m_signal(new CHostSignal) { SetHostTimerWake(WakeCurrentQueue); }

TEventQueue::~TEventQueue() { delete m_signal; }

void TEventQueue::Wake() { m_signal->Set(); }

template <class TFill>
bool TEventQueue::Write(TFill &&fill)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // One slot stays empty so that equal indexes can only mean an empty ring: with m_read 0
        // and m_write 7, next is 0 and the event is refused.
        std::uint8_t next = (m_write + 1) % kSlots;
        if (next == m_read)
            return false;
        fill(m_ring[m_write]);
        // Advanced only after the fill, because Count reads the indexes without the lock and must
        // not report a slot that is still being written.
        m_write = next;
    }
    m_signal->Set();
    return true;
}

bool TEventQueue::Post(Cwindow *target, std::int32_t type, std::int32_t word)
{
    // Sets only target, type and word; the slot's other event fields keep what an earlier event
    // left there.
    return Write([&](TQueueEntry &slot) {
        slot.target = target;
        slot.event.type = type;
        slot.event.key = word;
    });
}

bool TEventQueue::PostEvent(Cwindow *target, const TEvent &event)
{
    return Write([&](TQueueEntry &slot) {
        slot.target = target;
        slot.event = event;
    });
}

bool TEventQueue::PostText(Cwindow *target, const char16_t *text, std::uint32_t options,
                           std::int16_t cursor)
{
    TEvent event;
    event.type = kEventText;
    // Only the pointer is queued, so the characters must stay valid until the event has been
    // handled.
    event.text = text;
    event.options = options;
    event.cursor = cursor;
    return PostEvent(target, event);
}

bool TEventQueue::PostReplacing(Cwindow *target, std::int32_t type)
{
    {
        // The lock is not recursive and Post takes it again, so this scope has to end first.
        std::lock_guard<std::mutex> lock(m_lock);
        for (std::uint8_t i = m_read; i != m_write; i = (i + 1) % kSlots)
            if (m_ring[i].target == target && m_ring[i].event.type == type)
                m_ring[i].event.type = kEventDropped;
    }
    return Post(target, type, 0);
}

int TEventQueue::Count() const
{
    // Adding kSlots keeps the difference positive after a wrap: m_write 1 and m_read 6 give 11 -
    // 6... 5 % 8 would be wrong without it, as 1 + 8 - 6 = 3 entries. Dropped entries count too.
    // Takes no lock, so EntryAt can call it while holding one.
    return (m_write + kSlots - m_read) % kSlots;
}

TQueueEntry *TEventQueue::Peek()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_read == m_write ? nullptr : &m_ring[m_read];
}

TQueueEntry *TEventQueue::Next()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_read == m_write)
        return nullptr;
    // The entry stays intact after the lock is released: its slot is now the empty one, which
    // Write refuses to fill until m_read moves again.
    TQueueEntry *entry = &m_ring[m_read];
    m_read = (m_read + 1) % kSlots;
    return entry;
}

TQueueEntry *TEventQueue::EntryAt(int i)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (i < 0 || i >= Count())
        return nullptr;
    return &m_ring[(m_read + i) % kSlots];
}

void TEventQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_read = m_write = 0;
    for (TQueueEntry &slot : m_ring) {
        slot.event.type = kEventDropped;
        slot.target = nullptr;
    }
}

void TEventQueue::PurgeKey(int code)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (std::uint8_t i = m_read; i != m_write; i = (i + 1) % kSlots)
        if (m_ring[i].event.type == kEventKey && m_ring[i].event.KeyCode() == code)
            m_ring[i].event.type = kEventDropped;
}

bool TEventQueue::HasPointerEvent()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (std::uint8_t i = m_read; i != m_write; i = (i + 1) % kSlots) {
        // Only movement counts here; finger down, finger up, tap and long press do not.
        int type = m_ring[i].event.type;
        if (type == kEventMove || type == kEventDrag || type == kEventPinch || type == kEventRotate)
            return true;
    }
    return false;
}

bool TEventQueue::WaitIdle(int ms)
{
    if (Count() != 0)
        return false;
    // True means that nothing arrived. A wake without an event also ends the wait below and gives
    // false.
    if (ms == 0 || !m_inputSource)
        return true;
    return !m_signal->Wait(ms);
}

TQueueEntry *TEventQueue::WaitEvent(int ms, bool withPointer)
{
    // Position relative to m_read, kept between scans so that entries already rejected are not
    // tested again. The entry found stays in the ring for the caller to take.
    int scanned = 0;
    auto scan = [&]() -> TQueueEntry * {
        for (TQueueEntry *entry; (entry = EntryAt(scanned)) != nullptr; ++scanned)
            if (IsWantedEvent(entry->event, withPointer))
                return entry;
        return nullptr;
    };
    if (TQueueEntry *found = scan())
        return found;
    if (ms <= 0 || !m_inputSource)
        return nullptr;
    std::uint64_t start = GetTicks();
    for (;;) {
        // Touch timers post their events from here, on this thread.
        RunHostTimers();
        std::uint64_t elapsed = GetTicks() - start;
        if (elapsed >= std::uint64_t(ms))
            return nullptr;
        if (Count() == 0 || scanned >= Count()) {
            // Wait at most until the next host timer is due.
            std::int64_t wait = std::int64_t(ms) - std::int64_t(elapsed);
            std::int64_t timer = HostTimerDueIn();
            // With ms 500, 120 elapsed and a timer due in 50, the wait is 50 and its timeout only
            // loops back to run the timer. With a negative due time the wait is 380 and its
            // timeout ends the call.
            bool timerFirst = timer >= 0 && timer < wait;
            if (!m_signal->Wait(int(timerFirst ? timer : wait)) && !timerFirst)
                return nullptr;
        }
        if (TQueueEntry *found = scan())
            return found;
        if (Count() == kSlots - 1) {
            // A full ring of pointer events would hide a key for ever: drop them.
            std::lock_guard<std::mutex> lock(m_lock);
            while (m_read != m_write && m_ring[m_read].event.IsPointer())
                m_read = (m_read + 1) % kSlots;
            // Positions shifted when m_read moved, so the scan starts over.
            scanned = 0;
        }
    }
}

// Routes one event; false when it was dropped or nobody took it. Every step
// that can run foreign code (hook, popup, window, fallback) may destroy the
// target, which RemoveWindow marks by dropping the entry.
bool TEventQueue::DispatchOne(TDispatchFrame &frame, TFallback fallback)
{
    TQueueEntry &copy = *frame.entry;
    CDesktop *desktop = g_desktop;
    for (;;) {
        if (copy.event.type == kEventDropped)
            return false;
        // Resolved again on each pass, since the fallback returns true after rewriting or
        // retargeting the entry, which then goes through hook, popup and window anew.
        frame.target = copy.target;
        if (!frame.target && desktop)
            frame.target = desktop->Focus() ? desktop->Focus() : desktop;
        if (!frame.target)
            return false;
        if (!(frame.target->flags & kFlagBypassHook) && m_hook && m_hook(&copy))
            return true;
        if (copy.event.type == kEventDropped)
            return false;
        if (copy.event.IsPointer() && m_popupCount > 0 && TopPopup()->OnPointer(&copy.event, true))
            return true;
        if (copy.event.type == kEventDropped)
            return false;
        if (frame.target->DispatchEvent(&copy))
            return true;
        if (!fallback || !fallback(&copy, &m_handled))
            return false;
    }
}

bool TEventQueue::DispatchPending(TFallback fallback)
{
    if (Count() == 0)
        return false;
    m_handled = false;
    // Handlers work on a copy, so producers may reuse the slot meanwhile, and the lock is free
    // when a handler posts.
    TQueueEntry copy;
    TDispatchFrame frame{&copy, nullptr, m_frames};
    m_frames = &frame;
    bool allUnchanged = true;
    CDesktop *desktop = g_desktop;
    for (;;) {
        // Cleared before each event so that a handler must set it anew. The flag survives the
        // batch only if every event left it set; one event that did not is enough to clear it.
        if (desktop)
            desktop->flags &= ~kDesktopUnchanged;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_read == m_write)
                break;
            copy = m_ring[m_read];
            m_read = (m_read + 1) % kSlots;
        }
        if (DispatchOne(frame, fallback))
            m_handled = true;
        frame.target = nullptr;
        if (desktop && !(desktop->flags & kDesktopUnchanged))
            allUnchanged = false;
    }
    if (desktop) {
        if (allUnchanged)
            desktop->flags |= kDesktopUnchanged;
        else
            desktop->flags &= ~kDesktopUnchanged;
    }
    // The frame lives on this stack, so it must be unlinked before returning.
    m_frames = frame.outer;
    return m_handled;
}

void TEventQueue::RemoveWindow(Cwindow *window)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (std::uint8_t i = m_read; i != m_write; i = (i + 1) % kSlots)
            if (m_ring[i].target == window)
                m_ring[i].event.type = kEventDropped;
    }
    // Both windows are compared because an entry posted with a null target is resolved only in the
    // frame.
    for (TDispatchFrame *frame = m_frames; frame; frame = frame->outer)
        if (frame->entry->target == window || frame->target == window) {
            frame->entry->event.type = kEventDropped;
            frame->target = nullptr;
        }
    for (int i = 0; i < m_popupCount; ++i)
        if (m_popups[i] == window) {
            for (int j = i; j + 1 < m_popupCount; ++j)
                m_popups[j] = m_popups[j + 1];
            --m_popupCount;
            break;
        }
    ForgetTouchWindow(window);
}

Cwindow *TEventQueue::TopPopup() const
{
    return m_popupCount > 0 ? m_popups[m_popupCount - 1] : nullptr;
}

bool TEventQueue::PushPopup(Cwindow *popup)
{
    // A refused popup is not on the stack and sees no pointer events first, so the result matters.
    if (m_popupCount >= kMaxPopups)
        return false;
    m_popups[m_popupCount++] = popup;
    return true;
}

void TEventQueue::PopPopup(Cwindow *popup)
{
    // Searches from the top, so of two equal entries the upper one goes; a popup below others can
    // be removed, and an unknown one changes nothing.
    for (int i = m_popupCount - 1; i >= 0; --i)
        if (m_popups[i] == popup) {
            for (int j = i; j + 1 < m_popupCount; ++j)
                m_popups[j] = m_popups[j + 1];
            --m_popupCount;
            return;
        }
}
