/*
 * Keeps the entries of the two Home histories and runs text entered in Home. Each history is an
 * array of object references, a parallel array of flag words and a count, chosen by kind, and a
 * change of position must move both arrays alike. EvaluateHomeText parses a text, stores it as an
 * input, evaluates it and stores the result under the same serial, which is what makes them one
 * group. After each stored entry it shifts the row cache on show at that moment.
 */
#include "Tamsk/home/history/home_store.h"

#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"

#include <algorithm>
#include <cstring>

namespace {

TVexaObj **Slots(CSystem &system, THomeStoreKind kind)
{
    return kind == HomeStoreRpn ? system.rpnStack : system.history;
}

std::uint32_t *FlagWords(CSystem &system, THomeStoreKind kind)
{
    return kind == HomeStoreRpn ? system.settings.rpnFlags : system.settings.historyFlags;
}

std::uint32_t &Count(CSystem &system, THomeStoreKind kind)
{
    return kind == HomeStoreRpn ? system.settings.rpnCount : system.settings.historyCount;
}

bool InRange(const CSystem &system, THomeStoreKind kind, int i) { return i >= 0 && i < HomeEntryCount(system, kind); }

void FollowNewEntry(THomeRowsLookup shownRows)
{
    if (CHomeRowCache *rows = shownRows ? shownRows() : nullptr)
        rows->ShiftRows(1);
}

} // namespace

int HomeEntryCount(const CSystem &system, THomeStoreKind kind)
{
    const std::uint32_t count = kind == HomeStoreRpn ? system.settings.rpnCount : system.settings.historyCount;
    // Clipping the stored count keeps every index below it inside the arrays.
    return static_cast<int>(std::min<std::uint32_t>(count, HistoryCapacity));
}

TVexaObj *HomeEntryObject(CSystem &system, THomeStoreKind kind, int i)
{
    return InRange(system, kind, i) ? Slots(system, kind)[i] : nullptr;
}

std::uint32_t *HomeEntryFlags(CSystem &system, THomeStoreKind kind, int i)
{
    return InRange(system, kind, i) ? &FlagWords(system, kind)[i] : nullptr;
}

bool DeleteHomeEntry(CSystem &system, THomeStoreKind kind, int i)
{
    if (!InRange(system, kind, i))
        return false;
    TVexaObj **slots = Slots(system, kind);
    std::uint32_t *flags = FlagWords(system, kind);
    const int count = HomeEntryCount(system, kind);
    DropObjectRef(slots[i]);
    const auto tail = static_cast<std::size_t>(HistoryCapacity - 1 - i);
    std::memmove(&slots[i], &slots[i + 1], tail * sizeof(TVexaObj *));
    std::memmove(&flags[i], &flags[i + 1], tail * sizeof(std::uint32_t));
    // The move left the last pointer in two slots with one reference between them; clearing this
    // one keeps the count right.
    slots[HistoryCapacity - 1] = nullptr;
    flags[HistoryCapacity - 1] = 0;
    Count(system, kind) = static_cast<std::uint32_t>(count - 1);
    return true;
}

bool ReplaceHomeEntry(CSystem &system, THomeStoreKind kind, int i, TVexaObj *obj)
{
    if (!InRange(system, kind, i))
        return false;
    TVexaObj *&slot = Slots(system, kind)[i];
    // Held before the old object is dropped, because both may be the same one.
    HoldObject(obj);
    DropObjectRef(slot);
    slot = obj;
    return true;
}

char16_t *HomeEntryText(CSystem &system, THomeStoreKind kind, int i, THomeTextMode mode)
{
    TVexaObj *obj = HomeEntryObject(system, kind, i);
    if (!obj)
        return nullptr;
    if (mode == HomeTextStandard)
        return ObjectToNewTextStd(obj);
    CCalcPrintData print(false);
    // Only the display mode applies the entry's own format flags; the standard mode has returned
    // through another printing function above.
    if (mode == HomeTextDisplay)
        print.format |= OverridePrintFlags(FlagWords(system, kind)[i]);
    return ObjectToNewText(obj, &print, 0);
}

std::int32_t &HomeSerial(CSystem &system, THomeStoreKind kind)
{
    return kind == HomeStoreRpn ? system.rpnSerial : system.homeSerial;
}

void InitHomeSerial(CSystem &system, THomeStoreKind kind)
{
    std::int32_t &serial = HomeSerial(system, kind);
    // -1 means not set yet. Entries with serials 4, 4 and 3 give 4, so the next input gets 5; an
    // empty store leaves -1 and the first input gets 0.
    if (serial != -1)
        return;
    const std::uint32_t *flags = FlagWords(system, kind);
    for (int i = 0; i < HomeEntryCount(system, kind); ++i)
        serial = std::max(serial, static_cast<std::int32_t>(EntrySerial(flags[i])));
}

void ShowErrorObjectMessage(const TVexaObj *error)
{
    const int code = IsErrorObject(error) ? ErrorObjectCode(error) : 0;
    ShowMessage(static_cast<std::uint32_t>(ErrorStringBase + code), ErrorIcon(), nullptr, false);
}

void ShowBadArgumentCount() { ShowMessage(StringBadArgumentCount, ErrorIcon(), nullptr, false); }

bool EvaluateHomeText(CSystem &system, const char16_t *text, int *errorPosition, bool noInput,
                      THomeRowsLookup shownRows)
{
    InitHomeSerial(system, HomeStoreAlgebraic);
    const char16_t *source = text ? text : u"";
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(source, &errorAt);
    // Text that does not parse leaves the history and Ans as they were. The error place is an
    // offset in char16_t units, 0 when the parser gave no usable one.
    if (IsErrorObject(parsed)) {
        ShowErrorObjectMessage(parsed);
        ReleaseObject(parsed);
        if (errorPosition)
            *errorPosition = errorAt && errorAt >= source ? static_cast<int>(errorAt - source) : 0;
        return false;
    }
    // Keeps the parsed object alive through the evaluation, even if its history entry is removed
    // meanwhile.
    HoldObject(parsed);
    std::int32_t &serial = system.homeSerial;
    // With noInput the serial stays, so the result shares the serial of the evaluation before it.
    if (!noInput) {
        ++serial;
        system.AddHistoryEntry(parsed, SerialFlags(serial), false);
        FollowNewEntry(shownRows);
    }
    // What runs may talk to the user, as from the Program Catalog's Run.
    TVexaObj *result = EvalObjectFor(parsed, 0, SystemEvalTimeLimit());
    HoldObject(result);
    DropObjectRef(parsed);
    // A result that something else holds too becomes a private Ans.
    TVexaObj *answer = result;
    // The reference taken above counts as 1, so more means another holder, who would otherwise
    // share its object with Ans.
    if (IsCountedObject(result) && result->refCount > 1)
        answer = CopyObject(result);
    // The order matters when answer is result itself: its count rises before it falls, so it
    // cannot reach 0 in between.
    HoldObject(answer);
    DropObjectRef(result);
    DropObjectRef(system.ans);
    system.ans = answer;
    system.AddHistoryEntry(answer, SerialFlags(serial) | EntryIsResult, false);
    FollowNewEntry(shownRows);
    // True tells that the text was parsed and evaluated; a result that is an error object is
    // stored like any other.
    return true;
}
