/*
 * Steps an entry's display override and turns it into print-format bits. Both functions look only
 * at the two override bits.
 */
#include "Tamsk/home/history/home_entry_flags.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_compare.h"

std::uint32_t NextDisplayOverride(std::uint32_t flags, const TVexaObj *obj)
{
    const std::uint32_t current = flags & EntryOverrideMask;
    std::uint32_t next = 0;
    if (current == 0) {
        next = EntryOverrideFraction;
    } else if (current == EntryOverrideFraction) {
        // Magnitudes up to 1 have no useful whole part: 3/4 goes from fraction back to none, 7/4
        // to mixed.
        next = EntryOverrideMixed;
        TBcdReal value;
        if (IsObjectOfType(obj, ObjReal)) {
            RealObjectValue(obj, &value);
            if (AbsLessEqualReal(&value, &RealOne))
                next = 0;
        }
    }
    // Result bit, scroll offset and serial pass through unchanged.
    return (flags & ~EntryOverrideMask) | next;
}

std::uint32_t OverridePrintFlags(std::uint32_t flags)
{
    switch (flags & EntryOverrideMask) {
    case EntryOverrideFraction:
        return PrintFraction;
    case EntryOverrideMixed:
        return PrintFraction | PrintMixed;
    default:
        return 0;
    }
}
