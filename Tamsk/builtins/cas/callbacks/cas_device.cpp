/*
 * Carries out the CAS's requests on the calculator's settings, bitmaps, keys and screen through
 * plain functions that need no system types. Drawing calls take an opaque handle from
 * CasDeviceBitmap, turn it back into a Cbitmap and do nothing when it is null. A slot G1-G9 has no
 * handle until CasDeviceDimGrob or CasDeviceSubGrob has made it; later calls resize the same
 * object, so its handle stays valid while its pixels and size change. Colours arrive as palette
 * indexes and pass through CasPaletteColour, and copies read from a still picture of the source.
 */
#include "Tamsk/builtins/cas/callbacks/cas_device.h"

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The CAS's own graphics objects G1-G9, apart from the language's; made by
// DIMGROB_P and kept for the life of the process.
std::unique_ptr<Cbitmap> g_casGrob[10];

constexpr std::uint16_t kPalette[CasPaletteSize] = {0x0000, 0x294A, 0x4210, 0x7FFF};

// Home setting ranges as the language's own stores accept them.
constexpr int kFormatCount = 6;   // formats 0-5
constexpr int kDigitsMax = 11;

Cbitmap *Bitmap(void *bitmap) { return static_cast<Cbitmap *>(bitmap); }

// The marker of sizes that reach the bitmap's edge.
constexpr int kEdge = 0xFFFFFF;
// Text widths have 9 bits; 511 and above reach the bitmap's right edge.
constexpr int kTextWidthUnlimited = 0x1FF;

// A still picture of a bitmap's pixels, for copies whose source is also
// written or resized.
struct TStill {
    std::vector<std::uint16_t> pixels;
    // Points into the pixels vector above, so it is valid only while this object lives and the
    // vector is not resized; a copied TStill would still point at the first one's pixels.
    TBitmap view;
};

void TakeStill(const Cbitmap *source, TStill *still)
{
    // The stride is in bytes, two per pixel: a width of 320 gives 640. Negative sizes count as
    // zero, and a source without pixel memory yields an all-white picture because the buffer is
    // filled before the rows are copied.
    still->view = TBitmap{};
    const int w = std::max(source->width, 0);
    const int h = std::max(source->height, 0);
    still->view.width = w;
    still->view.height = h;
    still->view.stride = w * 2;
    still->pixels.assign(std::size_t(w) * std::size_t(h), WhitePixel);
    for (int row = 0; row < h && source->pixels; ++row)
        std::memcpy(still->pixels.data() + std::size_t(row) * std::size_t(w), source->Row(row), std::size_t(w) * 2);
    still->view.pixels = still->pixels.data();
}

// Makes a negative size positive while covering the same span: x = 10 with size -4 becomes x = 6
// with size 4.
void TurnRound(int *x, int *size)
{
    if (*size < 0) {
        *x += *size;
        *size = -*size;
    }
}

} // namespace

bool CasDeviceSetting(TCasSetting setting, int value, int *answer)
{
    *answer = value;
    if (!g_system)
        return false;
    TCalcSettings &s = g_system->settings;
    // -1 is taken as a read for all four settings, so it can never be stored.
    const bool read = value == -1;
    switch (setting) {
    // The CAS counts formats from 1 and the setting from 0: a stored 0 reads as 1, and setting 6
    // stores 5. Angle is shifted the same way, while Digits passes unshifted.
    case TCasSetting::Format:
        if (read) {
            *answer = static_cast<int>(s.format) + 1;
            return true;
        }
        if (value < 1 || value > kFormatCount)
            return false;
        s.format = static_cast<std::uint32_t>(value - 1);
        break;
    case TCasSetting::Digits:
        if (read) {
            *answer = static_cast<int>(s.digits);
            return true;
        }
        if (value < 0 || value > kDigitsMax)
            return false;
        s.digits = static_cast<std::uint32_t>(value);
        break;
    case TCasSetting::Angle:
        if (read) {
            *answer = static_cast<int>(s.angle) + 1;
            return true;
        }
        if (value < 1 || value > 2)
            return false;
        s.angle = static_cast<std::uint32_t>(value - 1);
        break;
    case TCasSetting::Complex:
        if (read) {
            *answer = static_cast<int>(s.complexFlags & ComplexFlagAllowed);
            return true;
        }
        // Only the allowed bit changes; the other bits of complexFlags are kept.
        if (value == 1)
            s.complexFlags |= ComplexFlagAllowed;
        else
            s.complexFlags &= ~ComplexFlagAllowed;
        break;
    }
    // Reached after a store to any of the settings, not just Angle; reads and refused values have
    // returned before.
    g_system->SyncCasAngle();
    return true;
}

int CasDeviceAngleMode() { return g_system ? g_system->GetAngleMode() : 0; }

void *CasDeviceBitmap(int digit)
{
    // G0 is looked up anew on each call, so it follows whatever the graphics slot holds at that
    // moment.
    if (digit == 0)
        return GraphicsSlot(0);
    if (digit < 1 || digit > 9)
        return nullptr;
    return g_casGrob[digit].get();
}

// An index outside 0 to 3 gives NoColour. Callers rely on this to pass -1 for "none", as with the
// transparent colour of CasDeviceBlit.
std::uint16_t CasPaletteColour(int index) { return index >= 0 && index < CasPaletteSize ? kPalette[index] : NoColour; }

int CasDeviceGetPixel(void *bitmap, int x, int y)
{
    if (!bitmap)
        return 0;
    // The guard must be a named object: it then lasts until the function returns, whereas an
    // unnamed temporary would end before the pixel is read. The other drawing functions depend on
    // the same lifetime.
    const TDetachedChildren detached(Bitmap(bitmap));
    // White, 0x7FFF, therefore reads as 0x3FFF, so a result cannot be passed back as a palette
    // index.
    return Bitmap(bitmap)->GetPixel(x, y) >> 1;
}

void CasDeviceSetPixel(void *bitmap, int x, int y, int colour)
{
    if (!bitmap)
        return;
    const TDetachedChildren detached(Bitmap(bitmap));
    Bitmap(bitmap)->SetPixel(x, y, CasPaletteColour(colour));
}

void CasDeviceLine(void *bitmap, int x1, int y1, int x2, int y2, int colour)
{
    if (!bitmap)
        return;
    const TDetachedChildren detached(Bitmap(bitmap));
    Bitmap(bitmap)->DrawLine(x1, y1, x2, y2, CasPaletteColour(colour));
}

void CasDeviceRect(void *bitmap, int x, int y, int width, int height, int border, int fill)
{
    if (!bitmap)
        return;
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const TDetachedChildren detached(Bitmap(bitmap));
    Bitmap(bitmap)->Rect(x, y, width, height, CasPaletteColour(border), CasPaletteColour(fill));
}

void CasDeviceArc(void *bitmap, int x, int y, int radius, int colour, int start, int end)
{
    if (!bitmap)
        return;
    const TDetachedChildren detached(Bitmap(bitmap));
    Bitmap(bitmap)->DrawEllipse(x, y, false, radius, CasPaletteColour(colour), start, end, -1);
}

bool CasDeviceDimGrob(int digit, long long width, long long height, int colour)
{
    if (digit < 1 || digit > 9)
        return false;
    std::unique_ptr<Cbitmap> &slot = g_casGrob[digit];
    if (!slot)
        slot = std::make_unique<Cbitmap>(0, 0);
    if (ResizeGrob(slot.get(), width, height) != ErrNone)
        return false;
    Cbitmap *bitmap = slot.get();
    const TDetachedChildren detached(bitmap);
    // Filled from the bitmap's own size after the resize, with one colour as both border and
    // inside.
    bitmap->Rect(0, 0, bitmap->width, bitmap->height, CasPaletteColour(colour), CasPaletteColour(colour));
    return true;
}

int CasDeviceWidth(void *bitmap) { return bitmap ? Bitmap(bitmap)->width : 0; }
int CasDeviceHeight(void *bitmap) { return bitmap ? Bitmap(bitmap)->height : 0; }

const void *CasDeviceAnsValue() { return g_system ? g_system->casHistory.answer : nullptr; }

bool CasDeviceKeyHeld(int key) { return IsKeyHeld(key); }

void CasDeviceFreeze()
{
    if (!g_desktop)
        return;
    g_desktop->flags |= kDesktopUnchanged;
    g_desktop->HideCursor();
}

void CasDeviceInvert(void *bitmap, int x, int y, int width, int height)
{
    if (!bitmap)
        return;
    TurnRound(&x, &width);
    TurnRound(&y, &height);
    const TDetachedChildren detached(Bitmap(bitmap));
    Bitmap(bitmap)->InvertRect(x, y, width, height);
}

void CasDeviceBlit(void *target, int x, int y, int width, int height, void *source, int sx, int sy, int sw, int sh,
                   int transparent)
{
    if (!target || !source)
        return;
    Cbitmap *from = Bitmap(source);
    // Source sizes are settled first because the target sizes may take them over. For a source 320
    // wide with sx = 20, an edge-reaching sw becomes 300, and an edge-reaching width then also
    // becomes 300, which draws without scaling.
    if (sw >= kEdge)
        sw = from->width - sx;
    if (sh >= kEdge)
        sh = from->height - sy;
    if (width >= kEdge)
        width = sw;
    if (height >= kEdge)
        height = sh;
    TStill still;
    // Taken before any drawing, so a blit from a bitmap onto itself reads the old pixels even
    // where the rectangles overlap.
    TakeStill(from, &still);
    const TDetachedChildren detached(Bitmap(target));
    Bitmap(target)->DrawBitmap(x, y, width, height, &still.view, sx, sy, sw, sh, CasPaletteColour(transparent), 1,
                               255);
}

bool CasDeviceSubGrob(void *source, int x, int y, int width, int height, int digit)
{
    if (!source || digit < 1 || digit > 9)
        return true;
    Cbitmap *from = Bitmap(source);
    // Must come before ResizeGrob: when the source is the slot itself, the resize changes the very
    // width and height used here.
    if (width >= kEdge)
        width = from->width - x;
    if (height >= kEdge)
        height = from->height - y;
    // The source may be the slot itself: its pixels are taken first.
    TStill still;
    TakeStill(from, &still);
    std::unique_ptr<Cbitmap> &slot = g_casGrob[digit];
    if (!slot)
        slot = std::make_unique<Cbitmap>(0, 0);
    if (ResizeGrob(slot.get(), width, height) != ErrNone)
        return false;
    const TDetachedChildren detached(slot.get());
    // Gives a known background, so pixels that the copy below does not reach are white.
    slot->Rect(0, 0, slot->width, slot->height, WhitePixel, WhitePixel);
    slot->DrawBitmap(0, 0, slot->width, slot->height, &still.view, x, y, width, height, NoColour, 1, 255);
    return true;
}

int CasDeviceTextOut(void *bitmap, const char16_t *text, int x, int y, int font, int colour, int width,
                     int background)
{
    if (!bitmap || !text)
        return 0;
    font = std::clamp(font, 0, 3);
    if (font == 0)
        font = static_cast<int>(SystemTextSize() & 7);
    // The width shares one options word with the flags and must fit its 9 bits: 600 would set bit
    // 9 and disturb another field. Both -1 and 600 become 511.
    width = width < 0 || width > kTextWidthUnlimited ? kTextWidthUnlimited : width;
    const std::uint16_t back = background < 0 ? NoColour : CasPaletteColour(background);
    // Text colour goes in bits 32 to 47 and background in 48 to 63. The casts to 64 bits come
    // before the shifts, since shifting a 32-bit value that far is undefined.
    const std::uint64_t options = std::uint64_t(width) | text_option::kFillBackground |
                                  (std::uint64_t(font) << text_option::kSizeShift) |
                                  (std::uint64_t(127) << text_option::kMaxCharsShift) | text_option::kClipLast |
                                  (std::uint64_t(CasPaletteColour(colour)) << 32) | (std::uint64_t(back) << 48);
    const TDetachedChildren detached(Bitmap(bitmap));
    return Bitmap(bitmap)->DrawText(text, x, y, options);
}
