#include "Tamsk/apps/solve/solve_curves.h"

#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/language/identifiers.h"
#include "Tamsk/language/text_builder.h"
#include "Tamsk/language/tree_nodes.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/plot/plot_helpers.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>

namespace solveapp {

namespace {

constexpr int kFormatKeyShift = 24;
constexpr std::uint32_t kRowsMask = 0x3FF;

int g_sidesRow = 0;

std::uint32_t Word(const std::uint8_t *state, std::uint32_t offset)
{
    tamsk::TByteReader in(state + offset, 4);
    return in.U32LE();
}

void SetWord(std::uint8_t *state, std::uint32_t offset, std::uint32_t value)
{
    tamsk::TByteWriter out(state + offset, 4);
    out.U32LE(value);
}

TExprDef *Slot(int row)
{
    const std::uint8_t *state = SolveState();
    if (!state || row < 0 || row >= EquationCount)
        return nullptr;
    return &functionapp::HeapOf(state).definitions[row];
}

void EquationName(int curve, int, TTextBuilder &out) { out.AppendText(RowName(curve).c_str()); }
const char16_t *EquationText(int curve, int) { return DefinitionText(curve); }
TVexaObj *EquationObject(int curve, int) { return RowObject(curve); }
bool EquationStore(int curve, int, TVexaObj *object)
{
    TExprDef *slot = Slot(curve);
    return slot && object && slot->TrySetObject(object);
}
std::uint32_t EquationColour(int curve, int) { return RowColour(curve); }
void EquationSetColour(int curve, int, std::uint32_t colour) { SetRowColour(curve, colour); }

const TCurveSetOps kEquationOps = {0,           EquationName,   EquationText, EquationObject, EquationStore,
                                   EquationColour, EquationSetColour};

// The sides: curve 0 the left side, curve 1 the right side of the row's
// equation (the static zero when it is no equation).
void SideName(int curve, int, TTextBuilder &out) { out.AppendText(curve == 0 ? u"LHS" : u"RHS"); }
const char16_t *SideText(int, int) { return DefinitionText(g_sidesRow); }
TVexaObj *SideObject(int curve, int)
{
    const TVexaObj *left = nullptr, *right = nullptr;
    if (!SplitEquation(RowObject(g_sidesRow), &left, &right))
        return DefaultCurveSetOps.definitionObject(curve, 0);
    return const_cast<TVexaObj *>(curve == 0 ? left : right);
}
bool SideStore(int, int, TVexaObj *) { return false; }
std::uint32_t SideColour(int, int) { return RowColour(g_sidesRow); }
void SideSetColour(int, int, std::uint32_t colour) { SetRowColour(g_sidesRow, colour); }

const TCurveSetOps kSidesOps = {0, SideName, SideText, SideObject, SideStore, SideColour, SideSetColour};

char16_t g_variable[VariableUnits];

} // namespace

CApp *SolveApp()
{
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == AppSolve)
        return g_system->currentApp;
    return g_system->FindApp(u"Solve");
}

const std::uint8_t *SolveState()
{
    CApp *app = SolveApp();
    return app ? static_cast<const std::uint8_t *>(app->GetData()) : nullptr;
}

std::uint8_t *SolveStateForWrite()
{
    CApp *app = SolveApp();
    return app ? static_cast<std::uint8_t *>(app->GetDataForWrite()) : nullptr;
}

std::uint32_t CheckedRows()
{
    const std::uint8_t *state = SolveState();
    return state ? Word(state, OffsetChecked) & kRowsMask : 0;
}

void SetRowChecked(int row, bool on)
{
    std::uint8_t *state = row >= 0 && row < EquationCount ? SolveStateForWrite() : nullptr;
    if (!state)
        return;
    const std::uint32_t word = Word(state, OffsetChecked);
    const std::uint32_t bit = 1u << row;
    SetWord(state, OffsetChecked, on ? (word | bit) : (word & ~bit));
}

TVexaObj *RowObject(int row)
{
    TExprDef *slot = Slot(row);
    return slot ? slot->GetObject() : nullptr;
}

bool RowHasDefinition(int row) { return RowObject(row) != nullptr; }

const char16_t *DefinitionText(int row)
{
    TExprDef *slot = Slot(row);
    std::uint8_t *state = slot ? SolveStateForWrite() : nullptr;
    if (!state)
        return u"";
    functionapp::TFunctionHeap &heap = functionapp::HeapOf(state);
    // The texts are caches of the number format they were printed in.
    const std::uint32_t key = static_cast<std::uint32_t>(GetNumberFormatKey()) & 0xFF;
    const std::uint32_t checked = Word(state, OffsetChecked);
    if ((checked >> kFormatKeyShift) != key) {
        for (int i = 0; i < EquationCount; ++i)
            if (heap.definitions[i].Object())
                heap.definitions[i].RefreshText(false);
        SetWord(state, OffsetChecked, (checked & 0x00FFFFFFu) | (key << kFormatKeyShift));
        SetWord(state, OffsetOwnFormat, 0);
    }
    if (!slot->Text() && slot->Object())
        slot->RefreshText(false);
    return slot->Text() ? slot->Text() : u"";
}

std::uint32_t RowColour(int row)
{
    const std::uint8_t *state = SolveState();
    if (!state || row < 0 || row >= EquationCount)
        return 0;
    return Word(state, OffsetColours + 4 * static_cast<std::uint32_t>(row)) & 0xFFFFFF;
}

void SetRowColour(int row, std::uint32_t colour)
{
    std::uint8_t *state = row >= 0 && row < EquationCount ? SolveStateForWrite() : nullptr;
    if (state)
        SetWord(state, OffsetColours + 4 * static_cast<std::uint32_t>(row), colour & 0xFFFFFF);
}

void AfterRowChecked(int row, bool checked)
{
    std::uint8_t *state = SolveStateForWrite();
    if (!state)
        return;
    if (checked) {
        char16_t *names = nullptr;
        if (ListIdentifiers(RowObject(row), &names, 0) > 0 && names && names[0])
            SetStateVariable(state, names);
        std::free(names);
    }
    ClearNumericMemory(state);
}

void ToggleRowCheck(int row)
{
    if (row < 0 || row >= EquationCount)
        return;
    if ((CheckedRows() >> row) & 1) {
        SetRowChecked(row, false);
        AfterRowChecked(row, false);
    } else if (RowHasDefinition(row)) {
        SetRowChecked(row, true);
        AfterRowChecked(row, true);
    }
}

bool StoreRow(int row, TVexaObj *object)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return false;
    if (!object) {
        DeleteRow(row);
        return true;
    }
    if (!slot->TrySetObject(object))
        return false;
    const bool checked = slot->Object() != nullptr;
    SetRowChecked(row, checked);
    AfterRowChecked(row, checked);
    return true;
}

void DeleteRow(int row)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return;
    slot->Clear();
    if ((CheckedRows() >> row) & 1) {
        SetRowChecked(row, false);
        AfterRowChecked(row, false);
    }
}

int LowestCheckedRow()
{
    const std::uint32_t rows = CheckedRows();
    for (int row = 0; row < EquationCount; ++row)
        if ((rows >> row) & 1)
            return row;
    return -1;
}

std::u16string RowName(int row)
{
    std::u16string name = u"E";
    name.push_back(static_cast<char16_t>(u'0' + (row + 1) % 10));
    return name;
}

const TCurveSetOps &EquationCurveOps() { return kEquationOps; }
const TCurveSetOps &SidesCurveOps() { return kSidesOps; }
void SetSidesRow(int row) { g_sidesRow = row; }

std::u16string SolveVariable()
{
    const std::uint8_t *state = SolveState();
    return state ? StateVariable(state) : u"A";
}

void SetSolveVariable(const std::u16string &name)
{
    if (std::uint8_t *state = SolveStateForWrite())
        SetStateVariable(state, name);
}

const char16_t *GetSolveVarBuffer()
{
    const std::u16string name = SolveVariable();
    std::size_t i = 0;
    for (; i < name.size() && i + 1 < VariableUnits; ++i)
        g_variable[i] = name[i];
    g_variable[i] = 0;
    return g_variable;
}

} // namespace solveapp
