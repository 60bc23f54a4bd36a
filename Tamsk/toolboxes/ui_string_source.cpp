/*
 * Holds one process-wide function pointer; the release store pairs with the acquire load, so a
 * looking-up thread sees everything written before installation.
 */
#include "Tamsk/toolboxes/ui_string_source.h"

#include <atomic>

namespace {

std::atomic<TUiStringSource> g_source{nullptr};

} // namespace

void SetUiStringSource(TUiStringSource source)
{
    g_source.store(source, std::memory_order_release);
}

const char16_t *UiString(std::uint32_t idWord)
{
    const TUiStringSource source = g_source.load(std::memory_order_acquire);
    const char16_t *text = source ? source(idWord) : nullptr;
    return text ? text : u"";
}
