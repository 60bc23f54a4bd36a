/*
 * Tests a key code against fixed inclusive ranges first and asks the keypad map about the rest.
 */
#include "Tamsk/ui/windows/character_keys.h"

#include "Tamsk/ui/windows/keypad_map.h"

namespace {

struct TCodeRange {
    int first, last;
};
constexpr TCodeRange kCharacterCodes[] = {{17, 17}, {21, 27}, {116, 120}, {122, 129}, {167, 171}, {173, 180}};

} // namespace

bool IsCharacterKey(int code)
{
    for (const TCodeRange &range : kCharacterCodes)
        if (code >= range.first && code <= range.last)
            return true;
    // A missing record or an empty `normal` text means no typing.
    const TKeyRecord *record = KeyRecord(code);
    return record && record->normal && record->normal[0];
}
