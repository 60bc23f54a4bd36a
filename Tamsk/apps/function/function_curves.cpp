#include "Tamsk/apps/function/function_curves.h"

#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/text_builder.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/plot/plot_helpers.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

namespace functionapp {

namespace {

int g_refreshes = 0;

std::uint8_t *StateForWrite(CApp *app) { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }

const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }

TExprDef *Slot(int row)
{
    CApp *app = FunctionApp();
    if (!app || row < 0 || row >= CurveCount)
        return nullptr;
    return &HeapOf(StateOf(app)).definitions[row];
}

void CurveName(int curve, int, TTextBuilder &out)
{
    const char16_t name[3] = {u'F', char16_t(u'0' + (curve + 1) % 10), 0};
    out.AppendText(name);
}

const char16_t *CurveText(int curve, int) { return DefinitionText(curve); }

TVexaObj *CurveObject(int curve, int)
{
    TExprDef *slot = Slot(curve);
    return slot ? slot->GetObject() : nullptr;
}

bool CurveStore(int curve, int, TVexaObj *object)
{
    TExprDef *slot = Slot(curve);
    if (!slot || !object)
        return false;
    return slot->TrySetObject(object);
}

std::uint32_t CurveColour(int curve, int) { return RowColour(curve); }

void CurveSetColour(int curve, int, std::uint32_t colour) { SetRowColour(curve, colour); }

const TCurveSetOps kOps = {0, CurveName, CurveText, CurveObject, CurveStore, CurveColour, CurveSetColour};

} // namespace

CApp *FunctionApp()
{
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == AppFunction)
        return g_system->currentApp;
    return g_system->FindApp(u"Function");
}

const TCurveSetOps &FunctionCurveOps() { return kOps; }

std::uint32_t CheckedRows()
{
    CApp *app = FunctionApp();
    return app ? StateWord(StateOf(app), OffsetChecked) & CheckedRowsMask : 0;
}

void SetRowChecked(int row, bool on)
{
    CApp *app = FunctionApp();
    if (!app || row < 0 || row >= CurveCount)
        return;
    std::uint8_t *state = StateForWrite(app);
    const std::uint32_t word = StateWord(state, OffsetChecked);
    const std::uint32_t bit = 1u << row;
    SetStateWord(state, OffsetChecked, on ? (word | bit) : (word & ~bit));
}

bool RowHasDefinition(int row)
{
    TExprDef *slot = Slot(row);
    return slot && slot->GetObject() != nullptr;
}

const char16_t *DefinitionText(int row)
{
    CApp *app = FunctionApp();
    TExprDef *slot = Slot(row);
    if (!app || !slot)
        return u"";
    std::uint8_t *state = StateForWrite(app);
    TFunctionHeap &heap = HeapOf(state);
    // The texts are caches of the number format they were printed in.
    const std::uint32_t key = static_cast<std::uint32_t>(GetNumberFormatKey()) & 0xFF;
    const std::uint32_t checked = StateWord(state, OffsetChecked);
    if ((checked >> FormatKeyShift) != key) {
        for (int i = 0; i < CurveCount; ++i)
            if (heap.definitions[i].Object())
                heap.definitions[i].RefreshText(false), ++g_refreshes;
        SetStateWord(state, OffsetChecked, (checked & 0x00FFFFFFu) | (key << FormatKeyShift));
        SetStateWord(state, OffsetOwnFormat, 0);
    }
    if (!slot->Text() && slot->Object()) {
        slot->RefreshText(false);
        ++g_refreshes;
    }
    return slot->Text() ? slot->Text() : u"";
}

bool StoreDefinition(int row, TVexaObj *object)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return false;
    if (!object) {
        ClearDefinition(row);
        return true;
    }
    if (!slot->TrySetObject(object))
        return false;
    SetRowChecked(row, slot->Object() != nullptr);
    return true;
}

void ClearDefinition(int row)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return;
    slot->Clear();
    SetRowChecked(row, false);
}

std::uint32_t RowColour(int row)
{
    CApp *app = FunctionApp();
    if (!app || row < 0 || row >= CurveCount)
        return 0;
    return StateWord(StateOf(app), OffsetColours + 4 * static_cast<std::uint32_t>(row)) & 0xFFFFFF;
}

void SetRowColour(int row, std::uint32_t colour)
{
    CApp *app = FunctionApp();
    if (!app || row < 0 || row >= CurveCount)
        return;
    SetStateWord(StateForWrite(app), OffsetColours + 4 * static_cast<std::uint32_t>(row), colour & 0xFFFFFF);
}

std::uint16_t ColourPixel(std::uint32_t colour)
{
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

int TextRefreshCount() { return g_refreshes; }

} // namespace functionapp
