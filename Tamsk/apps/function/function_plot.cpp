/*
 * Runs the Function app's plot view: it loads the checked curves, offers the Fcn tools and draws a
 * tangent over the sketches. A tool chosen in the popup goes through RunFcnItem; root and extremum
 * store their result at once, while intersection, slope and signed area store theirs later, from a
 * second popup, the caption's drawing or a callback. The tangent is XORed onto the picture, so
 * each drawing must be paired with one erasure before the segment is computed anew. It depends on
 * the trace, and the view's tangentOn mark and the sketches' segments change together.
 */
#include "Tamsk/apps/function/function_plot.h"

#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_table.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace functionapp {

namespace {

constexpr std::uint32_t kTableFlags = 0x80000;
constexpr std::uint32_t kStringIntersectionOf = 1394;
constexpr int kLabelChars = 40;

// Indexed by TFcnItem, so the texts must keep the order of that enumeration.
const char16_t *const kFcnTexts[6] = {u"Root", u"Intersection\u2026", u"Slope", u"Signed area\u2026", u"Extremum",
                                      u"Tangent"};

// Null when there is no current plot view or it belongs to another app, which is why the popup
// callbacks test it.
CFunctionPlotUI *View() { return dynamic_cast<CFunctionPlotUI *>(GetCurrentGrapher()); }

// Compares bytes, not values: two undefined reals with the same bytes count as the same, and equal
// numbers stored differently do not. For the slope cache a false mismatch only costs another
// evaluation.
bool Same(const TBcdReal &a, const TBcdReal &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Defined(const TBcdReal &r) { return r.kind != KindUndefined; }

std::uint8_t *AppStateForWrite()
{
    CApp *app = FunctionApp();
    return app ? static_cast<std::uint8_t *>(app->GetDataForWrite()) : nullptr;
}

void StoreResult(std::uint32_t offset, const TBcdReal &value)
{
    if (std::uint8_t *state = AppStateForWrite())
        SetStateReal(state, offset, value);
}

// Per 5-bit channel: (27 first + 5 second + 16) / 32.
std::uint16_t Blend(std::uint16_t first, std::uint16_t second)
{
    std::uint16_t out = 0;
    for (int shift : {0, 5, 10}) {
        // The weights add up to 32, so equal channels come out unchanged and no result exceeds 31.
        // With a = 31 and b = 0 the channel becomes (837 + 16) / 32 = 26; the other way round it
        // is (155 + 16) / 32 = 5.
        const int a = (first >> shift) & 31, b = (second >> shift) & 31;
        out = static_cast<std::uint16_t>(out | (((27 * a + 5 * b + 16) / 32) << shift));
    }
    return out;
}

// ---- the Fcn popup -------------------------------------------------------------------

const char16_t *FcnRowText(CChoose2 *, int index)
{
    // The popup's row is not the item number while Intersection is left out, so it is translated
    // first; the clamp keeps the index inside the six texts.
    const CFunctionPlotUI *view = View();
    const int item = view ? view->FcnItemAt(index) : index;
    return kFcnTexts[std::clamp(item, 0, 5)];
}

const TChooseItem *FcnRow(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(FcnRowText);
    return &row;
}

int FcnRowCount(CChoose2 *, const TChooseItem *)
{
    const CFunctionPlotUI *view = View();
    return view ? view->FcnItemCount() : 5;
}

const TChooseItem *FcnItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, 0), FcnRow, FcnRowCount);
    return &list;
}

bool HasCurves(Grapher *view) { return view->curves.loaded > 0; }

// Tangent is the last item, so its row is the count less one: 4 with a single curve, 5 with more.
// Without a tangent, -1 highlights no row.
int FcnHighlight(Grapher *view, bool &checked)
{
    auto *ui = dynamic_cast<CFunctionPlotUI *>(view);
    checked = true;
    return ui && ui->tangentOn ? ui->FcnItemCount() - 1 : -1;
}

void FcnChosen(Grapher *view, int row, bool selected)
{
    auto *ui = dynamic_cast<CFunctionPlotUI *>(view);
    if (ui && selected)
        ui->RunFcnItem(ui->FcnItemAt(row));
}

// ---- the intersection's other curve ----------------------------------------------------

char16_t g_rowText[kLabelChars + 1];

const char16_t *OtherCurveText(CChoose2 *, int index)
{
    g_rowText[0] = 0;
    const Grapher *view = GetCurrentGrapher();
    if (!view)
        return g_rowText;
    TTextBuilder out(g_rowText, kLabelChars);
    const int current = view->GetCurrentCurve();
    // The list leaves out the traced curve. With curve 1 traced, rows 0 and 1 stand for curves 0
    // and 2; OtherCurveChosen must use the same mapping, or the chosen label and the searched
    // curve would differ.
    view->CurveLabel(index < current ? index : index + 1, out);
    return g_rowText;
}

const TChooseItem *OtherCurveRow(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(OtherCurveText);
    return &row;
}

int OtherCurveCount(CChoose2 *, const TChooseItem *)
{
    const Grapher *view = GetCurrentGrapher();
    // The lower limit of 0 keeps a view without curves from reporting -1 rows.
    return view ? std::max(view->curves.loaded - 1, 0) : 0;
}

const TChooseItem *OtherCurveItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, kStringIntersectionOf, choose_word::kTitle),
                                                 OtherCurveRow, OtherCurveCount);
    return &list;
}

bool HasTwoCurves(Grapher *view) { return view->curves.loaded > 1; }

void OtherCurveChosen(Grapher *view, int row, bool selected)
{
    if (!selected)
        return;
    const int current = view->GetCurrentCurve();
    const int other = row < current ? row : row + 1;
    view->FindIntersection(other);
    // FindIntersection leaves its outcome in toolState, so the store has to follow it.
    StoreToolResult(view->toolState.toolKind, view->toolState.result.x);
}

const Grapher::TMenuCommand kFcnCommand = {FcnItems, nullptr,      nullptr, FcnChosen, HasCurves,
                                           nullptr,  FcnHighlight, nullptr, nullptr,   nullptr};
const Grapher::TMenuCommand kIntersectionCommand = {OtherCurveItems, nullptr, nullptr, OtherCurveChosen, HasTwoCurves,
                                                    nullptr,         nullptr, nullptr, nullptr,          nullptr};

void FcnKeyAction(const TMenuKey *, int index)
{
    if (Grapher *view = GetCurrentGrapher())
        view->RunMenuCommand(FcnCommand, index);
}

const TMenuKey kFcnKey = {nullptr, 0, u"Fcn", FcnKeyAction, nullptr};

} // namespace

// ---- the sketch ---------------------------------------------------------------------------

void CFunctionSketch::TangentColours(std::uint16_t background, std::uint16_t curve, std::uint16_t &halo,
                                     std::uint16_t &line)
{
    // The two blends are mirror images: the halo is mostly background with a tinge of the curve,
    // the line mostly curve softened by the background.
    halo = Blend(background, curve);
    line = Blend(curve, background);
}

// Takes the line through the cursor point with the slope there, works out its ends one pixel
// outside the x range, then pulls ends that leave the y range back along the line.
bool CFunctionSketch::ComputeTangent()
{
    // Cleared first, so that each early return leaves no segment to draw.
    tangent.shown = 0;
    auto *view = dynamic_cast<CFunctionPlotUI *>(View());
    if (!view || !view->Trace() || view->curves.loaded == 0)
        return false;
    const TBcdReal m = view->GetSlopeAtCursor();
    const TBcdReal x0 = view->PlotState().cursorX, y0 = view->GetCursorY();
    if (!Defined(m) || !Defined(x0) || !Defined(y0))
        return false;
    const TRealRange xr = axes.x.GetRange(), yr = axes.y.GetRange();
    // At least one pixel is assumed on each axis, which keeps the divisions below from dividing by
    // zero.
    const int n = std::max(axes.x.PixelCount(), 1), ny = std::max(axes.y.PixelCount(), 1);
    // The x width of one pixel: a range of -16 to 16 over 320 pixels gives 0.1, so the ends start
    // at -16.1 and 16.1 and the line runs right to the picture's border.
    const TBcdReal dx = realv::Div(realv::Sub(xr.max, xr.min), realv::Int(n));
    const TBcdReal dy = realv::Div(realv::Sub(yr.max, yr.min), realv::Int(ny));
    TBcdReal x1 = Round12(realv::Sub(xr.min, dx));
    TBcdReal x2 = Round12(realv::Add(xr.max, dx));
    TBcdReal y1 = Round12(realv::Add(y0, realv::Mul(realv::Sub(x1, x0), m)));
    TBcdReal y2 = Round12(realv::Add(y0, realv::Mul(realv::Sub(x2, x0), m)));
    const TBcdReal ylo = Round12(realv::Sub(yr.min, dy)), yhi = Round12(realv::Add(yr.max, dy));
    // An end beyond the widened y range moves along the line onto its edge.
    auto clampEnd = [&](TBcdReal &x, TBcdReal &y) {
        if (!Defined(y))
            return;
        if (realv::Less(yhi, y)) {
            y = yhi;
            // Solves the line for x at the edge. With slope 10 through (0, 0) and an upper edge of
            // 11, the end moves to x = 1.1.
            x = Round12(realv::Add(x0, realv::Div(realv::Sub(yhi, y0), m)));
        } else if (realv::Less(y, ylo)) {
            y = ylo;
            x = Round12(realv::Add(x0, realv::Div(realv::Sub(ylo, y0), m)));
        }
    };
    clampEnd(x1, y1);
    clampEnd(x2, y2);
    // A line that misses the y range altogether has both ends moved to the same edge and so to the
    // same x; the strict comparison rejects it.
    if (!Defined(y1) || !Defined(y2) || !realv::Less(x1, x2))
        return false;
    // The curve is kept with the segment, so the erasing pass takes the colour of the curve it was
    // drawn for even if another one is traced by then.
    tangent.curve = static_cast<std::uint16_t>(view->GetCurrentCurve());
    tangent.x1 = axes.x.ValueToPixel(x1);
    tangent.y1 = axes.y.ValueToPixel(y1);
    tangent.x2 = axes.x.ValueToPixel(x2);
    tangent.y2 = axes.y.ValueToPixel(y2);
    // The longer side in pixels becomes the major axis, so steps of one pixel along it leave no
    // gaps in the line. Equal sides count as not steep.
    tangent.steep = std::abs(tangent.x2 - tangent.x1) < std::abs(tangent.y2 - tangent.y1) ? 1 : 0;
    tangent.shown = 1;
    return true;
}

void CFunctionSketch::XorTangent()
{
    if (!tangent.shown)
        return;
    const std::uint16_t background = GetThemeBackground();
    const std::uint16_t colour = CurvePixelColour(View()->curves, tangent.curve);
    std::uint16_t halo = 0, line = 0;
    TangentColours(background, colour, halo, line);
    // XORing these values onto a background pixel yields exactly the halo or line colour. Over
    // other pixels the colour differs, but the second pass still restores them.
    const std::uint16_t haloXor = static_cast<std::uint16_t>(halo ^ background);
    const std::uint16_t lineXor = static_cast<std::uint16_t>(line ^ background);
    auto plot = [&](int x, int y, std::uint16_t value) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            XorPixel(x, y, value);
    };
    // One line pixel and a halo pixel on each side per step of the major
    // axis: every pixel is XORed once, so a second drawing erases it.
    const bool steep = tangent.steep != 0;
    const int a0 = steep ? tangent.y1 : tangent.x1, a1 = steep ? tangent.y2 : tangent.x2;
    const int b0 = steep ? tangent.x1 : tangent.y1, b1 = steep ? tangent.x2 : tangent.y2;
    // The ends may run in either direction on the major axis, as a rising line's pixel rows need
    // not follow its x order.
    const int step = a1 >= a0 ? 1 : -1;
    const int span = std::abs(a1 - a0);
    // The visible part only: the ends lie up to a pixel beyond the picture.
    const int limit = steep ? height : width;
    for (int i = 0; i <= span; ++i) {
        const int a = a0 + step * i;
        if (a < -1 || a > limit)
            continue;
        // Widened to 64 bits before the multiplication, since the product of two pixel distances
        // may not fit in 32.
        const std::int64_t num = std::int64_t(b1 - b0) * i;
        // Rounds to the nearest pixel, halves away from zero: a minor distance of 1 over a span of
        // 2 gives (2 + 2) / 4 = 1 at step 1, and -1 gives -1. A span of 0 skips the division and
        // stays at b0.
        const int b = b0 + (span ? int((2 * num + (num >= 0 ? span : -span)) / (2 * span)) : 0);
        if (steep) {
            plot(b, a, lineXor);
            plot(b - 1, a, haloXor);
            plot(b + 1, a, haloXor);
        } else {
            plot(a, b, lineXor);
            plot(a, b - 1, haloXor);
            plot(a, b + 1, haloXor);
        }
    }
}

// A segment already on the picture has to be erased with recompute false before a call with true,
// because ComputeTangent overwrites the ends needed to erase it.
void CFunctionSketch::DrawOverlay(bool recompute)
{
    if (recompute) {
        if (!ComputeTangent())
            return;
    }
    XorTangent();
    // After erasing, the segment counts as not shown, so a further erasing call draws nothing
    // instead of bringing the line back.
    if (!recompute)
        tangent.shown = 0;
}

// ---- the slope caption ----------------------------------------------------------------

void CSlopeCaption::Render(TTextBuilder *text)
{
    auto *view = dynamic_cast<CFunctionPlotUI *>(m_view);
    const TBcdReal slope = view ? view->GetSlopeAtCursor() : RealUndefined;
    // Drawing the caption is what stores the Slope result, so the variable follows the cursor as
    // the caption is redrawn. An undefined slope keeps the earlier value.
    if (Defined(slope))
        StoreSlope(slope);
    ClearBand(text);
    DrawLabelValue(text, 0, width - 5, u"Slope:\u00A0", slope);
}

// ---- the view ---------------------------------------------------------------------------

CFunctionPlotUI::~CFunctionPlotUI() { slopeExpr.Release(); }

Grapher::CSketch *CFunctionPlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t flags)
{
    return new CFunctionSketch(geometry, this, flags);
}

Grapher::CTable *CFunctionPlotUI::CreateTable(const TGeometry &geometry)
{
    return new CPlotTable(geometry, this, kTableFlags);
}

TRealRange CFunctionPlotUI::GetXRange() const
{
    const TPlotAppHead head = ReadPlotAppHead();
    return {head.window.xMin, head.window.xMax};
}

TBcdReal CFunctionPlotUI::GetXPixelWidth() const
{
    return ::GetXPixelWidth(GetXRange());
}

void CFunctionPlotUI::AddCurveToBounds(int index, void *scaler)
{
    graphing::SampleCurveBounds(scaler, MakeFunctionEvaluator(curves, index).get());
}

void CFunctionPlotUI::SetTraceMode(bool on, bool showCaption)
{
    if (!on && tangentOn) {
        // The overlay comes off the pictures before the mark goes.
        for (CSketch *sketch : {primarySketch, secondarySketch})
            if (sketch && sketch->IsCursorShown())
                sketch->DrawOverlay(false);
        // Cleared before the base class runs, so HasCurveOverlay already answers false while the
        // trace is switched off.
        tangentOn = 0;
    }
    Grapher::SetTraceMode(on, showCaption);
}

// Only the two commands of this app are answered here; other ids go to the graphing view, so 20
// and 21 must not clash with ids it handles.
const Grapher::TMenuCommand *CFunctionPlotUI::GetMenuCommand(int id) const
{
    switch (id) {
    case FcnCommand:
        return &kFcnCommand;
    case IntersectionCommand:
        return &kIntersectionCommand;
    default:
        return CGraphingPlotUI::GetMenuCommand(id);
    }
}

Grapher::CCaption *CFunctionPlotUI::CreateSlopeCaption() { return new CSlopeCaption(CaptionGeometry(), this); }

// Caches on two levels: the derivative is formed again when the traced curve changes, its value
// when the cursor's x does. The caption and the tangent can thus both ask for the slope without
// repeating the work.
TBcdReal CFunctionPlotUI::GetSlopeAtCursor()
{
    const int c = GetCurrentCurve();
    if (c < 0 || c >= curves.loaded)
        return RealUndefined;
    // The initial 255 matches no loaded curve, so the first call forms a derivative.
    if (c != slopeCurve) {
        slopeCurve = static_cast<std::uint8_t>(c);
        slopeExpr = curves.Differentiate(curves.Slot(c));
        slopeX = TBcdReal{};
    }
    const TBcdReal x = PlotState().cursorX;
    if (!Same(slopeX, x)) {
        slopeX = x;
        // The derivative reads its variable from the curve set, so x has to be set before the
        // evaluation.
        curves.SetFirstValue(x);
        TLazyEvalContext lazy;
        slopeValue = EvalToReal(slopeExpr.Get(), lazy);
        lazy.Close();
    }
    return slopeValue;
}

int CFunctionPlotUI::FcnItemCount() const { return curves.loaded < 2 ? 5 : 6; }

int CFunctionPlotUI::FcnItemAt(int row) const
{
    // Row 0 is Root in both cases; with fewer than two curves the rows from 1 on skip
    // Intersection, so row 1 is Slope (2) and row 4 is Tangent (5).
    if (curves.loaded < 2 && row >= FcnIntersection)
        return row + 1;
    return row;
}

void CFunctionPlotUI::RunFcnItem(int item)
{
    switch (item) {
    case FcnRoot:
        FindRoot();
        StoreToolResult(toolState.toolKind, toolState.result.x);
        return;
    case FcnIntersection:
        // Only opens the list of other curves; the search and the store happen in
        // OtherCurveChosen.
        RunMenuCommand(IntersectionCommand, 6);
        return;
    case FcnSlope:
        // The trace starts without its own caption because the slope caption created next takes
        // that place.
        SetTraceMode(true, false);
        EnterSlopeMode(CreateSlopeCaption());
        return;
    case FcnSignedArea:
        // Only starts the tool; the area arrives later through OnSignedArea.
        StartSignedArea();
        return;
    case FcnExtremum:
        FindExtremum();
        StoreToolResult(toolState.toolKind, toolState.result.x);
        return;
    case FcnTangent:
        if (tangentOn) {
            SetTangent(false);
            return;
        }
        // ComputeTangent refuses to work without the trace, so it is switched on first. With no
        // curve there is nothing to trace and the choice is turned down.
        if (!Trace()) {
            if (curves.loaded == 0) {
                FlashForbidden();
                return;
            }
            SetTraceMode(true, true);
        }
        SetTangent(true);
        return;
    default:
        return;
    }
}

void CFunctionPlotUI::SetTangent(bool on)
{
    // Needed for more than speed: switching on twice would XOR the same segment again and wipe it
    // off the picture while the mark stayed set.
    if (on == (tangentOn != 0))
        return;
    // Off: the overlay comes off the pictures before the mark goes.
    if (!on)
        for (CSketch *sketch : {primarySketch, secondarySketch})
            if (sketch && sketch->IsCursorShown())
                sketch->DrawOverlay(false);
    tangentOn = on ? 1 : 0;
    if (on)
        for (CSketch *sketch : {primarySketch, secondarySketch})
            if (sketch && sketch->IsCursorShown())
                sketch->DrawOverlay(true);
}

void CFunctionPlotUI::OnSignedArea(const TBcdReal &area) { StoreSignedArea(area); }

// One routine both writes and reads the byte. When reading, the value is checked even if apply is
// false, so a caller can test a state without changing the view.
bool CFunctionPlotUI::TransferOwnState(TStateSerializer &s, bool apply)
{
    std::uint8_t on = tangentOn;
    if (!s.TransferU8(on))
        return false;
    if (!s.IsReading())
        return true;
    // A tangent needs a curve, so the curves must be loaded before this byte is read back.
    if (on > 1 || (on && curves.loaded == 0))
        return false;
    // The tangent goes with the trace: a view read back without it has none.
    if (apply)
        SetTangent(on != 0 && Trace());
    return true;
}

void CFunctionPlotUI::InstallMenu(int plotMode)
{
    CGraphingPlotUI::InstallMenu(plotMode, &kFcnKey);
}

// Destroys whichever plot view is current, so pointers to it are invalid after the call; deleting
// null does nothing. The curves are loaded before the menu is installed and the mode started.
CFunctionPlotUI *OpenFunctionPlot(int plotMode)
{
    delete GetCurrentGrapher();
    auto *view = new CFunctionPlotUI();
    view->LoadCurves(&FunctionCurveOps(), CheckedRows());
    view->InstallMenu(plotMode);
    view->StartInMode(plotMode);
    return view;
}

CFunctionPlotUI *CurrentFunctionPlot() { return View(); }

void StoreToolResult(std::uint32_t toolKind, const TBcdReal &x)
{
    // A search without a result leaves the variable as it was, so programs still find the last
    // defined value.
    if (!Defined(x))
        return;
    const std::uint32_t offset = toolKind == 0 ? OffsetRoot : toolKind == 1 ? OffsetExtremum : OffsetIsect;
    StoreResult(offset, x);
}

void StoreSignedArea(const TBcdReal &area)
{
    if (Defined(area))
        StoreResult(OffsetSignedArea, area);
}

void StoreSlope(const TBcdReal &slope)
{
    if (Defined(slope))
        StoreResult(OffsetSlope, slope);
}

} // namespace functionapp
