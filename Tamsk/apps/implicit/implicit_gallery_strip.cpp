/*
 * Models the gallery's wrapping strip as one pixel offset plus steps still to animate. Keys add
 * steps, typed digits jump to an entry, and a drag runs through Press, Move and Release, which
 * leaves a step in pending when the strip is not aligned. Animate then works pending off tick by
 * tick, and all positions on screen are derived from offset. The last two functions store and
 * check the view state as bytes.
 */
#include "Tamsk/apps/implicit/implicit_gallery_strip.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>

namespace implicitapp {

namespace {

constexpr int kStripEntries = GalleryStripPixels / GalleryEntryPixels;

// The distance to the next aligned offset in a direction (a full entry
// when already aligned).
int DistanceToAligned(int offset, int direction)
{
    // At offset 10 the way right is 294 pixels and the way left is 10.
    const int within = offset % GalleryEntryPixels;
    if (direction > 0)
        return GalleryEntryPixels - within;
    return within == 0 ? GalleryEntryPixels : within;
}

} // namespace

int GallerySpeed(std::uint64_t elapsedMs)
{
    // Two ticks in the same millisecond move at full speed.
    if (elapsedMs == 0)
        return GalleryMostSpeed;
    const std::uint64_t speed = 320000 / elapsedMs;
    return int(std::clamp<std::uint64_t>(speed, 1, GalleryMostSpeed));
}

// The strip moves right as offset grows, so earlier entries come in from the left: offset 0 gives
// entry 0, offset 10 gives entry 27. The remainder is needed for offset 0, where the division
// yields 28.
int TGalleryStrip::FirstEntry() const { return ((GalleryStripPixels - offset) / GalleryEntryPixels) % kStripEntries; }

int TGalleryStrip::FirstLeft() const
{
    // The result runs from -303 to 0: offset 10 gives 27 * 304 + 10 - 8512 = -294.
    const int first = (GalleryStripPixels - offset) / GalleryEntryPixels;
    return first * GalleryEntryPixels + offset - GalleryStripPixels;
}

int TGalleryStrip::RoomEntry(int room) const
{
    const int first = FirstEntry();
    // The number of entries is even, so neighbours differ in parity across the wrap from 27 to 0
    // too, and each room gets exactly one of them.
    return (first & 1) == room ? first : (first + 1) % kStripEntries;
}

int TGalleryStrip::RoomX(int room) const
{
    const int first = FirstEntry();
    return FirstLeft() + GalleryLabelPixels + ((first & 1) == room ? 0 : GalleryEntryPixels);
}

int TGalleryStrip::NearerEntry() const
{
    return FirstLeft() > -GalleryEntryPixels / 2 ? FirstEntry() : (FirstEntry() + 1) % kStripEntries;
}

void TGalleryStrip::Scroll(int distance)
{
    // The remainder keeps the sum from going negative: from offset 0 a distance of -32 gives 8480.
    const int moved = (int(offset) + distance % GalleryStripPixels + GalleryStripPixels) % GalleryStripPixels;
    offset = std::uint16_t(moved);
}

void TGalleryStrip::ShowEntry(int entry)
{
    offset = std::uint16_t((GalleryStripPixels - std::clamp(entry, 0, kStripEntries - 1) * GalleryEntryPixels) %
                           GalleryStripPixels);
    pending = 0;
}

void TGalleryStrip::AddStep(int direction)
{
    pending = std::int8_t(std::clamp(pending + (direction > 0 ? 1 : -1), -GalleryMostPending, GalleryMostPending));
}

TGalleryTyping TGalleryStrip::TypeDigit(int digit, std::uint64_t now)
{
    if (now - typedAt > GalleryTypingGapMs)
        typed = 0;
    typedAt = now;
    // Within the time gap, 2 then 8 shows entry 27, while 2 then 9 makes 29, which is refused and
    // clears the number. A lone 0 is kept but shows nothing.
    const int number = typed * 10 + digit;
    if (number > kStripEntries) {
        typed = 0;
        return TypingRefused;
    }
    typed = std::uint8_t(number);
    if (number == 0)
        return TypingNothing;
    ShowEntry(number - 1);
    return TypingShown;
}

void TGalleryStrip::Settle()
{
    if (Aligned())
        return;
    const int left = FirstLeft();
    // The rooms' offsets from the aligned place: left and left + 304.
    const int sum = 2 * left + GalleryEntryPixels;
    // A fling wins over the distance. Otherwise offset 10 has left -294 and sum -284, so the strip
    // goes back 10 pixels; offset 200 has sum 96 and goes on 104.
    pending = std::int8_t(fling ? fling : sum >= 0 ? 1 : -1);
}

bool TGalleryStrip::Animate(std::uint64_t now)
{
    if (pending == 0)
        return false;
    const int speed = GallerySpeed(now - lastStepAt);
    lastStepAt = now;
    const int direction = pending > 0 ? 1 : -1;
    const int distance = DistanceToAligned(offset, direction);
    if (speed >= distance) {
        pending = std::int8_t(pending - direction);
        // Only the last step stops exactly at the alignment. With 16 pixels to go and speed 32,
        // the last step moves 16, but with more steps pending the strip moves the full 32 and
        // keeps its pace.
        Scroll(direction * (pending == 0 ? distance : speed));
    } else {
        Scroll(direction * speed);
    }
    return pending != 0;
}

void TGalleryStrip::Press(std::uint64_t now)
{
    fling = 0;
    accumulated = 0;
    movedAt = now;
    // A press halts a running animation where it is, perhaps between entries; Release aligns the
    // strip again through Settle.
    pending = 0;
}

void TGalleryStrip::Move(int dx, std::uint64_t now)
{
    if (now - movedAt > GalleryFlingGapMs)
        fling = 0;
    movedAt = now;
    Scroll(dx);
    accumulated += dx;
    // Moves of 10 and 7 pixels add up to 17 and set the fling. Counting restarts then, so turning
    // back takes more than 16 pixels the other way to reverse it.
    if (std::abs(accumulated) > GalleryFlingPixels) {
        fling = std::int8_t(accumulated > 0 ? 1 : -1);
        accumulated = 0;
    }
}

void TGalleryStrip::Release(std::uint64_t now)
{
    // Holding still before letting go cancels the fling, and the nearer alignment decides.
    if (now - movedAt > GalleryFlingGapMs)
        fling = 0;
    Settle();
}

bool ReadGalleryViewState(const std::uint8_t *bytes, std::uint32_t length, TGalleryViewState *out)
{
    if (!bytes || !out || length < 4)
        return false;
    tamsk::TByteReader in(bytes, length);
    TGalleryViewState s;
    s.entry = in.U8();
    s.offset = in.U16LE();
    const std::uint8_t open = in.U8();
    if (!in.Ok() || s.entry >= kStripEntries || s.offset >= GalleryStripPixels || open > 1)
        return false;
    s.formOpen = open == 1;
    if (s.formOpen) {
        const std::uint8_t units = in.U8();
        if (units > GalleryNameRoom)
            return false;
        // A zero unit would end the name before its stated length, so it is refused.
        for (int i = 0; i < units; ++i)
            if ((s.name[i] = char16_t(in.U16LE())) == 0)
                return false;
        s.name[units] = 0;
    }
    // The length must match exactly: an open form with a 2-unit name takes 4 + 1 + 4 = 9 bytes. On
    // failure out stays unchanged.
    if (!in.Ok() || in.Remaining() != 0)
        return false;
    *out = s;
    return true;
}

std::uint32_t WriteGalleryViewState(const TGalleryViewState &state, std::uint8_t *out)
{
    tamsk::TByteWriter w(out, GalleryViewStateRoom);
    w.U8(state.entry);
    w.U16LE(state.offset);
    w.U8(state.formOpen ? 1 : 0);
    if (state.formOpen) {
        int units = 0;
        while (units < GalleryNameRoom && state.name[units])
            ++units;
        w.U8(std::uint8_t(units));
        for (int i = 0; i < units; ++i)
            w.U16LE(state.name[i]);
    }
    return std::uint32_t(w.Position());
}

} // namespace implicitapp
