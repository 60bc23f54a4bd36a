/*
 * Supplies the callbacks and cell tables from which the shared expression list builds its rows,
 * one per analysis. A callback gets the row number, which serves as the analysis index, looks up
 * the app's data afresh and passes changes on to the stat1 setters or the shared cell helpers.
 * Without data, the texts that depend on it are empty and nothing is changed. g_list is shared by
 * opening and closing the view.
 */
#include "Tamsk/apps/stats/one_var/stat1_symbolic.h"

#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/apps/stats/core/stat_symbolic_list.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

namespace stat1 {

namespace {

constexpr std::uint32_t kStringSymbolicTitle = 1348;
constexpr std::uint32_t kSymbolicHelp = 239;
constexpr std::uint32_t kStringEnterData = 461, kStringEnterFreq = 463, kStringEnterFunction = 446;
constexpr std::uint32_t kStringDataLabel = 1691, kStringPlotLabel = 1397, kStringFreq = 1321;
constexpr std::uint32_t kPlotTypeNames[PlotTypeCount] = {883, 884, 886, 885, 889, 888};

CEQList *g_list = nullptr;

using TCells = TStatSymbolicCells<TStat1VarAppData>;

TStat1VarAppData *Data(bool write) { return TCells::Data(write); }

const char16_t *DataLabel(int, int) { return UiString(kStringDataLabel); }
const char16_t *PlotLabel(int, int) { return UiString(kStringPlotLabel); }

const char16_t *DataText(int row, int, int)
{
    TStat1VarAppData *data = Data(false);
    return data ? DisplayText(*data, row, 0, false) : u"";
}
bool DataStore(int row, int, TVexaObj *object) { return TCells::StoreSide(row, 0, object); }
// Clearing the first row puts D1 back, while the other rows become empty and unchecked.
void DataClear(int row, int)
{
    if (TStat1VarAppData *data = Data(true))
        ResetData(*data, row);
}

// The frequency cell means something for histograms and box plots only.
const char16_t *FreqText(int row, int, int)
{
    TStat1VarAppData *data = Data(false);
    if (!data || !UsesFrequency(data->analyses[row].plotType))
        return u"";
    // A stored frequency shows its own text. With data but no frequency the cell shows a fixed
    // string, and with neither it stays blank.
    if (data->Slot(row, 1).GetObject())
        return DisplayText(*data, row, 1, false);
    return data->Slot(row, 0).GetObject() ? UiString(kStringFreq) : u"";
}
bool FreqStore(int row, int, TVexaObj *object)
{
    TStat1VarAppData *data = Data(true);
    const bool stored = data && SetFrequency(*data, row, object);
    // The object is released on each path, even when there is no data or the plot type takes no
    // frequency, so the caller gives up its reference.
    ReleaseObject(object);
    return stored;
}
// A null object empties the slot, which EvaluateAnalysis then takes as a frequency of 1.
void FreqClear(int row, int)
{
    if (TStat1VarAppData *data = Data(true))
        SetFrequency(*data, row, nullptr);
}

const char16_t *TypeNameInto(int row, int, char16_t *, int)
{
    const TStat1VarAppData *data = Data(false);
    return data ? UiString(kPlotTypeNames[data->analyses[row].plotType]) : u"";
}
int TypeChoice(int row, int)
{
    const TStat1VarAppData *data = Data(false);
    return data ? data->analyses[row].plotType : 0;
}
void ChooseType(int row, int, std::uint32_t value)
{
    TStat1VarAppData *data = Data(true);
    // Values from 6 up, and those with the top bit set, are ignored here; SetPlotType would turn
    // them into a histogram.
    if (data && !(value & 0x80000000u) && value < PlotTypeCount)
        SetPlotType(*data, row, static_cast<int>(value));
}
void ResetType(int row, int)
{
    if (TStat1VarAppData *data = Data(true))
        SetPlotType(*data, row, PlotHistogram);
}

const TChooseItem *TypeChoices(int, int)
{
    // Built once on first use and shared by the rows, since the choices do not depend on the row.
    static const TStatChoices<PlotTypeCount> choices([](int t) { return kPlotTypeNames[t]; }, kStringEnterFunction,
                                                     kSymbolicHelp);
    return &choices.all;
}

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = TCells::Checked};
const TEQListCell kDataLabel{.kind = kCellLabel, .order = 1, .text = DataLabel};
const TEQListCell kDataCell{.kind = kCellExpression, .selectable = 1, .widthShare = 50, .order = 2,
                            .textId = kStringEnterData, .getText = DataText, .setObject = DataStore, .clear = DataClear};
const TEQListCell kFreqCell{.kind = kCellExpression, .selectable = 1, .widthShare = 50, .order = 3,
                            .textId = kStringEnterFreq, .getText = FreqText, .setObject = FreqStore, .clear = FreqClear};
const TEQListCell kPlotLabel{.kind = kCellLabel, .order = 4, .text = PlotLabel};
const TEQListCell kTypeCell{.kind = kCellChoice, .selectable = 1, .widthShare = 100, .order = 5,
                            .textId = kStringEnterFunction, .getTextInto = TypeNameInto, .setChoice = ChooseType,
                            .getChoice = TypeChoice, .reset = ResetType, .choicesFn = TypeChoices};
// Two lines of four cells: check box, data and frequency above, plot type below; a null leaves its
// place empty.
const TEQListCell *const kCells[8] = {&kCheckCell, &kDataLabel, &kDataCell, &kFreqCell,
                                      nullptr,     &kPlotLabel, &kTypeCell, nullptr};

const TEQListDesc &Description()
{
    static const TEQListDesc description =
        StatSymbolicDescription(kStringSymbolicTitle, kSymbolicHelp, AnalysisCount, 2, TCells::Toggle, kCells);
    return description;
}

} // namespace

CEQList *OpenSymbolicView() { return OpenStatSymbolicView<TStat1VarAppData>(g_list, Description()); }

void CloseSymbolicView() { CloseStatSymbolicList(g_list); }

} // namespace stat1
