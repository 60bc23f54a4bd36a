/*
 * Draws the one-line caption of a plot view: cursor values, trace labels, curve definitions,
 * messages and the signed area. CRenderedCaption::Paint fills the margins, narrows the inner band
 * and calls Render with a null builder; with a builder the same Render methods append text
 * instead. The helpers count x from the left of the inner band and return the new pen position, so
 * calls chain from left to right. The cursor caption picks its form from the trace state, the area
 * caption from the limits held in toolState.
 */
#include "Tamsk/plot/view/captions.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/plot/curves/curve_analysis.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

constexpr int kTextY = 3;
// Kept free on each side of the dividing point, so two pairs stand at least 10 pixels apart.
constexpr int kPairGap = 5;
constexpr int kCaptionLabelChars = 7;
constexpr int kNameChars = 10;
constexpr std::uint32_t kStringOk = 6;

constexpr TPlotOwnText kCaptionOwnTexts[] = {
    {StringFrom, u"From: "},
    {StringTo, u"To: "},
    {StringSignedArea, u"Signed area: "},
    {StringCalculating, u"Calculating…"},
};

const char16_t *CaptionString(std::uint32_t id) { return PlotStringOr(id, kCaptionOwnTexts); }

std::uint16_t CaptionMenuColour() { return ThemeColour(kThemeLightGrey); }
std::uint16_t CaptionTextColour() { return ThemeColour(kThemeText); }
// The caption font follows the text size setting, at most the medium size.
int CaptionFont() { return std::clamp(SystemTextSize(), 2, 3) - 2; }

int Width(const char16_t *s)
{
    // The huge limits keep the text from being cut, and the font is the one DrawCaptionText uses,
    // so measured and drawn widths agree.
    int w = 0, top = 0;
    MeasureText(s, &w, &top, CaptionFont(), 1 << 30, 1 << 30, false, false, false);
    return w;
}

void ValueText(const TBcdReal &v, char16_t (&out)[FormatRealBufferSize])
{
    out[0] = 0;
    FormatRealDefault(&v, out);
}

// The value fitted into a pixel width in the caption font.
void FittedText(const TBcdReal &v, int width, char16_t (&out)[FormatRealBufferSize])
{
    out[0] = 0;
    // The width sits in the low byte and the font above it, so a width over 255 would spill into
    // the font. Width 300 with font 1 gives 255 + 256 = 511.
    FormatRealFit(out, &v, std::uint32_t(std::clamp(width, 0, 255)) | std::uint32_t(CaptionFont()) << 8, false, false);
}

// The 24-bit colour of an app curve's component as a pixel.
std::uint16_t CurvePixel(const TCurveSet &set, int curve, int second)
{
    const std::uint32_t colour = set.ops && set.ops->colour ? set.ops->colour(curve, second) : 0;
    return TRgb::FromColourValue(colour).ToPixel();
}

// The OK key of a computed result: the tool's own Esc on the primary sketch.
void ResultOkKey(const TMenuKey *, int)
{
    Grapher *view = GetCurrentGrapher();
    if (!view || !view->primarySketch)
        return;
    TEvent esc;
    esc.type = kEventKey;
    esc.key = kKeyEsc;
    view->primarySketch->OnKey(&esc);
}

const TMenuKey kResultOkKey = {nullptr, kStringOk, {}, ResultOkKey, nullptr};
const TMenuDef kResultOkMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kResultOkKey}, 0x1F, nullptr};

// At most n characters of s, with the terminator, into out.
template <std::size_t N>
void Clip(const char16_t *s, int n, char16_t (&out)[N])
{
    int i = 0;
    // A null s gives an empty string, and the test on N keeps room for the terminator even when n
    // is larger than the array.
    for (; s && s[i] && i < n && i + 1 < int(N); ++i)
        out[i] = s[i];
    out[i] = 0;
}

// The label of one component of an app curve (-1: none) and ": ": its
// name, then, when asked and the view's labels show it, its variable
// ("F1(X)", "R1(θ)"), at most 7 characters of it.
void ComponentLabel(const Grapher &view, int curve, int second, bool variable, char16_t (&out)[16])
{
    char16_t name[32] = {};
    TTextBuilder b(name, 31);
    const TCurveSet &set = view.curves;
    // With curve -1 or no name callback the name stays empty and the label is just ": ".
    if (curve >= 0 && set.ops && set.ops->curveName) {
        set.ops->curveName(curve, second, b);
        if (variable && name[0] && view.LabelsShowVariable()) {
            b.AppendText(u"(");
            b.AppendText(view.GetIndependentVarName());
            b.AppendText(u")");
        }
    }
    char16_t clipped[16];
    // The cut comes after the variable is added, so a long one loses its end and the bracket:
    // "F10(ABCD)" becomes "F10(ABC".
    Clip(name, kCaptionLabelChars, clipped);
    TTextBuilder o(out, 15);
    o.AppendText(clipped);
    o.AppendText(u": ");
}

} // namespace

// Outside Paint the inner band is the whole caption, so Render can also be called for text without
// a Paint before it.
CRenderedCaption::CRenderedCaption(const TGeometry &geometry, Grapher *view)
    : Grapher::CCaption(geometry, view), m_innerWidth(geometry.width)
{
}

void CRenderedCaption::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    // Cleared before drawing, so a repaint asked for during Render is not lost.
    flags &= ~kFlagNeedsRepaint;
    const int a = LeftMargin(), b = RightMargin();
    const std::uint16_t menu = CaptionMenuColour();
    HLine(0, width - 1, 0, menu, 255);
    // ClearBand fills only the inner band, so the margins on both sides are painted here. Both
    // start at row 1, below the line.
    Rect(0, 1, a, height - 1, menu, menu);
    Rect(width - b, 1, b, height - 1, menu, menu);
    m_innerX = a;
    // Margins wider than the caption give an empty band, not a negative width.
    m_innerWidth = std::max(0, width - a - b);
    Render(nullptr);
    // Puts back the full-width state that the constructor set.
    m_innerX = 0;
    m_innerWidth = width;
}

void CRenderedCaption::ClearBand(TTextBuilder *text)
{
    if (!text)
        Rect(m_innerX, 1, m_innerWidth, height - 1, CaptionMenuColour(), CaptionMenuColour());
}

int CRenderedCaption::DrawCaptionText(TTextBuilder *text, const char16_t *s, int x, int right, std::uint32_t centred)
{
    // Text output takes the whole string whatever the room, and x comes back unchanged because no
    // pen moves.
    if (text) {
        text->AppendText(s);
        return x;
    }
    // The band's end caps the caller's limit. Without room nothing is drawn and the pen stays, so
    // later calls in the chain still get a valid x.
    const int room = std::min(right, m_innerWidth) - x;
    if (room <= 0 || !s)
        return x;
    // Drawing uses caption coordinates, callers use band coordinates. With the band at 4, x = 10
    // is drawn at 14, and an end of 40 is returned as 36.
    return Cbitmap::DrawText(s, m_innerX + x, kTextY, TextOptions(room, CaptionFont(), CaptionTextColour(), CaptionMenuColour(), centred)) -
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
    // The value starts where the label ended, so a long label takes room from the value.
    const int x = DrawCaptionText(text, label, x0, x1);
    DrawCaptionText(text, digits, x, x1);
}

void CRenderedCaption::DrawValuePair(TTextBuilder *text, const char16_t *label1, const TBcdReal &value1,
                                     const char16_t *label2, const TBcdReal &value2)
{
    ClearBand(text);
    // Splits the band so that both values get equal room, whatever their labels. For a band of 200
    // and labels of 30 and 20, d is 105: the first value has 100 - 30 = 70, the second 200 - 110 -
    // 20 = 70.
    const int d = (m_innerWidth + Width(label1) - Width(label2)) / 2;
    DrawLabelValue(text, 0, d - kPairGap, label1, value1);
    if (text)
        text->AppendText(u" ");
    DrawLabelValue(text, d + kPairGap, m_innerWidth, label2, value2);
}

void CRenderedCaption::DrawPointPair(TTextBuilder *text, int x0, int reserved)
{
    const TBcdReal &vx = m_view->cursorX, &vy = m_view->cursorY;
    // Text has no width limit, so the values are written in default format, not fitted.
    if (text) {
        char16_t a[FormatRealBufferSize], b[FormatRealBufferSize];
        ValueText(vx, a);
        ValueText(vy, b);
        text->AppendText(u" (");
        text->AppendText(a);
        text->AppendText(u" ");
        text->AppendText(b);
        text->AppendText(u")");
        return;
    }
    const int right = m_innerWidth - reserved;
    // What the brackets and the space leave for both numbers together.
    const int free = right - x0 - Width(u" (") - Width(u" ") - Width(u")");
    if (free <= 0)
        return;
    char16_t a[FormatRealBufferSize], b[FormatRealBufferSize];
    // y is fitted first against all the free room and x gets the rest, so x is the one to lose
    // digits. With 100 free and a y of 60, x has 40.
    FittedText(vy, free, b);
    const int yWidth = std::min(Width(b), free);
    FittedText(vx, free - yWidth, a);
    int pen = DrawCaptionText(nullptr, u" (", x0, right);
    pen = DrawCaptionText(nullptr, a, pen, right);
    pen = DrawCaptionText(nullptr, u" ", pen, right);
    pen = DrawCaptionText(nullptr, b, pen, right);
    DrawCaptionText(nullptr, u")", pen, right);
}

Cwindow *CRenderedCaption::HitTest(int &px, int &py)
{
    const int sx = x + px, sy = y + py;
    Cwindow *const above[2] = {m_view->primarySketch,
                               m_view->secondarySketch ? static_cast<Cwindow *>(m_view->secondarySketch) : m_view->table};
    // A point on the caption goes to the visible window whose columns contain it, the secondary
    // sketch taking the place of the table. Only x is tested; px and py are changed to that
    // window's coordinates only on a match.
    for (Cwindow *w : above)
        if (w && !w->IsHidden() && sx >= w->x && sx < w->x + w->width) {
            px = sx - w->x;
            py = sy - w->y;
            return w;
        }
    return this;
}

// ---- the cursor caption ----------------------------------------------------------------

void CCursorCaption::Render(TTextBuilder *text)
{
    // Trace info comes first, so it hides the traced values while it is switched on.
    if (traceInfo)
        RenderTraceInfo(text);
    else if (m_view->Trace())
        RenderCurveLabel(text);
    else
        RenderCursorValues(text);
}

void CCursorCaption::CurveLabel(char16_t (&out)[16]) const
{
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    // An index outside the curve set becomes -1, which ComponentLabel accepts.
    const int curve = k >= 0 && k < CurveSetMaxCurves ? set.CurveIndex(k) : -1;
    ComponentLabel(*m_view, curve, 0, true, out);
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
    const TCurveSet &set = m_view->curves;
    // A pair has two definitions to fit into one band, so it has a layout of its own.
    if (set.Pairs()) {
        RenderPairTraceInfo(text);
        return;
    }
    ClearBand(text);
    char16_t label[16];
    CurveLabel(label);
    const int x = DrawCaptionText(text, label, 0, InnerWidth());
    const int k = m_view->GetCurrentCurve();
    const int curve = k >= 0 ? set.CurveIndex(k) : -1;
    // The curve, the callback or its answer may be missing; then the label stands alone.
    const char16_t *definition = curve >= 0 && set.ops && set.ops->definitionText ? set.ops->definitionText(curve, 0) : nullptr;
    DrawCaptionText(text, definition ? definition : u"", x, InnerWidth());
}

void CCursorCaption::RenderPairTraceInfo(TTextBuilder *text)
{
    ClearBand(text);
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    const int curve = k >= 0 && k < set.loaded ? set.CurveIndex(k) : -1;
    // The band is already cleared, so the caption is left blank.
    if (curve < 0 || !set.ops)
        return;
    char16_t labels[2][16] = {};
    // Empty defaults let the code below measure and draw without testing for null.
    const char16_t *definitions[2] = {u"", u""};
    for (int c = 0; c < 2; ++c) {
        ComponentLabel(*m_view, curve, c, false, labels[c]);
        if (set.ops->definitionText)
            if (const char16_t *d = set.ops->definitionText(curve, c))
                definitions[c] = d;
    }
    if (text) {
        text->AppendText(labels[0]);
        text->AppendText(definitions[0]);
        text->AppendText(u", ");
        text->AppendText(labels[1]);
        text->AppendText(definitions[1]);
        return;
    }
    // The definitions share what the labels and the separator leave; the
    // shorter gets what it needs.
    const int w = InnerWidth();
    const int free = std::max(0, w - Width(labels[0]) - Width(labels[1]) - Width(u", "));
    int widths[2] = {Width(definitions[0]), Width(definitions[1])};
    const int shorter = widths[0] <= widths[1] ? 0 : 1;
    // With 120 free and widths of 30 and 200, the shorter gets 30 and the longer 90. With 80 and
    // 90, the shorter still gets its 80 and the longer only 40.
    widths[shorter] = std::min(widths[shorter], free);
    widths[1 - shorter] = free - widths[shorter];
    int pen = 0;
    for (int c = 0; c < 2; ++c) {
        if (c == 1)
            pen = DrawCaptionText(nullptr, u", ", pen, w);
        pen = DrawCaptionText(nullptr, labels[c], pen, w);
        const int room = std::min(widths[c], w - pen);
        // Drawn directly because DrawCaptionText has a fixed text colour and a definition takes
        // its curve's. That is why InnerX() is added here by hand.
        if (room > 0)
            Cbitmap::DrawText(definitions[c], InnerX() + pen, kTextY,
                              TextOptions(room, CaptionFont(), CurvePixel(set, curve, c), CaptionMenuColour()));
        // The pen moves by the room given, not by the width drawn.
        pen += std::max(0, room);
    }
}

// ---- messages and results --------------------------------------------------------------

CBillboardCaption::CBillboardCaption(const TGeometry &geometry, Grapher *view, const char16_t *message)
    : CRenderedCaption(geometry, view), m_text(message)
{
}

void CBillboardCaption::Render(TTextBuilder *text)
{
    // The prefix goes only into the text form; the painted band shows the bare message.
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
    // An undefined value with exponent 1 stands for "not computed yet"; Computed() tests for
    // exactly this pair.
    m_result.exponent = 1;
}

bool CSignedAreaCaption::Computed() const { return !(m_result.kind == KindUndefined && m_result.exponent == 1); }

void CSignedAreaCaption::SetResult(const TBcdReal &value)
{
    m_result = value;
    // An undefined result is a result too: it must not read as "not yet".
    if (m_result.kind == KindUndefined)
        m_result.exponent = 0;
    flags |= kFlagNeedsRepaint;
}

void CSignedAreaCaption::Compute(TVexaObj *integrand)
{
    MoveTo(PlotCaptionWidth, kScreenHeight - PlotAreaHeight, 0, PlotAreaHeight);
    if (Cmenu *menu = SystemMenu()) {
        menu->SetMenu(&kResultOkMenu, false);
        menu->flags |= kFlagNeedsRepaint;
        menu->Paint();
    }
    m_result = RealUndefined;
    m_result.exponent = 1;
    flags |= kFlagNeedsRepaint;
    // Painted at once, because the integration runs inside this call and the message would
    // otherwise not appear until it is over. Render reaches that message only when both limits are
    // already set.
    Paint();
    TBcdReal area = RealUndefined;
    // Without an integrand the area stays undefined and is still shown as a result.
    if (integrand) {
        TCurveEval curve(m_view->GetIndependentVarName(), integrand);
        IntegrateCurve(curve, &area, TObjRef(curve.expr.Get()), m_view->toolState.areaStart, m_view->toolState.areaEnd);
    }
    SetResult(area);
    Paint();
}

void CSignedAreaCaption::Render(TTextBuilder *text)
{
    const TPlotToolState &tool = m_view->toolState;
    ClearBand(text);
    // The order of the tests is the order of the tool's steps: no start yet, no end yet,
    // computing, done. In the first two the number is the moving cursor's x.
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
    // Gives text only; with a null builder nothing is painted.
    if (text)
        text->AppendText(u"Plotting");
}

// ---- freezing -------------------------------------------------------------------------

void FreezeCaption(Grapher *view)
{
    Grapher::CCaption *caption = view ? view->caption : nullptr;
    // A second freeze changes nothing, so CaptionWasVisible keeps what the first one found.
    if (!caption || (caption->flags & CaptionFrozen))
        return;
    caption->flags |= CaptionFrozen;
    // Only a caption that was showing gets the mark, so one that was already hidden stays hidden
    // after the unfreeze.
    if (!caption->IsHidden()) {
        caption->flags |= CaptionWasVisible;
        caption->Hide();
    }
}

void UnfreezeCaption(Grapher *view)
{
    Grapher::CCaption *caption = view ? view->caption : nullptr;
    if (!caption || !(caption->flags & CaptionFrozen))
        return;
    caption->flags &= ~CaptionFrozen;
    if (!(caption->flags & CaptionWasVisible))
        return;
    caption->flags &= ~(CaptionWasVisible | kFlagHidden);
    // Needed before Paint, which returns at once in a rendered caption without this flag.
    caption->flags |= kFlagNeedsRepaint;
    caption->Paint();
}
