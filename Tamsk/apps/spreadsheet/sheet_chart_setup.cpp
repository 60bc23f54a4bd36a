/*
 * Runs the chart setup form and opens and closes the chart window. The form's pages are static
 * tables in which page i stands for chart i, relinked to the chart count each time the form opens.
 * Every field change goes through SetupEvent to StoreField, which writes the chart into the sheet
 * and reloads the page from the result. New and Delete alter the list and then rebuild the form,
 * since the number of pages changes. The open form and the window's title are held in file-level
 * pointers, while chart windows are found among the desktop's children.
 */
#include "Tamsk/apps/spreadsheet/sheet_chart_setup.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_list.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"
#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace spreadsheet {

namespace {

constexpr std::uint32_t kStringPlotSetupTitle = 1352;   // "◇ Plot Setup"
constexpr std::uint32_t kStringNew = 554;
constexpr std::uint32_t kStringDelete = 502;
// The chart window ends where the soft menu begins.
constexpr int kChartWindowHeight = 219;

// Choose fields, then edit fields, as the form numbers them.
enum : int { FieldType, FieldSubtype, FieldColour };
// The colours take the field numbers from FieldColour up: 2 + 5 gives 7 choose fields, of which 2
// to 6 are colours.
constexpr int kChooseCount = FieldColour + ChartColourCount;
enum : int { FieldName, FieldSource, FieldXAxis, FieldYAxis };
// A changed field arrives as its field type times 256 plus its index within that type, so
// kEditCode + 1 is the Source edit.
constexpr int kChooseCode = kDialogChoose * 256, kEditCode = kDialogEdit * 256;

// The five colour fields start at x 100, 143, 186, 229 and 272; the last ends at 312, just inside
// the text fields' right edge of 313.
constexpr int kFieldX = 100, kFieldWidth = 213, kColourStep = 43, kColourWidth = 40;

// Indexed by the chart kind's value, so the order must follow TSheetChartKind; the subtype names
// below follow their constants in the same way.
const char16_t *const kKindNames[ChartKindCount] = {u"Bars", u"Lines", u"Area", u"Pie", u"Scatter"};
const char16_t *const kSeriesSubtypes[3] = {u"Clusters", u"Stacked", u"100% total"};
const char16_t *const kPieSubtypes[2] = {u"Separate", u"Ring"};
const char16_t *const kScatterSubtypes[3] = {u"Points", u"Lines", u"Points and Lines"};

const TChooseItem &KindList()
{
    static const TSetupTextList<ChartKindCount> list(
        [](CChoose2 *, int i) { return i >= 0 && i < ChartKindCount ? kKindNames[i] : u""; });
    return list.list;
}

// Bars, lines and area share one list. The lengths must agree with ChartSubtypeCount, which
// StoreField uses to limit a choice. The lists are static because pages keep their addresses.
const TChooseItem &SubtypeList(std::int32_t kind)
{
    static const TSetupTextList<3> series([](CChoose2 *, int i) { return i >= 0 && i < 3 ? kSeriesSubtypes[i] : u""; });
    static const TSetupTextList<2> pie([](CChoose2 *, int i) { return i >= 0 && i < 2 ? kPieSubtypes[i] : u""; });
    static const TSetupTextList<3> scatter(
        [](CChoose2 *, int i) { return i >= 0 && i < 3 ? kScatterSubtypes[i] : u""; });
    return kind == ChartPie ? pie.list : kind == ChartScatter ? scatter.list : series.list;
}

// The 18 colours of the sheet's palette as a grid of swatches.
struct TColourGrid {
    TChooseItem cells[SheetPaletteSize];
    // These point into cells of the same object, so a copied grid would still refer to the
    // original; ColourList therefore builds one static grid and hands out a reference.
    const TChooseItem *pointers[SheetPaletteSize];
    TChooseItem grid;

    TColourGrid()
    {
        for (int i = 0; i < SheetPaletteSize; ++i) {
            cells[i].word = ChooseWord(kChooseGridCell, 0);
            cells[i].handlers = &ColourSwatchHandlers;
            cells[i].getter.colour = SheetPalette[i];
            pointers[i] = &cells[i];
        }
        grid.word = ChooseWord(kChooseGrid, 0);
        grid.sub.items = pointers;
        grid.count = SheetPaletteSize;
        // Six columns by three rows give the 18 cells of the palette.
        grid.columns = 6;
        grid.rows = 3;
        grid.cellWidth = grid.cellHeight = 30;
    }
};

const TChooseItem &ColourList()
{
    static const TColourGrid grid;
    return grid.grid;
}

constexpr TDialogText Label(const char16_t *text) { return {nullptr, 0, text}; }

constexpr TDialogEdit TextEdit(int y, const char16_t *label, const char16_t *prompt)
{
    return {.x = kFieldX, .y = y, .width = kFieldWidth, .label = Label(label), .helpText = prompt};
}

// Shared by all pages and in the order of FieldName to FieldYAxis, since an edit is identified by
// its place here.
const TDialogEdit kEdits[] = {
    TextEdit(102, u"Name", u"Enter graph name"),
    TextEdit(128, u"Source", u"Enter graph data source"),
    TextEdit(154, u"X-Axis", u"Enter X-Axis label"),
    TextEdit(180, u"Y-Axis", u"Enter Y-Axis label"),
};

// Declared ahead because the page table takes its address, while its body needs helpers defined
// after the table.
int SetupEvent(Cdialog *form, int code, void *value, int field);

// Gives an empty label when there is no sheet or the list is full; NewChartFromSetup makes the
// same test again when the key is pressed.
const char16_t *NewLabel(const TMenuKey *)
{
    const TSheetAppData *sheet = CurrentSheet();
    return sheet && CanAddChart(*sheet) ? UiString(kStringNew) : u"";
}
void NewKey(const TMenuKey *, int) { NewChartFromSetup(); }
void DeleteKey(const TMenuKey *, int) { DeleteChartFromSetup(); }

const TMenuDef &SetupMenu()
{
    // The keys are static because the menu stores only their addresses.
    static const TMenuKey newKey{NewLabel, 0, {}, NewKey, nullptr};
    static const TMenuKey deleteKey{nullptr, kStringDelete, {}, DeleteKey, nullptr};
    // Starts from a copy of the standard form menu and replaces just the last two of its keys.
    static const TMenuDef menu = [] {
        TMenuDef m = FormMenu();
        m.keys[4] = &newKey;
        m.keys[5] = &deleteKey;
        return m;
    }();
    return menu;
}

// One page per chart; each page has its own choose fields, since the
// subtype list follows the page's kind.
struct TChartPages {
    // The pages hold pointers into this array, which stays put because Pages keeps the one static
    // object.
    TDialogChoose chooses[SheetChartLimit][kChooseCount];
    TDialogPage pages[SheetChartLimit];

    TChartPages()
    {
        for (int p = 0; p < SheetChartLimit; ++p) {
            TDialogChoose *c = chooses[p];
            c[FieldType] = SetupChoose(kFieldX, 24, 140, Label(u"Type"), 0, &KindList(), u"Choose graph type");
            // The bars list is only a start; OpenChartForm and LoadPage put in the list of the
            // chart's own kind.
            c[FieldSubtype] =
                SetupChoose(kFieldX, 50, 140, Label(u"Subtype"), 0, &SubtypeList(ChartBars), u"Choose graph subtype");
            for (int k = 0; k < ChartColourCount; ++k)
                c[FieldColour + k] = SetupChoose(kFieldX + k * kColourStep, 76, kColourWidth,
                                                 Label(k == 0 ? u"Colors" : nullptr), 0, &ColourList(),
                                                 u"Select graph colors");
            // The links between pages are left out here, as they depend on the chart count at
            // opening.
            pages[p] = SetupPage(0, kDialogChoose, SetupEvent, kStringPlotSetupTitle)
                           .Chooses(c, kChooseCount)
                           .Edits(kEdits)
                           .Menu(&SetupMenu());
        }
    }
};

TChartPages &Pages()
{
    static TChartPages pages;
    return pages;
}

// Owned here: CloseForm deletes it and clears the pointer. It is null while no form is open.
Cdialog *g_form = nullptr;

// The printed text is a heap buffer that must go to free, so it is copied into a string first. A
// chart without a source gives empty text.
std::u16string SourceText(const TSheetAppData &sheet, int i)
{
    const TVexaObj *source = ChartSource(sheet, i);
    char16_t *text = source ? ObjectToNewTextStd(source) : nullptr;
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

void LoadPage(Cdialog *form, const TSheetAppData &sheet, int i, const TSheetChart &chart)
{
    // The list must suit the kind before the subtype choice is set, or index 1 would read as
    // Stacked on a pie instead of Ring.
    Pages().chooses[i][FieldSubtype].list = &SubtypeList(chart.kind);
    TDialogPageState &s = *form->state;
    s.choices[FieldType] = static_cast<std::uint32_t>(chart.kind);
    s.choices[FieldSubtype] = static_cast<std::uint32_t>(chart.subtype);
    // NearestPaletteEntry counts from 1 and the choices from 0. A colour outside the palette shows
    // as its nearest swatch, yet the record keeps the exact value until another swatch is chosen.
    for (int k = 0; k < ChartColourCount; ++k)
        s.choices[FieldColour + k] = static_cast<std::uint32_t>(NearestPaletteEntry(chart.colours[k]) - 1);
    form->SetFieldText(FieldName, chart.name);
    form->SetFieldText(FieldSource, SourceText(sheet, i).c_str());
    form->SetFieldText(FieldXAxis, chart.xLabel);
    form->SetFieldText(FieldYAxis, chart.yLabel);
}

void SetText(char16_t (&field)[ChartTextUnits], const char16_t *text)
{
    std::fill(std::begin(field), std::end(field), u'\0');
    // Null text leaves the field empty, and the copy stops at 31 units to keep the terminator.
    for (int k = 0; text && text[k] && k < ChartTextUnits - 1; ++k)
        field[k] = text[k];
}

// The deferred action takes a pointer-sized argument, so StoreSource packs the error code into it
// and this unpacks it.
void ShowSourceError(void *code)
{
    const auto id = ErrorMessageId(static_cast<TErrorCode>(reinterpret_cast<std::intptr_t>(code)));
    ShowMessage(static_cast<std::uint32_t>(id), nullptr, nullptr, false);
}

// A typed source: empty text clears it; text that does not parse keeps the
// source as it was (the field shows it again) and shows the parse error.
void StoreSource(TSheetAppData &sheet, int i, const char16_t *text)
{
    if (!text || !*text) {
        SetChartSource(sheet, i, nullptr);
        return;
    }
    TVexaObj *parsed = ParseText(text, nullptr);
    if (IsErrorObject(parsed)) {
        // Shown from the event loop, once the edit has closed.
        if (g_system) {
            g_system->deferredAction = ShowSourceError;
            g_system->deferredArgument = reinterpret_cast<void *>(static_cast<std::intptr_t>(ErrorObjectCode(parsed)));
        }
        DropUnheld(parsed);
        return;
    }
    // The hold keeps the object alive during the call. SetChartSource takes the sheet's own
    // reference, so dropping this one leaves the sheet as holder.
    HoldObject(parsed);
    SetChartSource(sheet, i, parsed);
    DropObjectRef(parsed);
}

// Works on a copy of the chart and writes it back once at the end. The value is an index for
// choose fields and a text pointer for edits, so only the reading that fits the field may be used.
int StoreField(Cdialog *form, TSheetAppData &sheet, int i, TSheetChart chart, void *value, int field)
{
    const auto choice = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(value));
    const auto *text = static_cast<const char16_t *>(value);
    if (field == kChooseCode + FieldType) {
        chart.kind = std::clamp<std::int32_t>(choice, ChartBars, ChartScatter);
        // A subtype the new kind lacks is lowered to its last: going from 100% total (2) to a pie
        // gives min(2, 1), which is Ring.
        chart.subtype = std::min(chart.subtype, ChartSubtypeCount(chart.kind) - 1);
    } else if (field == kChooseCode + FieldSubtype) {
        chart.subtype = std::clamp<std::int32_t>(choice, 0, ChartSubtypeCount(chart.kind) - 1);
    } else if (field >= kChooseCode + FieldColour && field < kChooseCode + kChooseCount) {
        // Field kChooseCode + 4 is the third colour, index 4 - 2 = 2.
        chart.colours[field - kChooseCode - FieldColour] = SheetPalette[std::clamp(choice, 0, SheetPaletteSize - 1)];
    } else if (field == kEditCode + FieldName) {
        SetText(chart.name, text);
    } else if (field == kEditCode + FieldXAxis) {
        SetText(chart.xLabel, text);
    } else if (field == kEditCode + FieldYAxis) {
        SetText(chart.yLabel, text);
    } else if (field == kEditCode + FieldSource) {
        // The source is kept outside the record, so this changes the sheet directly and leaves the
        // chart copy as it was.
        StoreSource(sheet, i, text);
    } else {
        // An unknown field returns before anything is written or marked changed.
        return 0;
    }
    WriteChart(sheet, i, chart);
    MarkChanged(CurrentSpreadsheetApp());
    // Reloading shows what was really stored: a shortened name, a lowered subtype or the old
    // source after a parse error.
    LoadPage(form, sheet, i, chart);
    return 1;
}

int SetupEvent(Cdialog *form, int code, void *value, int field)
{
    TSheetAppData *sheet = CurrentSheet();
    // The page index is the chart index. Without a form it is -1, which ReadChart refuses.
    const int i = form ? form->PageIndex() : -1;
    TSheetChart chart;
    if (!sheet || !ReadChart(*sheet, i, &chart))
        return 0;
    switch (code) {
    case kDialogInit:
        LoadPage(form, *sheet, i, chart);
        return 1;
    case kDialogChanged:
        return StoreField(form, *sheet, i, chart, value, field);
    case kDialogReset:
    case kDialogResetField:
        // The fields show the chart as it is; New and Delete make charts.
        LoadPage(form, *sheet, i, chart);
        return 1;
    default:
        return 0;
    }
}

// The form over the sheet's charts, opened on chart at.
Cdialog *OpenChartForm(TSheetAppData &sheet, int at)
{
    if (!g_desktop)
        return nullptr;
    // Guarantees at least one page, so that count - 1 below is a valid upper bound.
    if (sheet.chartCount == 0 && NewChart(sheet, 0, nullptr) < 0)
        return nullptr;
    TChartPages &p = Pages();
    const int count = std::min<int>(sheet.chartCount, SheetChartLimit);
    // The pages outlive the form and may carry the links of a longer list, so each opening sets
    // both ends again.
    for (int k = 0; k < count; ++k) {
        TSheetChart chart;
        if (ReadChart(sheet, k, &chart))
            p.chooses[k][FieldSubtype].list = &SubtypeList(chart.kind);
        p.pages[k].previous = k > 0 ? &p.pages[k - 1] : nullptr;
        p.pages[k].next = k + 1 < count ? &p.pages[k + 1] : nullptr;
    }
    Cdialog *form = OpenDialog(&p.pages[0], 0);
    if (!form)
        return nullptr;
    form->GoToPage(std::clamp(at, 0, count - 1));
    g_desktop->SetFocus(form);
    return form;
}

void CloseForm()
{
    delete g_form;
    g_form = nullptr;
}

// The old form goes first because opening relinks the static pages it was built on. Reading the
// index back gives the clamped value.
void ReopenOn(TSheetAppData &sheet, int at)
{
    CloseForm();
    SetCurrentChartIndex(sheet, 0, at);
    g_form = OpenChartForm(sheet, CurrentChartIndex(sheet, 0));
}

} // namespace

void OpenChartSetup()
{
    CloseForm();
    if (TSheetAppData *sheet = CurrentSheet())
        g_form = OpenChartForm(*sheet, CurrentChartIndex(*sheet, 0));
}

void CloseChartSetup()
{
    // The chart shown last is the one the chart window opens on.
    if (TSheetAppData *sheet = CurrentSheet(); sheet && g_form)
        SetCurrentChartIndex(*sheet, 0, g_form->PageIndex());
    CloseForm();
}

namespace {

void CloseChartWindows()
{
    if (!g_desktop)
        return;
    // The windows are collected before any is deleted, because deleting one during the walk would
    // invalidate the sibling link being followed.
    std::vector<CSSPlot *> windows;
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        if (auto *plot = dynamic_cast<CSSPlot *>(child))
            windows.push_back(plot);
    for (CSSPlot *plot : windows)
        delete plot;
}

// The chart window leaves the title bar's rows to a title of the app's name,
// as the grid view has.
CTitle *g_chartTitle = nullptr;

} // namespace

void CloseChartWindow()
{
    CloseChartWindows();
    delete g_chartTitle;
    g_chartTitle = nullptr;
}

void OpenChartWindow()
{
    CloseChartWindow();
    if (!g_desktop)
        return;
    // The pointer isn't kept: the window becomes a child of the desktop, and CloseChartWindows
    // finds it there by type. The closing 0 selects the sheet's first current-chart index, the one
    // the setup form uses.
    new CSSPlot(0, 0, g_desktop->width, kChartWindowHeight, 0);
    const CApp *app = CurrentSpreadsheetApp();
    g_chartTitle = new CTitle(g_desktop, 0, 0, g_desktop->width, app ? app->GetName() : u"Spreadsheet", nullptr);
    g_desktop->MoveChild(g_chartTitle, 0);
}

Cdialog *ChartSetupForm() { return g_form; }

bool NewChartFromSetup()
{
    TSheetAppData *sheet = CurrentSheet();
    if (!sheet || !g_form || !CanAddChart(*sheet)) {
        FlashForbidden();
        return false;
    }
    const int at = g_form->PageIndex();
    // This reference belongs to the caller. NewChart takes its own for the sheet, so it is dropped
    // whether or not the chart was made.
    TVexaObj *selection = sheet->SelectionReference();
    const int made = NewChart(*sheet, at, selection);
    DropObjectRef(selection);
    if (made < 0) {
        FlashForbidden();
        return false;
    }
    MarkChanged(CurrentSpreadsheetApp());
    ReopenOn(*sheet, made);
    return true;
}

bool DeleteChartFromSetup()
{
    TSheetAppData *sheet = CurrentSheet();
    if (!sheet || !g_form) {
        FlashForbidden();
        return false;
    }
    const int at = g_form->PageIndex();
    DeleteChart(*sheet, at);
    MarkChanged(CurrentSpreadsheetApp());
    // The following chart now has the deleted one's index, so the page number stays. Deleting the
    // last of three leaves a count of 2 and opens page 1.
    ReopenOn(*sheet, std::min<int>(at, sheet->chartCount - 1));
    return true;
}

} // namespace spreadsheet
