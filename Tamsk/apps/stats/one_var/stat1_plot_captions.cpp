/*
 * Fills the two caption bands of a plot with text from its view's model. Both render calls go
 * through DrawModelLine, which clears the band when the view is of another kind or there is no
 * data, traced analysis or text.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot_captions.h"

#include "Tamsk/apps/stats/one_var/stat1_plot_ui.h"

#include <string>

namespace stat1 {

void CStat1VarCaption::RenderCurveLabel(TTextBuilder *text) { DrawModelLine(text, true); }

void CStat1VarCaption::RenderTraceInfo(TTextBuilder *text) { DrawModelLine(text, false); }

void CStat1VarCaption::DrawModelLine(TTextBuilder *text, bool values)
{
    auto *plot = dynamic_cast<CStat1VarPlotUI *>(m_view);
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    std::u16string line;
    if (data && plot->model.analysis >= 0)
        line = values ? plot->model.ValuesText(*data) : plot->model.DefinitionText(*data);
    if (line.empty())
        ClearBand(text);
    else
        DrawBandText(text, line.c_str(), false);
}

} // namespace stat1
