// Feeds the app files of all eighteen apps to what reads them next on a
// started calculator: byte 0 picks the app, the rest are the records behind
// a good header of that app. The app is loaded into the library, started,
// and every one of its views (then its note view) is opened and painted
// with what the file held; back on Home the app is saved, and the file
// written loads, runs its views and saves again to the same bytes.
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

std::vector<std::uint8_t> RunViews(CSystem &system, const std::string &path)
{
    return fuzz::RunAppViews(system, kName, path, [](CApp *, int) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 16384)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_app_file_views");
    CSystem &system = *calculator.System();
    const std::string path = HostFilePath(FileKindApp, kName);
    Check(!path.empty(), "the app file has a path");
    fuzz::WriteAppFile(path, data[0] % AppCount, data + 1, size - 1);
    std::remove(HostFilePath(FileKindAppNote, kName).c_str());
    RunViews(system, path);
    const std::vector<std::uint8_t> settled = RunViews(system, path);
    if (RunViews(system, path) != settled)
        fuzz::Fail("a saved file shows its views and saves unchanged");
    return 0;
}
