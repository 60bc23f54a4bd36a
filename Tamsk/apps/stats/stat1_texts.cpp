/*
 * Keeps the slots' display texts cached, rebuilding one when the number format or requested form
 * changes or after DropText.
 */
#include "Tamsk/apps/stats/stat1_texts.h"

#include "Tamsk/plot/plot_helpers.h"

namespace stat1 {

const char16_t *DisplayText(TStat1VarAppData &data, int analysis, int j, bool form)
{
    const int key = GetNumberFormatKey() & 0xFF;
    // A new format key makes all ten texts stale at once.
    if (static_cast<int>(data.analysisWord >> 24) != key) {
        data.cachedTexts = 0;
        data.analysisWord = (data.analysisWord & 0x00FFFFFFu) | (static_cast<std::uint32_t>(key) << 24);
    }
    const int k = 2 * analysis + j;
    TExprDef &slot = data.slots[k];
    const std::uint32_t bit = 1u << k;
    // The bit is inverted: a text made with form false sets it, so asking again with false
    // compares true with true and skips the refresh.
    const bool formRecorded = (data.textForms & bit) != 0;   // set: asked with false
    if (!(data.cachedTexts & bit) || formRecorded != !form) {
        if (slot.GetObject())
            slot.RefreshText(form);
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts | bit);
        data.textForms = form ? data.textForms & ~bit : data.textForms | bit;
    }
    return slot.Text() ? slot.Text() : u"";
}

void DropText(TStat1VarAppData &data, int analysis, int j)
{
    data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (2 * analysis + j)));
}

} // namespace stat1
