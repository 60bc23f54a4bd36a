// Small helpers that lists, forms, choose boxes and some built-ins share: a
// label window holding its own short text, the clamping of an index range
// into a list, and the position of a decimal real on a pixel scale.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// A window showing one line of text of at most 39 characters, kept inline;
// its flags word carries the options of DrawTextInRect (centred, no fill,
// inverted). It draws in the system's text size.
class CLabel : public Cwindow {
public:
    static constexpr int kMaxLength = 39;
    using Cwindow::Cwindow;

    void Paint() override;

    char16_t text[kMaxLength + 1] = {};
};

// Copies at most 39 characters; true when the whole text fitted.
bool SetLabel(CLabel *label, const char16_t *text);
bool SetLabelId(CLabel *label, std::uint32_t stringId);
// The label's text in a rectangle, with its own flags word as the options.
void DrawLabelInRect(CLabel *label, int x, int y, int width, int height, int sizeIndex);

// Clamps both indexes into 0..count - 1; false, with only the first clamped,
// when both lie below 0 or both at or beyond count.
bool ClampRange(int count, int &first, int &last);

// (r - p) x n / (q - p) in decimal arithmetic, truncated toward zero and
// saturated to 32 bits; undefined and infinite results give 0x7FFFFFFF.
std::int32_t ScaleRealToInt(const TBcdReal &p, const TBcdReal &q, const TBcdReal &r, int n);
