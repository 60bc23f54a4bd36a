// Plain views of the host strings and buffers, so that tests compare them
// with gtest's own printers.
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline std::vector<std::uint8_t> BytesOf(const tamsk::CByteBuffer &buffer)
{
    return {buffer.Data(), buffer.Data() + buffer.Length()};
}

inline std::u16string TextOf(const tamsk::CWideString &text)
{
    return std::u16string(text.View());
}

inline std::vector<std::uint8_t> BytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}
