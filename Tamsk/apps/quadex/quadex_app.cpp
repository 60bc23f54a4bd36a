/*
 * Registers the parabola explorer through the shared explorer installer, naming its window class,
 * its help and its two functions.
 */
#include "Tamsk/apps/quadex/quadex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/quadex/quadex_functions.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/system/apps/app_table.h"

#include <iterator>

using namespace quadexapp;

namespace {

using appframe::ExplorerFunction;

// Both functions take three arguments, which their code checks again. The count is taken from the
// array below, so a new row needs no other change.
const TBuiltinDesc kFunctions[] = {
    ExplorerFunction(u"SOLVE", SolveQuadratic, 3, 0x7),
    ExplorerFunction(u"DELTA", Discriminant, 3, 0x7),
};

} // namespace

void InstallQuadExpApp()
{
    appframe::InstallExplorerApp<CQuadExp>({.app = AppQuadraticExplorer,
                                            .plotHelp = 409,
                                            .modesGroup = true,
                                            .functions = kFunctions,
                                            .functionCount = std::size(kFunctions)});
}
