// Feeds the Statistics 1Var reader with arbitrary records behind a good app
// file header. Whatever the records hold, the columns keep at most 999
// items with arrays of their size, the plot types stay in range, the
// analyses evaluate, compute and make their histogram bins without reading
// past any array, and once saved and settled the file loads and saves again
// unchanged.
#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_app.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "Tamsk/apps/stats/stat1_plot_model.h"
#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/system/app_table.h"
#include "fuzz/app_file_support.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    return fuzz::LoadCheckSave(path, [](CApp *app) {
        stat1::TStat1VarAppData *data = stat1::DataOf(app);
        Check(data != nullptr, "the app's data is made");
        std::uint64_t sum = 0;
        for (const TStatColumn &c : data->columns) {
            Check(c.count <= 999, "a column holds at most 999 items");
            // The sanitizer watches these reads of every column's items.
            for (std::uint32_t i = 0; i < c.count; ++i)
                sum += c.elements[i];
        }
        (void)sum;
        for (const stat1::TStat1Analysis &a : data->analyses)
            Check(a.plotType < stat1::PlotTypeCount, "a plot type is one of the six");
        int failing = -1;
        if (stat1::EvaluateAll(*data, &failing) <= ErrInexact)
            stat1::ComputeAll(*data, false, &failing);
        const int type = stat1::PlotTypeToShow(*data);
        stat1::TStat1PlotModel model;
        if (model.Compute(*data, type, false, &failing) <= ErrInexact && type == stat1::PlotHistogram)
            Check(model.histogram.bins.size() <= 999, "a histogram has no more bins than values");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &path = fuzz::FuzzedAppFile("fuzz_stat1_app_file", InstallStatistics1VarApp);
    {
        // The header of this app and version, then the records as given.
        const std::uint32_t header[6] = {AppStatistics1Var,
                                         static_cast<std::uint32_t>(AppTableEntry(AppStatistics1Var)->version), 0, 0,
                                         0, 0};
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (std::uint32_t word : header)
            for (int i = 0; i < 4; ++i)
                out.put(static_cast<char>(word >> (8 * i)));
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    LoadAndSave(path);
    const std::vector<std::uint8_t> settled = LoadAndSave(path);
    Check(LoadAndSave(path) == settled, "a saved file loads and saves unchanged");
    return 0;
}
