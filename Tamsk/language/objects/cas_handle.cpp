/*
 * Holds the one installed hook table, whose entries are null until SetCasHooks replaces them.
 */
#include "Tamsk/language/objects/cas_handle.h"

namespace {

TCasHooks g_casHooks;

} // namespace

void SetCasHooks(const TCasHooks &hooks) { g_casHooks = hooks; }

const TCasHooks &CasHooks() { return g_casHooks; }
