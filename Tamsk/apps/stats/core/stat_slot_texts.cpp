/*
 * Returns a slot's display text, refreshing it only when the cache words do not record it for the
 * number format and form asked.
 */
#include "Tamsk/apps/stats/core/stat_slot_texts.h"

#include "Tamsk/plot/view/plot_helpers.h"

const char16_t *StatSlotDisplayText(TStatSlotTextCache cache, TExprDef &slot, int k, bool form)
{
    const int key = GetNumberFormatKey() & 0xFF;
    // The cache is passed by value but holds references, so these writes reach the app's own
    // words.
    if (static_cast<int>(cache.analysisWord >> 24) != key) {
        cache.cachedTexts = 0;
        cache.analysisWord = (cache.analysisWord & 0x00FFFFFFu) | (static_cast<std::uint32_t>(key) << 24);
    }
    const std::uint32_t bit = 1u << k;
    const bool formRecorded = (cache.textForms & bit) != 0;   // set: asked with false
    if (!(cache.cachedTexts & bit) || formRecorded != !form) {
        if (slot.GetObject())
            slot.RefreshText(form);
        cache.cachedTexts = static_cast<std::uint16_t>(cache.cachedTexts | bit);
        cache.textForms = form ? cache.textForms & ~bit : cache.textForms | bit;
    }
    return slot.Text() ? slot.Text() : u"";
}
