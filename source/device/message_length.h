// The message length rule: from its command byte, whether a whole message is
// one byte, two bytes, or a six-byte head [command][version][u32 BE L]
// followed by L bytes. Both directions of every transport follow it.
#pragma once

#include <array>
#include <cstdint>

enum class Message_form : std::uint8_t { one_byte, two_bytes, headed };

namespace message_length_detail {
constexpr std::array<Message_form, 256> make_table()
{
    std::array<Message_form, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c <= 221 || c == 239 || c == 251 || c == 255)
            t[c] = Message_form::one_byte;
        else if (c == 237 || c == 240)
            t[c] = Message_form::two_bytes;
        else
            t[c] = Message_form::headed;
    }
    return t;
}
} // namespace message_length_detail

inline Message_form message_form(std::uint8_t command)
{
    static constexpr auto table = message_length_detail::make_table();
    return table[command];
}
