/*
 * Finds a message's translation by binary search, so the table's rows must stay sorted by key in
 * strcmp's byte order.
 */
#include "Tamsk/builtins/cas/callbacks/cas_messages.h"

#include "Tamsk/builtins/cas/core/cas_system_view.h"

#include <cstring>

const char *CasTranslateTo(const char *text, int language)
{
    if (!text)
        return text;
    // With no rows, high is -1 and the loop is skipped.
    int low = 0, high = g_casMessageCount - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const TCasMessage &row = g_casMessageTable[middle];
        // strcmp compares as unsigned char, and a prefix orders first.
        const int order = std::strcmp(row.key, text);
        if (order == 0) {
            const char *translated = language == 3 ? row.french : language == 2 ? row.chinese : row.english;
            // A row with no string in the chosen language gives back the caller's own pointer, not
            // the English.
            return translated ? translated : text;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return text;
}

const char *CasTranslate(const char *text) { return CasTranslateTo(text, SystemLanguage()); }
