/*
 * Chooses between showing the statistics curves and a start curtain with an error, and converts
 * trace words and colours. ShowCurvesOrCurtain settles m_normalMenu first, because InstallMenu
 * builds the soft menu from it; the curves or the curtain follow. The trace word and colour
 * functions keep no state of their own and work in both directions.
 */
#include "Tamsk/apps/stats/core/stat_plot_ui.h"

#include "Tamsk/apps/graphing/graphing_point_form.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/stats/core/stat_plot_goto.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kStatisticsDecorations = 0x00200020;

} // namespace

CStatPlotUI::CStatPlotUI(int plotMode) : m_plotMode(std::clamp(plotMode, 0, 1)) {}

std::uint32_t CStatPlotUI::GetDecoratorStyle() const
{
    return Grapher::GetDecoratorStyle() | kStatisticsDecorations;
}

void CStatPlotUI::InstallMenu()
{
    menu = PlotSoftMenu(m_plotMode, m_normalMenu, m_normalMenu ? AppKey() : nullptr);
    if (menu.keys[2] == &GoToSoftKey())
        menu.keys[2] = &GoToPointSoftKey();
    // appMenu points at the view's own member, so it is valid only as long as the view lives.
    appMenu = &menu;
}

void CStatPlotUI::ShowCurvesOrCurtain(std::uint32_t flags, TErrorCode code, int failing, char16_t letter,
                                      const TCurveSetOps *ops)
{
    constexpr int kAnalyses = 5;
    // An inexact result still counts as data that can be plotted.
    m_normalMenu = code == ErrNone || code == ErrInexact;
    InstallMenu();
    m_title[0] = 0;
    if (m_normalMenu) {
        LoadCurves(ops, (1u << kAnalyses) - 1);
        return;
    }
    LoadCurves(ops, 0);
    if (failing >= 0 && failing < kAnalyses) {
        // With letter S and failing 2 the title is "S3 - ".
        const char16_t title[6] = {letter, static_cast<char16_t>(u'1' + failing), u' ', u'-', u' ', 0};
        std::copy(title, title + 6, m_title);
    }
    DeleteCurtain();
    // Closing the message starts the empty plot: it does not ask again.
    curtain = new CMsgCurtainStartPlot(this, flags | PlotSkipCurveCheck, m_title[0] ? m_title : nullptr,
                                       UiString(static_cast<std::uint32_t>(ErrorMessageId(code))));
}

TStatTraceWord TStatTraceWord::From(std::int32_t word)
{
    // Unsigned, so the shift fills with zeros: word 37 gives fit true, analysis 2 and point 2.
    const auto bits = static_cast<std::uint32_t>(word);
    TStatTraceWord out;
    out.fit = (bits & 1) != 0;
    out.analysis = static_cast<int>((bits >> 1) & 7);
    out.point = bits >> 4;
    return out;
}

std::int32_t TStatTraceWord::Word() const
{
    // Only the low 28 bits of point fit above the four bits of fit and analysis; higher ones are
    // lost.
    const std::uint32_t bits = (fit ? 1u : 0u) | (static_cast<std::uint32_t>(analysis & 7) << 1) | point << 4;
    return static_cast<std::int32_t>(bits);
}

std::uint32_t StatPlotColour(const std::uint8_t *rgb) { return TRgb{rgb[0], rgb[1], rgb[2]}.ToColourValue(); }

void SetStatPlotColour(std::uint8_t *rgb, std::uint32_t colour)
{
    const TRgb value = TRgb::FromColourValue(colour);
    rgb[0] = value.red;
    rgb[1] = value.green;
    rgb[2] = value.blue;
}
