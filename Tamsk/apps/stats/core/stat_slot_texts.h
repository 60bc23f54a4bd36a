// The display texts of a statistics app's expression slots, cached per
// number format: one bit per slot says its text is cached, another that it
// was asked in the current number format rather than the standard form; the
// top byte of the analysis word keeps the number format they belong to.
#pragma once

#include "Tamsk/plot/curves/expr_def.h"

#include <cstdint>

// The cache words of an app's slots.
struct TStatSlotTextCache {
    std::uint32_t &analysisWord;
    std::uint32_t &textForms;
    std::uint16_t &cachedTexts;
};

// The display text of slot number k in the form asked (form false: the
// current number format; true: the slot's own standard form); "" for an
// empty slot. Texts of every slot are dropped when the number format
// changed since they were cached.
const char16_t *StatSlotDisplayText(TStatSlotTextCache cache, TExprDef &slot, int k, bool form);
