// The input event record of the firmware's windows: key presses (type 1),
// pointer events (types 2-9) and text insertions (type 10); type 0 marks an
// event that was dropped. Key codes are plane x 51 + key index.
#pragma once

#include <cstdint>

class Cwindow;

enum TEventType : std::int32_t {
    kEventDropped = 0,
    kEventKey = 1,
    kEventFingerDown = 2,
    kEventMove = 3,
    kEventFingerUp = 4,
    kEventTap = 5,
    kEventDrag = 6,
    kEventPinch = 7,
    kEventRotate = 8,
    kEventLongPress = 9,
    kEventText = 10,
};

// Named keys (plain plane).
enum TKeyCode : std::int32_t {
    kKeyUp = 2,
    kKeyHelp = 3,
    kKeyEsc = 4,
    kKeyLeft = 7,
    kKeyRight = 8,
    kKeyDown = 12,
    kKeyBackspace = 19,
    kKeyEnter = 30,
    kKeyAlpha = 36,
    kKeyShift = 41,
    kKeyOn = 46,
    kKeyLinkCommand = 209,
};

struct TTouchTracker;

struct TEvent {
    std::int32_t type = kEventDropped;
    std::int32_t key = 0;            // key events: the code in the low byte
    std::int16_t x = 0, y = 0;       // pointer events
    std::int16_t a = 0, b = 0;       // meaning by pointer type
    std::int16_t finger = 0;
    TTouchTracker *tracker = nullptr;
    const char16_t *text = nullptr;  // text events
    std::uint32_t options = 0;       // insertion options
    std::int16_t cursor = 0;         // added to the cursor after the insertion

    bool IsKey() const { return type == kEventKey; }
    bool IsPointer() const { return type >= kEventFingerDown && type <= kEventLongPress; }
    int KeyCode() const { return key & 0xFF; }
};

// A queued event with its target (null: the focused window).
struct TQueueEntry {
    Cwindow *target = nullptr;
    TEvent event;
};
