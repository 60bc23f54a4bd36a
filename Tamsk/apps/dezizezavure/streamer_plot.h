// CStreamerPlot: the data streamer's one window, with two faces: the Plot
// face (a strip chart of up to four traces with cursor, marks, trigger and
// read-outs) and the Numeric face (a meter, one row per channel). The
// engine's tick paints it (StreamerPaint); the window itself paints nothing
// and runs the tick's timer while it has the focus.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <string>

struct TStreamerApp;

inline constexpr int kStreamerPlotHeight = 219;
// Window flag set while the window has the focus and the tick paints it.
inline constexpr std::uint32_t kStreamerPainting = 0x1000;

class CStreamerPlot : public Cwindow {
public:
    CStreamerPlot();
    ~CStreamerPlot() override;

    int GetHelpTopic() override;
    void Paint() override {}
    bool OnPointer(TEvent *, bool) override { return false; }
    bool OnKey(TEvent *event) override;
    void Refresh() override {}

    // The four labels of the last paint: channel label, second label, x and
    // y read-outs.
    std::u16string labels[4];
};

// The colour of channel i's trace (RGB555).
std::uint16_t StreamerTraceColour(int channel);
// The first line of the Numeric face (and the Plot face without data)
// while nothing runs.
std::uint32_t StreamerStatusTextId(const TStreamerApp &app);
// "CH n" + " " + the sensor's name, with " (unit)" when asked and the
// type has one.
std::u16string StreamerChannelLabel(int channel, std::uint32_t type, bool withUnit);
// A converted value with 2 decimals, or "--" for the raw 4095.
std::u16string StreamerValueText(const TStreamerApp &app, int channel, std::int32_t raw);
// Seconds with 3, 2, 1 or 0 decimals by the window's duration, no leading
// zero, and "s".
std::u16string StreamerSecondsText(const TStreamerApp &app, const TBcdReal &seconds);

// The engine's paint hook: draws the face of app.liveScreen into app.plot.
void StreamerPaint(TStreamerApp &app);
