/*
 * Sorts key codes into classes: three by searching tables of full codes, the arrows by key index,
 * whatever their plane.
 */
#include "Tamsk/ui/windows/key_classes.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kViewSwitchKeys[] = {0, 1, 5, 6, 9, 10, 11, 51, 52, 56, 57, 61, 62, 66, 83, 88, 93, 98};
constexpr int kViewKeys[] = {1, 6, 11, 52, 57, 62};
constexpr int kGlobalMenuKeys[] = {14, 15, 64, 65, 85, 90};

template <class TTable>
bool InTable(const TTable &table, int code)
{
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

} // namespace

bool IsViewSwitchKey(int code) { return InTable(kViewSwitchKeys, code); }

bool IsViewKey(int code) { return InTable(kViewKeys, code); }

bool IsGlobalMenuKey(int code) { return InTable(kGlobalMenuKeys, code); }

bool IsArrowKey(int code)
{
    if (code < 0 || code >= 115)
        return false;
    // Removing the plane leaves the key index: 58 % 51 = 7, which is kKeyLeft one plane up.
    int index = code % 51;
    return index == 2 || index == 7 || index == 8 || index == 12;
}
