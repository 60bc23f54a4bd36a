// Feeds the Polar app's import hook with arbitrary items (see
// curve_app_import.h): the 416-byte block, ten definitions, the list.
#include "Tamsk/apps/polar/polar_state.h"
#include "fuzz/apps/curve_app_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    graphing::RegisterCurveLayout(&polarapp::Layout);
    fuzz::CheckCurveAppImport(polarapp::Layout, data, size);
    return 0;
}
