// Feeds the Statistics 2Var reader with arbitrary records behind a good app
// file header. Whatever the records hold, the columns keep at most 999
// items with arrays of their size, the analyses evaluate and compute
// without reading past any array, and once saved and settled the file loads
// and saves again unchanged.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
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
        stat2::TStat2VarAppData *data = stat2::DataOf(app);
        Check(data != nullptr, "the app's data is made");
        fuzz::CheckColumnItems(data->columns);
        int failing = -1;
        if (stat2::EvaluateAll(*data, &failing) <= ErrInexact)
            stat2::ComputeAll(*data, false);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &path = fuzz::FuzzedAppFile("fuzz_stat2_app_file", InstallStatistics2VarApp);
    fuzz::WriteAppFile(path, AppStatistics2Var, data, size);
    fuzz::CheckSettles(path, LoadAndSave);
    return 0;
}
