// TEventQueue: the process-wide input queue of the firmware, a ring of eight
// slots (seven usable) written by producers on any thread under its lock and
// read, dispatched and cleared only by the thread that runs firmware code.
// It also holds the stack of open popups, which see pointer events first.
#pragma once

#include "Tamsk/ui/windows/event.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CHostSignal;

class TEventQueue {
public:
    using THook = bool (*)(TQueueEntry *entry);
    // The system's key dispatcher: true when it rewrote or retargeted the entry.
    using TFallback = bool (*)(TQueueEntry *entry, bool *handled);

    static constexpr int kSlots = 8;
    static constexpr int kMaxPopups = 10;

    TEventQueue();
    ~TEventQueue();
    TEventQueue(const TEventQueue &) = delete;
    TEventQueue &operator=(const TEventQueue &) = delete;

    // Producers (any thread).
    bool Post(Cwindow *target, std::int32_t type, std::int32_t word);
    bool PostEvent(Cwindow *target, const TEvent &event);
    bool PostText(Cwindow *target, const char16_t *text, std::uint32_t options, std::int16_t cursor);
    bool PostReplacing(Cwindow *target, std::int32_t type);

    // Consumer (the firmware thread).
    TQueueEntry *Peek();
    TQueueEntry *Next();
    TQueueEntry *EntryAt(int i);
    int Count() const;
    void Clear();
    void PurgeKey(int code);
    bool HasPointerEvent();
    bool WaitIdle(int ms);
    TQueueEntry *WaitEvent(int ms, bool withPointer);
    bool DispatchPending(TFallback fallback);
    void RemoveWindow(Cwindow *window);

    // Popups.
    Cwindow *TopPopup() const;
    bool PushPopup(Cwindow *popup);
    void PopPopup(Cwindow *popup);
    int PopupCount() const { return m_popupCount; }

    void SetHook(THook hook) { m_hook = hook; }
    // Whether anything can feed input (keys, touch) to the firmware. Without
    // an input source every wait returns at once instead of freezing the
    // program; the desktop program has none.
    void SetInputSource(bool present) { m_inputSource = present; }
    bool HasInputSource() const { return m_inputSource; }
    // Wakes a waiting consumer without posting (host timers use it).
    void Wake();

private:
    // One per running DispatchPending, innermost first: the event being
    // dispatched and the window it resolved to, so that RemoveWindow can drop
    // it however deep the modal loops nest.
    struct TDispatchFrame {
        TQueueEntry *entry;
        Cwindow *target;
        TDispatchFrame *outer;
    };

    template <class TFill>
    bool Write(TFill &&fill);
    bool DispatchOne(TDispatchFrame &frame, TFallback fallback);

    TQueueEntry m_ring[kSlots];
    TDispatchFrame *m_frames = nullptr;
    std::atomic<std::uint8_t> m_write{0}, m_read{0};
    bool m_handled = false;
    int m_popupCount = 0;
    Cwindow *m_popups[kMaxPopups] = {};
    THook m_hook = nullptr;
    std::atomic<bool> m_inputSource{false};
    CHostSignal *m_signal;
    std::mutex m_lock;
};

extern TEventQueue *g_eventQueue;
