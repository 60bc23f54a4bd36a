/*
 * Connects the rows of the Function app's state block with the shared graphing code. Slot finds a
 * row's definition in the block's heap, and the functions for definitions go through it; check
 * marks and colours go through the shared head helpers with kHeadRows. FunctionCurveOps bundles
 * the row functions into the callbacks from which a plot loads its curves.
 */
#include "Tamsk/apps/function/function_curves.h"

#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

namespace functionapp {

namespace {

int g_refreshes = 0;

std::uint8_t *StateForWrite(CApp *app) { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }

const std::uint8_t *StateOf(CApp *app) { return static_cast<const std::uint8_t *>(app->GetData()); }

// Null without an app or for a row outside 0 to CurveCount - 1, so callers test the result instead
// of checking the row themselves.
TExprDef *Slot(int row)
{
    CApp *app = FunctionApp();
    if (!app || row < 0 || row >= CurveCount)
        return nullptr;
    return &HeapOf(StateOf(app)).definitions[row];
}

constexpr graphing::THeadRows kHeadRows = {FunctionApp, CurveCount};

} // namespace

CApp *FunctionApp() { return graphing::AppByNumber(AppFunction, u"Function"); }

const TCurveSetOps &FunctionCurveOps()
{
    return graphing::RowCurveOps<u'F', Slot, DefinitionText, RowColour, SetRowColour>();
}

std::uint32_t CheckedRows() { return graphing::HeadCheckedRows(kHeadRows); }

void SetRowChecked(int row, bool on) { graphing::SetHeadRowChecked(kHeadRows, row, on); }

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
    // The refresh covers all rows and must come before the row's text is asked for, or a text in
    // the old number format could be returned.
    g_refreshes += graphing::RefreshHeadTexts(state, HeapOf(state).definitions, CurveCount);
    return graphing::DefinitionDisplayText(*slot, &g_refreshes);
}

bool StoreDefinition(int row, TVexaObj *object)
{
    return graphing::StoreRowObject(Slot(row), row, object, ClearDefinition, SetRowChecked);
}

// The check mark goes with the definition, which keeps an empty row from staying checked and being
// loaded as a curve.
void ClearDefinition(int row)
{
    TExprDef *slot = Slot(row);
    if (!slot)
        return;
    slot->Clear();
    SetRowChecked(row, false);
}

std::uint32_t RowColour(int row) { return graphing::HeadRowColour(kHeadRows, row); }

void SetRowColour(int row, std::uint32_t colour) { graphing::SetHeadRowColour(kHeadRows, row, colour); }

std::uint16_t ColourPixel(std::uint32_t colour) { return graphing::RowColourPixel(colour); }

int TextRefreshCount() { return g_refreshes; }

} // namespace functionapp
