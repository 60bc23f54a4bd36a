/*
 * Draws a plot view's caption band: cursor coordinates, curve names, messages and the stages of a
 * signed-area measurement. Paint fills the frame, narrows the inner area to what the margins leave
 * and calls the Render of the concrete caption. Render serves two outputs: with a null builder it
 * draws pixels, with a text builder it appends the words and draws nothing. Positions passed
 * between the drawing helpers count from the left edge of the inner area, not of the caption.
 */
#include "Tamsk/plot/captions.h"

#include "Tamsk/language/text_builder.h"
#include "Tamsk/numbers/format_real.h"
#include "Tamsk/system/system_format.h"
#include "Tamsk/ui/text.h"
#include "Tamsk/ui/ui_services.h"

#include <algorithm>

namespace {

constexpr int kTextY = 3;
constexpr int kPairGap = 5;
constexpr int kLabelChars = 7;
constexpr int kNameChars = 10;

// Fallback wording by string id, used when PlotViewString gives null or an empty string.
struct TOwnText {
    std::uint32_t id;
    const char16_t *text;
};
constexpr TOwnText kOwnTexts[] = {
    {StringFrom, u"From: "},
    {StringTo, u"To: "},
    {StringSignedArea, u"Signed area: "},
    {StringCalculating, u"Calculating…"},
};

const char16_t *CaptionString(std::uint32_t id)
{
    const char16_t *text = PlotViewString(id);
    if (text && text[0])
        return text;
    for (const TOwnText &t : kOwnTexts)
        if (t.id == id)
            return t.text;
    // An id found in neither source gives an empty string, so callers need no null check.
    return u"";
}

std::uint16_t MenuColour() { return ThemeColour(kThemeLightGrey); }
std::uint16_t TextColour() { return ThemeColour(kThemeText); }
// The caption font follows the text size setting, at most the medium size.
int CaptionFont() { return std::clamp(SystemTextSize(), 2, 3) - 2; }

int Width(const char16_t *s)
{
    // Measured in the font DrawCaptionText uses, so the split in DrawValuePair fits the labels as
    // drawn.
    int w = 0, top = 0;
    MeasureText(s, &w, &top, CaptionFont(), 4096, -1, false, false, false);
    return w;
}

void ValueText(const TBcdReal &v, char16_t (&out)[FormatRealBufferSize])
{
    out[0] = 0;
    FormatRealDefault(&v, out);
}

// At most n characters of s, with the terminator, into out.
template <std::size_t N>
void Clip(const char16_t *s, int n, char16_t (&out)[N])
{
    // Stops at the end of s, at n characters or at N - 1, whichever comes first, which keeps a
    // place for the terminator. A null s gives an empty string; with n = 7, "Temperature" becomes
    // "Tempera".
    int i = 0;
    for (; s && s[i] && i < n && i + 1 < int(N); ++i)
        out[i] = s[i];
    out[i] = 0;
}

} // namespace

CRenderedCaption::CRenderedCaption(const TGeometry &geometry, Grapher *view)
    : Grapher::CCaption(geometry, view), m_innerWidth(geometry.width)
{
}

void CRenderedCaption::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    // Cleared before drawing, so a repaint requested while Render runs is kept for the next Paint.
    flags &= ~kFlagNeedsRepaint;
    const int a = LeftMargin(), b = RightMargin();
    const std::uint16_t menu = MenuColour();
    HLine(0, width - 1, 0, menu, 255);
    Rect(0, 1, a, height - 1, menu, menu);
    Rect(width - b, 1, b, height - 1, menu, menu);
    m_innerX = a;
    // Margins wider than the caption give zero, not a negative width: 40 pixels with margins of 25
    // and 25 leave 0, and DrawCaptionText then finds no room.
    m_innerWidth = std::max(0, width - a - b);
    Render(nullptr);
    // The margins count only while painting; afterwards the inner area is the full width again, as
    // the constructor sets it.
    m_innerX = 0;
    m_innerWidth = width;
}

void CRenderedCaption::ClearBand(TTextBuilder *text)
{
    // Row 0 is left out because Paint draws its line there.
    if (!text)
        Rect(m_innerX, 1, m_innerWidth, height - 1, MenuColour(), MenuColour());
}

int CRenderedCaption::DrawCaptionText(TTextBuilder *text, const char16_t *s, int x, int right, std::uint32_t centred)
{
    // In text mode x comes back unchanged, as positions mean nothing there; the order of the calls
    // alone gives the order of the words.
    if (text) {
        text->AppendText(s);
        return x;
    }
    const int room = std::min(right, m_innerWidth) - x;
    if (room <= 0 || !s)
        return x;
    // The inner offset is added for drawing and taken off the returned end, so the result can
    // serve directly as x for the next piece of text.
    return Cbitmap::DrawText(s, m_innerX + x, kTextY, TextOptions(room, CaptionFont(), TextColour(), MenuColour(), centred)) -
           m_innerX;
}

void CRenderedCaption::DrawBandText(TTextBuilder *text, const char16_t *s, bool centred)
{
    ClearBand(text);
    DrawCaptionText(text, s, 0, m_innerWidth, centred ? (1u << 19) : 0);
}

void CRenderedCaption::DrawLabelValue(TTextBuilder *text, int x0, int x1, const char16_t *label, const TBcdReal &value)
{
    char16_t digits[FormatRealBufferSize];
    ValueText(value, digits);
    const int x = DrawCaptionText(text, label, x0, x1);
    DrawCaptionText(text, digits, x, x1);
}

void CRenderedCaption::DrawValuePair(TTextBuilder *text, const char16_t *label1, const TBcdReal &value1,
                                     const char16_t *label2, const TBcdReal &value2)
{
    ClearBand(text);
    // Splits the band so that both values get equal room after their labels. With an inner width
    // of 300 and labels of 20 and 40, d is 140: the left half ends at 135 and the right starts at
    // 145, leaving 115 for each value.
    const int d = (m_innerWidth + Width(label1) - Width(label2)) / 2;
    DrawLabelValue(text, 0, d - kPairGap, label1, value1);
    if (text)
        text->AppendText(u" ");
    DrawLabelValue(text, d + kPairGap, m_innerWidth, label2, value2);
}

// ---- the cursor caption ----------------------------------------------------------------

void CCursorCaption::Render(TTextBuilder *text)
{
    if (traceInfo)
        RenderTraceInfo(text);
    else if (m_view->Trace())
        RenderCurveLabel(text);
    else
        RenderCursorValues(text);
}

void CCursorCaption::CurveLabel(char16_t (&out)[16]) const
{
    char16_t name[16] = {};
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    // Without a valid curve or a name callback the name stays empty, and the label is just the
    // colon and space.
    if (k >= 0 && k < CurveSetMaxCurves && set.ops && set.ops->curveName) {
        TTextBuilder b(name, 15);
        const int curve = set.CurveIndex(k);
        if (curve >= 0)
            set.ops->curveName(curve, 0, b);
    }
    char16_t clipped[16];
    Clip(name, kLabelChars, clipped);
    TTextBuilder b(out, 15);
    b.AppendText(clipped);
    b.AppendText(u": ");
}

void CCursorCaption::RenderCurveLabel(TTextBuilder *text)
{
    char16_t variable[16], label1[20];
    Clip(m_view->GetIndependentVarName(), kNameChars, variable);
    TTextBuilder b(label1, 19);
    b.AppendText(variable);
    b.AppendText(u": ");
    char16_t label2[16];
    CurveLabel(label2);
    DrawValuePair(text, label1, m_view->PlotState().cursorX, label2, m_view->GetCursorY());
}

void CCursorCaption::RenderCursorValues(TTextBuilder *text)
{
    DrawValuePair(text, u"X: ", m_view->cursorX, u"Y: ", m_view->cursorY);
}

void CCursorCaption::RenderTraceInfo(TTextBuilder *text)
{
    ClearBand(text);
    char16_t label[16];
    CurveLabel(label);
    const int x = DrawCaptionText(text, label, 0, InnerWidth());
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    const int curve = k >= 0 ? set.CurveIndex(k) : -1;
    // Each missing piece (no current curve, no callback, null text) ends in an empty definition,
    // so the band still shows the label alone.
    const char16_t *definition = curve >= 0 && set.ops && set.ops->definitionText ? set.ops->definitionText(curve, 0) : nullptr;
    DrawCaptionText(text, definition ? definition : u"", x, InnerWidth());
}

// ---- messages and results --------------------------------------------------------------

CBillboardCaption::CBillboardCaption(const TGeometry &geometry, Grapher *view, const char16_t *message)
    : CRenderedCaption(geometry, view), m_text(message)
{
}

void CBillboardCaption::Render(TTextBuilder *text)
{
    if (text)
        text->AppendText(u"MSG:");
    DrawBandText(text, m_text ? m_text : u"", true);
}

CRootCaption::CRootCaption(const TGeometry &geometry, Grapher *view, std::uint32_t stringId)
    : CRenderedCaption(geometry, view), m_string(stringId)
{
}

void CRootCaption::Render(TTextBuilder *text)
{
    ClearBand(text);
    DrawLabelValue(text, 0, InnerWidth(), CaptionString(m_string), m_view->PlotState().cursorX);
}

CSignedAreaCaption::CSignedAreaCaption(const TGeometry &geometry, Grapher *view)
    : CRenderedCaption(geometry, view), m_result(RealUndefined)
{
    // Undefined with exponent 1 marks "not computed yet"; Computed tests for exactly this pair.
    m_result.exponent = 1;
}

bool CSignedAreaCaption::Computed() const { return !(m_result.kind == KindUndefined && m_result.exponent == 1); }

void CSignedAreaCaption::SetResult(const TBcdReal &value)
{
    m_result = value;
    // An undefined result is a result too: it must not read as "not yet".
    if (m_result.kind == KindUndefined)
        m_result.exponent = 0;
    // Paint returns early without this flag, so the new result would not appear.
    flags |= kFlagNeedsRepaint;
}

void CSignedAreaCaption::Render(TTextBuilder *text)
{
    const TPlotToolState &tool = m_view->toolState;
    ClearBand(text);
    // The order of the tests follows the measurement: the start is asked for first, then the end,
    // then the wait for SetResult, then the area. While a bound is still open, the live cursor
    // position is shown as its candidate.
    if (tool.areaStart.kind == KindUndefined)
        DrawLabelValue(text, 0, InnerWidth(), CaptionString(StringFrom), m_view->PlotState().cursorX);
    else if (tool.areaEnd.kind == KindUndefined)
        DrawLabelValue(text, 0, InnerWidth(), CaptionString(StringTo), m_view->PlotState().cursorX);
    else if (!Computed())
        DrawBandText(text, CaptionString(StringCalculating), true);
    else
        DrawLabelValue(text, 0, InnerWidth(), CaptionString(StringSignedArea), m_result);
}

void RenderPlottingCaption(TTextBuilder *text)
{
    if (text)
        text->AppendText(u"Plotting");
}
