/*
 * Turns the samples of two fingers into window events by running one state machine per finger.
 * PostTouchInput picks FingerDown, Move or FingerUp from the tracker's state, and these post to
 * the event queue and change that state. A release at speed goes on as a fling, whose timed steps
 * arrive as further drag events. Long press and fling share a single timer slot, so starting one
 * means cancelling whatever was pending.
 */
#include "Tamsk/ui/windows/touch_input.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr std::uint32_t kLongPressMs = 750;
constexpr std::uint32_t kFlingStepMs = 60;
// Shares of the remaining travel in 1/1024, one per step. With 1000 pixels to go the first step
// moves 90 * 1000 / 1024 = 87, the second 75 * 913 / 1024 = 66.
constexpr int kFlingWeights[] = {90, 75, 62, 52, 43, 36, 30, 25, 21, 17, 14, 12, 10,
                                 8,  7,  6,  5,  4,  3,  2,  2,  2,  1,  1,  1};
constexpr int kFlingSteps = sizeof kFlingWeights / sizeof kFlingWeights[0];

TTouchTracker g_trackers[2];
// One slot serves both fingers and both kinds of timer; -1 means none. g_timerFinger tells the
// callback which tracker it belongs to, so it must be set before the timer starts.
int g_timerSlot = -1;          // the pending one-shot timer
int g_timerFinger = 0;

void CancelTimer()
{
    StopTimer(g_timerSlot);
    g_timerSlot = -1;
}

void Post(Cwindow *window, int type, int px, int py, int a, int b, int finger)
{
    if (!g_eventQueue)
        return;
    TEvent e;
    e.type = type;
    e.x = static_cast<std::int16_t>(px);
    e.y = static_cast<std::int16_t>(py);
    e.a = static_cast<std::int16_t>(a);
    e.b = static_cast<std::int16_t>(b);
    e.finger = static_cast<std::int16_t>(finger);
    // This points at the live tracker, not a snapshot: a reader sees the state at the time of
    // reading, which may be later than the event.
    e.tracker = &g_trackers[finger];
    g_eventQueue->PostEvent(window, e);
}

std::uint32_t LongPress(void *)
{
    g_timerSlot = -1;
    TTouchTracker &t = g_trackers[g_timerFinger];
    if (t.state == kTouchPressed && t.window) {
        Post(t.window, kEventLongPress, t.lastX, t.lastY, 0, 0, g_timerFinger);
        // The finger is still down and may yet start a drag, but FingerUp will no longer add a tap
        // to the long press.
        t.tapsAllowed = false;
    }
    return 0;
}

// One fling step: a share of the remaining travel; the fling ends with the
// table or with a step that moves nothing.
std::uint32_t FlingStep(void *)
{
    TTouchTracker &t = g_trackers[g_timerFinger];
    // The state is checked again here because a new touch or a vanished window can end the fling
    // between two steps. Each path that returns 0 also clears the slot.
    if (t.state != kTouchFlinging || !t.window || t.flingStep >= kFlingSteps) {
        if (t.state == kTouchFlinging)
            t.state = kTouchIdle;
        g_timerSlot = -1;
        return 0;
    }
    int w = kFlingWeights[t.flingStep++];
    int sx = w * t.remainX / 1024, sy = w * t.remainY / 1024;
    // The division truncates, so a short remainder ends the fling early: at weight 90, anything
    // under 12 pixels gives 0.
    if (sx == 0 && sy == 0) {
        t.state = kTouchIdle;
        g_timerSlot = -1;
        return 0;
    }
    t.remainX -= sx;
    t.remainY -= sy;
    t.lastX += sx;
    t.lastY += sy;
    Post(t.window, kEventDrag, sx, sy, t.lastX - t.startX, t.lastY - t.startY, g_timerFinger);
    return kFlingStepMs;
}

void StartFling(int finger)
{
    CancelTimer();
    g_timerFinger = finger;
    // The first step runs at once, and a timer is needed only if it moved something; otherwise
    // FlingStep has already set the tracker to idle.
    if (FlingStep(nullptr))
        g_timerSlot = StartTimer(kFlingStepMs, FlingStep);
}

// Keeps the pointer's position at 32 ms ticks while dragging.
void RecordHistory(TTouchTracker &t, int px, int py, std::uint32_t now)
{
    std::uint32_t elapsed = now - t.tickTime;
    if (elapsed < 32)
        return;
    int lastX = t.history[10][0], lastY = t.history[10][1];
    // Samples come at uneven times, so the movement is spread evenly over the ticks passed. For 35
    // pixels in 70 ms the step is 35 * 32 / 70 = 16; two ticks are stored and the 6 ms left over
    // stay for the next call.
    int stepX = int((std::int64_t(px) - lastX) * 32 / std::int64_t(elapsed));
    int stepY = int((std::int64_t(py) - lastY) * 32 / std::int64_t(elapsed));
    for (std::uint32_t n = elapsed / 32; n > 0; --n) {
        for (int i = 0; i < 10; ++i) {
            t.history[i][0] = t.history[i + 1][0];
            t.history[i][1] = t.history[i + 1][1];
        }
        t.history[10][0] = t.history[9][0] + stepX;
        t.history[10][1] = t.history[9][1] + stepY;
        t.tickTime += 32;
    }
}

// True when d runs along the line in either sense. A finger that has not moved has direction -1
// and passes, so one resting finger does not prevent a gesture.
bool Along(int d, int line)
{
    return d < 0 || SameDirection32(d, line) || SameDirection32(d, (line + 16) % 32);
}

bool Across(int d, int line)
{
    return d < 0 || SameDirection32(d, (line + 8) % 32) || SameDirection32(d, (line + 24) % 32);
}

bool Against(int d1, int d2) { return d1 < 0 || d2 < 0 || SameDirection32((d1 + 16) % 32, d2); }

void FingerDown(int finger, const TTouchSample &s)
{
    TTouchTracker &t = g_trackers[finger];
    TTouchTracker &other = g_trackers[1 - finger];
    CancelTimer();
    // A touch within 100 ms of the last lift is taken as bounce. The tracker stays idle, so a
    // later sample of the same contact tries again.
    if (t.releaseTime && s.time - t.releaseTime < 100)
        return;
    int px = s.x, py = s.y;
    Cwindow *window = g_desktop->FindWindowAtHome(px, py);
    if (!window)
        return;
    if (Cwindow *hit = window->HitTest(px, py))
        window = hit;
    t.window = window;
    t.startX = t.lastX = px;
    t.startY = t.lastY = py;
    // Screen coordinates are kept beside the window ones because the two fingers may be over
    // different windows and are compared with each other.
    t.screenX = t.screenStartX = s.x;
    t.screenY = t.screenStartY = s.y;
    t.downTime = t.lastTime = s.time;
    t.tapsAllowed = true;
    t.released = false;
    t.state = kTouchPressed;
    // A finger joining a drag or gesture already under way ends it for both. If the other finger
    // is merely pressed, both stay pressed and Move can still recognise a pinch or rotation.
    if (other.state != kTouchPressed && other.state != kTouchIdle) {
        t.state = kTouchSecondFinger;
        other.state = kTouchSecondFinger;
    }
    t.spanX = std::abs(s.x - other.screenX);
    t.spanY = std::abs(s.y - other.screenY);
    if (window->flags & kFlagTapOnDown) {
        Post(window, kEventTap, px, py, 0, 0, finger);
        // The tap is already sent; this state keeps FingerUp from posting an up event or a second
        // tap.
        t.state = kTouchTapOnly;
        return;
    }
    Post(window, kEventFingerDown, px, py, 0, 0, finger);
    g_timerFinger = finger;
    g_timerSlot = StartTimer(kLongPressMs, LongPress);
}

void Move(int finger, const TTouchSample &s)
{
    TTouchTracker &t = g_trackers[finger];
    TTouchTracker &other = g_trackers[1 - finger];
    // Returning before anything is stored loses no distance: the next sample handled measures its
    // step from the last recorded point.
    if (g_eventQueue && g_eventQueue->HasPointerEvent())
        return;   // coalesce: the window has not caught up yet
    int px = s.x, py = s.y;
    t.window->FromScreenEx(px, py);
    int stepX = px - t.lastX, stepY = py - t.lastY;
    t.screenX = s.x;
    t.screenY = s.y;
    t.lastTime = s.time;
    // Up to 9 pixels on either axis still count as a press, so a slightly unsteady finger can tap.
    if (t.state == kTouchPressed &&
        (std::abs(px - t.startX) > 9 || std::abs(py - t.startY) > 9)) {
        CancelTimer();
        if (other.state == kTouchIdle) {
            t.state = kTouchDragging;
            t.dragTime = t.tickTime = s.time;
            for (auto &h : t.history) {
                h[0] = px;
                h[1] = py;
            }
        } else {
            // Opposite movement along the line between the fingers is a pinch, across it a
            // rotation. With the fingers side by side (d3 = 0), directions 0 and 16 pinch, 25 and
            // 7 rotate. If neither fits, the state stays pressed and the next sample is tried
            // again.
            int d1 = GetDirection32(s.x - t.screenStartX, s.y - t.screenStartY);
            int d2 = GetDirection32(other.screenX - other.screenStartX,
                                    other.screenY - other.screenStartY);
            int d3 = GetDirection32(s.x - other.screenX, s.y - other.screenY);
            TTouchTracker &first = g_trackers[0], &second = g_trackers[1];
            if ((Along(d1, d3) && Along(d2, d3) && Against(d1, d2)) ||
                t.window->AcceptsTwoFingerGestures()) {
                // The gesture is held by tracker 0 whichever finger moved, since the code below
                // looks only there.
                first.state = kTouchPinch;
                second.state = kTouchSecondFinger;
            } else if (Across(d1, d3) && Across(d2, d3) && Against(d1, d2)) {
                first.baseDirection = d3;
                first.state = kTouchRotation;
                second.state = kTouchSecondFinger;
            }
        }
    }
    t.lastX = px;
    t.lastY = py;
    if ((t.window->flags & kFlagWantsMoves) && t.state != kTouchTapOnly)
        Post(t.window, kEventMove, px, py, t.startX, t.startY, finger);
    if (t.state == kTouchDragging) {
        RecordHistory(t, px, py, s.time);
        Post(t.window, kEventDrag, stepX, stepY, px - t.startX, py - t.startY, finger);
    }
    TTouchTracker &first = g_trackers[0];
    int spanX = std::abs(s.x - other.screenX), spanY = std::abs(s.y - other.screenY);
    if (first.state == kTouchPinch)
        Post(t.window, kEventPinch, px, py, spanX - t.spanX, spanY - t.spanY, finger);
    else if (first.state == kTouchRotation && first.window)
        Post(first.window, kEventRotate, first.baseDirection,
             GetDirection32(g_trackers[1].screenX - g_trackers[0].screenX,
                            g_trackers[1].screenY - g_trackers[0].screenY),
             0, 0, 0);
    t.spanX = spanX;
    t.spanY = spanY;
}

void FingerUp(int finger, const TTouchSample &s)
{
    TTouchTracker &t = g_trackers[finger];
    TTouchTracker &other = g_trackers[1 - finger];
    t.released = true;
    if (t.state == kTouchDragging) {
        // Speed in 1/1024 pixel per ms, over the drag or its last 320 ms.
        std::uint32_t since = s.time - t.dragTime;
        std::int64_t vx, vy;
        if (since < 321) {
            // A short drag is averaged from the finger-down point; the 1 avoids dividing by zero.
            std::int64_t ms = s.time - t.downTime ? s.time - t.downTime : 1;
            vx = std::int64_t(t.lastX - t.startX) * 1024 / ms;
            vy = std::int64_t(t.lastY - t.startY) * 1024 / ms;
        } else {
            // history[0] lies ten ticks, 320 ms, before tickTime, so the time since then is added
            // to that.
            std::int64_t ms = std::int64_t(s.time - t.tickTime) + 320;
            vx = std::int64_t(t.lastX - t.history[0][0]) * 1024 / ms;
            vy = std::int64_t(t.lastY - t.history[0][1]) * 1024 / ms;
        }
        // 60 pixels in 200 ms give 307 and no fling; 100 pixels give 512, which leaves 512 * 1000
        // / 1024 = 500 pixels to travel. This path returns without a finger-up event.
        if (std::llabs(vx) > 399 || std::llabs(vy) > 399) {
            // The travel of one second at the release speed.
            t.remainX = int(vx * 1000 / 1024);
            t.remainY = int(vy * 1000 / 1024);
            t.flingStep = 0;
            t.releaseTime = s.time;
            t.state = kTouchFlinging;
            StartFling(finger);
            return;
        }
    }
    CancelTimer();
    t.releaseTime = s.time;
    if (other.state == kTouchPinch || other.state == kTouchRotation)
        other.state = kTouchSecondFinger;
    if (t.window && t.state != kTouchTapOnly)
        Post(t.window, kEventFingerUp, t.lastX, t.lastY, 0, 0, finger);
    if (t.window && t.state == kTouchPressed && t.tapsAllowed)
        Post(t.window, kEventTap, t.lastX, t.lastY, int(s.time - t.downTime), 0, finger);
    t.state = kTouchIdle;
}

} // namespace

// Counts counter-clockwise on a screen whose y grows downward: right is 0, up 7, left 16, down 25,
// and no movement -1. Within a quadrant c runs from 0 to 7, so (10, -5) gives 4 * 5 / 10 = 2.
int GetDirection32(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return -1;
    int ax = std::abs(dx), ay = std::abs(dy);
    int c = ay < ax ? 4 * ay / ax : 7 - 4 * ax / ay;
    if (dx >= 0 && dy >= 0)
        return (32 - c) % 32;
    if (dx < 0 && dy >= 0)
        return c + 16;
    if (dx < 0)
        return 16 - c;
    return c;
}

bool SameDirection32(int d1, int d2)
{
    // The second test covers the wrap at 32: 31 and 1 differ by 30 and still match.
    int m = std::abs(d1 - d2) % 32;
    return m <= 2 || m >= 29;
}

// The smallest k whose square reaches a² + b²: 3 and 4 give 5, 1 and 1 give 2. The search counts
// up from 0, so its cost grows with the result.
int ISqrtCeil(int a, int b)
{
    std::int64_t target = std::int64_t(a) * a + std::int64_t(b) * b;
    std::int64_t k = 0;
    while (k * k < target)
        ++k;
    return int(k);
}

void PostTouchInput(const TTouchSample &s)
{
    if ((s.finger != 0 && s.finger != 1) || !g_desktop)
        return;
    // A lift carries no position, so it skips the bounds check and FingerUp uses the last known
    // point.
    bool lifting = s.x == INT32_MAX;
    if (!lifting && (s.x < 0 || s.y < 0 || s.x >= g_desktop->width || s.y >= g_desktop->height))
        return;
    // An accepted sample of either finger stops a running fling, and the tracker must be idle
    // before the test below so that the same sample can begin a new press.
    for (TTouchTracker &t : g_trackers)
        if (t.state == kTouchFlinging) {
            t.state = kTouchIdle;
            CancelTimer();
        }
    TTouchTracker &t = g_trackers[s.finger];
    if (t.state == kTouchIdle) {
        if (!lifting)
            FingerDown(s.finger, s);
        return;
    }
    if (lifting) {
        FingerUp(s.finger, s);
        return;
    }
    // Jitter of one pixel is dropped. The comparison is with the last sample handled, so slow
    // movement still adds up and gets through.
    if (std::abs(s.x - t.screenX) <= 1 && std::abs(s.y - t.screenY) <= 1)
        return;
    if (t.window)
        Move(s.finger, s);
}

void ForgetTouchWindow(Cwindow *window)
{
    // A pending timer may be left running, because its callback checks the state and window before
    // posting. If the finger is still down, its next sample can start a fresh press.
    for (TTouchTracker &t : g_trackers)
        if (t.window == window) {
            t.window = nullptr;
            t.state = kTouchIdle;
        }
}

std::uint64_t TouchHeldBit(int finger)
{
    return finger == 0 || finger == 1 ? std::uint64_t(1) << (62 + finger) : 0;
}

// A flinging finger has lifted; a finger whose window went away holds nothing.
std::uint64_t TouchFingersHeld()
{
    std::uint64_t held = 0;
    for (int finger = 0; finger < 2; ++finger) {
        const int state = g_trackers[finger].state;
        if (state != kTouchIdle && state != kTouchFlinging)
            held |= TouchHeldBit(finger);
    }
    return held;
}

TTouchTracker &TouchTracker(int finger) { return g_trackers[finger & 1]; }

void ResetTouchInput()
{
    CancelTimer();
    for (TTouchTracker &t : g_trackers)
        t = TTouchTracker();
}
