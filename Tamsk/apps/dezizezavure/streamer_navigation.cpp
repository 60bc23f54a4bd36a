/*
 * Turns key steps into changes of TStreamerApp and maps samples to pixel columns and back; nothing
 * here draws. The functions share that state: width follows from window, scroll is the first
 * column on the screen, and activeMark picks which of cursor, leftMark and rightMark moves.
 * StreamerArrow sends a key by menuMode to the zoom, pan, cursor, channel or trigger code, and
 * StreamerVisibleRange then settles scroll for the paint, in running scope mode after
 * StreamerTriggerSearch. The export functions cut the marked range into exportSamples equal
 * intervals, so StreamerSetExportSamples comes before the points are read.
 */
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr std::uint32_t kScreen = kStreamerScreenWidth;
constexpr std::int64_t kNavigationPlotRows = 218;
constexpr std::int64_t kNavigationBandRows = 219;
constexpr std::int64_t kSmallestRange = 217;
constexpr std::uint32_t kFollowColumns = 10;

// std::clamp needs lo <= hi, so a lower hi is raised to lo: ClampU(500, 320, 200) gives 320.
// Callers here pass a lo of 0 or more, which keeps the cast to unsigned from wrapping.
std::uint32_t ClampU(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    return static_cast<std::uint32_t>(std::clamp(v, lo, std::max(lo, hi)));
}

// A width of 640 columns lets scroll go up to 320; a width no larger than the screen allows only
// 0.
std::uint32_t MaxScroll(const TStreamerApp &app)
{
    return app.width > kScreen ? app.width - kScreen : 0;
}

// The last sample a position may take.
std::uint32_t LastSample(const TStreamerApp &app)
{
    const std::uint32_t held = StreamerHeld(app);
    return held ? held - 1 : 0;
}

int ActualFilter(const TStreamerApp &app, int filter)
{
    return filter == StreamerUseDisplay ? app.displayFilter : filter;
}

} // namespace

int StreamerCurrentTrace(const TStreamerApp &app)
{
    if (!app.channels || app.currentChannel >= kStreamerChannels)
        return -1;
    return app.channels->TraceOf(app.currentChannel);
}

TStreamerBuffer *StreamerCurrentBuffer(const TStreamerApp &app)
{
    return app.channels ? app.channels->TraceBuffer(app.currentChannel) : nullptr;
}

std::uint32_t StreamerHeld(const TStreamerApp &app)
{
    const int trace = StreamerCurrentTrace(app);
    return app.Held(trace < 0 ? 0 : trace);
}

// Multiplies in 64 bits before dividing, and rounds down. With capacity 1000 and width 320,
// samples 500 to 503 all fall in column 160.
std::uint32_t StreamerColumnOfSample(const TStreamerApp &app, std::uint32_t sample)
{
    if (!app.capacity)
        return 0;
    return static_cast<std::uint32_t>(std::uint64_t(sample) * app.width / app.capacity);
}

// Rounds down as well, so it is no exact inverse: with the same numbers column 161 gives sample
// 503, which itself maps to column 160.
std::uint32_t StreamerSampleOfColumn(const TStreamerApp &app, std::uint32_t column)
{
    if (!app.width)
        return 0;
    return static_cast<std::uint32_t>(std::uint64_t(column) * app.capacity / app.width);
}

TStreamerVisible StreamerVisibleRange(TStreamerApp &app)
{
    TStreamerVisible v;
    v.newest = StreamerColumnOfSample(app, StreamerHeld(app));
    const bool scope = app.channels && app.channels->scope;
    std::int64_t first = app.scroll;
    bool reference = false;
    std::int64_t referenceColumn = 0;
    if (scope && app.running) {
        // A successful search has already written app.scroll, so first is read again; without a
        // crossing the screen stays where it was.
        if (app.triggerEdge && StreamerTriggerSearch(app))
            first = app.scroll;
        // A screen that would pass the newest data folds back over it.
        if (first + kScreen > v.newest && first >= v.newest && v.newest)
            first -= v.newest;
    } else if (app.running) {
        // Plain recording keeps the newest data at the right edge. With less than a screen of data
        // this is negative and the clamp below makes it 0.
        first = std::int64_t(v.newest) - kScreen;
    } else if (app.traceMode) {
        reference = true;
        referenceColumn = StreamerColumnOfSample(app, StreamerActivePosition(app));
    }
    // A position left of the screen comes back at the right edge, one right of it at the left
    // edge. From first 400, column 390 gives first 71 and column 720 gives first 720, before the
    // limits below.
    if (reference) {
        if (referenceColumn < first)
            first = referenceColumn - (kScreen - 1);
        else if (referenceColumn > first + kScreen - 1)
            first = referenceColumn;
    }
    // The screen never ends after the newest data, nor starts before 0.
    if (first + kScreen > v.newest)
        first = std::int64_t(v.newest) - kScreen;
    v.first = ClampU(first, 0, MaxScroll(app));
    // Written back so that the next zoom, pan or cursor step starts from the screen really shown.
    app.scroll = v.first;
    return v;
}

// Positive steps widen the window or the value range, negative ones narrow them, each by a twelfth
// per step.
int StreamerZoom(TStreamerApp &app, int horizontal, int vertical)
{
    if (horizontal && app.capacity) {
        const std::uint32_t position = StreamerActivePosition(app);
        // The screen column of the active position, taken before SetWindow changes the scale; the
        // new scroll puts the position back on it.
        const std::int64_t column = std::int64_t(StreamerColumnOfSample(app, position)) - app.scroll;
        std::int64_t twelfth = static_cast<std::int64_t>(app.SamplesForMs(app.MsOfSamples(app.window) / 12));
        // At least one sample, or a small window could stop reacting to the key.
        twelfth = std::max<std::int64_t>(twelfth, 1);
        const std::int64_t wanted = std::int64_t(app.window) + horizontal * twelfth;
        app.SetWindow(ClampU(wanted, kScreen, app.capacity));
        const std::uint32_t held = StreamerHeld(app);
        if (held)
            app.plotStep = 1 + static_cast<std::uint32_t>(std::uint64_t(app.window) * 8 / held);
        app.width = std::max(app.width, kScreen);
        app.scroll = ClampU(std::int64_t(StreamerColumnOfSample(app, position)) - column, 0, MaxScroll(app));
    }
    TStreamerBuffer *b = StreamerCurrentBuffer(app);
    if (vertical && b) {
        const std::int64_t range = std::int64_t(b->viewMax) - b->viewMin;
        // A range of 1200 becomes 1300 for one step out and 1100 for one step in. Results of 217
        // or less are refused, so a zoomed view keeps at least one raw unit for each of the 218
        // plot rows.
        const std::int64_t grown = range + range * vertical / 12;
        if (grown > kSmallestRange && range > 0) {
            // The value under the cursor (or the band's middle) keeps its row.
            std::int64_t value = (std::int64_t(b->viewMin) + b->viewMax) / 2;
            const int trace = StreamerCurrentTrace(app);
            if (app.traceMode && !app.running && trace >= 0 && app.Held(trace)) {
                value = app.ValueOver(trace, app.cursor, app.cursor, StreamerFirst);
                // The view limits are on the mirrored scale for an inverted trace, so the value is
                // mirrored before it is compared with them.
                if (b->inverted)
                    value = kStreamerRawMax - value;
            }
            // Keeps the value at the same fraction of the range: in 0..1200 the value 300 lies at
            // a quarter; grown to 1300, below is 325 and the view becomes -25..1275, still a
            // quarter.
            const std::int64_t below = (value - b->viewMin) * grown / range;
            b->viewMin = static_cast<std::int32_t>(value - below);
            b->viewMax = static_cast<std::int32_t>(value - below + grown);
        }
    }
    return kStreamerKeyRepeatMs;
}

// A positive dy lowers offset, which moves the curve up, as screen rows count downwards. A
// positive dx moves the screen towards newer data.
int StreamerPan(TStreamerApp &app, int dx, int dy)
{
    if (TStreamerBuffer *b = StreamerCurrentBuffer(app))
        b->offset -= dy;
    if (dx) {
        app.scroll = ClampU(std::int64_t(app.scroll) + dx, 0, MaxScroll(app));
        // The trigger column shifts against the pan. StreamerMoveTrigger also clears triggerFound,
        // so this branch is not taken again until a search finds a new crossing.
        if (app.channels && app.channels->scope && app.channels->triggerFound) {
            StreamerMoveTrigger(app, -dx, 0);
        } else if (app.traceMode) {
            const std::uint32_t first = StreamerSampleOfColumn(app, app.scroll);
            const std::uint32_t last = StreamerSampleOfColumn(app, app.scroll + kScreen - 1);
            const std::uint32_t at = StreamerActivePosition(app);
            // Pulls the position to the nearer screen edge. Left outside, it would make
            // StreamerVisibleRange scroll back to it and undo the pan.
            if (at < first || at > last)
                StreamerSetActivePosition(app, std::min(at < first ? first : last, LastSample(app)));
        }
    }
    return kStreamerKeyRepeatMs;
}

int StreamerMoveCursor(TStreamerApp &app, int steps)
{
    if (!steps || !app.width)
        return kStreamerKeyRepeatMs;
    // s pixel columns, at least one sample.
    std::int64_t delta = std::int64_t(steps) * app.capacity / app.width;
    // With capacity 6400 and width 640 one step is 10 samples; a quotient of 0 still moves by one
    // sample, so the key never sticks.
    if (delta == 0)
        delta = steps > 0 ? 1 : -1;
    const std::uint32_t at = ClampU(std::int64_t(StreamerActivePosition(app)) + delta, 0, LastSample(app));
    StreamerSetActivePosition(app, at);
    const std::uint32_t column = StreamerColumnOfSample(app, at);
    // Follows by 10 columns only. If a long step is still off the screen, StreamerVisibleRange
    // brings it in at the next stopped trace-mode paint.
    if (column < app.scroll)
        app.scroll = ClampU(std::int64_t(app.scroll) - kFollowColumns, 0, MaxScroll(app));
    else if (column > app.scroll + kScreen - 1)
        app.scroll = ClampU(std::int64_t(app.scroll) + kFollowColumns, 0, MaxScroll(app));
    return kStreamerKeyRepeatMs;
}

void StreamerMoveTrigger(TStreamerApp &app, int dx, int dy)
{
    app.triggerX = ClampU(std::int64_t(app.triggerX) + dx, 0, kScreen - 1);
    if (const TStreamerBuffer *b = StreamerCurrentBuffer(app)) {
        const std::int64_t range = std::int64_t(b->viewMax) - b->viewMin;
        // One row is range / 218 raw units: with a range of 2180, dy 3 raises the level by 30. The
        // lower limit is never below 0, since the level is stored unsigned.
        const std::int64_t level = std::int64_t(app.triggerLevel) + dy * range / kNavigationPlotRows;
        app.triggerLevel = ClampU(level, std::max(0, b->viewMin), b->viewMax);
    }
    if (app.channels)
        app.channels->triggerFound = 0;
}

void StreamerStepChannel(TStreamerApp &app, int direction)
{
    if (!app.channels)
        return;
    int channel = app.currentChannel;
    for (int i = 0; i < kStreamerChannels; ++i) {
        // Adding the channel count keeps the remainder from going negative for direction -1. The
        // last try is the current channel itself, so nothing changes when no other has a trace.
        channel = (channel + direction + kStreamerChannels) % kStreamerChannels;
        if (app.channels->HasTrace(channel)) {
            app.currentChannel = static_cast<std::uint8_t>(channel);
            return;
        }
    }
}

// Positive steps mean right or up. They narrow the window or range in zoom mode, and choose the
// previous channel in trace mode, where the repeat is slower so that channels don't race past.
int StreamerArrow(TStreamerApp &app, bool horizontal, int steps)
{
    switch (app.menuMode) {
    case StreamerMenuZoom:
        return horizontal ? StreamerZoom(app, -steps, 0) : StreamerZoom(app, 0, -steps);
    case StreamerMenuPan:
        return horizontal ? StreamerPan(app, -steps, 0) : StreamerPan(app, 0, steps);
    case StreamerMenuTrace:
        if (horizontal)
            return StreamerMoveCursor(app, steps);
        StreamerStepChannel(app, steps > 0 ? -1 : 1);
        return kStreamerChannelRepeatMs;
    case StreamerMenuTrigger:
        if (horizontal)
            StreamerMoveTrigger(app, steps, 0);
        else
            StreamerMoveTrigger(app, 0, steps);
        return kStreamerKeyRepeatMs;
    default:
        return kStreamerKeyRepeatMs;
    }
}

std::uint32_t StreamerActivePosition(const TStreamerApp &app)
{
    return app.activeMark == 1 ? app.leftMark : app.activeMark == 2 ? app.rightMark : app.cursor;
}

// Stores the sample unchecked; callers limit it to the held samples first.
void StreamerSetActivePosition(TStreamerApp &app, std::uint32_t sample)
{
    (app.activeMark == 1 ? app.leftMark : app.activeMark == 2 ? app.rightMark : app.cursor) = sample;
}

void StreamerToggleMark(TStreamerApp &app)
{
    if (app.activeMark == 0) {
        app.leftMark = app.cursor;
        app.activeMark = 1;
    } else {
        app.activeMark = 0;
    }
    app.menuMode = StreamerMenuTrace;
    app.traceMode = 1;
}

void StreamerSwapMarks(TStreamerApp &app)
{
    // The first press only starts marking and moves no position. With an export range later
    // presses just change the active mark, leaving both bounds in place.
    if (app.activeMark == 0) {
        app.activeMark = 1;
        return;
    }
    if (!app.exportRange)
        std::swap(app.cursor, app.leftMark);
    app.activeMark = app.activeMark == 1 ? 2 : 1;
}

void StreamerSelectMark(TStreamerApp &app, int mark)
{
    app.activeMark = static_cast<std::uint8_t>(mark == 2 ? 2 : 1);
    app.menuMode = StreamerMenuTrace;
    app.traceMode = 1;
    app.viewMode = 0;
}

void StreamerPlaceOnScreen(TStreamerApp &app)
{
    const std::uint32_t last = LastSample(app);
    const std::uint32_t left = std::min(StreamerSampleOfColumn(app, app.scroll), last);
    // The right mark is an exclusive end, so it may equal the held count while the cursor stays on
    // a real sample. With capacity 6400, width 640, scroll 100 and all samples held, the marks are
    // 1000 and 4200 and the cursor 2600.
    const std::uint32_t right = std::min(StreamerSampleOfColumn(app, app.scroll + kScreen), StreamerHeld(app));
    app.leftMark = left;
    app.rightMark = std::max(left, right);
    app.cursor = std::min(left + (app.rightMark - left) / 2, last);
}

void StreamerSetExportSamples(TStreamerApp &app, std::uint32_t n)
{
    // Only the first call places the marks from the screen; later ones keep the range already
    // marked.
    if (!app.exportRange && !app.exportSamples)
        StreamerPlaceOnScreen(app);
    n = std::clamp(n, kStreamerMinExportPoints, kStreamerMaxExportPoints);
    const std::uint32_t held = StreamerHeld(app);
    if (held < n) {
        n = held;
        app.leftMark = 0;
        app.rightMark = held;
    } else {
        std::uint32_t left = std::min(app.leftMark, app.rightMark);
        std::uint32_t right = std::min(std::max(app.leftMark, app.rightMark), held);
        left = std::min(left, right);
        // Grows to the right first, then to the left where the data ends: held 1000, marks 980 and
        // 990 and n 50 give 950..1000. As held >= n here, right - n can't go below 0.
        if (right - left < n) {
            right = std::min(left + n, held);
            left = right - n;
        }
        app.leftMark = left;
        app.rightMark = right;
    }
    app.exportSamples = n;
    // With no samples n is 0, so no range is set and the next call places the marks again.
    app.exportRange = n ? 1 : 0;
}

void StreamerExportBounds(const TStreamerApp &app, std::uint32_t *left, std::uint32_t *right)
{
    const std::uint32_t held = StreamerHeld(app);
    const std::uint32_t lo = std::min(app.leftMark, app.rightMark);
    const std::uint32_t hi = std::max(app.leftMark, app.rightMark);
    *right = std::min(hi, held);
    *left = std::min(lo, *right);
}

// k starts at 1; 0 would wrap in the unsigned 2k - 1. For the range 100..200 and 10 points, point
// 1 is sample 105 and point 10 is sample 195.
std::uint32_t StreamerExportPointSample(const TStreamerApp &app, std::uint32_t k)
{
    std::uint32_t left = 0, right = 0;
    StreamerExportBounds(app, &left, &right);
    const std::uint64_t n = app.exportSamples ? app.exportSamples : 1;
    return left + static_cast<std::uint32_t>((2 * std::uint64_t(k) - 1) * (right - left) / (2 * n));
}

std::int32_t StreamerExportPointRaw(const TStreamerApp &app, int trace, std::uint32_t k, int filter)
{
    std::uint32_t left = 0, right = 0;
    StreamerExportBounds(app, &left, &right);
    const std::uint64_t n = app.exportSamples ? app.exportSamples : 1;
    const std::uint32_t span = right - left;
    // Interval k runs from first up to but not including end, which is the first of k + 1. For
    // 100..200 and 10 points, point 3 covers samples 120..129. An empty interval, with more points
    // than samples, uses the sample at first.
    const std::uint32_t first = left + static_cast<std::uint32_t>((k - 1) * std::uint64_t(span) / n);
    std::uint32_t end = left + static_cast<std::uint32_t>(k * std::uint64_t(span) / n);
    // The bounds come from the current trace, but this trace may hold fewer samples, so the
    // indexes are limited again.
    const std::uint32_t held = app.Held(trace);
    const std::uint32_t last = std::min(end > first ? end - 1 : first, held ? held - 1 : 0);
    if (filter == StreamerMiddle) {
        // Reads the one sample at the middle, 125 in the example above, instead of reducing the
        // interval.
        const std::uint32_t middle = std::min(first + (end - std::min(end, first)) / 2, held ? held - 1 : 0);
        return app.ValueOver(trace, middle, middle, StreamerFirst);
    }
    return app.ValueOver(trace, std::min(first, last), last, ActualFilter(app, filter));
}

bool StreamerExportPointValue(const TStreamerApp &app, int channel, std::uint32_t k, TBcdReal *out)
{
    if (!app.channels)
        return false;
    const int trace = app.channels->TraceOf(channel);
    if (trace < 0)
        return false;
    app.SampleValue(channel, StreamerExportPointRaw(app, trace, k, app.exportFilter), out);
    return true;
}

void StreamerExportPointTime(const TStreamerApp &app, std::uint32_t k, TBcdReal *out)
{
    app.SampleTime(StreamerExportPointSample(app, k), out);
}

bool StreamerTriggerSearch(TStreamerApp &app)
{
    const int trace = StreamerCurrentTrace(app);
    const TStreamerBuffer *b = StreamerCurrentBuffer(app);
    if (trace < 0 || !b || !app.channels || !app.triggerEdge || !app.width)
        return false;
    const std::uint32_t newest = StreamerColumnOfSample(app, app.Held(trace));
    // A crossing needs this many columns after it to fill the screen right of the trigger line, so
    // the search stops that far before the newest data.
    const std::uint32_t room = kScreen - 1 - std::min(app.triggerX, kScreen - 1);
    const std::uint32_t end = newest > room ? newest - room : 0;
    // Resumes where the last search or screen ended; a value past the newest column belongs to
    // other data, so it starts again at 0.
    std::uint32_t start = app.scrollEnd;
    if (start > newest)
        start = 0;
    // Also catches a trace without samples, which keeps Held(trace) - 1 below from wrapping.
    if (end <= start)
        return false;
    const std::int64_t range = std::int64_t(b->viewMax) - b->viewMin;
    // Turns the vertical pan from rows into raw units: offset -20 with a range of 2190 adds 200 to
    // each value.
    const std::int64_t shift = -std::int64_t(b->offset) * range / kNavigationBandRows;
    auto columnValue = [&](std::uint32_t column) {
        const std::uint32_t first = StreamerSampleOfColumn(app, column);
        const std::uint32_t next = StreamerSampleOfColumn(app, column + 1);
        const std::uint32_t last = std::max(first, next ? next - 1 : 0);
        std::int64_t v = app.ValueOver(trace, first, std::min(last, app.Held(trace) - 1), app.displayFilter);
        if (b->inverted)
            v = kStreamerRawMax - v;
        return v + shift;
    };
    const std::int64_t level = app.triggerLevel;
    // The loop runs on after a hit, so the newest crossing wins. Reaching the level counts: at
    // level 500, going from 480 to 500 is rising, from 500 to 520 is not.
    bool found = false;
    std::uint32_t crossing = 0;
    std::int64_t previous = columnValue(start);
    for (std::uint32_t column = start + 1; column < end; ++column) {
        const std::int64_t current = columnValue(column);
        const bool rising = previous < level && level <= current;
        const bool falling = previous > level && level >= current;
        if ((app.triggerEdge == 1 && rising) || (app.triggerEdge == 2 && falling)) {
            found = true;
            crossing = column;
        }
        previous = current;
    }
    app.scrollEnd = end;
    if (!found)
        return false;
    crossing %= std::max(app.width, 1u);
    app.cursorSample = StreamerSampleOfColumn(app, crossing);
    // Puts the crossing under the trigger line: crossing 500 with triggerX 80 gives scroll 420.
    // scrollEnd becomes 740, so the next search looks only past this screen.
    app.scroll = crossing > app.triggerX ? crossing - app.triggerX : 0;
    app.scrollEnd = app.scroll + kScreen;
    app.channels->triggerFound = 1;
    return true;
}
