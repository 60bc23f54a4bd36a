/*
 * Keeps one maker pointer for the whole program and hands it each text, with null turned into an
 * empty string.
 */
#include "Tamsk/language/interpreter/message_text.h"

namespace {

TMessageBoxMaker g_maker = nullptr;

} // namespace

void SetMessageBoxMaker(TMessageBoxMaker maker) { g_maker = maker; }

void *ShowMessageText(const char16_t *text, TMessageCloseCallback onClose, bool onlyEnter)
{
    if (!g_maker)
        return nullptr;
    return g_maker(text ? text : u"", onClose, onlyEnter);
}
