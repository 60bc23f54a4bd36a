#include "Tamsk/apps/implicit/implicit_curves.h"

#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/text_builder.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

namespace implicitapp {

namespace {

const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }

void CurveName(int curve, int, TTextBuilder &out)
{
    char16_t name[3];
    RowName(curve, name);
    out.AppendText(name);
}

const char16_t *CurveText(int curve, int) { return DefinitionText(curve); }

TVexaObj *CurveObject(int curve, int)
{
    TExprDef *slot = RelationSlot(curve);
    return slot ? slot->GetObject() : nullptr;
}

bool CurveStore(int curve, int, TVexaObj *object)
{
    TExprDef *slot = RelationSlot(curve);
    return slot && object && slot->TrySetObject(object);
}

std::uint32_t CurveColour(int curve, int) { return RowColour(curve); }

void CurveSetColour(int curve, int, std::uint32_t colour)
{
    CApp *app = ImplicitApp();
    if (app && curve >= 0 && curve < RelationCount)
        SetStateWord(static_cast<std::uint8_t *>(app->GetDataForWrite()),
                     OffsetColours + 4 * static_cast<std::uint32_t>(curve), colour & 0xFFFFFF);
}

const TCurveSetOps kOps = {0, CurveName, CurveText, CurveObject, CurveStore, CurveColour, CurveSetColour};

} // namespace

CApp *ImplicitApp()
{
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == AppVezuzuzaVaruzede)
        return g_system->currentApp;
    return g_system->FindApp(u"Vezuzuza Varuzede");
}

const TCurveSetOps &RelationCurveOps() { return kOps; }

TExprDef *RelationSlot(int row)
{
    CApp *app = ImplicitApp();
    if (!app || row < 0 || row >= RelationCount)
        return nullptr;
    return &HeapOf(StateOf(app)).definitions[row];
}

std::uint32_t CheckedRows()
{
    CApp *app = ImplicitApp();
    return app ? StateWord(StateOf(app), OffsetChecked) & CheckedMask : 0;
}

void SetRowChecked(int row, bool on)
{
    CApp *app = ImplicitApp();
    if (!app || row < 0 || row >= RelationCount)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    const std::uint32_t word = StateWord(state, OffsetChecked);
    const std::uint32_t bit = 1u << row;
    SetStateWord(state, OffsetChecked, on ? (word | bit) : (word & ~bit));
}

bool RowHasDefinition(int row)
{
    TExprDef *slot = RelationSlot(row);
    return slot && slot->GetObject() != nullptr;
}

const char16_t *DefinitionText(int row)
{
    TExprDef *slot = RelationSlot(row);
    if (!slot)
        return u"";
    if (!slot->Text() && slot->Object())
        slot->RefreshText(false);
    return slot->Text() ? slot->Text() : u"";
}

bool StoreDefinition(int row, TVexaObj *object)
{
    TExprDef *slot = RelationSlot(row);
    if (!slot)
        return false;
    if (!object) {
        slot->Clear();
        SetRowChecked(row, false);
        return true;
    }
    if (!slot->TrySetObject(object))
        return false;
    SetRowChecked(row, slot->Object() != nullptr);
    return true;
}

std::uint32_t RowColour(int row)
{
    CApp *app = ImplicitApp();
    if (!app || row < 0 || row >= RelationCount)
        return 0;
    return StateWord(StateOf(app), OffsetColours + 4 * static_cast<std::uint32_t>(row)) & 0xFFFFFF;
}

void RowName(int row, char16_t out[3])
{
    out[0] = u'V';
    out[1] = char16_t(u'0' + (row + 1) % 10);
    out[2] = 0;
}

} // namespace implicitapp
