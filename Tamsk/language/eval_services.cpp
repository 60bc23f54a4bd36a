/*
 * Holds one process-wide table of host callbacks; a question whose callback is not set answers
 * false, and feature 0 is never disabled.
 */
#include "Tamsk/language/eval_services.h"

namespace {

TEvalServices g_services;

} // namespace

void SetEvalServices(const TEvalServices &services) { g_services = services; }

const TEvalServices &EvalServices() { return g_services; }

bool EvalIsExamDisabled(int feature)
{
    return feature != 0 && g_services.isExamDisabled && g_services.isExamDisabled(feature);
}

bool EvalIsKeyHeld(int key) { return g_services.isKeyHeld && g_services.isKeyHeld(key); }
