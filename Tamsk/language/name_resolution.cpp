/*
 * Recognises unit names at a text cursor by comparing them with the rows of the unit table, while
 * ResolveName clears its result and answers false. ReadUnitName first measures the whole run of
 * name characters and then looks for a row equal to all of it, so a run is never cut back to a
 * shorter unit.
 */
#include "Tamsk/language/name_resolution.h"

#include "Tamsk/language/unit_table.h"

namespace {

bool IsUnitNameUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\u00B0' || c == u'\u00C5' || c == u'2';
}

bool NameEquals(const char16_t *name, const char16_t *run, int length)
{
    for (int i = 0; i < length; ++i)
        if (name[i] != run[i])
            return false;
    // The terminator test rejects a table name that merely begins with the run: "m" against "mm"
    // passes the loop, but name[1] is not 0.
    return name[length] == 0;
}

} // namespace

bool ResolveName(TEvalContext *, const TVexaObj *, const TBuiltinDesc **out, bool, bool)
{
    // Locals, programs, apps, user variables and the CAS come with the
    // system object; until then no name resolves.
    if (out)
        *out = nullptr;
    return false;
}

std::uint8_t ReadUnitName(const char16_t **cursor)
{
    const char16_t *run = *cursor;
    int length = 0;
    while (IsUnitNameUnit(run[length]))
        ++length;
    if (length == 0)
        return NoUnitName;
    for (int row = 0; row < UnitTableCount; ++row) {
        const TUnitDef &unit = g_unitTable[row];
        if (unit.flags & UnitComposite)
            continue;
        if (NameEquals(unit.name, run, length)) {
            *cursor = run + length;
            return static_cast<std::uint8_t>(row);
        }
    }
    return NoUnitName;
}
