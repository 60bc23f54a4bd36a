/*
 * Finds the text for a string id: the view's string wins, and the caller's table fills the gaps.
 */
#include "Tamsk/plot/view/plot_own_texts.h"

#include "Tamsk/plot/view/plot_view_windows.h"

const char16_t *PlotStringOr(std::uint32_t id, const TPlotOwnText *texts, std::size_t count)
{
    const char16_t *text = PlotViewString(id);
    if (text && text[0])
        return text;
    for (std::size_t k = 0; k < count; ++k)
        if (texts[k].id == id)
            return texts[k].text;
    return u"";
}
