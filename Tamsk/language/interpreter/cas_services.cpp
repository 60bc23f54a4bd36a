/*
 * Keeps the process's single table of CAS hooks, replaced whole when set.
 */
#include "Tamsk/language/interpreter/cas_services.h"

namespace {

TCasServices g_casServices;

} // namespace

void SetCasServices(const TCasServices &services) { g_casServices = services; }

const TCasServices &CasServices() { return g_casServices; }
