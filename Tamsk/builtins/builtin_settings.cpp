/*
 * Answers whether complex results are allowed, from the installed source if there is one,
 * otherwise from the current system.
 */
#include "Tamsk/builtins/builtin_settings.h"

#include "Tamsk/system/system_object.h"

namespace {

TBoolSource g_complexResults = nullptr;

} // namespace

void SetComplexResultsSource(TBoolSource source) { g_complexResults = source; }

bool ComplexResultsAllowed()
{
    if (g_complexResults)
        return g_complexResults();
    return g_system && g_system->ComplexAllowed();
}
