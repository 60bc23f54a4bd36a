// Compiled into every test program that runs the firmware: a line typed on
// Home, a cell, a value typed into a form has ten minutes rather than the
// calculator's twenty seconds, so that a busy machine never turns an answer
// into "Program interrupted". The tests of the limit itself set a short one
// (tests/Tamsk/system/core/short_eval_limit.h).
#include "Tamsk/system/core/system_variables.h"

namespace {

const bool g_ampleSystemEvalLimit = (SetSystemEvalTimeLimit(600000), true);

} // namespace
