/*
 * Words and places six axis labels, draws them, and can put back the pixels they covered.
 * ComputeLabels empties all the boxes and then fills those of each axis whose labels are wanted; a
 * box of width 0 means no label to the drawing and strip code alike. Both ComputeLabels and
 * DrawLabels derive the font from the decorator's style, so the style must not change between
 * them. For removable labels the order is ComputeLabels, SaveUnder, DrawLabels and later
 * RestoreUnder with the same boxes.
 */
#include "Tamsk/plot/drawing/axes_labels.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/text/fonts.h"

#include <algorithm>

namespace {

constexpr int kNormalFont = 2;
constexpr int kSmallFont = 0;
// How many pixels outside the bounds an axis line may lie before its labels are left out: 40 rows
// for the x axis, 400 columns for the y axis.
constexpr int kXAxisReach = 40;
constexpr int kYAxisReach = 400;
constexpr int kYValueWidth = 255;
constexpr int kStripStartWidth = 100;
// The gap and the area belong together: starting 3 before the axis, 7 pixels cover the axis line
// and 3 on either side, which keeps labels clear of the marks.
constexpr int kAxisGap = 3;
constexpr int kMarkArea = 7;

// value written into out (cut to the buffer), fitted to width pixels.
void FormatLabel(const TBcdReal &value, int width, int font, char16_t (&out)[LabelTextSize])
{
    // A very narrow plot can make the width zero or negative, hence the lower limit of 1.
    CCalcPrintData pd(std::max(width, 1), font, false, false, false);
    char16_t buffer[FormatRealBufferSize] = {};
    FormatReal(&value, buffer, &pd);
    int i = 0;
    // At most 29 characters are copied, which leaves the last unit for the terminator.
    for (; i < LabelTextSize - 1 && buffer[i]; ++i)
        out[i] = buffer[i];
    out[i] = 0;
}

// An area to place text against, and an alignment for each direction: 0 centres the text on the
// area, a negative value puts it before the area, a positive one after it. With -1 or 1 the text
// touches the area without overlapping it.
struct TPlacement {
    int x, y, w, h, ax, ay;
};

TLabelBox PlaceBox(const TPlacement &p, int textWidth, int th, int font)
{
    // The final -1 makes room for a one-pixel border. For x = 97, w = 7 and a text 20 wide, ax = 1
    // gives left 103 with text from column 104, and ax = -1 gives left 76 with text in columns 77
    // to 96.
    const int left = (p.ax == 0  ? p.x + (p.w - textWidth) / 2
                      : p.ax < 0 ? p.x + p.ax - textWidth + 1
                                 : p.x + p.w + p.ax - 1) - 1;
    const int top = (p.ay == 0  ? p.y + (p.h - th) / 2
                     : p.ay < 0 ? p.y + p.ay - th + 1
                                : p.y + p.h + p.ay - 1) - 1;
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(textWidth + 2),
            static_cast<std::int16_t>(th + 2), 1, static_cast<std::int16_t>(font == kSmallFont ? 1 : 0)};
}

void ClearAxis(TAxisLabels &axis, TLabelBox *boxes)
{
    axis = {};
    // The reset leaves a null name; an empty text keeps Text(0) usable for an axis without labels.
    axis.name = u"";
    for (int i = 0; i < 3; ++i)
        boxes[i] = {};
}

void ComputeXLabels(const ABCPlotDecorator &d, TAxisLabels &axis, TLabelBox *boxes, int font, int th)
{
    const TPixelBounds b = d.GetBounds();
    const bool line = (d.style & StyleXAxis) != 0;
    const std::int64_t row = d.area->y.ValueToPixel(RealZero);
    // Compared in 64 bits, because the row of zero can be far off the plot. Past this test a row
    // that belongs to a drawn axis fits the int cast below.
    if (line && (row < std::int64_t{b.y0} - kXAxisReach || row > std::int64_t{b.y1} + kXAxisReach))
        return;
    axis.name = d.GetXAxisName();
    axis.widths[0] = d.MeasureText(axis.name, font);
    // Both end values share one line, so each gets half the width less a gap: bounds 0 to 320 give
    // (320 - 11) / 2 = 154 pixels.
    const int fit = (b.x1 - b.x0 - 11) / 2;
    FormatLabel(Round12(d.area->x.PixelToReal(b.x0)), fit, font, axis.low);
    // x1 is one past the last column, so the right end is read at x1 - 1.
    FormatLabel(Round12(d.area->x.PixelToReal(b.x1 - 1)), fit, font, axis.high);
    axis.widths[1] = d.MeasureText(axis.low, font);
    axis.widths[2] = d.MeasureText(axis.high, font);
    const int y = line ? static_cast<int>(row) - kAxisGap : (b.y0 + b.y1) / 2 + th + 3;
    const int below = line ? 1 : 0, above = line ? -1 : 0;
    // With an axis line the name goes above it and the values below. For row 120 and text height
    // 14, y is 117, the name's box covers rows 102 to 117 and the value boxes rows 123 to 138.
    boxes[0] = PlaceBox({b.x1, y, 0, kMarkArea, -1, above}, axis.widths[0], th, font);
    boxes[1] = PlaceBox({b.x0 + 1, y, 0, kMarkArea, 1, below}, axis.widths[1], th, font);
    boxes[2] = PlaceBox({b.x1, y, 0, kMarkArea, -1, below}, axis.widths[2], th, font);
}

void ComputeYLabels(const ABCPlotDecorator &d, TAxisLabels &axis, TLabelBox *boxes, int font, int th)
{
    const TPixelBounds b = d.GetBounds();
    const bool line = (d.style & StyleYAxis) != 0;
    const std::int64_t column = d.area->x.ValueToPixel(RealZero);
    if (line && (column < std::int64_t{b.x0} - kYAxisReach || column > std::int64_t{b.x1} + kYAxisReach))
        return;
    axis.name = d.GetYAxisName();
    axis.widths[0] = d.MeasureText(axis.name, font);
    FormatLabel(Round12(d.area->y.PixelToReal(b.y0)), kYValueWidth, font, axis.low);
    FormatLabel(Round12(d.area->y.PixelToReal(b.y1 - 1)), kYValueWidth, font, axis.high);
    axis.widths[1] = d.MeasureText(axis.low, font);
    axis.widths[2] = d.MeasureText(axis.high, font);
    if (line) {
        const int x = static_cast<int>(column) - kAxisGap;
        // The values go on the side with more room and the name on the other. Column 100 in bounds
        // 0 to 320 gives 200 < 320, so s is 1 and the values stand to the right.
        const int s = 2 * column < std::int64_t{b.x0} + b.x1 ? 1 : -1;
        boxes[0] = PlaceBox({x, b.y0 + 1, kMarkArea, 0, -s, 1}, axis.widths[0], th, font);
        boxes[1] = PlaceBox({x, b.y0 + 1, kMarkArea, 0, s, 1}, axis.widths[1], th, font);
        boxes[2] = PlaceBox({x, b.y1 - 1, kMarkArea, 0, s, -1}, axis.widths[2], th, font);
        return;
    }
    const int x = (b.x0 + b.x1) / 2;
    // One line below the top value: with y0 = 0 and text height 14 that value's box covers rows 0
    // to 15 and the name's box starts at row 17.
    boxes[0] = PlaceBox({x, b.y0 + th + 4, kMarkArea, 0, 0, 1}, axis.widths[0], th, font);
    boxes[1] = PlaceBox({x, b.y0 + 1, kMarkArea, 0, 0, 1}, axis.widths[1], th, font);
    boxes[2] = PlaceBox({x, b.y1 - 1, kMarkArea, 0, 0, -1}, axis.widths[2], th, font);
}

} // namespace

// The same style bit also selects the alternate x grid colour in DrawDecorations.
int LabelFont(std::uint32_t style) { return (style & StyleXAltGrid) ? kSmallFont : kNormalFont; }

// The line height of the font: the framebuffer's text fills that much
// background, and the boxes must hold all of it.
int LabelTextHeight(int font) { return GetFontHeight(font); }

void ComputeLabels(const ABCPlotDecorator &d, TLabelRecord &labels, TLabelBox boxes[LabelBoxCount])
{
    const int font = LabelFont(d.style);
    const int th = LabelTextHeight(font);
    // Cleared even when labels are off or the axis is out of reach, so boxes of an earlier layout
    // are not drawn again.
    ClearAxis(labels.axes[0], boxes);
    ClearAxis(labels.axes[1], boxes + 3);
    if (d.style & StyleXLabels)
        ComputeXLabels(d, labels.axes[0], boxes, font, th);
    if (d.style & StyleYLabels)
        ComputeYLabels(d, labels.axes[1], boxes + 3, font, th);
}

void DrawLabels(ABCPlotDecorator &d, const TLabelRecord &labels, const TLabelBox boxes[LabelBoxCount])
{
    const int font = LabelFont(d.style);
    for (int i = 0; i < LabelBoxCount; ++i) {
        const TLabelBox &box = boxes[i];
        // Boxes run three to an axis: box 4 is axis 1, text 1, the value at the top of the y axis.
        if (box.width != 0)
            d.DrawText(box.x + box.textX, box.y + box.textY, labels.axes[i / 3].Text(i % 3), font);
    }
}

TLabelStrip::TLabelStrip()
    : m_width(kStripStartWidth), m_height(LabelTextHeight(kNormalFont) + 2),
      m_pixels(static_cast<std::size_t>(m_width * m_height), kNoColour)
{
}

void TLabelStrip::SaveUnder(Cbitmap *bitmap, const TLabelBox boxes[LabelBoxCount])
{
    int total = 0, tallest = 0;
    for (int i = 0; i < LabelBoxCount; ++i) {
        total += boxes[i].width;
        tallest = std::max<int>(tallest, boxes[i].height);
    }
    // The strip grows to hold the boxes side by side and does not shrink again.
    if (total > m_width || tallest > m_height) {
        m_width = std::max(m_width, total);
        m_height = std::max(m_height, tallest);
    }
    // Refilled on every save, so nothing of an earlier one remains and pixels that are not copied
    // below stay marked kNoColour.
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), kNoColour);
    int at = 0;
    for (int i = 0; i < LabelBoxCount; ++i) {
        const TLabelBox &box = boxes[i];
        if (box.width == 0)
            continue;
        for (int row = 0; row < box.height; ++row)
            for (int column = 0; column < box.width; ++column) {
                const int x = box.x + column, y = box.y + row;
                if (x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height)
                    m_pixels[static_cast<std::size_t>(row * m_width + at + column)] = bitmap->GetPixel(x, y);
            }
        at += box.width;
    }
}

void TLabelStrip::RestoreUnder(Cbitmap *bitmap, const TLabelBox boxes[LabelBoxCount]) const
{
    // The offsets are counted again from the widths, so the boxes must be those given to
    // SaveUnder. For a strip 100 wide and a first box 20 wide, row 2, column 5 of the second box
    // is at 2 * 100 + 20 + 5 = 225.
    int at = 0;
    for (int i = 0; i < LabelBoxCount; ++i) {
        const TLabelBox &box = boxes[i];
        if (box.width == 0)
            continue;
        for (int row = 0; row < box.height && row < m_height; ++row)
            for (int column = 0; column < box.width && at + column < m_width; ++column) {
                const std::uint16_t p = m_pixels[static_cast<std::size_t>(row * m_width + at + column)];
                if (p != kNoColour)
                    bitmap->SetPixel(box.x + column, box.y + row, p);
            }
        at += box.width;
    }
}
