// Feeds Spreadsheet and Geometry app files to the screens that show them on
// a started calculator: byte 0 picks the app (bit 0: Geometry), byte 1 how
// far the cursor walks, the rest are the records behind a good header. Every
// view is shown and painted; the sheet's grid is walked and each of its
// charts is drawn in both chart windows, point by point; Geometry's views
// are walked with the cursor keys. Back on Home the app is saved, and the
// file written shows the same screens and saves again to the same bytes.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"
#include "fuzz/apps/app_views_run.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

constexpr char16_t kName[] = u"Fuzzed";
constexpr int kGridView = 2;

void Walk(int steps)
{
    for (int i = 0; i < steps; ++i)
        fuzz::PressKey(i % 3 == 2 ? kKeyDown : kKeyRight);
    fuzz::PaintWholeScreen();
    for (int i = 0; i < steps; ++i)
        fuzz::PressKey(i % 2 ? kKeyUp : kKeyLeft);
    fuzz::PaintWholeScreen();
}

// Both chart windows over the screen, each stepped through every chart and
// the first points of each.
void DrawCharts(CSystem &system)
{
    for (int choice = 0; choice < 2; ++choice) {
        auto *window = new spreadsheet::CSSPlot(0, 0, 320, 219, choice);
        for (int chart = 0; chart <= SheetChartLimit; ++chart) {
            window->Paint();
            fuzz::PressKey(kKeyRight);
            fuzz::PressKey(kKeyDown);
            window->Paint();
            if (!window->StepChart(1))
                break;
        }
        delete window;
        fuzz::SettleCalculator(system);
    }
}

std::vector<std::uint8_t> RunViews(CSystem &system, const std::string &path, bool geometry, int steps)
{
    return fuzz::RunAppViews(system, kName, path, [&](CApp *, int view) {
        if (geometry || view == kGridView)
            Walk(steps);
        if (!geometry && view == kGridView)
            DrawCharts(system);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > 16384)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_sheet_geometry_views");
    CSystem &system = *calculator.System();
    const std::string path = HostFilePath(FileKindApp, kName);
    Check(!path.empty(), "the app file has a path");
    const bool geometry = (data[0] & 1) != 0;
    const int steps = data[1] % 16;
    fuzz::WriteAppFile(path, geometry ? AppGeometry : AppSpreadsheet, data + 2, size - 2);
    std::remove(HostFilePath(FileKindAppNote, kName).c_str());
    // The walk moves cursors that the file keeps; the file it left then
    // shows its screens and saves unchanged.
    RunViews(system, path, geometry, steps);
    const std::vector<std::uint8_t> settled = RunViews(system, path, geometry, 0);
    if (RunViews(system, path, geometry, 0) != settled)
        fuzz::Fail("a saved file shows its screens and saves unchanged");
    return 0;
}
