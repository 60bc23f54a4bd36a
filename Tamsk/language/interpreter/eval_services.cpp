/*
 * Holds the one hook table, which each installation replaces whole.
 */
#include "Tamsk/language/interpreter/eval_services.h"

TEvalServices g_evalServices;

void SetEvalServices(const TEvalServices &services) { g_evalServices = services; }
