// How the capture engine moves over the recorded data: the visible range
// of the Plot face, horizontal and vertical zoom, panning, the arrow keys of
// each menu mode, the cursor and the two marks of an export range with the
// export points taken from it, and the trigger search of scope mode.
// Positions are sample indexes (0 = the oldest held sample) and pixel
// columns of the full width (width = capacity x 320 / window).
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_engine.h"

#include <cstdint>

inline constexpr int kStreamerKeyRepeatMs = 50;
inline constexpr int kStreamerChannelRepeatMs = 500;
inline constexpr std::uint32_t kStreamerMaxExportPoints = 999;
inline constexpr std::uint32_t kStreamerMinExportPoints = 10;

// The screen's columns of the full width: first .. first + 319.
struct TStreamerVisible {
    std::uint32_t first = 0;
    std::uint32_t newest = 0;   // column of the newest sample (L)
};

// The trace of the current channel (-1 when none) and its record.
int StreamerCurrentTrace(const TStreamerApp &app);
TStreamerBuffer *StreamerCurrentBuffer(const TStreamerApp &app);
// Samples held by the current trace (trace 0 when it has none).
std::uint32_t StreamerHeld(const TStreamerApp &app);

std::uint32_t StreamerColumnOfSample(const TStreamerApp &app, std::uint32_t sample);
std::uint32_t StreamerSampleOfColumn(const TStreamerApp &app, std::uint32_t column);

// Worked out before each paint of the Plot face; moves scroll.
TStreamerVisible StreamerVisibleRange(TStreamerApp &app);

// Each answers the key-repeat delay (ms).
int StreamerZoom(TStreamerApp &app, int horizontal, int vertical);
int StreamerPan(TStreamerApp &app, int dx, int dy);
int StreamerMoveCursor(TStreamerApp &app, int steps);
void StreamerMoveTrigger(TStreamerApp &app, int dx, int dy);
// The arrow keys by menu mode: left/right (horizontal) or up/down.
int StreamerArrow(TStreamerApp &app, bool horizontal, int steps);
// Up/down in trace mode: the previous (-1) or next (+1) channel that has a
// trace, wrapping.
void StreamerStepChannel(TStreamerApp &app, int direction);

// The position the cursor keys move (cursor, "[" or "]").
std::uint32_t StreamerActivePosition(const TStreamerApp &app);
void StreamerSetActivePosition(TStreamerApp &app, std::uint32_t sample);
// Mark: 0 <-> 1 (the left mark takes the cursor on entering). Swap: 1 <-> 2,
// exchanging the cursor and the left mark once marking has started.
// SelectMark: "[" (1) or "]" (2) with trace mode.
void StreamerToggleMark(TStreamerApp &app);
void StreamerSwapMarks(TStreamerApp &app);
void StreamerSelectMark(TStreamerApp &app, int mark);

// Places the cursor in the middle of the screen and the marks on its edges.
void StreamerPlaceOnScreen(TStreamerApp &app);
// n clamped to 10..999; the marks are widened to n samples when the trace
// holds that many, else n is the number of samples held.
void StreamerSetExportSamples(TStreamerApp &app, std::uint32_t n);
// The marked range: left <= right <= held.
void StreamerExportBounds(const TStreamerApp &app, std::uint32_t *left, std::uint32_t *right);
// Export point k (1..exportSamples) of a channel: its converted value and
// its time (s), the time of the middle of its interval.
std::uint32_t StreamerExportPointSample(const TStreamerApp &app, std::uint32_t k);
bool StreamerExportPointValue(const TStreamerApp &app, int channel, std::uint32_t k, TBcdReal *out);
std::int32_t StreamerExportPointRaw(const TStreamerApp &app, int trace, std::uint32_t k, int filter);
void StreamerExportPointTime(const TStreamerApp &app, std::uint32_t k, TBcdReal *out);

// The trigger search of scope mode; true when a crossing was found.
bool StreamerTriggerSearch(TStreamerApp &app);
