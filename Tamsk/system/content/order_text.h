// Order texts of the program and note lists, as calc.settings keeps them:
// names, each ended by a NUL, closed by one more NUL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

// Moves the items the order text names to the front, in its order; the
// others follow in the order they had.
template <typename TItem, typename TNameIs>
void ApplyOrderText(const char16_t *order, TItem *items, int count, TNameIs nameIs)
{
    int position = 0;
    for (const char16_t *p = order; p && *p; p += std::char_traits<char16_t>::length(p) + 1) {
        for (int i = position; i < count; ++i) {
            if (nameIs(items[i], p)) {
                std::swap(items[i], items[position++]);
                break;
            }
        }
    }
}

// The order text of count names (std::malloc; null when memory runs out),
// its size in bytes through bytes.
template <typename TNameOf>
char16_t *NewOrderText(int count, TNameOf nameOf, std::uint32_t *bytes)
{
    std::u16string order;
    for (int i = 0; i < count; ++i) {
        order += nameOf(i);
        order += u'\0';
    }
    order += u'\0';
    *bytes = static_cast<std::uint32_t>(2 * order.size());
    auto *text = static_cast<char16_t *>(std::malloc(*bytes));
    if (text)
        std::copy(order.begin(), order.end(), text);
    return text;
}
