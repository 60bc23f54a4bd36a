// The Plot view's background: the theme fill, grid lines, grid dots, axes
// with their tick marks and the axis labels. Tick positions are stepped in
// 1/1024 pixel; sets of lines three pixels apart or closer are not drawn.
#include "Tamsk/apps/geometry/geo_plot_view.h"

#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace geometry;

namespace {

constexpr std::int64_t kMinSpacing = 3071;
constexpr std::int64_t kMaxSteps = 1048576;
// Spacings beyond this put at most one tick on any view.
constexpr double kSpacingCap = 4.0e15;

// trunc(tick x pixels per unit x 1024) in 64 bits; 0 (no lines) when it is
// not a finite positive number.
std::int64_t Spacing(double tick, double pixelsPerUnit)
{
    const double s = tick * pixelsPerUnit * 1024;
    if (!(s > 0))
        return 0;
    return static_cast<std::int64_t>(s < kSpacingCap ? s : kSpacingCap);
}

// The pixel positions of ticks from column (or row) a to b: origin x 1024 +
// k x spacing for whole k.
std::vector<int> TickPositions(int origin, std::int64_t spacing, int a, int b)
{
    std::vector<int> out;
    if (spacing <= kMinSpacing || a > b)
        return out;
    const std::int64_t k = (std::int64_t(a) - origin) * 1024 / spacing;
    if (k > kMaxSteps || k < -kMaxSteps)
        return out;
    std::int64_t pos = std::int64_t(origin) * 1024 + k * spacing;
    while (pos < std::int64_t(a) * 1024)
        pos += spacing;
    for (; pos <= std::int64_t(b) * 1024; pos += spacing)
        out.push_back(static_cast<int>(pos >> 10));
    return out;
}

std::u16string Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.5g", v);
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

} // namespace

void CGeoPlot2::PaintBackground()
{
    const TGeoAppData &d = *appData;
    const std::uint16_t back = ThemeColour(2), fg = ThemeColour(0);
    FillRectAlpha(0, 0, width, height, back, 255);
    const std::int64_t sx = Spacing(d.xTick, d.pixelsPerUnit);
    const std::int64_t sy = Spacing(d.yTick, d.pixelsPerUnit);
    const int ax = MapX(0), ay = MapY(0);
    const std::vector<int> columns = TickPositions(ax, sx, 0, width - 1);
    const std::vector<int> rows = TickPositions(ay, sy, 0, height - 1);
    if (d.plotFlags & GeoFlagGrid) {
        const std::uint16_t c = ThemeColour(7);
        for (int x : columns)
            VLine(x, 0, height - 1, c, 255);
        for (int y : rows)
            HLine(0, width - 1, y, c, 255);
    }
    if (d.plotFlags & GeoFlagGridDots) {
        const std::uint16_t c = ThemeColour(6);
        for (int y : rows)
            for (int x : columns)
                SetPixel(x, y, c);
    }
    if (d.plotFlags & GeoFlagAxes) {
        for (int x : columns)
            VLine(x, ay - 2, ay + 2, fg, 255);
        for (int y : rows)
            HLine(ax - 2, ax + 2, y, fg, 255);
        VLine(ax, 0, height - 1, fg, 255);
        HLine(0, width - 1, ay, fg, 255);
    }
    if (!(d.plotFlags & GeoFlagLabels))
        return;
    const int fh = GetFontHeight(2);
    const double u = d.unitsPerPixel;
    const std::u16string left = Number(d.xMin), right = Number(d.xMin + width * u);
    const std::u16string top = Number(d.yMin + height * u), bottom = Number(d.yMin);
    const auto field = [&](int w, std::uint64_t flags = 0) { return TextOptions(w, 2, fg, back, flags); };
    const auto rightAligned = [&](const std::u16string &t, int endX, int y) {
        int w = 0, topY = 0;
        MeasureText(t.c_str(), &w, &topY, 2, 10000, 127, false, false, false);
        DrawText(t.c_str(), endX - w, y, field(w + 1));
    };
    if (d.plotFlags & GeoFlagAxes) {
        DrawText(left.c_str(), 0, ay + 2, field(0x1FF));
        rightAligned(right, width, ay + 2);
        rightAligned(u"X", width, ay - fh - 2);
        DrawText(top.c_str(), ax + 2, 0, field(0x1FF));
        rightAligned(u"Y", ax - 2, 0);
        DrawText(bottom.c_str(), ax + 2, height - fh - 1, field(0x1FF));
    } else {
        DrawText(left.c_str(), 0, (height - fh) / 2, field(0x1FF));
        rightAligned(right + u" X", width, height / 2 - fh);
        DrawText((top + u" Y").c_str(), 0, 0, field(width, text_option::kCentre));
        DrawText(bottom.c_str(), 0, height - fh - 1, field(width, text_option::kCentre));
    }
}
