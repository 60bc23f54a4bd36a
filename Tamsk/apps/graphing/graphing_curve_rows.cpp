/*
 * Keeps the curves of the graphing apps in their state blocks: definitions with their printed
 * texts, checked bits and colours. A layout tells how many definition slots make up a curve, so a
 * slot number divided by that count is the curve. List rows come in with a layout, from which the
 * app is found, while variable handlers take both app and layout from the variable's descriptor;
 * the two ways meet in the helpers that are given an app. Storing a definition also sets its
 * curve's checked bit anew, from whether all the curve's slots are filled.
 */
#include "Tamsk/apps/graphing/graphing_curve_rows.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_state_vars.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"

namespace graphing {

namespace {

int g_refreshes = 0;

const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }
std::uint8_t *StateForWrite(CApp *app) { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }

// Gives a pointer into the app's own heap, not a copy. Null stands for a missing app as well as a
// slot out of range, and the callers rely on it as their only test of both.
TExprDef *SlotIn(const TCurveAppLayout &layout, CApp *app, int slot)
{
    if (!app || slot < 0 || slot >= layout.Slots())
        return nullptr;
    return &CurveHeapOf(layout, StateOf(app)).definitions[slot];
}

// A curve is complete when each of its slots holds an object. With two slots per curve, curve 3
// needs slots 6 and 7.
bool CompleteIn(const TCurveAppLayout &layout, CApp *app, int curve)
{
    if (!app || curve < 0 || curve >= CurveCount)
        return false;
    for (int c = 0; c < layout.slotsPerCurve; ++c) {
        TExprDef *slot = SlotIn(layout, app, curve * layout.slotsPerCurve + c);
        if (!slot || !slot->Object())
            return false;
    }
    return true;
}

void SetCheckedIn(CApp *app, int curve, bool on)
{
    if (!app || curve < 0 || curve >= CurveCount)
        return;
    SetRowChecked(StateForWrite(app), curve, on);
}

// The app a variable belongs to (its owner, else the app its data word
// names in bits 16-23), and its layout.
CApp *OwnerApp(const TBuiltinDesc *desc, const TCurveAppLayout **layout)
{
    *layout = nullptr;
    if (!desc)
        return nullptr;
    if (desc->owner) {
        CApp *app = reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
        *layout = LayoutOf(app->Number());
        // An app comes back only together with its layout, so callers may dereference the layout
        // once they have seen that the app is not null.
        return *layout ? app : nullptr;
    }
    *layout = LayoutOf(static_cast<int>((desc->parameter >> 16) & 0xFF));
    return *layout ? CurveAppOf(**layout) : nullptr;
}

// The slot number is the low byte of the same data word that carries the app number in bits 16-23.
int SlotParameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter & 0xFF); }

CApp *OwnerOf(const TBuiltinDesc *desc)
{
    const TCurveAppLayout *layout = nullptr;
    return OwnerApp(desc, &layout);
}

// The heap range of the app's block, null without the app.
TNumViewRange *RangeIn(const TCurveAppLayout *layout, CApp *app)
{
    return app ? &CurveHeapOf(*layout, StateOf(app)).range : nullptr;
}

} // namespace

CApp *CurveAppOf(const TCurveAppLayout &layout)
{
    if (!g_system)
        return nullptr;
    // The current app wins when its number fits; the search by name is only for a layout whose app
    // is not the current one.
    if (g_system->currentApp && g_system->currentApp->Number() == layout.appNumber)
        return g_system->currentApp;
    return g_system->FindApp(layout.appName);
}

TExprDef *SlotOf(const TCurveAppLayout &layout, int slot) { return SlotIn(layout, CurveAppOf(layout), slot); }

std::uint32_t CheckedCurves(const TCurveAppLayout &layout)
{
    CApp *app = CurveAppOf(layout);
    // The word also carries the number format key of the cached texts, which the mask keeps out of
    // the result.
    return app ? BlockWord(StateOf(app), OffsetChecked) & CheckedRowsMask : 0;
}

void SetCurveChecked(const TCurveAppLayout &layout, int curve, bool on)
{
    SetCheckedIn(CurveAppOf(layout), curve, on);
}

bool CurveComplete(const TCurveAppLayout &layout, int curve)
{
    return CompleteIn(layout, CurveAppOf(layout), curve);
}

void ToggleCurve(const TCurveAppLayout &layout, int curve)
{
    // The range has to be tested before the shift below uses the curve as its count.
    if (curve < 0 || curve >= CurveCount)
        return;
    if ((CheckedCurves(layout) >> curve) & 1)
        SetCurveChecked(layout, curve, false);
    else if (CurveComplete(layout, curve))
        SetCurveChecked(layout, curve, true);
}

// Returns the cached text of a slot and brings the cache up to date first. A missing or empty slot
// gives an empty string, so the result is never null.
const char16_t *SlotText(const TCurveAppLayout &layout, int slot)
{
    CApp *app = CurveAppOf(layout);
    TExprDef *def = SlotIn(layout, app, slot);
    if (!def)
        return u"";
    std::uint8_t *state = StateForWrite(app);
    TCurveHeap &heap = CurveHeapOf(layout, state);
    // The texts are caches of the number format they were printed in.
    const std::uint32_t key = static_cast<std::uint32_t>(GetNumberFormatKey()) & 0xFF;
    const std::uint32_t checked = BlockWord(state, OffsetChecked);
    if ((checked >> FormatKeyShift) != key) {
        // One key stands for the whole block, so all filled slots are printed again together.
        // Refreshing just the slot asked for would leave the others with old texts that the new
        // key declares current.
        for (int i = 0; i < heap.slots; ++i)
            if (heap.definitions[i].Object())
                heap.definitions[i].RefreshText(false), ++g_refreshes;
        // The low 24 bits, with the checked rows, stay as they are; only the key above them is
        // replaced.
        SetBlockWord(state, OffsetChecked, (checked & 0x00FFFFFFu) | (key << FormatKeyShift));
        SetBlockWord(state, OffsetOwnFormat, 0);
    }
    // The key can match while this one definition has an object but no text yet, so it is printed
    // on demand.
    if (!def->Text() && def->Object()) {
        def->RefreshText(false);
        ++g_refreshes;
    }
    return def->Text() ? def->Text() : u"";
}

bool StoreSlot(const TCurveAppLayout &layout, int slot, TVexaObj *object)
{
    CApp *app = CurveAppOf(layout);
    TExprDef *def = SlotIn(layout, app, slot);
    if (!def)
        return false;
    if (!object) {
        ClearSlot(layout, slot);
        return true;
    }
    // A refused object ends here, before the curve's checked bit is touched.
    if (!def->TrySetObject(object))
        return false;
    const int curve = slot / layout.slotsPerCurve;
    // With two slots per curve, the first definition stored leaves the curve unchecked and the
    // second checks it. Storing into a complete curve also checks it again if it had been
    // unchecked.
    SetCheckedIn(app, curve, CompleteIn(layout, app, curve));
    return true;
}

void ClearSlot(const TCurveAppLayout &layout, int slot)
{
    CApp *app = CurveAppOf(layout);
    TExprDef *def = SlotIn(layout, app, slot);
    if (!def)
        return;
    def->Clear();
    // One empty slot makes the whole curve incomplete, so it is unchecked without looking at its
    // other slots.
    SetCheckedIn(app, slot / layout.slotsPerCurve, false);
}

std::uint32_t CurveColour(const TCurveAppLayout &layout, int curve)
{
    CApp *app = CurveAppOf(layout);
    if (!app || curve < 0 || curve >= CurveCount)
        return 0;
    // Each curve has a four-byte word, so curve 3 lies 12 bytes after the first; only its low 24
    // bits are colour.
    return BlockWord(StateOf(app), OffsetColours + 4 * static_cast<std::uint32_t>(curve)) & 0xFFFFFF;
}

void SetCurveColour(const TCurveAppLayout &layout, int curve, std::uint32_t colour)
{
    CApp *app = CurveAppOf(layout);
    if (!app || curve < 0 || curve >= CurveCount)
        return;
    SetBlockWord(StateForWrite(app), OffsetColours + 4 * static_cast<std::uint32_t>(curve), colour & 0xFFFFFF);
}

// Writes a letter, a digit and the closing zero. With two slots per curve, slot 0 is the first
// letter with 1, and slot 19 the second letter with 0, as the tenth curve wraps round.
void SlotName(const TCurveAppLayout &layout, int slot, char16_t out[3])
{
    const int per = layout.slotsPerCurve;
    out[0] = layout.letters[slot % per];
    out[1] = char16_t(u'0' + (slot / per + 1) % 10);
    out[2] = 0;
}

void AppendCurveName(TTextBuilder &out, const char16_t *name) { out.AppendText(name); }
TVexaObj *SlotObject(TExprDef *slot) { return slot->GetObject(); }
bool SlotTrySet(TExprDef *slot, TVexaObj *object) { return slot->TrySetObject(object); }

TVexaObj *GetSlotVar(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const TCurveAppLayout *layout = nullptr;
    CApp *app = OwnerApp(desc, &layout);
    const int index = SlotParameter(desc);
    TExprDef *slot = app ? SlotIn(*layout, app, index) : nullptr;
    if (!slot)
        return ErrorObject(ErrInvalidInput);
    // Both definitions of a curve share its colour.
    if (IsColourSelector(args, argc))
        return RowColourVar(StateOf(app), index / layout->slotsPerCurve);
    return DefinitionVar(*slot, layout->variable, args, argc);
}

TVexaObj *SetSlotVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc)
{
    const TCurveAppLayout *layout = nullptr;
    CApp *app = OwnerApp(desc, &layout);
    const int index = SlotParameter(desc);
    TExprDef *slot = app ? SlotIn(*layout, app, index) : nullptr;
    if (!slot || !value)
        return ErrorObject(ErrInvalidInput);
    // A colour store returns here, so it changes neither the definition nor the checked bit.
    if (IsColourSelector(args, argc))
        return StoreRowColourVar(StateForWrite(app), index / layout->slotsPerCurve, value);
    // Called for its effect alone: the slot was reached through read access, and the block is
    // requested for writing before the definition changes.
    StateForWrite(app);
    // An answer from the store is handed on as the result, and the checked bit is then left alone.
    if (TVexaObj *answer = StoreDefinitionVar(*slot, value))
        return answer;
    const int curve = index / layout->slotsPerCurve;
    SetCheckedIn(app, curve, CompleteIn(*layout, app, curve));
    return value;
}

TVexaObj *SetTestedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return StoreTestedReal(desc, value, OwnerOf, PassesSetupTest);
}

TVexaObj *GetCurveNumIndep(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const TCurveAppLayout *layout = nullptr;
    CApp *app = OwnerApp(desc, &layout);
    // Without an app the layout may be null, so it is read only behind the test, and the helper
    // gets offset 0 and a null range.
    return RangeListVar(app, app ? layout->RangeOffset() : 0, RangeIn(layout, app));
}

TVexaObj *SetCurveNumIndep(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    const TCurveAppLayout *layout = nullptr;
    CApp *app = OwnerApp(desc, &layout);
    return StoreRangeListVar(app, value, app ? layout->RangeOffset() : 0, RangeIn(layout, app));
}

// The count covers both refreshes of a whole block, one for each filled slot, and single texts
// printed on demand.
int SlotTextRefreshCount() { return g_refreshes; }

} // namespace graphing
