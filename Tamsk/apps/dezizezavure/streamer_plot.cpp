/*
 * Paints the streamer window in one of two faces chosen by app.liveScreen: the recorded traces
 * with cursor and read-outs, or a framed row per trace with its live value. StreamerPaint is the
 * way in and builds a TPainter that carries the app, window, text size and colours through the
 * helpers. For the traces StreamerVisibleRange settles the first column, which is subtracted from
 * full-width columns to get a screen x, while RowOf turns raw values into y. The texts are also
 * stored in the window's labels, and a raw value of kStreamerRawMax is shown as "--".
 */
#include "Tamsk/apps/dezizezavure/streamer_plot.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/apps/dezizezavure/streamer_views_texts.h"
#include "Tamsk/native/host_streamer.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = kStreamerScreenWidth;
constexpr int kRowHeight = 54;
constexpr int kPlotPlotRows = 218;
constexpr int kBottomLine = 203;
constexpr int kRightReadOut = 235;
constexpr int kValueRight = 315;
constexpr std::uint32_t kIdleTickMs = 250;
constexpr std::uint16_t kBlack = 0x0000;
constexpr std::uint16_t kTraceColours[kStreamerChannels] = {0x001F, 0x7C00, 0x0200, 0x7E80};
constexpr int kHelpPlot = 390, kHelpNumeric = 391;

// Made anew for each paint, so a changed theme or text size shows at the next one. It only refers
// to the app and window and must not outlive them.
struct TPainter {
    TStreamerApp &app;
    CStreamerPlot &window;
    int size = SystemTextSize();
    std::uint16_t fg = ThemeColour(kThemeText);
    std::uint16_t bg = ThemeColour(kThemeBackground);

    void Text(const std::u16string &text, int x, int y, int width = kWidth) const
    {
        // Cuts the text box at the right screen edge: at x 235 at most 85 pixels remain of the
        // 320. The box is never narrower than 1.
        window.DrawText(text.c_str(), x, y, TextOptions(std::max(1, std::min(width, kWidth - x)), size, fg, bg));
    }
};

std::u16string Formatted(const TBcdReal &value, int decimals)
{
    CVexaPrintData pd;
    pd.SetFormat(FormatFixed);
    pd.SetDigits(decimals);
    char16_t buffer[FormatRealBufferSize] = {};
    FormatReal(&value, buffer, &pd);
    return buffer;
}

// Longer windows get fewer decimals, so the times stay short: below 100 s three, below 1000 s two,
// below 10000 s one, then none. A window of 250000 ms gives two.
int WindowDecimals(const TStreamerApp &app)
{
    const std::uint32_t ms = app.plotWindowMs;
    return ms < 100000 ? 3 : ms < 1000000 ? 2 : ms < 10000000 ? 1 : 0;
}

// Null for a trace number out of range, -1 included, so painters can pass the current trace on
// without checking it.
const TStreamerBuffer *Buffer(const TStreamerApp &app, int trace)
{
    return app.channels && app.channels->buffers && trace >= 0 && trace < app.traceCount
               ? &app.channels->buffers[trace]
               : nullptr;
}

// Row 218 is viewMin and row 0 viewMax when offset is 0. With a view of 0..2180, raw 1090 lands on
// row 109. An inverted trace is mirrored first, so its view limits are on the mirrored scale.
int RowOf(const TStreamerBuffer &b, std::int64_t raw)
{
    const std::int64_t v = b.inverted ? kStreamerRawMax - raw : raw;
    // An empty or reversed view counts as a range of 1, which avoids a division by zero.
    const std::int64_t range = std::max<std::int64_t>(1, std::int64_t(b.viewMax) - b.viewMin);
    const std::int64_t y = (std::int64_t(b.viewMin) - v) * kPlotPlotRows / range + b.offset + kPlotPlotRows;
    // Limits values far outside the view before the cast to int, while still leaving them off the
    // screen so that lines leave it in about the right direction.
    return static_cast<int>(std::clamp<std::int64_t>(y, -1000, 1000));
}

// The raw value of a pixel column of the full width; false past the data.
bool ColumnRaw(const TStreamerApp &app, int trace, std::uint32_t column, std::int32_t *raw)
{
    const std::uint32_t held = app.Held(trace);
    const std::uint32_t first = StreamerSampleOfColumn(app, column);
    if (first >= held)
        return false;
    const std::uint32_t next = StreamerSampleOfColumn(app, column + 1);
    // A column covers the samples up to the one before the next column's first, and at least one:
    // with capacity 6400 and width 640, column 5 covers 50..59. The end is cut to the samples
    // held.
    const std::uint32_t last = std::min(std::max(first, next ? next - 1 : 0), held - 1);
    *raw = app.ValueOver(trace, first, last, app.displayFilter);
    return true;
}

void PaintTrace(TPainter &p, int trace, std::uint32_t first)
{
    const TStreamerBuffer *b = Buffer(p.app, trace);
    if (!b)
        return;
    const std::uint16_t colour = StreamerTraceColour(b->channel);
    bool have = false;
    int lastY = 0;
    for (int x = 0; x < kWidth; ++x) {
        std::int32_t raw = 0;
        // Columns only lead to later samples, so the first one past the data ends the trace.
        if (!ColumnRaw(p.app, trace, first + static_cast<std::uint32_t>(x), &raw))
            break;
        const int y = RowOf(*b, raw);
        // The first point has no neighbour to join, so it is set as a single pixel; a trace of one
        // column would otherwise not show.
        if (have)
            p.window.DrawLine(x - 1, lastY, x, y, colour);
        else
            p.window.SetPixel(x, y, colour);
        have = true;
        lastY = y;
    }
}

void PaintMarker(TPainter &p, int x, std::uint16_t colour, int direction)
{
    // A bound scrolled off the screen is left out whole, not drawn at the edge.
    if (x < 0 || x >= kWidth)
        return;
    p.window.VLine(x, 0, kPlotPlotRows, colour, 255);
    p.window.HLine(x, x + 3 * direction, 0, colour, 255);
    p.window.HLine(std::min(x, x + 3 * direction), std::max(x, x + 3 * direction), kPlotPlotRows, colour, 255);
}

// The current channel's export points instead of its trace.
void PaintExportPoints(TPainter &p, int trace, std::uint32_t first)
{
    const TStreamerBuffer *b = Buffer(p.app, trace);
    if (!b)
        return;
    std::uint32_t left = 0, right = 0;
    StreamerExportBounds(p.app, &left, &right);
    PaintMarker(p, int(StreamerColumnOfSample(p.app, left)) - int(first), ThemeColour(kThemeSelection), 1);
    PaintMarker(p, int(StreamerColumnOfSample(p.app, right)) - int(first), kBlack, -1);
    const std::uint16_t colour = StreamerTraceColour(b->channel);
    int lastX = 0, lastY = 0;
    for (std::uint32_t k = 1; k <= p.app.exportSamples; ++k) {
        const int x = int(StreamerColumnOfSample(p.app, StreamerExportPointSample(p.app, k))) - int(first);
        // Uses the display filter, while StreamerExportPointValue uses exportFilter, so the drawn
        // points can differ from the exported values.
        const int y = RowOf(*b, StreamerExportPointRaw(p.app, trace, k, p.app.displayFilter));
        // Bit 0 of plotStyle joins the points with lines and bit 1 draws a 5 x 5 box on each, so
        // both can be on together. Point 1 has nothing before it to join.
        if (k > 1 && (p.app.plotStyle & 0x01))
            p.window.DrawLine(lastX, lastY, x, y, colour);
        if (p.app.plotStyle & 0x02)
            p.window.Rect(x - 2, y - 2, 5, 5, kBlack, kBlack);
        lastX = x;
        lastY = y;
    }
}

// The 9 x 9 icons of the cursor (a ring) and of the left mark (a square).
void PaintCursorIcon(TPainter &p, int x, int y, bool mark)
{
    if (mark) {
        p.window.Rect(x - 4, y - 4, 9, 9, p.fg, p.bg);
        return;
    }
    p.window.HLine(x - 2, x + 2, y - 4, p.fg, 255);
    p.window.HLine(x - 2, x + 2, y + 4, p.fg, 255);
    p.window.VLine(x - 4, y - 2, y + 2, p.fg, 255);
    p.window.VLine(x + 4, y - 2, y + 2, p.fg, 255);
    for (int d : {-3, 3}) {
        p.window.SetPixel(x + d, y - 3, p.fg);
        p.window.SetPixel(x + d, y + 3, p.fg);
    }
}

std::int32_t RawAt(const TStreamerApp &app, int trace, std::uint32_t sample)
{
    // Without samples the result is the "no reading" value, which the read-outs print as dashes. A
    // sample past the end is cut to the last one; an export mark may equal the held count.
    const std::uint32_t held = app.Held(trace);
    if (!held)
        return kStreamerRawMax;
    sample = std::min(sample, held - 1);
    return app.ValueOver(trace, sample, sample, StreamerFirst);
}

void PaintCursor(TPainter &p, int trace, std::uint32_t first)
{
    TStreamerApp &app = p.app;
    const bool scope = app.channels && app.channels->scope;
    const std::uint16_t line = ThemeColour(kThemeSelection), line2 = ThemeColour(kThemeGrey);
    // While scope mode runs the trigger takes the cursor's place, at a fixed screen column. With
    // an edge chosen its level is drawn too; without one there is only a double vertical line.
    if (scope && app.running) {
        const int x = static_cast<int>(app.triggerX);
        if (app.triggerEdge) {
            if (const TStreamerBuffer *b = Buffer(app, trace)) {
                // The level is kept on the mirrored scale, as StreamerTriggerSearch compares it
                // with mirrored values. RowOf mirrors once more, so this first mirroring cancels
                // that one.
                const std::int64_t level = b->inverted ? kStreamerRawMax - app.triggerLevel : app.triggerLevel;
                p.window.HLine(0, kWidth - 1, RowOf(*b, level), line, 255);
            }
            p.window.VLine(x, 0, kPlotPlotRows, line2, 255);
        } else {
            p.window.VLine(x, 0, kPlotPlotRows, line, 255);
            p.window.VLine(x + 1, 0, kPlotPlotRows, line2, 255);
        }
        return;
    }
    const TStreamerBuffer *b = Buffer(app, trace);
    if (!app.traceMode || app.running || !b || !app.Held(trace))
        return;
    const std::uint32_t at = StreamerActivePosition(app);
    const int x = int(StreamerColumnOfSample(app, at)) - int(first);
    const int y = RowOf(*b, RawAt(app, trace, at));
    if (x < 0 || x >= kWidth)
        return;
    // The line runs from the curve down to the bottom of the plot. A value above the plot starts
    // it at row 0, and one outside the plot gets no horizontal line.
    p.window.VLine(x, std::max(0, y), kPlotPlotRows, line, 255);
    if (y >= 0 && y <= kPlotPlotRows)
        p.window.HLine(0, x, y, line, 255);
    PaintCursorIcon(p, x, y, app.activeMark == 1);
}

std::u16string XReadOut(const TStreamerApp &app)
{
    TBcdReal t{};
    // With an export range the marks are its bounds, not the ends of a measurement, so the active
    // mark's own time is shown instead of a difference.
    const bool delta = app.activeMark && !app.exportRange;
    if (app.traceMode && !app.running) {
        const std::uint32_t at = StreamerActivePosition(app);
        if (delta) {
            TBcdReal a{}, b{};
            app.SampleTime(app.cursor, &a);
            app.SampleTime(app.leftMark, &b);
            AddReal(&a, &b, &t, true);
            return u"\u0394x: " + StreamerSecondsText(app, t);
        }
        app.SampleTime(at, &t);
    } else {
        // While running, or outside trace mode, x is the time at the end of the recorded data.
        app.SampleTime(StreamerHeld(app), &t);
    }
    return u"x: " + StreamerSecondsText(app, t);
}

std::u16string YReadOut(const TStreamerApp &app, int trace)
{
    const int channel = app.currentChannel;
    const std::uint32_t type = app.channels ? app.channels->activeType[channel] : kNoSensor;
    const char16_t *const *units = SensorUnits(type);
    const std::u16string unit = units && units[0] && *units[0] ? std::u16string(u" ") + units[0] : u"";
    // While running, or for a channel without a trace, the live value is shown instead of a
    // recorded one.
    if (app.running || trace < 0)
        return u"y: " + StreamerValueText(app, channel, app.live[channel]) + unit;
    const std::int32_t raw = RawAt(app, trace, app.cursor);
    if (app.activeMark && !app.exportRange) {
        const std::int32_t mark = RawAt(app, trace, app.leftMark);
        // One missing reading is enough to leave no difference; converting the marker value would
        // print a false number.
        if (raw == kStreamerRawMax || mark == kStreamerRawMax)
            return u"\u0394y: --";
        TBcdReal a{}, b{}, d{};
        app.SampleValue(channel, raw, &a);
        app.SampleValue(channel, mark, &b);
        // Subtracts the converted values, not the raw ones, since a conversion need not keep raw
        // differences in proportion.
        AddReal(&a, &b, &d, true);
        return u"\u0394y: " + Formatted(d, 2) + unit;
    }
    return u"y: " + StreamerValueText(app, channel, raw) + unit;
}

// The order matters: the visible range first, since everything after uses its first column, then
// the other traces, the current one over them, the cursor, and the texts on top.
void PaintPlotFace(TPainter &p)
{
    TStreamerApp &app = p.app;
    const int current = StreamerCurrentTrace(app);
    const bool data = app.HasSamples();
    // With nothing recorded the tick slows to 250 ms, as only the status text can change.
    app.tickPeriod = data ? kStreamerTickMs : kIdleTickMs;
    if (!data) {
        p.window.labels[0] = streamer_text::Text(StreamerStatusTextId(app));
        p.Text(p.window.labels[0], 2, 0);
        // Clears the other labels so that read-outs of earlier data don't stay in the window.
        for (int i = 1; i < 4; ++i)
            p.window.labels[i].clear();
        return;
    }
    const TStreamerVisible visible = StreamerVisibleRange(app);
    for (int t = 0; t < app.traceCount; ++t)
        if (t != current)
            PaintTrace(p, t, visible.first);
    if (current >= 0) {
        // Bit 2 of plotStyle shows the plain trace even while an export range is set.
        if (app.exportRange && !(app.plotStyle & 0x04))
            PaintExportPoints(p, current, visible.first);
        else
            PaintTrace(p, current, visible.first);
    }
    PaintCursor(p, current, visible.first);
    const int channel = app.currentChannel;
    const std::uint32_t type = app.channels ? app.channels->activeType[channel] : kNoSensor;
    std::u16string &label = p.window.labels[0], &second = p.window.labels[1];
    label = StreamerChannelLabel(channel, type, false);
    if (app.exportRange) {
        second = std::u16string(streamer_text::Text(streamer_text::ExportCount));
        // The digits are plain ASCII, so each char can be widened to char16_t by itself.
        for (char c : std::to_string(app.exportSamples))
            second += static_cast<char16_t>(c);
    } else if (StreamerHeld(app) >= 11) {
        TBcdReal seconds{};
        TStreamerApp::MsToSeconds(app.plotWindowMs, &seconds);
        second = streamer_text::Text(streamer_text::Window) + StreamerSecondsText(app, seconds);
    } else {
        second.clear();
    }
    p.window.labels[2] = XReadOut(app);
    p.window.labels[3] = YReadOut(app, current);
    p.Text(label, 2, 0, kRightReadOut - 4);
    p.Text(second, kRightReadOut, 0);
    p.Text(p.window.labels[2], 2, kBottomLine, kRightReadOut - 4);
    p.Text(p.window.labels[3], kRightReadOut, kBottomLine);
}

void PaintNumericFace(TPainter &p)
{
    TStreamerApp &app = p.app;
    const std::uint16_t frame = ThemeColour(kThemeGrey), shadow = ThemeColour(kThemeLightGrey);
    // At least one row is framed even without traces, as the status text needs a place. Four rows
    // of 54 pixels take 216.
    const int rows = std::max(1, int(app.traceCount));
    for (int i = 0; i < rows && i < 4; ++i) {
        const int y = kRowHeight * i;
        p.window.Rect(0, y, 318, kRowHeight, frame, p.bg);
        // Each frame is 318 wide, which leaves two columns for the shadow at the right; the bottom
        // shadow is covered in part by the next row's frame.
        p.window.Rect(318, y + 2, 2, kRowHeight, shadow, shadow);
        p.window.Rect(2, y + kRowHeight, 318, 2, shadow, shadow);
    }
    for (std::u16string &l : p.window.labels)
        l.clear();
    // Live values mean something only while recording; otherwise the first row tells what is being
    // waited for.
    if (!app.running) {
        p.window.labels[0] = streamer_text::Text(StreamerStatusTextId(app));
        p.Text(p.window.labels[0], 4, 3, 310);
        return;
    }
    const int size = p.size;
    for (int t = 0; t < app.traceCount && t < 4; ++t) {
        const TStreamerBuffer *b = Buffer(app, t);
        if (!b)
            continue;
        const int y = kRowHeight * t;
        const std::u16string label = StreamerChannelLabel(b->channel, b->sensorType, true);
        const std::u16string value = StreamerValueText(app, b->channel, app.live[b->channel]);
        // The four labels hold name and value of the first two traces: trace 1 takes labels 2 and
        // 3. Later traces are only painted.
        if (t < 2) {
            p.window.labels[2 * t] = label;
            p.window.labels[2 * t + 1] = value;
        }
        p.Text(label, 4, y + 3, 310);
        const int w = TextWidth(value.c_str(), size);
        // Right-aligns the value at column 315: a text 60 pixels wide starts at 255. One too wide
        // for the row starts at 4 instead.
        p.Text(value, std::max(4, kValueRight - w), y + kRowHeight - GetFontHeight(size) - 3, w + 2);
    }
}

} // namespace

CStreamerPlot::CStreamerPlot() : Cwindow(g_desktop, 0, 0, kWidth, kStreamerPlotHeight)
{
    flags |= kFlagNeedsRepaint;
}

CStreamerPlot::~CStreamerPlot() = default;

// Follows the face on show; without an app it falls back to the plot topic.
int CStreamerPlot::GetHelpTopic()
{
    return g_streamerApp && g_streamerApp->liveScreen ? kHelpNumeric : kHelpPlot;
}

bool CStreamerPlot::OnKey(TEvent *event)
{
    // The streamer's key handler goes first, and only keys it doesn't take reach the base window.
    return StreamerPlotKey(this, event) || Cwindow::OnKey(event);
}

std::uint16_t StreamerTraceColour(int channel)
{
    // Channel numbers outside the table take the nearest entry, so a bad number can't read past
    // it.
    return kTraceColours[std::clamp(channel, 0, kStreamerChannels - 1)];
}

// Tests from the outside in: without a streamer there can be no sensor to report, and only with
// both does it say it is waiting to start.
std::uint32_t StreamerStatusTextId(const TStreamerApp &app)
{
    if (!StreamerConnected())
        return streamer_text::StreamerNotConnected;
    if (!app.anyChannel)
        return streamer_text::SensorNotConnected;
    return streamer_text::WaitingToStart;
}

std::u16string StreamerChannelLabel(int channel, std::uint32_t type, bool withUnit)
{
    // Relies on the channel texts having consecutive ids from Channel1 on, with channel counted
    // from 0.
    std::u16string label = streamer_text::Text(streamer_text::Channel1 + static_cast<std::uint32_t>(channel));
    label += u" ";
    if (const char16_t *name = SensorName(type))
        label += name;
    const char16_t *const *units = SensorUnits(type);
    if (withUnit && units && units[0] && *units[0])
        label += std::u16string(u" (") + units[0] + u")";
    return label;
}

std::u16string StreamerValueText(const TStreamerApp &app, int channel, std::int32_t raw)
{
    // Tested before the conversion, which would turn the marker into an ordinary number.
    if (raw == kStreamerRawMax)
        return u"--";
    TBcdReal value{};
    app.SampleValue(channel, raw, &value);
    return Formatted(value, 2);
}

std::u16string StreamerSecondsText(const TStreamerApp &app, const TBcdReal &seconds)
{
    std::u16string text = Formatted(seconds, WindowDecimals(app));
    // "0.250" reads ".250"; "-0.5" reads "-.5".
    const std::size_t digit = text.size() > 1 && (text[0] == u'-' || text[0] == u'\u2212') ? 1 : 0;
    // Drops the leading 0 only before a character that is no digit, the decimal mark. With no
    // decimals a plain "0" has nothing after it and stays.
    if (text.size() > digit + 1 && text[digit] == u'0' && text[digit + 1] != u'0' &&
        (text[digit + 1] < u'0' || text[digit + 1] > u'9'))
        text.erase(digit, 1);
    return text + u"s";
}

void StreamerPaint(TStreamerApp &app)
{
    auto *window = app.plot;
    // Draws only while the window is being painted. Any other call returns with the repaint flag
    // untouched, so a pending repaint is not lost.
    if (!window || !(window->flags & kStreamerPainting))
        return;
    TPainter p{app, *window};
    // Clears the whole window first, as both faces draw only lines and texts over it and would
    // leave the old picture between them.
    window->Rect(0, 0, window->width, window->height, p.bg, p.bg);
    if (app.liveScreen)
        PaintNumericFace(p);
    else
        PaintPlotFace(p);
    window->flags &= ~kFlagNeedsRepaint;
}
