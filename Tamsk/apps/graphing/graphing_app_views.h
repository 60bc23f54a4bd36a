// The frame of the graphing apps' views: the cells and description of a
// Symbolic list of one-line rows over an app's row functions, the Numeric
// view's opening and leaving, and the view table filled from one record of
// hooks (Symbolic, the Plot views, Numeric, the setup forms, the presets).
#pragma once

#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/ui/lists/expression_list.h"

#include <cstdint>

class CApp;
class CNumView;
struct TAppViewEntry;
struct TCurveSetOps;
struct TLayout;

namespace graphing {

using TViewHook = void (*)(const TAppViewEntry *entry);

// ---- the Symbolic list ---------------------------------------------------------------------

// The prompt of an empty expression ("Enter function").
inline constexpr std::uint32_t StringEnterExpression = 446;

// The check box, label and expression cells of a row's line.
TEQListCell SymbolicCheckCell(bool (*checked)(int row, int cell));
TEQListCell SymbolicLabelCell(const char16_t *(*text)(int row, int cell), std::uint16_t (*pixel)(int row, int cell),
                              std::uint8_t order);
TEQListCell SymbolicExpressionCell(std::uint32_t textId, const char16_t *(*text)(int row, int cell, int mode),
                                   bool (*store)(int row, int cell, TVexaObj *object),
                                   void (*clear)(int row, int cell), std::uint16_t (*pixel)(int row, int cell));
// The description of a Symbolic list titled with the app's name.
TEQListDesc SymbolicListDesc(std::uint32_t helpTopic, int rows, int cellsPerLine, int linesPerRow,
                             void (*toggle)(int row, int cell), const TEQListCell *const *cells);

// What an app with one line per row gives its Symbolic list.
struct TSymbolicRows {
    CApp *(*app)();
    std::uint32_t helpTopic;
    int rows;
    std::uint32_t textId;                              // the empty expression's prompt
    const char16_t *(*label)(int row, int cell);
    std::uint32_t (*checkedRows)();
    const char16_t *(*text)(int row);
    bool (*store)(int row, TVexaObj *object);          // a null object clears the row
    void (*toggle)(int row);
    std::uint32_t (*colour)(int row);
    const TEQListCell *colourCell;                     // after the expression (null: none)
};

// Its cells a row: three, or four with a colour cell.
int CellsPerRow(const TEQListCell *colourCell);

// The cells, description and enter hook of such a list.
template <const TSymbolicRows &Rows>
struct TSymbolicList {
    static bool Checked(int row, int) { return (Rows.checkedRows() >> row) & 1; }
    static const char16_t *Text(int row, int, int) { return Rows.text(row); }
    static bool Store(int row, int, TVexaObj *object) { return Rows.store(row, object); }
    static void Clear(int row, int) { Rows.store(row, nullptr); }
    static void Toggle(int row, int) { Rows.toggle(row); }
    static std::uint16_t Pixel(int row, int) { return RowColourPixel(Rows.colour(row)); }

    static const TEQListDesc &Description()
    {
        static const TEQListCell check = SymbolicCheckCell(Checked);
        static const TEQListCell label = SymbolicLabelCell(Rows.label, Pixel, 1);
        static const TEQListCell expression = SymbolicExpressionCell(Rows.textId, Text, Store, Clear, Pixel);
        static const TEQListCell *const cells[4] = {&check, &label, &expression, Rows.colourCell};
        static const TEQListDesc description =
            SymbolicListDesc(Rows.helpTopic, Rows.rows, CellsPerRow(Rows.colourCell), 1, Toggle, cells);
        return description;
    }

    static void Enter(const TAppViewEntry *entry);
};

// Opens the list of a description when the desktop and the app are there.
void EnterSymbolicList(CApp *app, const TEQListDesc &description);

template <const TSymbolicRows &Rows>
void TSymbolicList<Rows>::Enter(const TAppViewEntry *)
{
    EnterSymbolicList(Rows.app(), Description());
}

// ---- the Numeric view ----------------------------------------------------------------------

// The flags of a Numeric view over the curves of x or of a parameter.
inline constexpr std::uint32_t CurveNumViewFlags = 0x404000;

// Leaves the numeric window and marks the app's state changed for a new
// Numeric view: the state block, or null without the desktop or the app.
const std::uint8_t *BeginNumericView(CApp *app);
// The place of a Numeric view on the desktop.
TLayout NumericViewLayout();
// Loads a Numeric view's columns from the curves of a mask and makes it
// the current numeric window.
void ShowNumericView(CNumView *view, const TCurveSetOps *ops, std::uint32_t mask, std::uint32_t helpTopic);
// The state block in which to keep the range of the Numeric view being
// left, or null without the app or the view.
std::uint8_t *NumericStateToKeep(CApp *app);

// ---- the Plot Setup ------------------------------------------------------------------------

// The enter hook of a Plot Setup whose first page is the plot window's: its
// second column at SecondX, SecondWidth wide, with or without the method.
template <int SecondX, int SecondWidth, bool WithMethod, std::uint32_t HelpTopic>
void EnterWindowSetup(const TAppViewEntry *)
{
    static const TWindowEdits edits = WindowSetupEdits(SecondX, SecondWidth);
    static const TDialogPage page = WindowSetupPage(edits, WithMethod, HelpTopic);
    OpenPlotSetup(page);
}

// ---- the view table ------------------------------------------------------------------------

// The enter hooks of an app's Plot views by plot mode (a null table: the
// app has no Plot-Table view).
struct TPlotHooks {
    TViewHook full;
    TViewHook detail;
    TViewHook table;
};

template <auto Open, int Mode>
void EnterPlotMode(const TAppViewEntry *)
{
    Open(Mode);
}

// The three Plot views over an app's opening of a plot mode.
template <auto Open>
constexpr TPlotHooks PlotHooksOf(bool withTable = true)
{
    return {EnterPlotMode<Open, 0>, EnterPlotMode<Open, 1>, withTable ? EnterPlotMode<Open, 2> : nullptr};
}

// The hooks of a graphing app's view table: Symbolic (view 0), Plot (1),
// Plot Detail (6), Plot Table (7), Numeric (2), Symbolic Setup (3), Plot
// Setup (4), Num Setup (5, no hooks when null), and the zoom presets up to
// the first null from presetView on.
struct TGraphingViews {
    int viewCount;
    TViewHook enterSymbolic, leaveSymbolic;
    TPlotHooks plots;
    TViewHook leavePlot;
    TViewHook enterNumeric, leaveNumeric;
    TViewHook enterPlotSetup, enterNumSetup;
    int presetView;
    TViewHook presets[4];
};

// Fills the hooks of a view table; each view not named keeps its own. The
// Plot views come back as they were left (cursor, trace, tool, the app's
// own state) while the app's plot window stays the one they left.
void InstallGraphingViews(TAppViewEntry *views, const TGraphingViews &table);

} // namespace graphing
