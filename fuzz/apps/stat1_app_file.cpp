// Feeds the Statistics 1Var reader with arbitrary records behind a good app
// file header. Whatever the records hold, the columns keep at most 999
// items with arrays of their size, the plot types stay in range, the
// analyses evaluate, compute and make their histogram bins without reading
// past any array, and once saved and settled the file loads and saves again
// unchanged.
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_model.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    return fuzz::LoadCheckSave(path, [](CApp *app) {
        stat1::TStat1VarAppData *data = stat1::DataOf(app);
        Check(data != nullptr, "the app's data is made");
        fuzz::CheckColumnItems(data->columns);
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
    fuzz::WriteAppFile(path, AppStatistics1Var, data, size);
    fuzz::CheckSettles(path, LoadAndSave);
    return 0;
}
