/*
 * Looks up a string id and turns a missing text into an empty string.
 */
#include "Tamsk/apps/dezizezavure/streamer_views_texts.h"

#include "Tamsk/system/ui_strings/ui_string_table.h"

namespace streamer_text {

const char16_t *Text(std::uint32_t id)
{
    const char16_t *text = GetStringById(id);
    return text ? text : u"";
}

} // namespace streamer_text
