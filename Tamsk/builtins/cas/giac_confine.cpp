/*
 * Confinement hooks that restrict nothing: functions are all allowed, values returned unchanged.
 */
#include "Tamsk/builtins/cas/giac_confine.h"

namespace casbind {

void ConfineCasLexer() {}
bool CasFunctionAllowed(const giac::unary_function_ptr &) { return true; }
giac::gen ConfineCasValue(const giac::gen &value) { return value; }

} // namespace casbind
