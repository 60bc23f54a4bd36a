/*
 * Gives the plot views and the app's variables access to the ten relation rows in the app's state
 * block. Definitions are reached through RelationSlot, while colours and check marks go through
 * the shared head-row helpers with kHeadRows. RelationCurveOps bundles these functions as the
 * interface a curve set uses.
 */
#include "Tamsk/apps/implicit/implicit_curves.h"

#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

namespace implicitapp {

namespace {

const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }

constexpr graphing::THeadRows kHeadRows = {ImplicitApp, RelationCount};

void SetRowColour(int row, std::uint32_t colour) { graphing::SetHeadRowColour(kHeadRows, row, colour); }

// Also removes the check mark, so that a cleared row does not stay checked without a definition.
void ClearRow(int row)
{
    if (TExprDef *slot = RelationSlot(row))
        slot->Clear();
    SetRowChecked(row, false);
}

} // namespace

CApp *ImplicitApp() { return graphing::AppByNumber(AppVezuzuzaVaruzede, u"Vezuzuza Varuzede"); }

const TCurveSetOps &RelationCurveOps()
{
    return graphing::RowCurveOps<u'V', RelationSlot, DefinitionText, RowColour, SetRowColour>();
}

TExprDef *RelationSlot(int row)
{
    // The app is looked up on each call, so the slot belongs to the app that is current at that
    // moment and should not be kept across an app change.
    CApp *app = ImplicitApp();
    if (!app || row < 0 || row >= RelationCount)
        return nullptr;
    return &HeapOf(StateOf(app)).definitions[row];
}

std::uint32_t CheckedRows() { return graphing::HeadCheckedRows(kHeadRows); }

void SetRowChecked(int row, bool on) { graphing::SetHeadRowChecked(kHeadRows, row, on); }

bool RowHasDefinition(int row)
{
    TExprDef *slot = RelationSlot(row);
    return slot && slot->GetObject() != nullptr;
}

const char16_t *DefinitionText(int row)
{
    TExprDef *slot = RelationSlot(row);
    return slot ? graphing::DefinitionDisplayText(*slot) : u"";
}

bool StoreDefinition(int row, TVexaObj *object)
{
    // ClearRow and SetRowChecked are passed along so that the definition and its check mark change
    // together.
    return graphing::StoreRowObject(RelationSlot(row), row, object, ClearRow, SetRowChecked);
}

std::uint32_t RowColour(int row) { return graphing::HeadRowColour(kHeadRows, row); }

void RowName(int row, char16_t out[3])
{
    out[0] = u'V';
    // Rows count from 0 but names from 1, wrapping at ten: row 0 gives '1', row 8 gives '9' and
    // row 9 gives '0'.
    out[1] = char16_t(u'0' + (row + 1) % 10);
    out[2] = 0;
}

} // namespace implicitapp
