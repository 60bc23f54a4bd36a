// The gallery's strip: entry k occupies 304 pixels (a 16-pixel label
// column and the 288-pixel picture), the 28 entries make 8512 pixels and
// the strip wraps. The offset says how far the strip has moved right; the
// two rooms show the two neighbouring entries on screen, the even one and
// the odd one. Steps toward earlier entries are positive, toward later
// ones negative. The model only counts pixels and milliseconds: the
// gallery window repaints from it.
#pragma once

#include <cstdint>

namespace implicitapp {

inline constexpr int GalleryEntryPixels = 304;
inline constexpr int GalleryLabelPixels = 16;
inline constexpr int GalleryStripPixels = 28 * GalleryEntryPixels;
inline constexpr int GalleryRoomWidth = 288;
inline constexpr int GalleryRoomHeight = 170;
inline constexpr int GalleryMostPending = 28;
inline constexpr int GalleryTypingGapMs = 1000;
inline constexpr int GalleryFlingPixels = 16;
inline constexpr int GalleryFlingGapMs = 99;
inline constexpr int GalleryMostSpeed = 32;

// The answer of a typed digit.
enum TGalleryTyping : int { TypingNothing = 0, TypingShown = 1, TypingRefused = 2 };

struct TGalleryStrip {
    std::uint16_t offset = 0;      // 0 .. 8511
    std::int8_t pending = 0;       // steps still to animate
    std::uint8_t typed = 0;        // the typed entry number
    std::uint64_t typedAt = 0;
    std::uint64_t lastStepAt = 0;  // the animation's last tick
    // The drag: fling direction (+1, -1 or 0), accumulated distance, time
    // of the last move.
    std::int8_t fling = 0;
    int accumulated = 0;
    std::uint64_t movedAt = 0;

    // The first entry on screen, its label column's x, and the entry and
    // picture x of room r (0 the even entry, 1 the odd one).
    int FirstEntry() const;
    int FirstLeft() const;
    int RoomEntry(int room) const;
    int RoomX(int room) const;
    // The entry of the room nearer to the aligned position 16.
    int NearerEntry() const;
    bool Aligned() const { return offset % GalleryEntryPixels == 0; }

    // Moves the strip by distance pixels (positive: right).
    void Scroll(int distance);
    // Shows entry (0-27) at once, aligned, nothing pending.
    void ShowEntry(int entry);
    // A key's step: +1 earlier, -1 later; pending stays within 28.
    void AddStep(int direction);
    // A typed digit at time now.
    TGalleryTyping TypeDigit(int digit, std::uint64_t now);
    // After a drag: nothing when aligned, else one step toward the nearer
    // alignment (the fling direction first).
    void Settle();
    // One animation tick at time now: the pixels moved; false when nothing
    // is pending any more.
    bool Animate(std::uint64_t now);

    // Pointer: press, move by dx, release.
    void Press(std::uint64_t now);
    void Move(int dx, std::uint64_t now);
    void Release(std::uint64_t now);
};

// Pixels of one animation tick: 320000 / (ms since the last step), at most
// 32, at least 1.
int GallerySpeed(std::uint64_t elapsedMs);

// The gallery's view state: the nearer room's entry (one byte), the strip
// offset (16 bits, little-endian), whether the save form is open (one
// byte), then the form's name (length byte and UTF-16 units).
inline constexpr int GalleryNameRoom = 31;
struct TGalleryViewState {
    std::uint8_t entry = 0;
    std::uint16_t offset = 0;
    bool formOpen = false;
    char16_t name[GalleryNameRoom + 1] = {};
};
// False when the entry is not below 28, the offset not below 8512, the form
// byte above 1, the name too long or the bytes short or long.
bool ReadGalleryViewState(const std::uint8_t *bytes, std::uint32_t length, TGalleryViewState *out);
// The bytes written (at most GalleryViewStateRoom).
inline constexpr std::uint32_t GalleryViewStateRoom = 5 + 2 * GalleryNameRoom;
std::uint32_t WriteGalleryViewState(const TGalleryViewState &state, std::uint8_t *out);

} // namespace implicitapp
