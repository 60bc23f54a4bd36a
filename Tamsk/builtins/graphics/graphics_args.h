// What the drawing built-ins share: the graphics objects G0-G9 (G0 the
// current screen, G1-G9 nine process-wide bitmaps made empty on first use),
// the plot window that maps plot coordinates to pixels, and a cursor over a
// handler's arguments that reads an optional target, points and colours,
// consuming nothing when a read fails.
#pragma once

#include <cstdint>

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/ui/drawing/bitmap.h"

class CDesktop;

inline constexpr std::uint16_t NoColour = 0x8000;
inline constexpr std::uint16_t WhitePixel = 0x7FFF;
// The largest bitmap DIMGROB and SUBGROB make.
inline constexpr std::int64_t GrobPixelLimit = 4194304;

// The plot window of the current app (Xmin, Xmax, Ymin, Ymax); without a
// current app, or one without a plot window, -15.9 to 15.9 by -10.9 to 10.9.
struct TPlotWindow {
    TBcdReal xMin, xMax, yMin, yMax;
};
TPlotWindow CurrentPlotWindow();

// Graphics slot 1-9 (made empty on first use); 0 gives the current screen,
// anything else null.
Cbitmap *GraphicsSlot(int digit);
// The digit of a G0-G9 call node, else -1.
int GraphicsDigit(const TVexaObj *obj);
// Resizes a slot bitmap to w x h: a negative size is error 24, more than
// GrobPixelLimit pixels error 38, both before anything is allocated.
TErrorCode ResizeGrob(Cbitmap *bitmap, std::int64_t w, std::int64_t h);

// The pixel spans nx and ny of the plot mapping.
int PlotSpanX();
int PlotSpanY();
// Plot coordinates to pixels and back, through the plot window and the
// screen's spans (width - 2, height - soft-menu row - 1).
TPoint PlotToPixel(const TBcdReal &x, const TBcdReal &y);
// The scaled distance (Xmax - Xmin) x px / nx; with offset Xmin + that,
// rounded to 12 digits. The same for y from Ymax downward.
TErrorCode PixelToPlotX(int px, bool offset, TBcdReal *out);
TErrorCode PixelToPlotY(int py, bool offset, TBcdReal *out);

// RGB 0xRRGGBB (alpha in bits 24-31) to RGB555; a negative value or one
// with bit 31 set is no colour.
std::uint16_t ColourTo555(std::int64_t c);
// RGB555 back to 0xRRGGBB with the no-colour bit as bit 31.
std::uint32_t PixelToColour(std::uint16_t p);

// Whether the evaluation that called the handler is a plotter's (quiet).
bool IsQuietCall(TVexaObj **args, int argc);

// Whether an argument is a number the drawing built-ins read: a real or an
// integer (not a complex, a list or an expression).
inline bool IsRealOrInteger(const TVexaObj *obj)
{
    return obj && (ObjectType(obj) == ObjReal || ObjectType(obj) == ObjInteger);
}

// While it lives, a bitmap's child list is detached so that drawing goes
// into the bitmap itself.
class TDetachedChildren {
public:
    explicit TDetachedChildren(Cbitmap *bitmap) : m_bitmap(bitmap), m_first(bitmap ? bitmap->firstChild : nullptr)
    {
        if (m_bitmap)
            m_bitmap->firstChild = nullptr;
    }
    ~TDetachedChildren()
    {
        if (m_bitmap)
            m_bitmap->firstChild = m_first;
    }
    TDetachedChildren(const TDetachedChildren &) = delete;
    TDetachedChildren &operator=(const TDetachedChildren &) = delete;

private:
    Cbitmap *m_bitmap;
    Cbitmap *m_first;
};

enum TTargetMode : std::uint8_t {
    TargetOrScreen,  // no graphics argument: the screen
    TargetOrNone,    // no graphics argument: none
};

// A cursor over a handler's arguments. pixel selects the _P forms.
class TGraphicsArgs {
public:
    TGraphicsArgs(TVexaObj **args, int argc, bool pixel);

    int Left() const { return m_count - m_next; }
    TVexaObj *Peek(int ahead = 0) const;
    TVexaObj *Take();
    bool Pixel() const { return m_pixel; }

    // An optional leading G0-G9. A string names a program icon, which this
    // calculator core does not keep: refused is set and nothing consumed.
    // Without the icon search a string is left for what follows (the scene
    // of LINE and TRIANGLE).
    Cbitmap *Target(TTargetMode mode, bool *refused, bool iconSearch = true);
    // One point: a list {x, y, ...}, a complex or two numbers. False leaves
    // *p and the cursor unchanged.
    bool Point(TPoint *p);
    // An optional colour: def when no argument is left; false when the
    // argument is no whole number.
    bool Colour(std::uint16_t def, std::uint16_t *out);
    // A number read as a 32-bit integer, truncating; false consumes nothing.
    bool Int(std::int32_t *out);

private:
    bool PointFromList(const TVexaObj *list, TPoint *p) const;
    bool Coordinate(const TVexaObj *obj, TBcdReal *out) const;

    TVexaObj **m_args;
    int m_count;
    int m_next = 0;
    bool m_pixel;
};

// The screen of the current calculator, or null.
CDesktop *CurrentScreen();
