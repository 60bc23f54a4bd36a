// Feeds the Parametric app's import hook with arbitrary items (see
// curve_app_import.h): the 496-byte block, twenty definitions, the list.
#include "Tamsk/apps/parametric/parametric_state.h"
#include "fuzz/apps/curve_app_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    graphing::RegisterCurveLayout(&parametricapp::Layout);
    fuzz::CheckCurveAppImport(parametricapp::Layout, data, size);
    return 0;
}
