/*
 * Implements the label window and two numeric helpers for lists and scales. SetLabel copies the
 * text into the window itself, so the caller's string need not outlive the call, and Paint later
 * draws that copy.
 */
#include "Tamsk/ui/windows/ui_helpers.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

// ---- label window ---------------------------------------------------------------

void CLabel::Paint()
{
    // The hook runs twice: before drawing, where true replaces the standard drawing, and
    // afterwards with false, its result ignored.
    if (paintHook && paintHook(this, true))
        return;
    DrawLabelInRect(this, 0, 0, width, height, SystemTextSize());
    if (paintHook)
        paintHook(this, false);
}

// A null text empties the label and counts as fitting; 40 characters are cut to 39 and give false.
bool SetLabel(CLabel *label, const char16_t *text)
{
    int i = 0;
    for (; text && text[i] && i < CLabel::kMaxLength; ++i)
        label->text[i] = text[i];
    label->text[i] = 0;
    return !text || !text[i];
}

bool SetLabelId(CLabel *label, std::uint32_t stringId)
{
    return SetLabel(label, UiString(stringId));
}

void DrawLabelInRect(CLabel *label, int x, int y, int width, int height, int sizeIndex)
{
    DrawTextInRect(label, x, y, width, height, label->text, label->flags, sizeIndex);
}

// ---- ranges and scales -------------------------------------------------------------

namespace {

int ClampIndex(int count, int index)
{
    if (index < 0)
        return 0;
    return index >= count ? count - 1 : index;
}

} // namespace

// With count 10, -3..12 becomes 0..9, while 12..15 gives false with first = 9 and last still 15.
bool ClampRange(int count, int &first, int &last)
{
    bool bothBelow = first < 0 && last < 0, bothBeyond = first >= count && last >= count;
    first = ClampIndex(count, first);
    if (bothBelow || bothBeyond)
        return false;
    last = ClampIndex(count, last);
    return true;
}

std::int32_t ScaleRealToInt(const TBcdReal &p, const TBcdReal &q, const TBcdReal &r, int n)
{
    TBcdReal offset, span, units, scaled, position;
    AddReal(&r, &p, &offset, true);
    AddReal(&q, &p, &span, true);
    IntToReal(n, &units);
    // Multiplying before dividing leaves the quotient to the end: p = 2, q = 10, r = 5, n = 100
    // gives 300 / 8 = 37.5, hence 37.
    MulReal(&offset, &units, &scaled);
    DivReal(&scaled, &span, &position);
    return RealToInt32(&position);
}
