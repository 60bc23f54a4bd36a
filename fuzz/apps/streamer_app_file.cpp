// Feeds the data streamer's reader with arbitrary records behind a good app
// file header. Whatever the records hold, the block is 120 bytes with an
// empty name slot, the name is whole text, its reals are finished values that
// print, the stored settings apply to an engine within their ranges, and once
// saved and settled the file loads and saves again unchanged.
#include "Tamsk/apps/dezizezavure/streamer_app.h"
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    return fuzz::LoadCheckSave(path, [](CApp *app) {
        const std::uint8_t *block = streamer::StateOf(app);
        Check(block != nullptr, "the app's block is made");
        for (int at = 116; at < 120; ++at)
            Check(block[at] == 0, "the name slot holds nothing read from the file");
        const std::u16string name = streamer::TargetName(block);
        Check(name.find(u'\0') == std::u16string::npos, "the name ends at its terminator");
        for (int r = 0; r < streamer::ColumnRecords; ++r)
            Check(streamer::ColumnText(streamer::ColumnIndex(block, r), false).size() == 2, "a column text");
        // The reals are finished values, as the forms show them.
        for (std::size_t offset : {streamer::OffsetViewStart, streamer::OffsetViewEnd, streamer::OffsetReserved,
                                   streamer::OffsetExperimentLength, streamer::OffsetExperimentSamples}) {
            const TBcdReal r = streamer::StateReal(block, offset);
            Check(IsValidReal(&r) && r.exponent >= -RealMaxExponent && r.exponent <= RealMaxExponent &&
                      (r.mantissa != 0 || r.exponent == 0),
                  "a real of the block is a finished value");
            CCalcPrintData pd(false);
            char16_t text[FormatRealBufferSize];
            FormatReal(&r, text, &pd);
        }
        // The settings applied to an engine stay within their ranges.
        TStreamerApp engine(false);
        StreamerApplyState(app, engine);
        Check(engine.displayFilter <= StreamerMaximum, "a display filter");
        Check(engine.exportFilter <= StreamerMiddle, "an export filter");
        Check(engine.triggerEdge <= 3 && engine.overlay <= 1 && engine.fixedHistory <= 1, "flag bits");
        Check(engine.window <= engine.capacity || engine.capacity == 0, "the window within the capacity");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &path = fuzz::FuzzedAppFile("fuzz_streamer_app_file", InstallDeziZezavureApp);
    {
        // The header of this app and version, then the records as given.
        const std::uint32_t header[6] = {AppDeziZezavure,
                                         static_cast<std::uint32_t>(AppTableEntry(AppDeziZezavure)->version), 0, 0,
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
