// Test helper: a firmware UTF-16 text as UTF-8, for expectations and failure
// messages. A null text gives an empty string.
#pragma once

#include <string>

std::string Narrow(const char16_t *text);
