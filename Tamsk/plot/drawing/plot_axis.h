// The coordinate model of plots. A TPlotAxis maps the decimal values of one
// direction to positions in 1/128 pixel (position = value x scale + origin;
// the centre of pixel i is at 128 i + 2112, so that truncation stays right
// over a 16-pixel margin) and back; a sketch holds two, x first. Set an axis
// up with Init, then SetScaleX or SetScaleY. Every value that is shown or
// kept is rounded to 12 digits, so the same window always gives the same
// pixels. The window checks answer 0 or the id of the message to show.
#pragma once

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

struct TRealRange {
    TBcdReal min, max;

    bool Contains(const TBcdReal &v) const;
    // {min - d, max - d} and {min + d, max + d}, not rounded.
    TRealRange Shifted(const TBcdReal &d) const;
    TRealRange Offset(const TBcdReal &d) const;
    TRealRange Rounded() const;
};

// Bits of TPlotAxis::flags.
inline constexpr std::uint16_t AxisDoubled = 0x0001;
inline constexpr int AxisPixelCountShift = 1;
inline constexpr std::uint16_t AxisPixelCountMask = 0x03FE;
inline constexpr std::uint16_t AxisReversed = 0x0400;
inline constexpr std::uint16_t AxisAdjust = 0x0800;

// Codes of ValueToPixelTruncated that are no position.
inline constexpr std::uint16_t PixelCodeBelow = 0;
inline constexpr std::uint16_t PixelCodeAbove = 1;
inline constexpr std::uint16_t PixelCodeUndefined = 2;

struct TPlotAxis {
    TBcdReal scale = RealOne;    // positions per unit of value
    TBcdReal origin = RealZero;  // position of the value 0
    TRealRange range = {RealZero, RealOne};  // the window's range on this axis
    std::uint16_t limit = 0;   // highest valid position: last pixel x 128 + 4093
    std::uint16_t flags = 0;
    std::int32_t pixelOffset = 0;   // scroll of the view against the window

    void Init(const TRealRange &window, int first, int last, bool reversed, bool doubled, bool adjust);
    // The effective minimum on the centre of pixel first, the maximum on last.
    void SetScaleX(int first, int last);
    // The effective minimum on last, the maximum on first + the adjust bit.
    void SetScaleY(int first, int last);
    // The range the axis shows: widened by one pixel (adjust) and doubled
    // about its centre (doubled bit).
    TRealRange ComputeScale(bool adjust) const;

    int PixelCount() const { return (flags & AxisPixelCountMask) >> AxisPixelCountShift; }
    bool Reversed() const { return (flags & AxisReversed) != 0; }
    bool Doubled() const { return (flags & AxisDoubled) != 0; }
    int AdjustBit() const { return (flags & AxisAdjust) ? 1 : 0; }

    // RealToPixel of the rounded position of v.
    std::int32_t ValueToPixel(const TBcdReal &v) const;
    // trunc(position / 128 - 16) + pixel offset, saturated; undefined and
    // minus infinity give the lowest integer, plus infinity the highest.
    std::int32_t RealToPixel(const TBcdReal &position) const;
    // The unrounded position of v with the offset, when 2 < it <= limit;
    // else PixelCodeUndefined, PixelCodeBelow or PixelCodeAbove.
    std::uint16_t ValueToPixelTruncated(const TBcdReal &v) const;
    // ((i - offset) x 128 + 2112 - origin) / scale, not rounded.
    TBcdReal PixelToReal(std::int64_t i) const;
    TRealRange PixelRangeToReal(std::int64_t a, std::int64_t b) const;
    // The offset as a value, on the stored range.
    TBcdReal PixelOffsetToReal() const;
    // The effective range shifted by the offset, rounded.
    TRealRange GetRange() const;
    // The stored range shifted by the offset, rounded: the window shown.
    TRealRange WindowRange() const;
    TBcdReal GetPixelSize() const;
    // The value of the column nearest to v, and k columns away from it.
    TBcdReal SnapToPixel(const TBcdReal &v) const { return StepValue(v, 0); }
    TBcdReal StepValue(const TBcdReal &v, std::int64_t k) const;

    // Range shifts of the implicit sketch's panning, each rounded: the
    // effective range moved one pixel towards the low or the high end, the
    // range of the same width centred on a value, and moved by n pixels.
    TRealRange MinPixelOffsetToReal() const { return PixelStep(-1); }
    TRealRange MaxPixelOffsetToReal() const { return PixelStep(1); }
    TRealRange ValueToOffset(const TBcdReal &centre) const;
    TRealRange PixelStep(std::int64_t n) const;

    // Range ends, doubled bit and pixel offset all equal.
    bool SameView(const TPlotAxis &other) const;
};

struct TPlotPoint {
    TBcdReal x, y;
};

struct TPlotAxes {
    TPlotAxis x, y;

    // Both axes of a sketch of width x height set up from the window:
    // halfWidth is the left half of a split screen, wideMargin the sketch
    // that reaches 2 pixels beyond each side.
    void SetUp(const TPlotWindow &window, int width, int height, bool halfWidth, bool wideMargin);
    // Each coordinate rounded to 12 digits.
    TPlotPoint PixelToPoint(std::int64_t px, std::int64_t py) const;
    // The window shown, offsets included.
    TPlotWindow Window() const;
};

// (Xmax - Xmin) / 318, rounded.
TBcdReal GetXPixelWidth(const TRealRange &x);
// A defined value of magnitude 9.999999999995E499 or more is the infinity
// of its sign; anything else is rounded to 12 digits.
TBcdReal ClampToFinite(const TBcdReal &v);

// Message ids of the window checks.
inline constexpr int WindowMsgResolution = 758;
inline constexpr int WindowMsgXOrder = 1149;
inline constexpr int WindowMsgXNarrow = 1150;
inline constexpr int WindowMsgYOrder = 1151;
inline constexpr int WindowMsgYNarrow = 1152;
inline constexpr int WindowMsgYSplitBroad = 1700;

// min < max assumed: too close together to plot.
bool IsRangeTooNarrow(const TBcdReal &min, const TBcdReal &max);
int CheckXRange(const TRealRange &x, bool split);
int CheckYRange(const TRealRange &y, bool split);
// All four finite and defined, and both checks pass.
bool IsValidPlotWindow(const TPlotWindow &window, bool split);
// The window whose sketch shows the given effective ranges.
TPlotWindow WindowFromEffective(const TPlotWindow &effective, bool split);
