// The signed area tool (mode 4): OK fixes the start at the trace's x, the
// shading follows the cursor, and the second OK integrates the current
// curve (minus the chosen second curve) from the start to the cursor. The
// shading is an XOR hatch fixed to the picture, so it moves with the picture
// when it scrolls and drawing a column twice takes it off.
#include "Tamsk/plot/tools/plot_tools.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/curves/curve_analysis.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"

#include <algorithm>

namespace {

constexpr int kKeyView = 9;
constexpr int kSignedAreaShift = 51, kSignedAreaAlpha = 102;
constexpr int kSecondCurveCommand = 12;
constexpr int kGoToPage = 15;

// Pattern bytes by column mod 8: the pair (0, 1), the pair (2, 3).
constexpr std::uint8_t kLowerPattern[8] = {0xDF, 0xDF, 0xDF, 0xDF, 0xDF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kUpperPattern[8] = {0xDF, 0xDF, 0x07, 0xDF, 0xDF, 0xFF, 0xFF, 0xFF};
// These are XOR masks, not colours. Entries 0 and 1 serve the lower pair, 2 and 3 the upper;
// ShadingValue picks within a pair by a pattern bit.
constexpr std::uint16_t kDarkValues[4] = {31975, 15426, 8167, 2530};
constexpr std::uint16_t kLightValues[4] = {8191, 2279, 31999, 7239};

// Non-negative remainder and rounded-down quotient by 8: columns left of
// the picture's origin give negative numbers.
int Mod8(std::int64_t v) { return int(((v % 8) + 8) % 8); }
// Taking the remainder off first makes the division exact and rounds down: -3 has remainder 5, so
// (-3 - 5) / 8 = -1, where plain division would give 0.
std::int64_t Div8(std::int64_t v) { return (v - Mod8(v)) / 8; }

void GoToAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->OpenSetupForm(kGoToPage);
}

void SignedAreaCancelAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        SignedAreaCancel(view);
}

void SignedAreaOkAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        SignedAreaOk(view);
}

const TMenuKey kGoToKey = {nullptr, StringGoTo, {}, GoToAction, nullptr};
const TMenuKey kSignedAreaCancelKey = {nullptr, kStringCancel, {}, SignedAreaCancelAction, nullptr};
const TMenuKey kSignedAreaOkKey = {nullptr, kStringOk, {}, SignedAreaOkAction, nullptr};
// Keys 2-4 are not drawn: the caption shows through.
const TMenuDef kMenu = {{&kGoToKey, nullptr, nullptr, nullptr, &kSignedAreaCancelKey, &kSignedAreaOkKey}, 0x0E, nullptr};

// The undefined value also marks the stage of the tool: no start means the start is being chosen,
// a start without an end means the shading follows the cursor, and both mean the area has been
// asked for.
bool SignedAreaDefined(const TBcdReal &v) { return v.kind != KindUndefined; }

// Columns -1 and width stand for "off the picture" on either side. ShadeColumn draws neither, and
// clamping before the conversion keeps far-off values within int.
int ClampColumn(const Grapher::CSketch *sketch, std::int64_t c)
{
    return int(std::clamp<std::int64_t>(c, -1, sketch->width));
}

// One column of the shading, XOR-ed: the rows strictly between the curve's
// pixel and the reference's.
void ShadeColumn(Grapher::CSketch *sketch, int column, bool leftwards)
{
    if (column < 0 || column >= sketch->width)
        return;
    Grapher *view = sketch->View();
    // The pixels are worked out afresh from the column on each call. A second call cancels the
    // first only while the curves, the reference, the axes and the direction are the same as
    // before.
    const TBcdReal x = sketch->axes.PixelToPoint(column, 0).x;
    TLazyEvalContext lazy;
    const TBcdReal f = view->EvaluateCurve(view->GetCurrentCurve(), x, lazy);
    const int second = int(view->secondCurve);
    // An index at or past the loaded count stands for the x axis, so the reference is zero.
    const TBcdReal g = second < view->curves.loaded ? view->EvaluateCurve(second, x, lazy) : RealZero;
    if (!SignedAreaDefined(f) || !SignedAreaDefined(g))
        return;
    const std::int64_t rf = sketch->axes.y.ValueToPixel(f), rg = sketch->axes.y.ValueToPixel(g);
    // Both boundary pixels are left out: a curve at row 40 and a reference at row 44 shade rows 41
    // to 43, and neighbouring rows shade nothing.
    const std::int64_t lo = std::max<std::int64_t>(std::min(rf, rg) + 1, 0);
    const std::int64_t hi = std::min<std::int64_t>(std::max(rf, rg) - 1, sketch->height - 1);
    const bool above = realv::Less(g, f);
    // The pair shows the sign of the contribution to the integral. The curve above its reference
    // counts as positive going right and negative going left; below it, the two are swapped.
    // Positive parts use the upper pair.
    const bool upper = above != leftwards;
    for (std::int64_t row = lo; row <= hi; ++row)
        sketch->XorPixel(column, int(row), ShadingValue(sketch, column, int(row), upper));
}

bool Inside(const TShadeSpan &span, int c)
{
    return c >= std::min(span.start, span.end) && c <= std::max(span.start, span.end);
}

// The span's end moves to column end: the columns whose shading changes
// (in or out, or the other direction) are toggled.
void MoveSpanEnd(Grapher::CSketch *sketch, int end)
{
    TShadeSpan &span = sketch->View()->toolState.span[SketchSlot(sketch)];
    if (!span.active)
        return;
    // With nothing on the picture there is no difference to work out, so the whole span is drawn
    // with its new end.
    if (!span.drawn) {
        span.end = end;
        ToggleShading(sketch);
        return;
    }
    TShadeSpan next = span;
    next.end = end;
    const bool wasLeft = span.end < span.start, nowLeft = next.end < next.start;
    // The range covers the old and the new span together, cut to the visible columns.
    const int from = std::max(std::min({span.start, span.end, next.end}), 0);
    const int to = std::min(std::max({span.start, span.end, next.end}), sketch->width - 1);
    for (int c = from; c <= to; ++c) {
        const bool was = Inside(span, c), now = Inside(next, c);
        // Columns outside both spans, or inside both with the direction unchanged, already look
        // right. With start 10 and the end going from 20 to 15, only 16 to 20 change. With the end
        // going from 13 to 8, column 10 stays inside but is redrawn because the direction turned.
        if (was == now && (!was || wasLeft == nowLeft))
            continue;
        // The old shading is taken off with the old direction, since XOR cancels only with the
        // same values.
        if (was)
            ShadeColumn(sketch, c, wasLeft);
        if (now)
            ShadeColumn(sketch, c, nowLeft);
    }
    // Stored only after the loop, which still compares each column with the old end.
    span.end = end;
    sketch->flags |= kFlagNeedsRepaint;
}

void EraseShading(Grapher *view)
{
    for (int slot = 0; slot < 2; ++slot) {
        Grapher::CSketch *sketch = SketchOfSlot(view, slot);
        // The hatch has to be toggled off while the span still holds its ends; once the span is
        // reset, its columns are no longer known.
        if (sketch && view->toolState.span[slot].drawn)
            WithCursorOff(sketch, [sketch] { ToggleShading(sketch); });
        view->toolState.span[slot] = TShadeSpan{};
    }
}

// The spans from the ends' values (the cursor while the end is open).
void PlaceSpans(Grapher *view)
{
    const TPlotToolState &tool = view->toolState;
    for (int slot = 0; slot < 2; ++slot) {
        Grapher::CSketch *sketch = SketchOfSlot(view, slot);
        TShadeSpan &span = view->toolState.span[slot];
        // Without a start there is nothing to shade, and the span is cleared completely.
        if (!sketch || !SignedAreaDefined(tool.areaStart)) {
            span = TShadeSpan{};
            continue;
        }
        // The drawn flag is left as it was. SignedAreaWindowChanged clears it afterwards, and a
        // restore comes here with spans that EraseShading has reset.
        span.active = 1;
        span.start = ClampColumn(sketch, sketch->axes.x.ValueToPixel(tool.areaStart));
        span.end = SignedAreaDefined(tool.areaEnd) ? ClampColumn(sketch, sketch->axes.x.ValueToPixel(tool.areaEnd))
                                         : sketch->CursorPixel().x;
    }
}

// Null when the view's caption is absent or of another type; Compute then skips the integration.
CSignedAreaCaption *AreaCaption(Grapher *view) { return dynamic_cast<CSignedAreaCaption *>(view->caption); }

// The integrand: the current curve, minus the second curve when one is
// chosen; false when either is undefined.
bool Integrand(Grapher *view, TObjRef *integrand)
{
    const TCurveSet &set = view->curves;
    const int k = view->GetCurrentCurve();
    const int second = int(view->secondCurve);
    if (k < 0 || k >= set.loaded || !set.ops || !set.ops->definitionObject)
        return false;
    TVexaObj *curve = set.ops->definitionObject(set.CurveIndex(k), 0);
    if (!curve)
        return false;
    // An index past the loaded curves means the x axis, so the curve is integrated as it stands,
    // as it is when the second curve is the current one.
    if (second >= set.loaded || second == k) {
        integrand->Set(curve);
        return true;
    }
    TVexaObj *other = set.ops->definitionObject(set.CurveIndex(second), 0);
    if (!other)
        return false;
    integrand->Set(NewCallNode2(BuiltinAt(RowSubtract), curve, other));
    return true;
}

// The caption integrates between the two ends and shows the result.
void Compute(Grapher *view)
{
    TObjRef integrand;
    const bool defined = Integrand(view, &integrand);
    if (CSignedAreaCaption *caption = AreaCaption(view)) {
        // An undefined integrand is passed to the caption as null, and the view is told of a
        // result only if the caption reports one.
        caption->Compute(defined ? integrand.Get() : nullptr);
        if (caption->Computed())
            view->OnSignedArea(caption->Result());
    }
    view->MarkCaption();
}

// ---- hooks ------------------------------------------------------------------------

void SignedAreaFollowCursor(Grapher::CSketch *sketch)
{
    Grapher *view = sketch->View();
    const TPlotToolState &tool = view->toolState;
    // The shading follows the cursor only between the first and the second OK; after that the end
    // is fixed and moving the trace leaves it alone.
    if (!SignedAreaDefined(tool.areaStart) || SignedAreaDefined(tool.areaEnd))
        return;
    view->toolState.areaCursor = view->PlotState().cursorX;
    MoveSpanEnd(sketch, sketch->CursorPixel().x);
}

void SignedAreaRedrawn(Grapher::CSketch *sketch)
{
    TShadeSpan &span = sketch->View()->toolState.span[SketchSlot(sketch)];
    // A redrawn picture carries no hatch, so the flag is cleared before toggling. Otherwise the
    // toggle would draw the hatch and mark it as not drawn.
    span.drawn = 0;
    if (span.active)
        ToggleShading(sketch);
}

void SignedAreaScrolled(Grapher::CSketch *sketch, TPoint delta)
{
    TShadeSpan &span = sketch->View()->toolState.span[SketchSlot(sketch)];
    if (!span.active)
        return;
    // The hatch comes off at its old columns before the ends are shifted, which leaves the drawn
    // flag at 0. SignedAreaRedrawn or the next MoveSpanEnd then draws it at the new place.
    if (span.drawn)
        ToggleShading(sketch);
    span.start = ClampColumn(sketch, std::int64_t(span.start) + delta.x);
    span.end = ClampColumn(sketch, std::int64_t(span.end) + delta.x);
}

void SignedAreaWindowChanged(Grapher *view, std::uint32_t)
{
    // The picture is replotted: the shading comes back with it.
    PlaceSpans(view);
    for (TShadeSpan &span : view->toolState.span)
        span.drawn = 0;
}

const TPlotModeHooks kSignedAreaHooks = {SignedAreaFollowCursor, SignedAreaRedrawn, SignedAreaRedrawn,
                                         SignedAreaScrolled, nullptr, SignedAreaWindowChanged};

// ---- keys -------------------------------------------------------------------------

bool SignedAreaKeys(Grapher::CSketch *sketch, TEvent *event)
{
    Grapher *view = sketch->View();
    const int code = event->KeyCode();
    switch (code) {
    case kKeyEnter:
        // Key index 5 is the OK key of kMenu, so Enter takes the same path as the soft key.
        if (g_system)
            g_system->menu.PressKey(5);
        return true;
    case kKeyEsc:
    case kKeyOn:
        SignedAreaCancel(view);
        return true;
    // Help, the view key and the left and right arrows work as in the default mode. Up and down
    // are not in the list and go to the zoom and pan handlers.
    case kKeyHelp:
    case kKeyLeft:
    case kKeyRight:
    case kKeyView:
    case kSignedAreaShift + kKeyLeft:
    case kSignedAreaShift + kKeyRight:
    case kSignedAreaAlpha + kKeyLeft:
    case kSignedAreaAlpha + kKeyRight:
        return sketch->OnDefaultModeKey(event);
    default:
        return view->HandleZoomKey(sketch, event) || sketch->OnPanKey(event);
    }
}

// ---- state ------------------------------------------------------------------------

bool SignedAreaState(Grapher *view, TStateSerializer &s)
{
    // Reading fills local copies, so a failed or refused state changes nothing in the view.
    TPlotToolState tool = view->toolState;
    // Limited to 255 so that a large index does not wrap round to a small one in the byte.
    std::uint8_t second = std::uint8_t(std::min<std::uint32_t>(view->secondCurve, 255));
    const bool ok = TransferPlotReal(s, tool.areaStart) && TransferPlotReal(s, tool.areaEnd) &&
                    TransferPlotReal(s, tool.areaCursor) && s.TransferU8(second);
    if (!s.IsReading() || !ok)
        return ok;
    // CurveSetMaxCurves itself is allowed, because with a full set that index means the x axis. An
    // end without a start is a stage the tool never reaches.
    if (second > CurveSetMaxCurves || (SignedAreaDefined(tool.areaEnd) && !SignedAreaDefined(tool.areaStart)))
        return false;
    if (view->curves.loaded == 0 || !view->primarySketch)
        return false;
    if (view->stateCheckOnly)
        return true;
    // This must come before the assignments below, as it resets both ends, the cursor value and
    // the second curve.
    view->StartSignedArea();
    view->secondCurve = second;
    view->toolState.areaStart = tool.areaStart;
    view->toolState.areaEnd = tool.areaEnd;
    view->toolState.areaCursor = tool.areaCursor;
    PlaceSpans(view);
    // The area itself is not in the state; it is integrated again from the restored ends.
    if (SignedAreaDefined(tool.areaEnd))
        Compute(view);
    return true;
}

// Only forgets the spans and touches no pixels. SignedAreaCancel erases the hatch itself while the
// ends are still known.
void SignedAreaExit(Grapher *view)
{
    for (TShadeSpan &span : view->toolState.span)
        span = TShadeSpan{};
}

} // namespace

const TPlotMode SignedAreaMode = {nullptr, SignedAreaKeys, nullptr, nullptr, &kSignedAreaHooks, SignedAreaState,
                                  SignedAreaExit};

void ShadingValues(std::uint16_t background, std::uint16_t (&out)[4])
{
    // Adds the three 5-bit channels of the background, from 0 for black to 93 for white. The limit
    // of 47 splits that range about in half between the dark and the light masks.
    const int sum = (background & 31) + ((background >> 5) & 31) + ((background >> 10) & 31);
    const std::uint16_t *values = sum < 47 ? kDarkValues : kLightValues;
    std::copy_n(values, 4, out);
}

std::uint16_t ShadingValue(const Grapher::CSketch *sketch, int column, int row, bool upperPair)
{
    // Fixed to the picture: the column counted from the picture's origin.
    const std::int64_t c = std::int64_t(column) + ((sketch->flags & SketchWideMargin) ? 2 : 0) -
                           sketch->axes.x.pixelOffset;
    // Each block of 8 columns is shifted by 4 rows against its neighbour, which staggers the
    // pattern. Column 10 from the origin lies in block 1 and has phase 4; column -1 lies in block
    // -1 and has phase -4, which needs the rounding down in Div8. Subtracting the y offset ties
    // the rows to the picture too.
    const std::int64_t phase = 4 * Div8(c) - sketch->axes.y.pixelOffset;
    const std::uint8_t pattern = (upperPair ? kUpperPattern : kLowerPattern)[Mod8(c)];
    // The column picks the byte and the row picks the bit: with phase 4, row 3 reads bit 7 and row
    // 4 starts again at bit 0.
    const int pick = (pattern >> Mod8(std::int64_t(row) + phase)) & 1;
    std::uint16_t values[4];
    ShadingValues(GetThemeBackground(), values);
    return values[(upperPair ? 2 : 0) + pick];
}

// Draws the hatch or takes it off, whichever the drawn flag calls for, and flips that flag along
// with the pixels. It does not look at the active flag, so callers test that first.
void ToggleShading(Grapher::CSketch *sketch)
{
    TShadeSpan &span = sketch->View()->toolState.span[SketchSlot(sketch)];
    const bool leftwards = span.end < span.start;
    const int from = std::max(std::min(span.start, span.end), 0);
    const int to = std::min(std::max(span.start, span.end), sketch->width - 1);
    for (int c = from; c <= to; ++c)
        ShadeColumn(sketch, c, leftwards);
    span.drawn ^= 1;
    sketch->flags |= kFlagNeedsRepaint;
}

void ShowSignedAreaMenu(Grapher *)
{
    if (g_system)
        g_system->menu.SetMenu(&kMenu, false);
}

void Grapher::StartSignedArea()
{
    // Old shading goes first, while the spans and the second curve it was drawn with are still in
    // place.
    EraseShading(this);
    SetTraceMode(true, false);
    toolState.areaStart = RealUndefined;
    toolState.areaEnd = RealUndefined;
    toolState.areaCursor = RealUndefined;
    // With one curve loaded, index 1 equals the count and already means the x axis. With more,
    // SignedAreaOk opens the chooser after the start is fixed.
    secondCurve = 1;
    SetCaption(new CSignedAreaCaption(CaptionGeometry(), this));
    ShowCaption();
    SetMode(&SignedAreaMode, PlotModeSignedArea);
    ShowSignedAreaMenu(this);
}

void Grapher::ChooseSecondCurve(int row, bool chosen)
{
    // The answer is dropped if the view is no longer in this mode when it arrives.
    if (ModeIndex() != PlotModeSignedArea)
        return;
    if (!chosen) {
        SignedAreaCancel(this);
        return;
    }
    // Rows: the other loaded curves in order, then the x axis.
    const int current = GetCurrentCurve();
    // Skips the current curve in the numbering. With three curves loaded and curve 1 current, rows
    // 0 and 1 give curves 0 and 2; row 2 gives 3, the loaded count, which stands for the x axis.
    int k = row < current ? row : row + 1;
    if (row < 0 || k >= curves.loaded)
        k = curves.loaded;
    secondCurve = std::uint32_t(k);
    for (int slot = 0; slot < 2; ++slot) {
        CSketch *sketch = SketchOfSlot(this, slot);
        if (!sketch)
            continue;
        TShadeSpan &span = toolState.span[slot];
        WithCursorOff(sketch, [sketch, &span] {
            if (span.drawn)
                ToggleShading(sketch);   // off, and on with the chosen reference
            if (span.active)
                ToggleShading(sketch);
        });
    }
    // SignedAreaOk hid the caption before opening the chooser, so it is brought back here along
    // with the soft keys.
    ShowCaption();
    ShowSignedAreaMenu(this);
}

// Each press moves the tool on one stage: the first fixes the start, the second fixes the end and
// integrates, and the third closes the tool.
void SignedAreaOk(Grapher *view)
{
    TPlotToolState &tool = view->toolState;
    if (!SignedAreaDefined(tool.areaStart)) {
        tool.areaStart = view->PlotState().cursorX;
        tool.areaCursor = tool.areaStart;
        for (int slot = 0; slot < 2; ++slot) {
            Grapher::CSketch *sketch = SketchOfSlot(view, slot);
            if (!sketch)
                continue;
            TShadeSpan &span = tool.span[slot];
            // The span starts out as the single column under the cursor, active and drawn, so that
            // later cursor moves need only toggle the columns that change.
            span = TShadeSpan{};
            span.active = 1;
            span.start = span.end = sketch->CursorPixel().x;
            WithCursorOff(sketch, [sketch] { ToggleShading(sketch); });
        }
        // With a single curve there is nothing to choose, and the second curve set by
        // StartSignedArea already means the x axis.
        if (view->curves.loaded > 1) {
            if (view->caption)
                view->caption->Hide();
            view->RunMenuCommand(kSecondCurveCommand, kCentredBoxMode);
        } else {
            view->MarkCaption();
        }
        return;
    }
    if (!SignedAreaDefined(tool.areaEnd)) {
        // The end is stored before Compute runs, because the caption integrates between the stored
        // ends. It also stops SignedAreaFollowCursor from moving the shading.
        tool.areaEnd = view->PlotState().cursorX;
        view->MarkCaption();
        Compute(view);
        return;
    }
    SignedAreaCancel(view);
}

void SignedAreaCancel(Grapher *view)
{
    // Erasing comes first, since it needs the spans, and the default caption is restored once both
    // ends have been cleared.
    EraseShading(view);
    view->toolState.areaStart = RealUndefined;
    view->toolState.areaEnd = RealUndefined;
    view->RestoreDefaultCaption();
}
