// The touch converter: raw touch samples of two fingers become pointer
// events (down, move, up, tap, drag and fling steps, pinch, rotation, long
// press) posted to the event queue for windows of the current desktop. Its
// one-shot timers (long press, fling) are host timers whose callbacks run on
// the firmware thread and only post events.
#pragma once

#include <cstdint>

class Cwindow;

struct TTouchSample {
    std::int32_t x, y;       // x = INT32_MAX: the finger was lifted
    std::int32_t finger;
    std::uint32_t time;      // milliseconds
};

enum TTouchState : int {
    kTouchPressed = 0,
    kTouchTapOnly = 1,
    kTouchDragging = 2,
    kTouchPinch = 3,
    kTouchRotation = 4,
    kTouchFlinging = 5,
    kTouchIdle = 6,
    kTouchSecondFinger = 7,
};

struct TTouchTracker {
    int state = kTouchIdle;
    Cwindow *window = nullptr;
    int startX = 0, startY = 0;       // finger-down point, window coordinates
    int lastX = 0, lastY = 0;         // last point, window coordinates
    int screenX = 0, screenY = 0;     // last sample, screen coordinates
    int screenStartX = 0, screenStartY = 0;
    std::uint32_t downTime = 0, releaseTime = 0, lastTime = 0;
    bool tapsAllowed = false;
    bool released = true;
    std::uint32_t dragTime = 0;
    int history[11][2] = {};          // positions at 32 ms ticks, newest last
    std::uint32_t tickTime = 0;
    int baseDirection = 0;            // line between the fingers when rotation began
    int spanX = 0, spanY = 0;         // distance between the fingers at the last sample
    int remainX = 0, remainY = 0;     // fling travel still to go, in pixels
    int flingStep = 0;
};

void PostTouchInput(const TTouchSample &sample);
// A finger that is down counts as a held key for the key repeat: fingers 0
// and 1 are bits 62 and 63 of the keys-held mask, above the key indexes.
// TouchHeldBit of another finger is 0.
std::uint64_t TouchHeldBit(int finger);
std::uint64_t TouchFingersHeld();
// The window is going away: both trackers forget it.
void ForgetTouchWindow(Cwindow *window);
// The trackers of fingers 0 and 1 (tests look at their states).
TTouchTracker &TouchTracker(int finger);
// Back to idle, with the pending timer cancelled.
void ResetTouchInput();

// Direction helpers: 32 steps a turn.
int GetDirection32(int dx, int dy);
bool SameDirection32(int d1, int d2);
int ISqrtCeil(int a, int b);
