/*
 * Draws a sheet's chart in a window and lets keys, taps and drags move through its points and
 * charts. Reload reads the chart record and its source data, builds the helper for that kind and
 * has it compute the value range. Paint reloads first if a refresh is pending, then lets the
 * helper draw and adds the status line and a mark on the current point. For data taken from sheet
 * cells the current point is the sheet's own cursor, so moving either moves both; other data keeps
 * its point in the helper.
 */
#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace spreadsheet {

namespace {

constexpr int kHelpTopic = 210;
constexpr int kTitleHeight = 20;
constexpr std::uint16_t kGridColour = 0x77BD;
constexpr int kMarkerLimit = 50;      // markers and ticks below this many categories
constexpr int kLabelLimit = 20;       // category labels below this many
constexpr int kTickLimit = 1000;      // value-axis lines at most
// Slice bounds are whole numbers of this unit, so neighbouring slices share exactly the same edge.
constexpr int kArcUnits = 4096;       // one turn
constexpr int kKeyUp = 2, kKeyLeft = 7, kKeyRight = 8, kKeyDown = 12;

int SystemFont() { return g_system ? static_cast<int>(g_system->settings.fontSize) : 2; }
int LineHeight() { return GetFontHeight(SystemFont()); }

// Goes from double to decimal real to a number object to text, so labels look like the system's
// own numbers. The text buffer and the object are both released here.
std::u16string Number(double v)
{
    TBcdReal real;
    DoubleToReal(v, &real);
    TVexaObj *obj = NewRealFromValueRounded(&real, false);
    char16_t *text = obj ? ObjectToNewTextStd(obj) : nullptr;
    std::u16string out = text ? text : u"";
    std::free(text);
    if (obj)
        ReleaseObject(obj);
    return out;
}

std::u16string Decimal(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

int TextWidth(const std::u16string &text)
{
    int w = 0, top = 0;
    MeasureText(text.c_str(), &w, &top, SystemFont(), 0x7FFF, 127, false, false, false);
    return w;
}

// Gives NaN outside the series, so series of unequal length can be walked over all categories; the
// drawing loops treat NaN as a gap.
double At(const TChartSeries &s, int i)
{
    return i >= 0 && i < static_cast<int>(s.values.size()) ? s.values[i] : std::nan("");
}

// Limits the value before the conversion, because turning an out-of-range double into int is
// undefined. NaN isn't caught here, so ValueY and X filter it beforehand.
int Clamp16(double v) { return static_cast<int>(std::clamp(v, -10000.0, 10000.0)); }

} // namespace

// ---- The kind objects ----

CSSPlot::CPlotHelper::CPlotHelper(CSSPlot *owner, const TSheetChart &definition, TChartData values)
    : window(owner), chart(definition), data(std::move(values))
{
    // Leaves the title and one text line above the plot and one line below. With a 219-pixel
    // window and a 14-pixel line the height is 219 - 28 - 20 = 171, the baseline 205 and the top
    // 34.
    const int line = LineHeight();
    height = std::max(window->height - 2 * line - kTitleHeight, 1);
    left = window->width / 10;
    right = window->width - window->width / 10;
    baseline = window->height - line;
}

// Called by Reload after construction rather than from the constructor, where a call would not
// reach a derived class's override.
void CSSPlot::CPlotHelper::ComputeRange() { ComputeChartRange(data, chart.kind, chart.subtype); }

// Puts the minimum on the baseline and the maximum height pixels above it. With a range of 0 to
// 50, height 171 and baseline 205, 25 lands at 119. An empty range or a value that isn't finite
// gives the baseline.
int CSSPlot::CPlotHelper::ValueY(double v) const
{
    const double span = data.values.maximum - data.values.minimum;
    if (!(span > 0) || !std::isfinite(v))
        return baseline;
    return Clamp16(baseline - (v - data.values.minimum) * height / span);
}

// The left edge of band i; i equal to the category count gives the right edge. Each edge is
// computed from the whole width, so rounding doesn't add up: three bands from 32 to 288 start at
// 32, 117 and 202.
int CSSPlot::CPlotHelper::CategoryX(int i) const
{
    const int n = std::max(data.categories, 1);
    return left + (right - left) * i / n;
}

// Colours repeat after the fifth, so series 5 uses colour 0 again.
std::uint16_t CSSPlot::CPlotHelper::SeriesColour(int series) const { return chart.colours[series % ChartColourCount]; }

// The value bars and areas start from. When the range leaves out zero it is the nearer end: a
// range of 10 to 50 gives 10.
double CSSPlot::CPlotHelper::ZeroValue() const { return std::clamp(0.0, data.values.minimum, data.values.maximum); }

// With cell data this is the cursor's column relative to the data, which may be negative or past
// the last series; HasCurrentPoint or a clamp has to come before it is used as an index.
int CSSPlot::CPlotHelper::Series()
{
    TSheetAppData *sheet = window->Sheet();
    if (data.firstRow >= 0 && sheet)
        return sheet->cursorColumn - data.firstColumn;
    return ownSeries;
}

int CSSPlot::CPlotHelper::Point()
{
    TSheetAppData *sheet = window->Sheet();
    if (data.firstRow >= 0 && sheet)
        return sheet->cursorRow - data.firstRow;
    return ownPoint;
}

// The inverse of Series and Point: writes the sheet's cursor for cell data, keeping it within the
// sheet, whose rows and columns count from 1.
void CSSPlot::CPlotHelper::SetCurrent(int series, int point)
{
    TSheetAppData *sheet = window->Sheet();
    if (data.firstRow >= 0 && sheet) {
        sheet->cursorColumn = std::clamp(data.firstColumn + series, 1, SheetColumnCount);
        sheet->cursorRow = std::clamp(data.firstRow + point, 1, SheetRowCount);
    } else {
        ownSeries = series;
        ownPoint = point;
    }
}

// Paint asks this before StatusText and CurrentPointPosition, whose base versions index the series
// without a check.
bool CSSPlot::CPlotHelper::HasCurrentPoint()
{
    const int s = Series(), p = Point();
    return s >= 0 && s < static_cast<int>(data.series.size()) && p >= 0 &&
           p < static_cast<int>(data.series[s].values.size());
}

void CSSPlot::CPlotHelper::DrawValueAxis(bool leftLine)
{
    const std::uint16_t ink = ThemeColour(kThemeText);
    const std::uint16_t back = ThemeColour(kThemeBackground);
    if (leftLine)
        window->VLine(left, baseline - height, baseline, ink, 255);
    const TChartAxis &axis = data.values;
    // The fixed limit ends the loop even when the step is tiny or zero.
    for (int k = 0; k < kTickLimit; ++k) {
        const double v = axis.minimum + k * axis.step;
        // The small tolerance keeps the top line when rounding overshoots: 3 times 0.1 comes out
        // slightly above 0.3.
        if (v > axis.maximum + axis.step * 1e-9)
            break;
        const int y = ValueY(v);
        window->HLine(left, right, y, kGridColour, 255);
        // A sum such as -0.3 + 3 * 0.1 misses zero by a hair and would print as a tiny number, so
        // it is labelled 0.
        const std::u16string label = Number(std::fabs(v) < axis.step * 1e-9 ? 0 : v);
        window->DrawText(label.c_str(), 0, y - LineHeight() / 2,
                         TextOptions(std::max(left - 1, 1), SystemFont(), ink, back));
    }
    if (data.categories < kMarkerLimit) {
        const int y = ValueY(ZeroValue());
        window->HLine(left - 1, right, y, ink, 255);
        // Runs one past the last category to mark the closing edge of the last band.
        for (int i = 0; i <= data.categories; ++i)
            window->VLine(CategoryX(i), y - 2, y + 3, ink, 255);
    }
}

// With bands, each label sits at the right end of its band, as for bars and lines. Without,
// categories are points spread from edge to edge, as the area chart draws them: five between 32
// and 288 fall at 32, 96, 160, 224 and 288.
void CSSPlot::CPlotHelper::DrawCategoryAxis(bool bands)
{
    if (data.categories >= kLabelLimit)
        return;
    const std::uint16_t ink = ThemeColour(kThemeText);
    const std::uint16_t back = ThemeColour(kThemeBackground);
    const int y = ValueY(ZeroValue());
    window->HLine(left, right, y, ink, 255);
    // When no value is above zero the axis runs along the top of the plot, so the labels go above
    // it, clear of the chart.
    const bool above = ZeroValue() >= data.values.maximum;
    const int n = data.categories;
    for (int i = 0; i < n; ++i) {
        // The max avoids a division by zero for a single category.
        const int x0 = bands ? CategoryX(i) : left + (right - left) * i / std::max(n - 1, 1);
        const int x1 = bands ? CategoryX(i + 1) : x0;
        window->VLine(x1, y - 2, y + 3, kGridColour, 255);
        const std::u16string label = Decimal(i + 1);
        const int w = TextWidth(label);
        window->DrawText(label.c_str(), bands ? x1 - w - 1 : x0 - w / 2, above ? y - LineHeight() - 1 : y + 2,
                         TextOptions(w + 1, SystemFont(), ink, back));
    }
}

bool CSSPlot::CPlotHelper::OnPointer(TEvent *event)
{
    if (event->type != kEventTap)
        return false;
    TapAt(event->x, event->y);
    return true;
}

// Turns the pixel into a band, undoing CategoryX: with four bands from 32 to 288, x 100 gives 68 *
// 4 / 256 = 1. Taps beside the plot pick the first or last category, and the series stays as it is
// apart from the clamp.
void CSSPlot::CPlotHelper::TapAt(int x, int)
{
    if (data.categories <= 0 || right <= left)
        return;
    const int point = std::clamp((x - left) * data.categories / (right - left), 0, data.categories - 1);
    SetCurrent(std::clamp(Series(), 0, std::max(static_cast<int>(data.series.size()) - 1, 0)), point);
}

// The middle of the point's band at the value's height. Needs a valid current point, since the
// series is indexed directly.
TPoint CSSPlot::CPlotHelper::CurrentPointPosition()
{
    const int p = Point();
    const int x = (CategoryX(p) + CategoryX(p + 1)) / 2;
    return {x, ValueY(At(data.series[Series()], p))};
}

void CSSPlot::CPlotHelper::StepSeries(int direction)
{
    const int n = static_cast<int>(data.series.size());
    if (n == 0)
        return;
    // The second addition is needed because the C++ remainder can be negative: stepping back from
    // series 0 of 3 gives -1, then 2.
    const int s = ((Series() + direction) % n + n) % n;
    const int length = static_cast<int>(data.series[s].values.size());
    // The new series may be shorter, so the point is brought back within it.
    SetCurrent(s, std::clamp(Point(), 0, std::max(length - 1, 0)));
}

// Unlike the series, the point stops at the ends instead of wrapping. Clamping the series first
// brings a cursor outside the data back into it.
void CSSPlot::CPlotHelper::StepPoint(int direction)
{
    const int s = std::clamp(Series(), 0, std::max(static_cast<int>(data.series.size()) - 1, 0));
    if (data.series.empty())
        return;
    const int length = static_cast<int>(data.series[s].values.size());
    SetCurrent(s, std::clamp(Point() + direction, 0, std::max(length - 1, 0)));
}

std::u16string CSSPlot::CPlotHelper::SeriesLabel(int series)
{
    TSheetAppData *sheet = window->Sheet();
    // Data not taken from cells is labelled by number from 1, so the fifth point of the second
    // series reads 2:5.
    if (data.firstRow < 0 || !sheet)
        return Decimal(series + 1) + u":" + Decimal(Point() + 1);
    const int column = data.firstColumn + series;
    const TSheetCell *record = sheet->GetRecord(0, column, false);
    char16_t letters[4];
    ColumnLetters(column, letters);
    // A name held in row 0's record for the column is preferred to the column letters; the
    // cursor's row follows, as in B7.
    const std::u16string name = record && record->name[0] ? std::u16string(record->name) : std::u16string(letters);
    return name + Decimal(sheet->cursorRow);
}

std::u16string CSSPlot::CPlotHelper::StatusText()
{
    const int s = Series();
    std::u16string text = SeriesLabel(s) + u" " + Number(At(data.series[s], Point()));
    // A pie's subtype never reaches ChartPercent, so the sign that CPiePlotHelper adds isn't
    // doubled.
    if (chart.subtype == ChartPercent)
        text += u"%";
    return text;
}

std::uint16_t CSSPlot::CPlotHelper::StatusColour() { return SeriesColour(Series()); }

// Draws bars side by side within each category's band, or stacked in one column for the other two
// subtypes.
class CBarPlotHelper : public CSSPlot::CPlotHelper {
public:
    using CPlotHelper::CPlotHelper;
    void Draw() override
    {
        DrawValueAxis(true);
        const int n = static_cast<int>(data.series.size());
        const int zero = ValueY(ZeroValue());
        for (int i = 0; i < data.categories; ++i) {
            const int x0 = CategoryX(i), band = CategoryX(i + 1) - x0;
            if (chart.subtype == ChartClusters) {
                // The band is cut into n + 1 parts with half a part free at each end. A band of 60
                // with two series has parts of 20, and the bars run from 10 to 30 and 30 to 50.
                const double part = static_cast<double>(band) / (n + 1);
                for (int j = 0; j < n; ++j) {
                    const double v = At(data.series[j], i);
                    if (!std::isfinite(v))
                        continue;
                    const int a = x0 + static_cast<int>(part / 2 + j * part), b = x0 + static_cast<int>(part / 2 + (j + 1) * part);
                    const int y = ValueY(v);
                    // Taking the smaller y as the top handles values on both sides of the zero
                    // line, and the added 1 leaves a visible line for a zero value.
                    window->Rect(a, std::min(y, zero), std::max(b - a, 1), std::abs(y - zero) + 1, SeriesColour(j),
                                 SeriesColour(j));
                }
                continue;
            }
            // Positive and negative values pile up apart: 3, -2 and 4 cover 0 to 3, 0 to -2 and 3
            // to 7.
            double up = 0, down = 0;
            for (int j = 0; j < n; ++j) {
                const double v = At(data.series[j], i);
                if (!std::isfinite(v))
                    continue;
                double &sum = v < 0 ? down : up;
                const int y0 = ValueY(sum), y1 = ValueY(sum + v);
                sum += v;
                window->Rect(x0 + band / 4, std::min(y0, y1), std::max(band / 2, 1), std::abs(y1 - y0) + 1,
                             SeriesColour(j), SeriesColour(j));
            }
        }
        DrawCategoryAxis(true);
    }
};

// Joins each series' points at the band centres; for the stacked subtypes a point's height is the
// sum of its series and those before it.
class CLinePlotHelper : public CSSPlot::CPlotHelper {
public:
    using CPlotHelper::CPlotHelper;
    void Draw() override
    {
        DrawValueAxis(true);
        const int n = static_cast<int>(data.series.size());
        // One total per category, kept across the series loop so that each line starts from the
        // ones below it.
        std::vector<double> running(data.categories, 0.0);
        for (int j = 0; j < n; ++j) {
            bool joined = false;
            int px = 0, py = 0;
            for (int i = 0; i < data.categories; ++i) {
                double v = At(data.series[j], i);
                if (!std::isfinite(v)) {
                    // A gap breaks the line, and the next finite point starts a new one. The
                    // category's total is left unchanged.
                    joined = false;
                    continue;
                }
                if (chart.subtype != ChartClusters)
                    v = running[i] += v;
                const int x = (CategoryX(i) + CategoryX(i + 1)) / 2, y = ValueY(v);
                if (joined)
                    window->DrawLine(px, py, x, y, SeriesColour(j));
                if (data.categories < kMarkerLimit)
                    window->Rect(x - 1, y - 1, 3, 3, SeriesColour(j), SeriesColour(j));
                joined = true;
                px = x, py = y;
            }
        }
        DrawCategoryAxis(true);
    }
};

// Fills between each series and the zero line, or the series beneath it when stacked. Categories
// lie from edge to edge here, so the axis and the current point use that spacing instead of bands.
class CAreaPlotHelper : public CSSPlot::CPlotHelper {
public:
    using CPlotHelper::CPlotHelper;
    void Draw() override
    {
        DrawValueAxis(true);
        const int n = static_cast<int>(data.series.size());
        const int c = data.categories;
        // One category makes no area, and the spacing below divides by c - 1.
        if (c >= 2 && n > 0) {
            std::vector<double> below(c, 0.0);
            // Each series gets an equal share of opacity, 128 for two, so overlapping areas show
            // through.
            const int alpha = std::max(256 / n, 1);
            for (int j = 0; j < n; ++j) {
                std::vector<double> top(c);
                for (int i = 0; i < c; ++i) {
                    const double v = At(data.series[j], i);
                    // When stacked, a missing value adds nothing, so the series above still have a
                    // level to start from; the segments that touch the gap are skipped below.
                    top[i] = chart.subtype == ChartClusters ? v : below[i] + (std::isfinite(v) ? v : 0);
                }
                for (int i = 0; i + 1 < c; ++i) {
                    const double a = At(data.series[j], i), b = At(data.series[j], i + 1);
                    if (!std::isfinite(a) || !std::isfinite(b))
                        continue;
                    const int x0 = left + (right - left) * i / (c - 1), x1 = left + (right - left) * (i + 1) / (c - 1);
                    // Stopping before x1 leaves that column to the next segment; drawn twice, its
                    // blend would come out darker.
                    for (int x = x0; x < x1; ++x) {
                        // The fraction of the way between the two points: with x0 32 and x1 96,
                        // column 48 gives 0.25.
                        const double t = static_cast<double>(x - x0) / std::max(x1 - x0, 1);
                        const double v = top[i] + (top[i + 1] - top[i]) * t;
                        const double from = chart.subtype == ChartClusters ? ZeroValue()
                                                                           : below[i] + (below[i + 1] - below[i]) * t;
                        const int y0 = ValueY(from), y1 = ValueY(v);
                        window->VLineBlend(x, std::min(y0, y1), std::max(y0, y1), SeriesColour(j), alpha);
                    }
                }
                // Raised only after the whole series is drawn, since its fill still needs the old
                // lower edge.
                if (chart.subtype != ChartClusters)
                    below = top;
            }
        }
        DrawCategoryAxis(false);
    }
    TPoint CurrentPointPosition() override
    {
        const int c = std::max(data.categories - 1, 1);
        return {left + (right - left) * Point() / c, ValueY(At(data.series[Series()], Point()))};
    }
};

// Draws each series as a full pie of its own, in a row that can scroll or as discs laid over each
// other.
class CPiePlotHelper : public CSSPlot::CPlotHelper {
public:
    using CPlotHelper::CPlotHelper;
    void ComputeRange() override { ComputeChartRange(data, ChartPie, chart.subtype); }
    void Draw() override
    {
        const int n = static_cast<int>(data.series.size());
        const int diameter = height;
        const int cy = baseline - height / 2;
        for (int j = 0; j < n; ++j) {
            int cx = 0, radius = 0;
            if (chart.subtype == ChartRing) {
                cx = window->width / 2;
                // Concentric discs, largest first, so each later one covers the middle and leaves
                // a ring of the one before. Three series at height 160 get radii of 60, 40 and 20.
                radius = (n - j) * height / 2 / (n + 1);
            } else {
                // Pies are spaced 9/8 of a diameter apart, leaving a gap of one eighth.
                cx = PieLeft() + j * (diameter * 9 / 8) + diameter / 2;
                radius = diameter / 2;
            }
            DrawPie(data.series[j], cx, cy, radius);
        }
    }
    bool OnPointer(TEvent *event) override
    {
        if (event->type == kEventDrag && std::abs(event->a) > 9 && std::abs(event->a) >= std::abs(event->b) &&
            chart.subtype == ChartSeparate) {
            // The clamp stops the row at its two ends; when it fits the window MaxOffset is 0 and
            // it cannot move.
            offset = std::clamp(offset - event->x, 0, MaxOffset());
            return true;
        }
        return CPlotHelper::OnPointer(event);
    }
    void StepSeries(int direction) override
    {
        CPlotHelper::StepSeries(direction);
        // The step may have reached a pie outside the window, so the row scrolls to show it.
        Centre();
    }
    void StepPoint(int direction) override
    {
        CPlotHelper::StepPoint(direction);
        Centre();
    }
    // The mark goes to the centre of the current series' pie whatever the slice. The geometry
    // repeats Draw's and must change along with it.
    TPoint CurrentPointPosition() override
    {
        const int s = Series();
        const int cx = chart.subtype == ChartRing ? window->width / 2 : PieLeft() + s * (height * 9 / 8) + height / 2;
        return {cx, baseline - height / 2};
    }
    std::u16string StatusText() override { return CPlotHelper::StatusText() + u"%"; }
    // Slices are coloured by point rather than by series, and the status line follows them.
    std::uint16_t StatusColour() override { return SeriesColour(Point()); }

private:
    int TotalWidth() const
    {
        const int n = static_cast<int>(data.series.size());
        // The last pie has no gap after it: three at height 160 take 3 * 180 - 20 = 520 pixels.
        return n * (height * 9 / 8) - height / 8;
    }
    int MaxOffset() const { return std::max(TotalWidth() - window->width, 0); }
    int PieLeft() const
    {
        const int total = TotalWidth();
        // A row that fits is centred; a wider one starts offset pixels left of the window.
        return total <= window->width ? (window->width - total) / 2 : -offset;
    }
    void Centre()
    {
        if (chart.subtype != ChartSeparate)
            return;
        const int centre = Series() * (height * 9 / 8) + height / 2;
        // For the second of three pies at height 160 in a 320-pixel window, the centre is 180 + 80
        // = 260 and the offset 100, within the limit of 200.
        offset = std::clamp(centre - window->width / 2, 0, MaxOffset());
    }
    void DrawPie(const TChartSeries &s, int cx, int cy, int radius)
    {
        double sum = 0;
        for (double v : s.values)
            if (std::isfinite(v))
                sum += std::fabs(v);
        if (!(sum > 0) || radius <= 0)
            return;   // a pie of nothing draws nothing
        double before = 0;
        const int count = static_cast<int>(s.values.size());
        for (int j = 0; j < count; ++j) {
            const double v = std::isfinite(s.values[j]) ? std::fabs(s.values[j]) : 0;
            const int a0 = static_cast<int>(before / sum * kArcUnits);
            before += v;
            // Each slice starts where the one before ended, and the last is forced to the full
            // turn so rounding leaves no sliver. Values 1, 1 and 2 give bounds of 0, 1024, 2048
            // and 4096.
            const int a1 = j == count - 1 ? kArcUnits : static_cast<int>(before / sum * kArcUnits);
            FillSlice(cx, cy, radius, a0, a1, chart.colours[j % ChartColourCount]);
        }
    }
    void FillSlice(int cx, int cy, int radius, int a0, int a1, std::uint16_t colour)
    {
        constexpr int kSteps = 64;   // points per full turn
        std::vector<TPoint> points{{cx, cy}};
        // The curve gets points in proportion to the slice: a quarter turn of 1024 units takes 16
        // steps, and a very narrow slice still takes one.
        const int steps = std::max(1, (a1 - a0) * kSteps / kArcUnits);
        for (int k = 0; k <= steps; ++k) {
            // Angle 0 is at the top and grows clockwise, hence the sine for x and the cosine
            // subtracted from y, which runs downwards.
            const double a = (a0 + (a1 - a0) * static_cast<double>(k) / steps) * 2 * M_PI / kArcUnits;
            points.push_back({cx + static_cast<int>(std::lround(radius * std::sin(a))),
                              cy - static_cast<int>(std::lround(radius * std::cos(a)))});
        }
        if (a1 > a0)
            window->DrawPolygon(points.data(), static_cast<int>(points.size()), colour, 256);
    }
    int offset = 0;
};

// Takes the series in pairs, x values then y values, so stepping, colours and status text work by
// pair. A last series without a partner isn't drawn.
class CScatterPlotHelper : public CSSPlot::CPlotHelper {
public:
    using CPlotHelper::CPlotHelper;
    void Draw() override
    {
        DrawValueAxis(true);
        const int n = static_cast<int>(data.series.size());
        for (int j = 1; j < n; j += 2) {
            const TChartSeries &xs = data.series[j - 1], &ys = data.series[j];
            // Only points that have both coordinates count, so the shorter series of the pair sets
            // the length.
            const int count = static_cast<int>(std::min(xs.values.size(), ys.values.size()));
            bool joined = false;
            int px = 0, py = 0;
            const std::uint16_t colour = SeriesColour(j / 2);
            for (int i = 0; i < count; ++i) {
                if (!std::isfinite(xs.values[i]) || !std::isfinite(ys.values[i])) {
                    joined = false;
                    continue;
                }
                const int x = X(xs.values[i]), y = ValueY(ys.values[i]);
                if (joined && chart.subtype != ChartPoints)
                    window->DrawLine(px, py, x, y, colour);
                if (count < kMarkerLimit && chart.subtype != ChartJoined)
                    window->Rect(x - 1, y - 1, 3, 3, colour, colour);
                joined = true;
                px = x, py = y;
            }
        }
    }
    void StepSeries(int direction) override
    {
        const int pairs = static_cast<int>(data.series.size()) / 2;
        if (pairs == 0)
            return;
        const int pair = ((Series() / 2 + direction) % pairs + pairs) % pairs;
        // Lands on the pair's y series: from series 3 of 6, one step forward goes from pair 1 to
        // pair 2 and so to series 5.
        SetCurrent(2 * pair + 1, std::clamp(Point(), 0, std::max(Length(2 * pair + 1) - 1, 0)));
    }
    void StepPoint(int direction) override
    {
        // Setting the lowest bit turns either series of a pair into its y series: 2 and 3 both
        // give 3.
        const int s = Series() | 1;
        SetCurrent(s, std::clamp(Point() + direction, 0, std::max(Length(s) - 1, 0)));
    }
    TPoint CurrentPointPosition() override
    {
        const int s = Series() | 1, p = Point();
        // The cursor may stand on an unpaired last series, which passes HasCurrentPoint although
        // the y series it needs doesn't exist.
        if (s >= static_cast<int>(data.series.size()))
            return {left, baseline};
        return {X(At(data.series[s - 1], p)), ValueY(At(data.series[s], p))};
    }
    std::u16string StatusText() override
    {
        const int s = Series() | 1, p = Point();
        if (s >= static_cast<int>(data.series.size()))
            return u"";
        return SeriesLabel(s - 1) + u"/" + SeriesLabel(s) + u" " + Number(At(data.series[s - 1], p)) + u"," +
               Number(At(data.series[s], p));
    }
    std::uint16_t StatusColour() override { return SeriesColour(Series() / 2); }

private:
    int Length(int s) const
    {
        return s >= 0 && s < static_cast<int>(data.series.size()) ? static_cast<int>(data.series[s].values.size()) : 0;
    }
    int X(double v) const
    {
        const double span = data.xAxis.maximum - data.xAxis.minimum;
        if (!(span > 0) || !std::isfinite(v))
            return left;
        // ValueY's mapping laid sideways, with the x range's minimum at the left edge.
        return Clamp16(left + (v - data.xAxis.minimum) * (right - left) / span);
    }
};

// ---- The window ----

namespace {

// Bars also serve as the fallback for a kind outside the list, so a helper is always returned.
std::unique_ptr<CSSPlot::CPlotHelper> MakeHelper(CSSPlot *window, const TSheetChart &chart, TChartData data)
{
    switch (chart.kind) {
    case ChartLines: return std::make_unique<CLinePlotHelper>(window, chart, std::move(data));
    case ChartArea: return std::make_unique<CAreaPlotHelper>(window, chart, std::move(data));
    case ChartPie: return std::make_unique<CPiePlotHelper>(window, chart, std::move(data));
    case ChartScatter: return std::make_unique<CScatterPlotHelper>(window, chart, std::move(data));
    default: return std::make_unique<CBarPlotHelper>(window, chart, std::move(data));
    }
}

// The key handlers have no window of their own, so the focused one is used. It is null when the
// focus is elsewhere, and the Previous and Next keys then flash their refusal.
CSSPlot *WindowOf(const TMenuKey *) { return g_desktop ? dynamic_cast<CSSPlot *>(g_desktop->Focus()) : nullptr; }

void SetupKey(const TMenuKey *, int)
{
    if (g_system)
        g_system->ShowAppView(4, nullptr);
}
void PreviousKey(const TMenuKey *key, int)
{
    if (CSSPlot *w = WindowOf(key); !w || !w->StepChart(-1))
        FlashForbidden();
}
void NextKey(const TMenuKey *key, int)
{
    if (CSSPlot *w = WindowOf(key); !w || !w->StepChart(1))
        FlashForbidden();
}

const char16_t *PageText(const TMenuKey *key)
{
    // Static because the menu receives a pointer into it, which holds until the next call.
    static std::u16string text;
    CSSPlot *w = WindowOf(key);
    TSheetAppData *sheet = w ? w->Sheet() : nullptr;
    if (!sheet)
        return u"Page";
    const int i = CurrentChartIndex(*sheet, w->choice);
    text = std::u16string(i > 0 ? u"\u2190" : u"") + u"Page " + Decimal(i + 1) + u"\u2044" +
           Decimal(std::max<int>(sheet->chartCount, 1)) + (i + 1 < sheet->chartCount ? u"\u2192" : u"");
    return text.c_str();
}

const TMenuKey kSetupKey = {nullptr, 0, u"Setup", SetupKey, nullptr};
const TMenuKey kPreviousKey = {nullptr, 0, u"\u2190", PreviousKey, nullptr};
const TMenuKey kPageKey = {PageText, 0, {}, NextKey, nullptr};

const TMenuDef &ChartMenu()
{
    static const TMenuDef menu = {
        {&kSetupKey, &BlankMenuKey(), &kPreviousKey, &kPageKey, &BlankMenuKey(), &BlankMenuKey()}, 0, nullptr};
    return menu;
}

} // namespace

CSSPlot::CSSPlot(int x, int y, int w, int h, int index) : Cwindow(g_desktop, x, y, w, h), choice(index ? 1 : 0)
{
    SetHelpTopic(kHelpTopic);
    if (g_desktop) {
        g_desktop->SetFocus(this);
        g_desktop->MoveChild(this, 0);
    }
    SetSystemMenu(&ChartMenu());
    Reload();
    flags |= kFlagNeedsRepaint;
}

CSSPlot::~CSSPlot() = default;

// Looked up on each call instead of stored; it may be null, so callers have to test it.
TSheetAppData *CSSPlot::Sheet() { return CurrentSheet(); }

void CSSPlot::Reload()
{
    refreshPending = false;
    message.clear();
    TSheetAppData *sheet = Sheet();
    // The default stands in when there is no sheet or the record can't be read, so a helper exists
    // after each reload.
    TSheetChart chart = DefaultChart();
    TChartData data;
    if (sheet) {
        if (sheet->chartCount == 0)
            NewChart(*sheet, 0, nullptr);
        const int i = CurrentChartIndex(*sheet, choice);
        ReadChart(*sheet, i, &chart);
        data = LoadChartData(ChartSource(*sheet, i), sheet);
    }
    if (data.errorCode != 0)
        message = ErrorMessageText(data.errorCode);
    // Replaces the old helper along with its scroll offset and its own current point; a point held
    // by the sheet's cursor survives.
    helper = MakeHelper(this, chart, std::move(data));
    helper->ComputeRange();
}

// Stops at both ends without wrapping and reports false there. The new index is stored in the
// sheet before Reload, which reads it back.
bool CSSPlot::StepChart(int direction)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return false;
    const int i = CurrentChartIndex(*sheet, choice) + direction;
    if (i < 0 || i >= sheet->chartCount)
        return false;
    SetCurrentChartIndex(*sheet, choice, i);
    Reload();
    flags |= kFlagNeedsRepaint;
    return true;
}

// Only repaints from the data already loaded; a reload happens when refreshPending is set.
void CSSPlot::Refresh() { flags |= kFlagNeedsRepaint; }

void CSSPlot::Paint()
{
    // Remembered so that the screen is unfrozen at the end only if this call froze it.
    const bool frozen = g_desktop && g_desktop->FreezeScreen();
    const std::uint16_t back = ThemeColour(kThemeBackground);
    const std::uint16_t ink = ThemeColour(kThemeText);
    Rect(0, kTitleHeight, width, std::max(height - kTitleHeight, 0), back, back);
    // Reloading is put off until here, so several sheet changes between two paints cost one
    // reload.
    if (refreshPending || !helper)
        Reload();
    if (helper->Data().HasData()) {
        helper->Draw();
        if (helper->HasCurrentPoint()) {
            const std::u16string status = helper->StatusText();
            const int line = LineHeight();
            DrawText(status.c_str(), 0, height - line,
                     TextOptions(width - 1, SystemFont(), helper->StatusColour(), back, text_option::kRight));
            const TPoint p = helper->CurrentPointPosition();
            // The four arms cover offsets 2 to 5 from the centre, leaving the point itself
            // visible.
            HLine(p.x - 5, p.x - 2, p.y, ink, 255);
            HLine(p.x + 2, p.x + 5, p.y, ink, 255);
            VLine(p.x, p.y - 5, p.y - 2, ink, 255);
            VLine(p.x, p.y + 2, p.y + 5, ink, 255);
        }
    } else {
        const int line = LineHeight();
        // The least height of 44 leaves room for the 38-pixel icon even with a small font.
        const int w = width * 3 / 4, h = std::max(4 * line, 44);
        const int x = (width - w) / 2, y = kTitleHeight + (height - kTitleHeight - h) / 2;
        Rect(x, y, w, h, ink, back);
        // The icon: a framed chart with a cross over it.
        const int ix = x + 4, iy = y + (h - 38) / 2;
        Rect(ix, iy, 38, 38, ink, back);
        // Bars 7, 14 and 21 pixels high, each starting that much higher, so all three stand on the
        // same line.
        for (int k = 0; k < 3; ++k)
            Rect(ix + 6 + k * 10, iy + 30 - (k + 1) * 7, 7, (k + 1) * 7, 0x001F, 0x001F);
        DrawLine(ix + 2, iy + 2, ix + 35, iy + 35, 0x7C00);
        DrawTextInRect(this, ix + 44, y + (h - line) / 2, w - 52, line, u"Not enough data", 0, SystemFont());
        // The source's error above the panel.
        if (!message.empty())
            DrawTextInRect(this, x, y - line - 4, w, line, message.c_str(), rect_text::kCentred, SystemFont());
    }
    if (frozen && g_desktop)
        g_desktop->UnfreezeScreen(this, false);
}

bool CSSPlot::OnKey(TEvent *event)
{
    const int code = event ? event->KeyCode() : -1;
    // Without data there is no point to move, so the keys go to the base window.
    if (!helper || !helper->Data().HasData())
        return Cwindow::OnKey(event);
    switch (code) {
    case kKeyUp: helper->StepSeries(1); break;
    case kKeyDown: helper->StepSeries(-1); break;
    case kKeyLeft: helper->StepPoint(-1); break;
    case kKeyRight: helper->StepPoint(1); break;
    default: return Cwindow::OnKey(event);
    }
    flags |= kFlagNeedsRepaint;
    return true;
}

bool CSSPlot::OnPointer(TEvent *event, bool fromPopup)
{
    if (event->type == kEventTap && event->y < kTitleHeight)
        return Cwindow::OnPointer(event, fromPopup);
    // Tested before the helper, so a long drag changes the chart instead of scrolling pies. It
    // counts as handled even when there is no chart in that direction.
    if (event->type == kEventDrag && std::abs(event->b) > height / 2) {
        StepChart(event->b < 0 ? 1 : -1);
        return true;
    }
    if (helper && helper->OnPointer(event)) {
        flags |= kFlagNeedsRepaint;
        return true;
    }
    return Cwindow::OnPointer(event, fromPopup);
}

// Only sets flags, so it is cheap to call after each change; the next paint of each window does
// the reload.
void RefreshChartWindows()
{
    if (!g_desktop)
        return;
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        if (auto *plot = dynamic_cast<CSSPlot *>(child)) {
            plot->refreshPending = true;
            plot->flags |= kFlagNeedsRepaint;
        }
}

} // namespace spreadsheet
