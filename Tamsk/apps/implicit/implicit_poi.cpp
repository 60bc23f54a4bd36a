/*
 * Converts between menu rows and trace codes and writes the text of a row. The argument n picks
 * the layout: five rows when it is 1, otherwise six, with intersections at row 2. PoiCodeForItem
 * alone fixes the order; the reverse lookup and the text both go through it, so a reordering there
 * carries over to them.
 */
#include "Tamsk/apps/implicit/implicit_poi.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

namespace implicitapp {

namespace {

constexpr std::uint32_t kPoiStringIntersectChoose = 2297;
constexpr std::uint32_t kStringIntersectOther = 2298;

std::uint32_t StringOfCode(TPoiCode code)
{
    switch (code) {
    case PoiCodeXIntercepts:
        return 2291;
    case PoiCodeYIntercepts:
        return 2292;
    case PoiCodeInflections:
        return 2293;
    case PoiCodeHorizontalExtrema:
        return 2295;
    case PoiCodeVerticalExtrema:
        return 2296;
    case PoiCodeIntersectOther:
        return kStringIntersectOther;
    case PoiCodeIntersectChoose:
        return kPoiStringIntersectChoose;
    default:
        return 0;
    }
}

} // namespace

int PoiItemCount(int n) { return n == 1 ? 5 : 6; }

TPoiCode PoiCodeForItem(int n, int item)
{
    static constexpr TPoiCode kOne[5] = {PoiCodeXIntercepts, PoiCodeYIntercepts, PoiCodeHorizontalExtrema,
                                         PoiCodeVerticalExtrema, PoiCodeInflections};
    static constexpr TPoiCode kMore[6] = {PoiCodeXIntercepts,       PoiCodeYIntercepts,     PoiCodeIntersectOther,
                                          PoiCodeHorizontalExtrema, PoiCodeVerticalExtrema, PoiCodeInflections};
    if (item < 0 || item >= PoiItemCount(n))
        return 0xFFFF;
    if (n == 1)
        return kOne[item];
    // Row 2 depends on n, so the table's entry there is never read; it only keeps the later rows
    // in position.
    if (item == 2)
        return n == 2 ? PoiCodeIntersectOther : PoiCodeIntersectChoose;
    return kMore[item];
}

// Compares high bytes only, so whatever the low byte of a trace code holds does not matter. With
// no match it returns the count, one past the last row, which PoiCodeForItem turns into 0xFFFF.
int PoiItemForCode(int n, int highByte)
{
    const int count = PoiItemCount(n);
    for (int i = 0; i < count; ++i)
        if ((PoiCodeForItem(n, i) >> 8) == highByte)
            return i;
    return count;
}

void PoiItemText(int n, int item, const char16_t *otherName, TTextBuilder &out)
{
    const TPoiCode code = PoiCodeForItem(n, item);
    const char16_t *text = GetStringById(StringOfCode(code));
    if (!text)
        return;
    for (; *text; ++text) {
        // The diamond is a placeholder only in the text for PoiCodeIntersectOther; elsewhere it is
        // copied like any other character and otherName is not used.
        if (*text == u'\u25C7' && code == PoiCodeIntersectOther)
            out.AppendText(otherName);
        else
            out.Append(text, 1);
    }
}

} // namespace implicitapp
