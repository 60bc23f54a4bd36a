/*
 * Lays out the caption band for a found point, a single result, a failed search and a parametric
 * trace. Every render method here serves two outputs: with a null builder it paints the band, with
 * a builder it appends the same content as text. The pen position that one draw call returns is
 * where the next one starts.
 */
#include "Tamsk/plot/tools/plot_tool_captions.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/system/core/system_format.h"

CWaypointCaption::CWaypointCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId,
                                   const TPlotPoint &point)
    : CRenderedCaption(geometry, view), m_string(stringId), m_point(point)
{
}

void CWaypointCaption::Render(TTextBuilder *text)
{
    ClearBand(text);
    const int w = InnerWidth();
    const int x = DrawCaptionText(text, PlotToolString(m_string), 0, w);
    // The point shares what the label leaves, x first.
    const int middle = x + (w - x) / 2;
    if (text)
        text->AppendText(u" ");
    // With a band of 200 and a label ending at 80, middle is 140: x gets 82 to 138 and y 142 to
    // 200.
    DrawLabelValue(text, x + 2, middle - 2, u"X: ", m_point.x);
    if (text)
        text->AppendText(u" ");
    DrawLabelValue(text, middle + 2, w, u"Y: ", m_point.y);
}

CResultCaption::CResultCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId)
    : CRenderedCaption(geometry, view), m_string(stringId)
{
}

void CResultCaption::Render(TTextBuilder *text)
{
    ClearBand(text);
    DrawLabelValue(text, 0, InnerWidth(), PlotToolString(m_string), m_view->PlotState().cursorX);
}

CNoWaypointCaption::CNoWaypointCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId)
    : CRenderedCaption(geometry, view), m_string(stringId)
{
}

void CNoWaypointCaption::Render(TTextBuilder *text) { DrawBandText(text, PlotToolString(m_string), true); }

void CParametricCaption::RenderCurveLabel(TTextBuilder *text)
{
    ClearBand(text);
    char16_t label[16] = {};
    TTextBuilder b(label, 15);
    b.AppendText(m_view->GetIndependentVarName());
    b.AppendText(u": ");
    // The parameter in up to a third of the band, the point in the rest.
    const int third = InnerWidth() / 3;
    char16_t value[FormatRealBufferSize] = {};
    FormatRealDefault(&m_view->PlotState().cursorX, value);
    int x = DrawCaptionText(text, label, 0, third);
    // Name and value share the same limit, so a long name shortens the value and never the point,
    // which starts wherever the value ended.
    x = DrawCaptionText(text, value, x, third);
    DrawPointPair(text, x, 0);
}
