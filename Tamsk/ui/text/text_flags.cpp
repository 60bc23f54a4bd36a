/*
 * Cuts fields out of packed option words with shifts and masks.
 */
#include "Tamsk/ui/text/text_flags.h"

#include "Tamsk/ui/text/fonts.h"

int GetTextFlagsFontIndex(std::uint64_t options) { return int((options >> 15) & 0xF); }

int GetTextFlagsFontHeight(std::uint64_t options)
{
    return GetFontHeight(GetTextFlagsFontIndex(options));
}

int GetTextFlagsFontShifted(std::uint64_t options) { return GetTextFlagsFontIndex(options) << 8; }

std::uint64_t MakeTextFlags(std::uint32_t itemWord, std::uint16_t colour)
{
    // Example: item word 0x00818000 has bit 23 set and size 3, which gives 0x103 with colour 0.
    return ((std::uint64_t(itemWord >> 23) << 8) & 0x1FFFF) | ((itemWord >> 15) & 7) |
           (std::uint64_t(colour) << 17);
}
