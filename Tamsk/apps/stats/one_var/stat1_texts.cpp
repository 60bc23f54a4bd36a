/*
 * Maps an analysis and its data or frequency side to one slot number, which also numbers the
 * slot's cached-text bit.
 */
#include "Tamsk/apps/stats/one_var/stat1_texts.h"

#include "Tamsk/apps/stats/core/stat_slot_texts.h"

namespace stat1 {

const char16_t *DisplayText(TStat1VarAppData &data, int analysis, int j, bool form)
{
    // The frequency of H3 (analysis 2, j 1) is slot 5.
    const int k = 2 * analysis + j;
    return StatSlotDisplayText({data.analysisWord, data.textForms, data.cachedTexts}, data.slots[k], k, form);
}

void DropText(TStat1VarAppData &data, int analysis, int j)
{
    data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (2 * analysis + j)));
}

} // namespace stat1
