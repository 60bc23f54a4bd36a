/*
 * Feeds the Symbolic view's list: cell callbacks turn a row and cell number into reads and writes
 * of the app data, and one static description ties those callbacks to the list. Row n of the list
 * is analysis n, and its expression slots are 0 for X, 1 for Y and 2 for the fit. Callbacks fetch
 * the data anew through Data, with true where they change it and false where they only read, and
 * they fall back to an empty text, type 0 or no action when it yields null. OpenSymbolicView and
 * CloseSymbolicView share the list pointer g_list.
 */
#include "Tamsk/apps/stats/two_var/stat2_symbolic.h"

#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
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

namespace stat2 {

namespace {

constexpr std::uint32_t kStringSymbolicTitle = 1348;
constexpr std::uint32_t kSymbolicHelp = 271;
constexpr std::uint32_t kStringEnterX = 461, kStringEnterY = 462, kStringEnterFit = 446, kStringChooseFit = 1388;

// Null until a list is opened; both the open and the close helper are given this same variable.
CEQList *g_list = nullptr;

using TCells = TStatSymbolicCells<TStat2VarAppData>;

TStat2VarAppData *Data(bool write) { return TCells::Data(write); }

const char16_t *DataLabel(int, int) { return u"S\u25C7:"; }
const char16_t *TypeLabel(int, int) { return u"Type\u25C7:"; }
const char16_t *FitLabel(int, int) { return u"Fit\u25C7:"; }

// Cells 2 and 3 of the first line are X and Y.
int SideOf(int cell) { return cell == 3 ? 1 : 0; }

// One callback serves both expression cells: cell 2 reads slot 0 and cell 3 reads slot 1 of the
// analysis in this row.
const char16_t *SideText(int row, int cell, int)
{
    TStat2VarAppData *data = Data(false);
    return data ? DisplayText(*data, row, SideOf(cell), false) : u"";
}
bool SideStore(int row, int cell, TVexaObj *object) { return TCells::StoreSide(row, SideOf(cell), object); }
void SideClear(int row, int cell)
{
    if (TStat2VarAppData *data = Data(true))
        ResetExpr(*data, row, SideOf(cell));
}

const char16_t *TypeName(int row, int)
{
    const TStat2VarAppData *data = Data(false);
    if (!data)
        return u"";
    const TStat2Analysis &a = data->analyses[row];
    // The user flag wins over the stored type, so an analysis with its own fit expression shows
    // the user-defined name whatever FitType() gives. TypeChoice follows the same rule, which
    // keeps the shown name and the chooser's selection in step.
    return UiString(FitTypeNameId((a.fitFlags & FitUser) ? FitUserDefined : a.FitType()));
}

const char16_t *TypeNameInto(int row, int cell, char16_t *, int) { return TypeName(row, cell); }

// The chooser shows the user-defined fit as type 11.
int TypeChoice(int row, int)
{
    const TStat2VarAppData *data = Data(false);
    if (!data)
        return 0;
    const TStat2Analysis &a = data->analyses[row];
    return (a.fitFlags & FitUser) ? FitUserDefined : a.FitType();
}
void ChooseType(int row, int, std::uint32_t value)
{
    TStat2VarAppData *data = Data(true);
    // Values with the top bit set, or of FitTypeCount (12) and above, leave the type as it was, so
    // SetFitType gets 0 to 11 here.
    if (data && !(value & 0x80000000u) && value < FitTypeCount)
        SetFitType(*data, row, static_cast<int>(value));
}
void ResetType(int row, int)
{
    if (TStat2VarAppData *data = Data(true))
        SetFitType(*data, row, 0);
}

// The twelve fit names in type order.
const TChooseItem *FitChoices()
{
    // Built on the first call and kept for the life of the program, because callers receive a
    // pointer into it.
    static const TStatChoices<FitTypeCount> choices(FitTypeNameId, kStringChooseFit, kSymbolicHelp);
    return &choices.all;
}
const TChooseItem *FitChoicesOf(int, int) { return FitChoices(); }

const char16_t *FitText(int row, int, int)
{
    TStat2VarAppData *data = Data(false);
    if (!data)
        return u"";
    const TStat2Analysis &a = data->analyses[row];
    // Slot 2 is shown only once a fit has been set or entered. Until then the cell shows the
    // model's pattern, for example "M*X+B" for type 0.
    if (a.fitFlags & (FitSet | FitUser))
        return DisplayText(*data, row, 2, false);
    return FitTemplate(a.FitType());
}
bool FitStore(int row, int, TVexaObj *object)
{
    TStat2VarAppData *data = Data(true);
    if (data)
        SetUserFit(*data, row, object);
    // Released on both paths, with or without app data, so the caller's reference is used up here.
    // The result says only that the data was there, not what SetUserFit made of the object.
    ReleaseObject(object);
    return data != nullptr;
}
void FitClear(int row, int)
{
    // A null object stands for no user fit, so clearing takes the same route as storing.
    if (TStat2VarAppData *data = Data(true))
        SetUserFit(*data, row, nullptr);
}

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = TCells::Checked};
const TEQListCell kDataLabel{.kind = kCellLabel, .order = 1, .text = DataLabel};
const TEQListCell kXCell{.kind = kCellExpression, .selectable = 1, .widthShare = 50, .order = 2,
                         .textId = kStringEnterX, .getText = SideText, .setObject = SideStore, .clear = SideClear};
const TEQListCell kYCell{.kind = kCellExpression, .selectable = 1, .widthShare = 50, .order = 3,
                         .textId = kStringEnterY, .getText = SideText, .setObject = SideStore, .clear = SideClear};
const TEQListCell kTypeLabel{.kind = kCellLabel, .order = 4, .text = TypeLabel};
const TEQListCell kTypeName{.kind = kCellChoice, .selectable = 1, .widthShare = 100, .order = 5,
                            .textId = kStringChooseFit, .getTextInto = TypeNameInto, .setChoice = ChooseType,
                            .getChoice = TypeChoice, .reset = ResetType, .choicesFn = FitChoicesOf};
const TEQListCell kFitLabel{.kind = kCellLabel, .order = 6, .text = FitLabel};
const TEQListCell kFitCell{.kind = kCellExpression, .selectable = 1, .widthShare = 100, .order = 7,
                           .textId = kStringEnterFit, .getText = FitText, .setObject = FitStore, .clear = FitClear};
const TEQListCell *const kCells[12] = {&kCheckCell, &kDataLabel, &kXCell,   &kYCell,
                                       nullptr,     &kTypeLabel, &kTypeName, nullptr,
                                       nullptr,     &kFitLabel,  &kFitCell,  nullptr};

const TEQListDesc &Description()
{
    // A function static, so it is built at first use, after the cell constants above, and the
    // reference handed out stays valid.
    static const TEQListDesc description =
        StatSymbolicDescription(kStringSymbolicTitle, kSymbolicHelp, AnalysisCount, 3, TCells::Toggle, kCells);
    return description;
}

} // namespace

CEQList *OpenSymbolicView() { return OpenStatSymbolicView<TStat2VarAppData>(g_list, Description()); }

void CloseSymbolicView() { CloseStatSymbolicList(g_list); }

} // namespace stat2
