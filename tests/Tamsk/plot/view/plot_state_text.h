// The plot view's state text as the plot tests read it.
#pragma once

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/plot_view.h"

#include <string>
#include <vector>

// The view's state text.
inline std::u16string Describe(const Grapher &view)
{
    std::vector<char16_t> buffer(1024, 0);
    TTextBuilder text(buffer.data(), 1023);
    view.WriteStateText(text);
    return std::u16string(buffer.data());
}

// ASCII for the messages: the minus sign as '-', other non-ASCII as '?'.
inline std::string AsciiText(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s)
        out += c == u'\u2212' ? '-' : c < 0x80 ? char(c) : '?';
    return out;
}
