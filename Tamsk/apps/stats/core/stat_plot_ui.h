// What the statistics apps' Plot views share: CStatPlotUI, the base of
// their views on the plotting framework (the graphing zoom, their
// decorations, a curve layout of one entry per choice, their soft menu and
// the start curtain shown when the data cannot be plotted), the curves'
// colours (the analyses') and the trace word in the current-curve word.
#pragma once

#include "Tamsk/apps/graphing/graphing_zoom_ui.h"
#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

struct TCurveSetOps;

class CStatPlotUI : public graphing::CZoomPlotUI {
public:
    explicit CStatPlotUI(int plotMode);
    std::uint32_t GetDecoratorStyle() const override;
    TCurveLayout GetCurveLayout() const override { return {0, 0, 1}; }

    bool NormalMenu() const { return m_normalMenu; }
    // The soft menu of the plot mode, normal or beside the start curtain,
    // with the statistics Go To key.
    void InstallMenu();
    // The start curtain's title, "<letter><n> - ", or empty.
    const char16_t *CurtainTitle() const { return m_title; }

    TMenuDef menu = {};

protected:
    // The app's own key of the normal menu, or null.
    virtual const TMenuKey *AppKey() const { return nullptr; }
    // After the plot data were checked with code (failing: the analysis at
    // fault, or -1): the normal menu and the curves of all five analyses,
    // or no curve and the start curtain with the error's message, titled
    // "<letter><n> - " when an analysis is at fault.
    void ShowCurvesOrCurtain(std::uint32_t flags, TErrorCode code, int failing, char16_t letter,
                             const TCurveSetOps *ops);

private:
    int m_plotMode;
    bool m_normalMenu = false;
    char16_t m_title[8] = {};
};

// An analysis's colour bytes {red, green, blue} as the plot's colour
// value, and a colour value written back into them.
std::uint32_t StatPlotColour(const std::uint8_t *rgb);
void SetStatPlotColour(std::uint8_t *rgb, std::uint32_t colour);

// The colour of curve (an analysis) of the current app's data, 0 when it
// has none; and the colour written to it.
template <class TData>
std::uint32_t StatCurveColour(int curve, int)
{
    const TData *data = StatAppDataOf<TData>(CurrentAppNumbered(TData::TLayout::appNumber));
    return data && curve >= 0 && curve < StatAnalysisCount ? StatPlotColour(data->colours[curve]) : 0;
}

template <class TData>
void StatCurveSetColour(int curve, int, std::uint32_t colour)
{
    TData *data = StatAppDataForWrite<TData>(CurrentAppNumbered(TData::TLayout::appNumber));
    if (data && curve >= 0 && curve < StatAnalysisCount)
        SetStatPlotColour(data->colours[curve], colour);
}

// The trace word: bit 0 the fit (1) or the data points (0) is traced, bits
// 1-3 the analysis (5: none), from bit 4 the point.
struct TStatTraceWord {
    bool fit = false;
    int analysis = 5;
    std::uint32_t point = 0;

    static TStatTraceWord From(std::int32_t word);
    std::int32_t Word() const;
};
inline constexpr int StatNoAnalysis = 5;

