/*
 * Keeps the equations, their checks and colours, and the name of the unknown in the app's state
 * block. The definitions are reached through the Function app's heap accessor. StoreRow, DeleteRow
 * and ToggleRowCheck change a check through CheckRow, which sets the bit first and then lets
 * AfterRowChecked update the variable and the numeric memory. Two curve sets are offered: the
 * equations by row, and the two sides of one row chosen with SetSidesRow.
 */
#include "Tamsk/apps/solve/solve_curves.h"

#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/language/transforms/identifiers.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>

namespace solveapp {

namespace {

// The side curves work on this row, so SetSidesRow has to be called before they are used; both
// curves share its text and colour.
int g_sidesRow = 0;

TExprDef *Slot(int row)
{
    const std::uint8_t *state = SolveState();
    if (!state || row < 0 || row >= EquationCount)
        return nullptr;
    return &functionapp::HeapOf(state).definitions[row];
}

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
// A side cannot be edited by itself, so storing reports failure.
bool SideStore(int, int, TVexaObj *) { return false; }
std::uint32_t SideColour(int, int) { return RowColour(g_sidesRow); }
void SideSetColour(int, int, std::uint32_t colour) { SetRowColour(g_sidesRow, colour); }

const TCurveSetOps kSidesOps = {0, SideName, SideText, SideObject, SideStore, SideColour, SideSetColour};

char16_t g_variable[VariableUnits];

constexpr graphing::THeadRows kHeadRows = {SolveApp, EquationCount};

// A row's check set or cleared with what follows from it.
void CheckRow(int row, bool on)
{
    SetRowChecked(row, on);
    AfterRowChecked(row, on);
}

} // namespace

CApp *SolveApp() { return graphing::AppByNumber(AppSolve, u"Solve"); }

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

std::uint32_t CheckedRows() { return graphing::HeadCheckedRows(kHeadRows); }

void SetRowChecked(int row, bool on) { graphing::SetHeadRowChecked(kHeadRows, row, on); }

TVexaObj *RowObject(int row)
{
    TExprDef *slot = Slot(row);
    return slot ? slot->GetObject() : nullptr;
}

bool RowHasDefinition(int row) { return RowObject(row) != nullptr; }

const char16_t *DefinitionText(int row)
{
    TExprDef *slot = Slot(row);
    // The texts are refreshed inside the state, which is why a writable block is asked for just to
    // read one. A missing app or a row out of range gives an empty string.
    std::uint8_t *state = slot ? SolveStateForWrite() : nullptr;
    if (!state)
        return u"";
    graphing::RefreshHeadTexts(state, functionapp::HeapOf(state).definitions, EquationCount);
    return graphing::DefinitionDisplayText(*slot);
}

std::uint32_t RowColour(int row) { return graphing::HeadRowColour(kHeadRows, row); }

void SetRowColour(int row, std::uint32_t colour) { graphing::SetHeadRowColour(kHeadRows, row, colour); }

void AfterRowChecked(int row, bool checked)
{
    std::uint8_t *state = SolveStateForWrite();
    if (!state)
        return;
    if (checked) {
        char16_t *names = nullptr;
        // The first name listed becomes the unknown. An equation with no names leaves the earlier
        // variable in place. The buffer is freed in either case, and freeing null does nothing.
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
    graphing::ToggleChecked(row, CheckedRows(), CheckRow, RowHasDefinition);
}

bool StoreRow(int row, TVexaObj *object)
{
    return graphing::StoreRowObject(Slot(row), row, object, DeleteRow, CheckRow);
}

void DeleteRow(int row)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return;
    // The slot is emptied first; unchecking then clears the numeric memory as well, while a row
    // that was not checked needs no more.
    slot->Clear();
    if ((CheckedRows() >> row) & 1)
        CheckRow(row, false);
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
    // Rows 0 to 8 give the digits 1 to 9, and row 9 gives (9 + 1) % 10 = 0, hence E0.
    name.push_back(static_cast<char16_t>(u'0' + (row + 1) % 10));
    return name;
}

const TCurveSetOps &EquationCurveOps()
{
    return graphing::RowCurveOps<u'E', Slot, DefinitionText, RowColour, SetRowColour>();
}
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

// The result points to one static buffer that the next call overwrites. The copy stops one unit
// short of VariableUnits, so a longer name is cut and the final zero fits.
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
