// Compiled into every test program that runs the firmware: a CAS
// computation that must answer has ten minutes rather than the calculator's
// ten seconds, so that a busy machine never turns an answer into a time-out.
// The tests of the limit itself set their own.
#include "Tamsk/builtins/cas/core/cas_binding.h"

namespace {

const bool g_ampleCasLimit = (SetCasTimeLimit(600000), true);

} // namespace
