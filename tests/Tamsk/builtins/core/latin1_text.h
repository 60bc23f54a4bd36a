// Test helper: the bytes of a table row or a golden line as UTF-16 text, one
// unit per byte.
#pragma once

#include <string>

inline std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }
