// Choosing the curves to autoscale over: with several curve choices loaded
// the view asks first ("Autoscale using…": each choice's label and
// definition, then "All plots"); the choice autoscales over its entries, a
// cancel over none (the window stays). A view that is still starting is
// covered by a plain curtain while the chooser is open.
#include "Tamsk/plot/view/plot_menus.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kStringAutoscaleUsing = 1381;
constexpr std::uint32_t kStringAllPlots = 1382;
constexpr TPlotOwnText kAutoscaleOwnTexts[] = {
    {kStringAutoscaleUsing, u"Autoscale using\u2026"},
    {kStringAllPlots, u"All plots"},
};
// A pair's first definition is cut to this many characters.
constexpr int kPairFirstChars = 6;
// The row buffer of 40 characters and a terminator has to match the char16_t[41] reference taken
// by AutoscaleChoiceLabel, or the call does not compile.
constexpr int kRowChars = 40;

Grapher *View() { return GetCurrentGrapher(); }

// Never less than 1, because the callers divide by it.
int PerChoice(const Grapher &view)
{
    const Grapher::TCurveLayout layout = view.GetCurveLayout();
    return layout.curvesPerChoice > 0 ? layout.curvesPerChoice : 1;
}

// One buffer serves all rows, so a returned text holds only until the next RowText call.
char16_t g_rowText[kRowChars + 1];

const char16_t *RowText(CChoose2 *, int index)
{
    g_rowText[0] = 0;
    if (const Grapher *view = View())
        AutoscaleChoiceLabel(*view, index, g_rowText);
    return g_rowText;
}

// The same item is handed out for each row; RowText tells the rows apart by their index.
const TChooseItem *Row(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(RowText);
    return &row;
}

// The extra row is "All plots", which follows the choices and is the only row when there is no
// view.
int RowCount(CChoose2 *, const TChooseItem *)
{
    const Grapher *view = View();
    return view ? AutoscaleChoiceCount(*view) + 1 : 1;
}

const char16_t *Title(CChoose2 *, int) { return PlotStringOr(kStringAutoscaleUsing, kAutoscaleOwnTexts); }

const TChooseItem *Items(Grapher *)
{
    static const TChooseItem list = [] {
        TChooseItem l = CallbackList(ChooseWord(kChooseList, 0, choose_word::kTitle), Row, RowCount);
        l.ownText = Title;
        return l;
    }();
    return &list;
}

// A cancel becomes row -1, which OnAutoscaleChoice turns into an empty mask.
void Done(Grapher *view, int row, bool selected) { view->OnAutoscaleChoice(selected ? row : -1); }

// With two entries per choice, current entry 3 gives row 1. A negative current curve counts as
// entry 0.
int CurrentChoice(Grapher *view) { return std::max(view->GetCurrentCurve(), 0) / PerChoice(*view); }

const Grapher::TMenuCommand kCommand = {Items,   nullptr, nullptr,       Done,    nullptr,
                                        nullptr, nullptr, nullptr, CurrentChoice, nullptr};

} // namespace

const Grapher::TMenuCommand &AutoscaleCommand() { return kCommand; }

// Rounds up so that an incomplete last group still gets a row: 5 loaded entries at 2 per choice
// give (5 + 1) / 2 = 3.
int AutoscaleChoiceCount(const Grapher &view)
{
    const int per = PerChoice(view);
    return (view.curves.loaded + per - 1) / per;
}

void AutoscaleChoiceLabel(const Grapher &view, int row, char16_t (&text)[41])
{
    TTextBuilder out(text, kRowChars);
    if (row >= AutoscaleChoiceCount(view)) {
        out.AppendText(PlotStringOr(kStringAllPlots, kAutoscaleOwnTexts));
        return;
    }
    const TCurveSet &set = view.curves;
    const Grapher::TCurveLayout layout = view.GetCurveLayout();
    const int entries = std::max(layout.entriesPerCurve, 1);
    // The row is turned into an entry position and then into a curve: with 2 per choice and 2
    // entries per curve, row 3 starts at entry 6, which belongs to curve position 3.
    const int curve = set.CurveIndex(row * PerChoice(view) / entries);
    if (curve < 0 || !set.ops)
        return;
    for (int c = 0; c < entries; ++c) {
        if (c > 0)
            out.AppendText(u", ");
        if (set.ops->curveName)
            set.ops->curveName(curve, c, out);
        out.AppendText(u"=");
        const char16_t *definition = set.ops->definitionText ? set.ops->definitionText(curve, c) : nullptr;
        if (!definition)
            continue;
        // The first definition of a pair is cut short so that the second still finds room in the
        // 40-character row.
        if (entries > 1 && c == 0)
            out.AppendClipped(definition, kPairFirstChars);
        else
            out.AppendText(definition);
    }
}

void Grapher::ChooseCurveFirst()
{
    // With no more than one choice there is nothing to ask, so autoscaling runs over everything at
    // once.
    const TCurveLayout layout = GetCurveLayout();
    if (layout.entriesPerCurve <= 0 || curves.loaded <= std::max(layout.curvesPerChoice, 1)) {
        AutoscaleAndPlot(0xFFFFFFFFu);
        return;
    }
    if (!primarySketch) {
        DeleteCurtain();
        curtain = new CCurtain(0, 0, 0);
        if (g_desktop)
            g_desktop->SetFocus(curtain);
    }
    // If the chooser does not open, the row past the last choice is reported, which means "All
    // plots". This path also removes the curtain.
    if (!RunMenuCommand(PlotCommandAutoscale, kCentredBoxMode))
        OnAutoscaleChoice(AutoscaleChoiceCount(*this));
}

void Grapher::OnAutoscaleChoice(int row)
{
    if (!primarySketch)
        DeleteCurtain();
    if (row < 0) {
        AutoscaleAndPlot(0);
        return;
    }
    const int per = PerChoice(*this);
    // Bit n stands for loaded entry n. Row 1 with 2 per choice gives (1 << 2) - 1 = 3, shifted by
    // 2 to 0xC, entries 2 and 3. The tests keep both shifts below 32, where they would be
    // undefined; "All plots" keeps the full mask.
    std::uint32_t mask = 0xFFFFFFFFu;
    if (row < AutoscaleChoiceCount(*this) && row * per < 32)
        mask = (per >= 32 ? 0xFFFFFFFFu : (1u << per) - 1u) << (row * per);
    AutoscaleAndPlot(mask);
}
