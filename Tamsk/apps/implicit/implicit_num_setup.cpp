/*
 * Builds the Num Setup page and ties it to the app's state block. One table pairs the six edit
 * fields with the offsets of their values, and the Num Type choice goes through ReadType and
 * WriteType; the shared page handler is given both with each form event. The page is made once, on
 * first use, and its Plot→ key offers values to the form that has the focus.
 */
#include "Tamsk/apps/implicit/implicit_num_setup.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdint>

namespace implicitapp {

namespace {

constexpr std::uint32_t kNumSetupHelp = 90, kStringNumSetup = 1353;
constexpr std::uint32_t kStringNumType = 311, kStringTypeHelp = 312, kStringAutomatic = 309,
                        kStringBuildYourOwn = 310;
constexpr int kXStepField = 2;

// Labels by field, and the choices, with the texts used when the string
// table has none; the prompts by field.
constexpr std::uint32_t kLabelIds[NumSetupFields] = {2307, 2308, 2309, 2310, 2311, 2312};
constexpr TPlotOwnText kNumSetupOwnTexts[] = {
    {2307, u"Num X Start"}, {2308, u"Num Y Start"}, {2309, u"Num X Step"},
    {2310, u"Num Y Step"},  {2311, u"Num X Zoom"},  {2312, u"Num Y Zoom"},
    {kStringAutomatic, u"Automatic"}, {kStringBuildYourOwn, u"BuildYourOwn"},
};
constexpr const char16_t *kPrompts[NumSetupFields] = {
    u"Enter table horizontal start value", u"Enter table vertical start value",
    u"Enter table horizontal step value",  u"Enter table vertical step value",
    u"Enter table horizontal zoom factor", u"Enter table vertical zoom factor",
};

const char16_t *NumSetupFieldLabel(const TDialogText *, Cdialog *, int index)
{
    return index >= 0 && index < NumSetupFields ? PlotStringOr(kLabelIds[index], kNumSetupOwnTexts) : u"";
}

const char16_t *TypeText(CChoose2 *, int index)
{
    return PlotStringOr(index == 0 ? kStringAutomatic : kStringBuildYourOwn, kNumSetupOwnTexts);
}

// Row order is field order, the same as in kLabelIds and kPrompts: row 2 is the X step, which
// PlotToKey addresses as kXStepField. A moved row has to move in all of them.
const TSetupBinding kBindings[NumSetupFields] = {
    {OffsetNumXStart, 0, 0},
    {OffsetNumYStart, 0, 0},
    {OffsetNumXStep, 1, StringNumXStepPositive},
    {OffsetNumYStep, 1, StringNumYStepPositive},
    {OffsetNumXZoom, 2, StringNumXZoomAboveOne},
    {OffsetNumYZoom, 2, StringNumYZoomAboveOne},
};

// The state is read by word index, hence the offset divided by 4. Without an app the answer is 0,
// the index of Automatic in the choice.
std::uint32_t ReadType()
{
    CApp *app = ImplicitApp();
    const auto *state = app ? static_cast<const std::uint8_t *>(app->GetData()) : nullptr;
    return state ? ReadStateWord(state, StateBytes, int(OffsetNumType / 4)) : 0;
}

// Any value other than 0 is stored as 1; without an app the choice is dropped.
void WriteType(std::uint32_t type)
{
    CApp *app = ImplicitApp();
    if (app)
        WriteStateWord(static_cast<std::uint8_t *>(app->GetDataForWrite()), StateBytes, int(OffsetNumType / 4),
                       type ? 1 : 0);
}

int NumSetupEvent(Cdialog *form, int code, void *value, int field)
{
    static const TNumTypeWord type = {ReadType, WriteType};
    return NumSetupPageEvent(form, code, value, field, kBindings, NumSetupFields, type);
}

// "Plot→": Xmin and the x width of one plot pixel, offered for X.
void PlotToKey(const TMenuKey *, int)
{
    Cdialog *form = FocusedForm();
    const TPlotAppHead head = ReadPlotAppHead();
    const TBcdReal width = GetXPixelWidth({head.window.xMin, head.window.xMax});
    // Offers Xmin for field 0 and the pixel width for field 2; the key flashes when no form has
    // the focus or the offer is refused.
    if (!form || !OfferPlotRangeToNumSetup(form, head.window.xMin, width, OffsetNumXStart, OffsetNumXStep, 0,
                                           kXStepField))
        FlashForbidden();
}

} // namespace

const TDialogPage &NumSetupPage()
{
    static const TSetupTextList<2> types(TypeText);
    static const TDialogPage page = [] {
        // Static, so that the array outlives the lambda that fills it, as the page itself does.
        static TDialogEdit edits[NumSetupFields];
        for (int i = 0; i < NumSetupFields; ++i) {
            // Rows are 22 apart: the first field is at 24, the sixth at 134, and the choice below
            // them at 24 + 132 + 4 = 160.
            edits[i] = SetupEdit(120, 24 + 22 * i, 193, TDialogText{NumSetupFieldLabel, 0, nullptr}, 0);
            edits[i].helpText = kPrompts[i];
        }
        static const TDialogChoose chooses[1] = {
            SetupChoose(120, 24 + 22 * NumSetupFields + 4, 193, TDialogText{nullptr, kStringNumType, nullptr},
                        kStringTypeHelp, &types.list, u"Choose table type")};
        return TDialogPage(SetupPage(dialog_page::kStatusRoom, kDialogEdit, NumSetupEvent, kStringNumSetup)
                               .Chooses(chooses)
                               .Edits(edits)
                               .Help(kNumSetupHelp)
                               .Menu(&NumSetupPlotMenu<PlotToKey>()));
    }();
    return page;
}

Cdialog *OpenImplicitNumSetup()
{
    return ImplicitApp() ? OpenSetupForm(NumSetupPage()) : nullptr;
}

} // namespace implicitapp
