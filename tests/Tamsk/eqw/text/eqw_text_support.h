// Test helper for the equation writer's text tests: the language settings
// of the decimal comma, under which ";" separates and "," belongs to
// numbers. Install it for a test with TLanguageSettingsScope.
#pragma once

#include "Tamsk/language/parser/language_settings.h"

namespace eqw_test {

inline TLanguageSettings DecimalComma() { return {5, 2, 32, 0}; }

} // namespace eqw_test
