/*
 * Looks up the nine pixels of a scatter mark and tracks the ranges of the points given to a box.
 * DrawStatMark takes each pixel from StatMarkPixel, which reads the pattern of the chosen theme.
 * AddPoint has to see the whole data before AddMargins, which widens the ranges reached so far and
 * would widen them again if called twice.
 */
#include "Tamsk/apps/stats/core/stat_plot_marks.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/bitmap.h"

namespace {

// Rows of three characters: # black, . white, o grey.
constexpr const char *kLight[StatMarkCount] = {"####.####", ".#.#.#.#.", ".#.###.#.", "#.#...#.#",
                                               "#.#.#.#.#", "....#....", "#########"};
constexpr const char *kDark[StatMarkCount] = {"oooo#oooo", "#o#o.o#o#", "#o#ooo#o#", "o#o###o#o",
                                              "o#o#o#o#o", "####o####", "ooooooooo"};

std::uint16_t Colour(char c) { return c == '#' ? 0x0000 : c == '.' ? 0x7FFF : 0x7BDE; }

TBcdReal Infinity(bool positive)
{
    TBcdReal r{};
    r.kind = positive ? KindPlusInfinity : KindMinusInfinity;
    return r;
}

// The range [low, high] widened by (high - low) / 30 at both ends.
void Widen(TBcdReal &low, TBcdReal &high)
{
    // For 0 to 30 the width is 30 and the margin 1, giving -1 to 31; a range of zero width stays
    // as it is.
    TBcdReal width{}, thirty{}, margin{};
    SubRealRounded(&high, &low, &width);
    IntToReal(30, &thirty);
    DivRealRounded(&width, &thirty, &margin);
    TBcdReal newLow{}, newHigh{};
    SubRealRounded(&low, &margin, &newLow);
    AddRealRounded(&high, &margin, &newHigh);
    low = newLow;
    high = newHigh;
}

} // namespace

std::uint16_t StatMarkPixel(int mark, bool dark, int row, int column)
{
    if (mark < 0 || mark >= StatMarkCount || row < 0 || row > 2 || column < 0 || column > 2)
        return 0x7FFF;
    return Colour((dark ? kDark : kLight)[mark][3 * row + column]);
}

bool StatMarksDark() { return g_system && (g_system->settings.theme & 1); }

void DrawStatMark(Cbitmap &bitmap, int mark, bool dark, int x, int y)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            bitmap.SetPixel(x - 1 + column, y - 1 + row, StatMarkPixel(mark, dark, row, column));
}

// Each minimum starts above and each maximum below every finite number, so the first finite point
// replaces all four.
TBoundingBox::TBoundingBox() : xMin(Infinity(true)), xMax(Infinity(false)), yMin(Infinity(true)), yMax(Infinity(false)) {}

void TBoundingBox::AddPoint(const TBcdReal &x, const TBcdReal &y)
{
    if (x.kind == KindUndefined || y.kind == KindUndefined)
        return;
    if (LessReal(&x, &xMin))
        xMin = x;
    // Not an else branch: the first point has to set both the minimum and the maximum.
    if (LessReal(&xMax, &x))
        xMax = x;
    if (LessReal(&y, &yMin))
        yMin = y;
    if (LessReal(&yMax, &y))
        yMax = y;
}

void TBoundingBox::AddPoint(TCompactReal x, TCompactReal y)
{
    TBcdReal bx{}, by{};
    UnpackCompactReal(x, &bx);
    UnpackCompactReal(y, &by);
    AddPoint(bx, by);
}

void TBoundingBox::AddMargins()
{
    // A minimum still at plus infinity means no finite point has arrived, and there is no width to
    // take.
    if (xMin.kind == KindPlusInfinity || yMin.kind == KindPlusInfinity)
        return;
    TBcdReal low = yMin, high = yMax;
    Widen(low, high);
    // xMax already lies in the x range, so these two calls can move only the y ends.
    AddPoint(xMax, low);
    AddPoint(xMax, high);
    low = xMin;
    high = xMax;
    Widen(low, high);
    AddPoint(low, yMax);
    AddPoint(high, yMax);
}
