/*
 * Fills the two caption bands of a plot with lines worded by its model, and clears a band when its
 * line is empty.
 */
#include "Tamsk/apps/stats/stat1_plot_captions.h"

#include "Tamsk/apps/stats/stat1_plot_ui.h"

#include <string>

namespace stat1 {

void CStat1VarCaption::RenderCurveLabel(TTextBuilder *text)
{
    auto *plot = dynamic_cast<CStat1VarPlotUI *>(m_view);
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    // A view of another type gives a null plot and so null data; testing data first keeps plot
    // from being dereferenced.
    const std::u16string line = data && plot->model.analysis >= 0 ? plot->model.ValuesText(*data) : u"";
    if (line.empty())
        ClearBand(text);
    else
        DrawBandText(text, line.c_str(), false);
}

void CStat1VarCaption::RenderTraceInfo(TTextBuilder *text)
{
    auto *plot = dynamic_cast<CStat1VarPlotUI *>(m_view);
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    const std::u16string line = data && plot->model.analysis >= 0 ? plot->model.DefinitionText(*data) : u"";
    if (line.empty())
        ClearBand(text);
    else
        DrawBandText(text, line.c_str(), false);
}

} // namespace stat1
