// Test helper for the state serializer tests: a copy of a text in memory
// from malloc, as the serializer keeps the texts it reads (it frees the
// one it replaces).
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

inline char16_t *MallocText(const std::u16string &text)
{
    auto *out = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
    std::memcpy(out, text.c_str(), 2 * (text.size() + 1));
    return out;
}
