/*
 * Registers the line explorer with the shared explorer framework, handing over its class, name
 * numbers and function table.
 */
#include "Tamsk/apps/linex/linex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/linex/linex_functions.h"
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/system/apps/app_table.h"

#include <iterator>

using namespace linexapp;

namespace {

using appframe::ExplorerFunction;

// The counts 4 and 3 match what the two functions demand of argc. std::size below follows the
// table when a row is added.
const TBuiltinDesc kLinexFunctions[] = {
    ExplorerFunction(u"SolveForSlope", SolveForSlope, 4, 0xF),
    ExplorerFunction(u"SolveForYIntercept", SolveForYIntercept, 3, 0xF),
};

} // namespace

void InstallLinExpApp()
{
    appframe::InstallExplorerApp<CLinExp>({.app = AppZodoraRuzarive,
                                           .plotName = 1349,
                                           .setupName = 1351,
                                           .functions = kLinexFunctions,
                                           .functionCount = std::size(kLinexFunctions)});
}
