/*
 * Keeps one file-local factory pointer; installing replaces it, and creation calls through it.
 */
#include "Tamsk/ui/tables/num_column_set.h"

namespace {

TNumColumnSetFactory g_factory = nullptr;

} // namespace

void SetNumColumnSetFactory(TNumColumnSetFactory factory) { g_factory = factory; }

TNumColumnSet *NewNumColumnSet() { return g_factory ? g_factory() : nullptr; }
