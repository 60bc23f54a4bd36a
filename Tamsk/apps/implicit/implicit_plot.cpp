/*
 * Runs the plot of the checked relations: it compiles each relation to an interval program,
 * refines the drawn layers in the background and moves the trace cursor onto points of the chosen
 * kind. Keys, taps and menu choices set the trace code or current relation and end in Snap, which
 * sets up a search but does not run it to its end. A timer keeps the event loop awake, the idle
 * hook calls RefinementTick, and that spends a few milliseconds on the search and then on the
 * layers. The trace code lives in the plot state, while search, programs and timer belong to the
 * view. Definitions must be stored before they are compiled, and a search built on an old
 * definition must be dropped.
 */
#include "Tamsk/apps/implicit/implicit_plot.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/implicit/implicit_checks.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_goto.h"
#include "Tamsk/apps/implicit/implicit_refs.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/language/transforms/tree_rewrite.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/curve_vars.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace implicitapp {

namespace {

// Key codes come in blocks of 51: the remainder is the key and the quotient tells the shift. Codes
// 51 to 101 are the shifted keys.
constexpr int kShift = 51;
// How far an arrow step searches to either side of the new position, in pixels per step.
constexpr int kPoiBoxPixels = 4;
// Search steps a millisecond of budget may take at most (a clock that
// stands still cannot hold a tick for ever).
constexpr int kSnapStepsPerMs = 20000;
constexpr std::uint32_t kStringTracing = 1934;
// The first of three consecutive string ids: PlotTracingText adds the row 0 to 2 to it, so the ids
// 1935 to 1937 must stay in row order.
constexpr std::uint32_t kStringTracingOff = 1935;
constexpr std::uint32_t kStringSelection = 2437;
constexpr std::uint32_t kStringIntersectChoose = 2297;
constexpr std::uint32_t kStringInvalidObject = 708;
constexpr std::uint32_t kCurtainFlagInvalid = 4;

// The view that OpenImplicitPlot made last, or null once it is destroyed. ImplicitIdleHook
// compares its argument with this before using it, so it must be cleared when the view goes.
CImplicitPlotUI *g_view = nullptr;

double PlotToDouble(const TBcdReal &r) { return RealToDouble(&r); }

TBcdReal ToReal12(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    RoundReal12(ErrNone, &r, false);
    return r;
}

// Looks a name up by a linear walk over the table. Both strings must end together, so "AN" does
// not find "AND"; entries without a name are skipped, and null means no match.
const TBuiltinDesc *BuiltinNamed(const char16_t *name)
{
    for (int i = 0; i < BuiltinTableSize; ++i) {
        const char16_t *a = g_builtinTable[i].name;
        const char16_t *b = name;
        if (!a)
            continue;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == 0 && *b == 0)
            return &g_builtinTable[i];
    }
    return nullptr;
}

int RowNamed(const char16_t *name)
{
    const TBuiltinDesc *desc = BuiltinNamed(name);
    return desc ? BuiltinRow(desc) : -1;
}

// A new relation object a op b (null operands give null).
TObjRef Binary(const TObjRef &a, const TObjRef &b, int row)
{
    // A row of -1, which RowNamed gives for an unknown name, yields an empty reference and never
    // reaches ApplyBinaryOp.
    return TObjRef(row >= 0 ? ApplyBinaryOp(a.Get(), b.Get(), row) : nullptr);
}

// Does no work itself. The timer is there to wake the event loop, and the work is done by the idle
// hook.
int TimerTick(int, void *) { return 1; }

// Replaces the names V1 .. V0 (without arguments) by the definitions of
// those relations.
class CRelationNames : public CTreeRewrite {
public:
    // Names replaced during one walk; ExpandRelation stops when a walk leaves it at 0.
    int replaced = 0;

protected:
    TVexaObj *Replace(TVexaObj *object) override
    {
        if (ObjectType(object) != ObjCall || CallArgCount(object) != 0)
            return object;
        const TCallObj *call = As<TCallObj>(object);
        // The name comes from the builtin descriptor if the call has one, otherwise from a leading
        // identifier; any other call stays as it is.
        const char16_t *name = call->desc ? call->desc->name
                               : IsObjectOfType(call->leading, ObjIdentifier) ? IdentifierName(call->leading)
                                                                             : nullptr;
        // Accepts exactly V and one digit. The characters are tested in order, so a shorter name
        // fails at its closing zero before anything behind it is read.
        if (!name || name[0] != u'V' || name[1] < u'0' || name[1] > u'9' || name[2] != 0)
            return object;
        // Maps the digit to a slot index with V0 last: V1 gives (1 + 9) % 10 = 0, V9 gives 8 and
        // V0 gives 9.
        TExprDef *slot = RelationSlot((name[1] - u'0' + 9) % 10);
        TVexaObj *definition = slot ? slot->GetObject() : nullptr;
        if (!definition)
            return object;
        ++replaced;
        return definition;
    }
};

// Nesting deeper than this (or a cycle) leaves a name, which does not compile.
constexpr int kExpandDepth = 8;

// The relation with the relations it names put in, level by level.
TObjRef ExpandRelation(TVexaObj *relation)
{
    TObjRef current(relation);
    // If V1 names V2 and V2 names V3, the first pass puts in V2's definition, the second V3's, and
    // the third replaces nothing and ends the loop. A relation that names itself would go on
    // growing, which is why the passes are bounded.
    for (int depth = 0; depth < kExpandDepth; ++depth) {
        CRelationNames names;
        TObjRef next(names.Walk(current.Get()));
        if (names.replaced == 0)
            break;
        current.Assign(next);
    }
    return current;
}

// ---- menu rows --------------------------------------------------------------------------

char16_t g_plotRowText[48];

// Null when there is no current grapher or it is of another type. The menu callbacks take that as
// no loaded relations.
CImplicitPlotUI *PlotView() { return dynamic_cast<CImplicitPlotUI *>(GetCurrentGrapher()); }

const char16_t *StringText(std::uint32_t id)
{
    const char16_t *text = GetStringById(id);
    return text ? text : u"";
}

int Loaded()
{
    const CImplicitPlotUI *view = PlotView();
    return view ? view->curves.loaded : 0;
}

// k counts the loaded relations, while the label needs the app row, so CurveIndex translates it.
// Without a view k itself serves as the row.
void RelationLabel(int k, TTextBuilder &out)
{
    const CImplicitPlotUI *view = PlotView();
    char16_t name[3];
    RowName(view ? view->curves.CurveIndex(k) : k, name);
    out.AppendText(name);
}

const char16_t *PlotTracingText(CChoose2 *, int index)
{
    return StringText(kStringTracingOff + std::uint32_t(std::clamp(index, 0, 2)));
}
int PlotTracingCount(CChoose2 *, const TChooseItem *) { return 3; }

const char16_t *PlotPoiText(CChoose2 *, int index)
{
    g_plotRowText[0] = 0;
    CImplicitPlotUI *view = PlotView();
    // The room of 47 leaves the last of the 48 characters for the closing zero written through the
    // cursor. The buffer is shared by the row text functions, so a returned text holds only until
    // the next of these calls.
    TTextBuilder out(g_plotRowText, 47);
    char16_t other[3] = {};
    // Only with exactly two relations is the partner fixed, so only then does its name go into the
    // item text.
    if (view && view->curves.loaded == 2)
        RowName(view->curves.CurveIndex(view->GetCurrentCurve() == 0 ? 1 : 0), other);
    PoiItemText(Loaded(), index, other, out);
    *out.cursor = 0;
    return g_plotRowText;
}
int PlotPoiCount(CChoose2 *, const TChooseItem *) { return PoiItemCount(Loaded()); }

const char16_t *OtherText(CChoose2 *, int index)
{
    g_plotRowText[0] = 0;
    const CImplicitPlotUI *view = PlotView();
    TTextBuilder out(g_plotRowText, 47);
    const int current = view ? view->GetCurrentCurve() : 0;
    // The list leaves out the current relation, so rows from its index on move up by one. With
    // three loaded and relation 1 current, rows 0 and 1 name relations 0 and 2.
    RelationLabel(index + (index >= current ? 1 : 0), out);
    *out.cursor = 0;
    return g_plotRowText;
}
// The lower bound keeps the count at 0 instead of -1 when nothing is loaded.
int OtherCount(CChoose2 *, const TChooseItem *) { return std::max(Loaded() - 1, 0); }

const char16_t *SelectionText(CChoose2 *, int index)
{
    g_plotRowText[0] = 0;
    TTextBuilder out(g_plotRowText, 47);
    RelationLabel(index, out);
    *out.cursor = 0;
    return g_plotRowText;
}
int SelectionCount(CChoose2 *, const TChooseItem *) { return Loaded(); }

// One item serves all rows of a list, since Text is given the row index when called. The static is
// separate for each Text function, and its address stays valid after the return.
template <TChooseTextFn Text>
const TChooseItem *PlotRow(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(Text);
    return &row;
}

const TChooseItem *TracingItems(Grapher *)
{
    // Built on the first call and kept, because the menu receives a pointer to it. The row count
    // is not stored but asked through the callback, so it follows the loaded relations.
    static const TChooseItem list =
        CallbackList(ChooseWord(kChooseList, kStringTracing, choose_word::kTitle), PlotRow<PlotTracingText>, PlotTracingCount);
    return &list;
}
const TChooseItem *PoiItems(Grapher *)
{
    static const TChooseItem list =
        CallbackList(ChooseWord(kChooseList, StringPoiTitleLong, choose_word::kTitle), PlotRow<PlotPoiText>, PlotPoiCount);
    return &list;
}
const TChooseItem *OtherItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, kStringIntersectChoose, choose_word::kTitle),
                                                 PlotRow<OtherText>, OtherCount);
    return &list;
}
const TChooseItem *SelectionItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, kStringSelection, choose_word::kTitle),
                                                 PlotRow<SelectionText>, SelectionCount);
    return &list;
}
// The same rows as SelectionItems without a title, for a tap that does not settle on one relation.
const TChooseItem *TapItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, 0), PlotRow<SelectionText>, SelectionCount);
    return &list;
}

bool HasRelations(Grapher *view) { return view->curves.loaded > 0; }
bool HasTwo(Grapher *view) { return view->curves.loaded > 1; }

// The counterpart of TracingChosen: row 0 while the trace is off, row 1 for codes below 512, row 2
// for the edge, and -1 when the trace is on a kind this list does not offer.
int TracingHighlight(Grapher *view, bool &checked)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    checked = true;
    if (!ui->Trace())
        return 0;
    const TPoiCode code = ui->TraceCode();
    return code < 512 ? 1 : PoiKind(code) == PoiEdge ? 2 : -1;
}

void TracingChosen(Grapher *view, int row, bool selected)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    if (!selected)
        return;
    if (row == 0) {
        // A search left running would still put the cursor on its result in a later tick, so it is
        // ended before the trace goes off.
        ui->CancelSnap();
        ui->SetTraceMode(false, false);
        return;
    }
    ui->SetTraceCode(row == 1 ? PoiCodeInside : PoiCodeEdge);
    ui->TraceOn();
}

int PoiHighlight(Grapher *view, bool &checked)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    checked = true;
    if (!ui->Trace())
        return -1;
    const int n = ui->curves.loaded;
    // The shift drops the low byte, whose lowest four bits hold the partner of an intersection
    // code, so the item is found whatever the partner is.
    const int item = PoiItemForCode(n, ui->TraceCode() >> 8);
    return item < PoiItemCount(n) ? item : -1;
}

void PoiChosen(Grapher *view, int row, bool selected)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    if (!selected)
        return;
    TPoiCode code = PoiCodeForItem(ui->curves.loaded, row);
    // The partner is still open here, so a second list asks for it, and OtherChosen then sets the
    // code and starts the trace.
    if (code == PoiCodeIntersectChoose) {
        ui->RunMenuCommand(CommandIntersections, 6);
        return;
    }
    // With two relations the partner is the one that is not current. Its index is added to the
    // base code, where it occupies the low four bits.
    if (code == PoiCodeIntersectOther)
        code = TPoiCode(PoiCodeIntersections + (ui->GetCurrentCurve() == 0 ? 1 : 0));
    ui->SetTraceCode(code);
    ui->TraceOn();
}

int OtherHighlight(Grapher *view, bool &checked)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    checked = true;
    const TPoiCode code = ui->TraceCode();
    if (PoiKind(code) != PoiIntersections)
        return -1;
    const int other = code & 15, current = ui->GetCurrentCurve();
    // The inverse of the row shift in OtherChosen: with relation 1 current, partner 2 is shown in
    // row 1. A partner equal to the current relation has no row.
    return other == current ? -1 : other - (other > current ? 1 : 0);
}

void OtherChosen(Grapher *view, int row, bool selected)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    if (!selected)
        return;
    // Row to partner index, stepping over the current relation: with relation 1 current, row 0
    // means 0 and row 1 means 2.
    ui->SetTraceCode(TPoiCode(PoiCodeIntersections + row + (row >= ui->GetCurrentCurve() ? 1 : 0)));
    ui->TraceOn();
}

int SelectionHighlight(Grapher *view, bool &checked)
{
    checked = true;
    return view->GetCurrentCurve();
}

void SelectionChosen(Grapher *view, int row, bool selected)
{
    auto *ui = static_cast<CImplicitPlotUI *>(view);
    if (!selected)
        return;
    // The relation is set first because TraceOn may start a search at once, and that search reads
    // the current relation.
    ui->SetCurrentCurve(row);
    ui->TraceOn();
}

const Grapher::TMenuCommand kTracingCommand = {TracingItems, nullptr, nullptr, TracingChosen, HasRelations,
                                               nullptr,      TracingHighlight};
const Grapher::TMenuCommand kPoiCommand = {PoiItems, nullptr, nullptr, PoiChosen, HasRelations, nullptr, PoiHighlight};
// Needs two relations, since its list leaves out the current one.
const Grapher::TMenuCommand kOtherCommand = {OtherItems, nullptr, nullptr, OtherChosen, HasTwo, nullptr, OtherHighlight};
const Grapher::TMenuCommand kSelectionCommand = {SelectionItems, nullptr, nullptr, SelectionChosen, HasRelations,
                                                 nullptr,        SelectionHighlight};
const Grapher::TMenuCommand kTapCommand = {TapItems, nullptr, nullptr, SelectionChosen, HasRelations,
                                           nullptr,  SelectionHighlight};

} // namespace

// ---- the sketch --------------------------------------------------------------------------

CImplicitSketch::CImplicitSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags)
    : ABCOnionSketch(geometry, view, sketchFlags, true)
{
}

// The cast holds because CImplicitPlotUI::CreateSketch, which makes these sketches, passes itself
// as the view.
CImplicitPlotUI *CImplicitSketch::Ui() const { return static_cast<CImplicitPlotUI *>(m_view); }

// Starts the refinement of all relations over. Without layers, or when the build fails, the
// holders are left cleared. The pending repaint then holds RefinementTick back until the flag is
// gone.
void CImplicitSketch::RestartRefinement()
{
    refined = false;
    if (!Onion() || !quarries.Build(Onion(), axes, RelationCount()))
        quarries.Clear();
    flags |= SketchRepaintPending;
    if (CImplicitPlotUI *ui = Ui())
        ui->WakeRefinement();
}

// Only wakes the timer. If the layers are now other objects, RefinementTick sees that the holders
// no longer match them and restarts the refinement.
void CImplicitSketch::ResetLayers()
{
    ABCOnionSketch::ResetLayers();
    if (CImplicitPlotUI *ui = Ui())
        ui->WakeRefinement();
}

// Starts one relation over and keeps the progress of the others. That works only while the holders
// belong to the present layers and relation count; otherwise everything restarts.
void CImplicitSketch::RestartRelation(int relation)
{
    if (quarries.onion != Onion() || quarries.count != RelationCount()) {
        RestartRefinement();
        return;
    }
    refined = false;
    quarries.Restart(relation);
    flags |= SketchRepaintPending;
    if (CImplicitPlotUI *ui = Ui())
        ui->WakeRefinement();
}

void CImplicitSketch::SetPlotWindow(const TPlotWindow &window, std::uint32_t windowFlags)
{
    // The base call comes first because RestartRefinement builds the holders from the axes.
    ABCOnionSketch::SetPlotWindow(window, windowFlags);
    RestartRefinement();
}

void CImplicitSketch::ClampTraceState()
{
    TPlotState &state = m_view->PlotState();
    const int loaded = m_view->curves.loaded;
    // With no relation loaded even index 0 fails this test, so the state is reset and the trace
    // switched off. Otherwise an index out of range falls back to relation 0, traced inside.
    if (state.currentCurve < 0 || state.currentCurve >= loaded) {
        state.Reset(CurrentPlotAppNumber());
        state.currentCurve = 0;
        state.spare = PoiCodeInside;
        state.SetTrace(loaded > 0);
    }
    ABCOnionSketch::ClampTraceState();
}

void CImplicitSketch::UpdateTrace()
{
    // Only the sketch with the focus searches now. For another one the retrace flag is left set,
    // and OnPlottingStateChanged makes up for it when plotting becomes active.
    if (g_desktop && g_desktop->Focus() == this) {
        const CImplicitPlotUI *ui = Ui();
        Ui()->Snap(ui->CursorXValue(), ui->CursorYValue(), WindowBox(), SnapByCode);
    } else {
        Ui()->plotFlags |= PlotFlagRetrace;
    }
}

TSnapBox CImplicitSketch::WindowBox() const
{
    const TRealRange x = axes.x.GetRange(), y = axes.y.GetRange();
    return {PlotToDouble(x.min), PlotToDouble(x.max), PlotToDouble(y.min), PlotToDouble(y.max)};
}

double CImplicitSketch::PixelWidth() const
{
    const TSnapBox box = WindowBox();
    // A row of pixels spans one step fewer than it has pixels: 320 pixels over -5 to 5 give 10 /
    // 319, about 0.0313. The lower bound avoids a division by zero at width 1.
    return (box.xMax - box.xMin) / std::max(width - 1, 1);
}

double CImplicitSketch::PixelHeight() const
{
    const TSnapBox box = WindowBox();
    return (box.yMax - box.yMin) / std::max(height - 1, 1);
}

// Arrows act by the trace kind: along the relation for inside and edge, from point to point for
// the point kinds. Other keys, further shift blocks and an empty plot go to the base class.
bool CImplicitSketch::OnKeyDown(TEvent *event)
{
    CImplicitPlotUI *ui = Ui();
    const int code = event->KeyCode();
    const int key = code % kShift;
    const bool shifted = code >= kShift && code < 2 * kShift;
    const bool arrow = key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight;
    if (!arrow || code >= 2 * kShift || ui->curves.loaded == 0)
        return ABCOnionSketch::OnKeyDown(event);
    const int kind = PoiKind(ui->TraceCode());
    const int dx = key == kKeyLeft ? -1 : key == kKeyRight ? 1 : 0;
    const int dy = key == kKeyUp ? 1 : key == kKeyDown ? -1 : 0;
    // A shifted arrow aims at the window edge in its direction and keeps the other coordinate. The
    // whole window is searched, so a point away from the edge can also be the result.
    if (shifted) {
        const TSnapBox box = WindowBox();
        const double x = dx < 0 ? box.xMin : dx > 0 ? box.xMax : ui->CursorXValue();
        const double y = dy > 0 ? box.yMax : dy < 0 ? box.yMin : ui->CursorYValue();
        ui->Snap(x, y, box, SnapByCode);
        return true;
    }
    if (kind == PoiInside || kind == PoiEdge) {
        // StepCurve counts downwards, so the sign is turned: the up key has dy 1, calls it with -1
        // and raises Y by one pixel.
        if (dx)
            MoveCursor(dx);
        else
            StepCurve(-dy);
        return true;
    }
    if (kind == PoiOff)
        return ABCOnionSketch::OnKeyDown(event);
    PoiJump(dx, dy);
    return true;
}

void CImplicitSketch::StopRepeat(TEvent *event)
{
    ABCOnionSketch::StopRepeat(event);
    // Ends the search along with the key repeat, leaving the cursor where it was last put. Enter,
    // or a call without an event, lets the search go on.
    if (event && event->KeyCode() != kKeyEnter)
        Ui()->CancelSnap();
}

// Moves X by whole pixels and then searches Y on the vertical line there. The reach grows with the
// step: a step of 2 looks 8 pixel heights up and down.
bool CImplicitSketch::MoveCursor(int step)
{
    CImplicitPlotUI *ui = Ui();
    const double x = ui->CursorXValue() + step * PixelWidth();
    const double y = ui->CursorYValue();
    const double reach = kPoiBoxPixels * std::abs(step) * PixelHeight();
    ui->Snap(x, y, {x, x, y - reach, y + reach}, SnapSearchY);
    return true;
}

// The counterpart of MoveCursor: Y moves and X is searched. A positive step goes down.
bool CImplicitSketch::StepCurve(int step)
{
    CImplicitPlotUI *ui = Ui();
    const double x = ui->CursorXValue();
    const double y = ui->CursorYValue() - step * PixelHeight();
    const double reach = kPoiBoxPixels * std::abs(step) * PixelWidth();
    ui->Snap(x, y, {x - reach, x + reach, y, y}, SnapSearchX);
    return true;
}

bool CImplicitSketch::PoiJump(int dx, int dy)
{
    CImplicitPlotUI *ui = Ui();
    const TPoiCode code = ui->TraceCode();
    const double cx = ui->CursorXValue(), cy = ui->CursorYValue();
    // Y-intercepts all have X = 0 and X-intercepts all have Y = 0, so from there a move across
    // that axis has nothing to find.
    if ((dx && code == PoiCodeYIntercepts && cx == 0) || (dy && code == PoiCodeXIntercepts && cy == 0)) {
        FlashForbiddenHere();
        return false;
    }
    // The search starts one pixel beyond the cursor so that the point the
    // cursor is on is not found again.
    TSnapBox box = WindowBox();
    // Cuts the window down to the side the arrow points to. With the cursor at X = 2 and pixels
    // 0.1 wide, the right key searches from 2.1 on.
    if (dx < 0)
        box.xMax = cx - PixelWidth();
    else if (dx > 0)
        box.xMin = cx + PixelWidth();
    else if (dy > 0)
        box.yMin = cy + PixelHeight();
    else
        box.yMax = cy - PixelHeight();
    // The box is empty when the cursor is at the window edge it should move towards; there is no
    // search then.
    if (box.xMin > box.xMax || box.yMin > box.yMax) {
        FlashForbiddenHere();
        return false;
    }
    ui->Snap(cx, cy, box, SnapByCode);
    return true;
}

void CImplicitSketch::OnTap(TPoint pixel)
{
    CImplicitPlotUI *ui = Ui();
    const std::uint32_t mask = Onion() ? Onion()->ClassifyPixel(pixel) : 0;
    // The mask has one bit per relation. Exactly one set bit selects that relation, while none or
    // several open the list.
    if (std::popcount(mask) != 1) {
        ui->RunMenuCommand(CommandTapSelection, 6);
        return;
    }
    const TPlotPoint point = axes.PixelToPoint(pixel.x, pixel.y);
    ui->SetCursor(point.x, point.y, nullptr, true);
    // The index of the single set bit: mask 4 selects relation 2. The cursor has already been put
    // at the tapped point, because TraceOn searches from the cursor.
    ui->SetCurrentCurve(std::countr_zero(mask));
    ui->TraceOn();
}

// ---- the view ----------------------------------------------------------------------------

CImplicitPlotUI::~CImplicitPlotUI()
{
    // Takes down the timer and the idle hook while the members they use still exist.
    OnPlottingStateChanged(false);
    snap.reset();
    if (g_view == this)
        g_view = nullptr;
}

Grapher::CSketch *CImplicitPlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t flags)
{
    return new CImplicitSketch(geometry, this, flags);
}

CImplicitSketch *CImplicitPlotUI::Sketch(int i) const
{
    return dynamic_cast<CImplicitSketch *>(i == 0 ? primarySketch : secondarySketch);
}

TRealRange CImplicitPlotUI::GetXRange() const
{
    const TPlotAppHead head = ReadPlotAppHead();
    return {head.window.xMin, head.window.xMax};
}

TBcdReal CImplicitPlotUI::GetXPixelWidth() const { return ::GetXPixelWidth(GetXRange()); }

void CImplicitPlotUI::SetTraceCode(TPoiCode code)
{
    // The spare field of the plot state holds the trace code, so the code is kept by committing
    // that state.
    PlotState().spare = code;
    CommitPlotState();
}

void CImplicitPlotUI::TraceOn()
{
    // With a table present the search is not started here; the flag leaves it to the next time
    // plotting becomes active.
    if (table) {
        plotFlags |= PlotFlagRetrace;
        return;
    }
    SetTraceMode(true, false);
    if (primarySketch)
        primarySketch->UpdateTrace();
}

// Keeps the trace kind where it can. No trace becomes inside, and an intersection with relation i
// itself takes the old current relation as partner: with 0 current and partner 2, selecting 2
// makes the partner 0. The code is worked out before the base call, while GetCurrentCurve still
// gives the old index.
bool CImplicitPlotUI::SetCurrentCurve(int i)
{
    TPoiCode code = Trace() ? TraceCode() : PoiCodeOff;
    if (PoiKind(code) == PoiOff)
        code = PoiCodeInside;
    if (PoiKind(code) == PoiIntersections && (code & 15) == i)
        code = TPoiCode((code & ~15) | (GetCurrentCurve() & 15));
    SetTraceCode(code);
    return Grapher::SetCurrentCurve(i);
}

bool CImplicitPlotUI::LoadCurves(const TCurveSetOps *ops, std::uint32_t mask)
{
    const bool all = curves.LoadFrom(ops, TObjRef(), mask);
    // All ten are cleared, not only the loaded ones, so that a shorter set leaves no program of
    // the former one behind.
    for (int k = 0; k < 10; ++k)
        programs[k].reset();
    for (int k = 0; k < curves.loaded; ++k)
        CompileRelation(k);
    return all;
}

// Compiles slot k with the relations it names put in. The result of Compile is not passed on;
// CheckHaveCurves looks for missing or empty programs instead.
void CImplicitPlotUI::CompileRelation(int k)
{
    if (k < 0 || k >= 10)
        return;
    programs[k].reset(new (std::nothrow) TIntervalProgram);
    if (programs[k] && k < curves.loaded) {
        const TObjRef relation = ExpandRelation(curves.Slot(k));
        programs[k]->Compile(relation.Get(), true);
    }
}

void CImplicitPlotUI::CheckHaveCurves(std::uint32_t flags)
{
    for (int k = 0; k < curves.loaded; ++k)
        if (!programs[k] || programs[k]->IsEmpty()) {
            ShowStartCurtain(flags | kCurtainFlagInvalid, 0, kStringInvalidObject);
            return;
        }
    Grapher::CheckHaveCurves(flags);
}

bool CImplicitPlotUI::IsPlottable(const TVexaObj *object) const { return AcceptRelation(object); }

void CImplicitPlotUI::SetCurveDefinition(int k, TVexaObj *object)
{
    // User code run by a reference test may not change definitions.
    if (ReferenceTestRunning() || k < 0 || k >= curves.loaded)
        return;
    // The definition is stored first, because compiling reads the slot, also for the other
    // relations that name this one.
    Grapher::SetCurveDefinition(k, object);
    CompileRelation(k);
    for (int s = 0; s < 2; ++s)
        if (CImplicitSketch *sketch = Sketch(s))
            sketch->RestartRelation(k);
    // The digit of the relation's name, the inverse of the mapping in CRelationNames: row 0 is V1
    // and row 9 is V0.
    const int digit = (curves.CurveIndex(k) + 1) % 10;
    for (int j = curves.loaded - 1; j >= 0; --j) {
        if (j == k)
            continue;
        // Programs contain the definitions they name, so a relation naming V1 would go on drawing
        // the old V1 unless it is compiled and refined again too.
        TVexaObj *definition = curves.ops->definitionObject(curves.CurveIndex(j), 0);
        if (!definition || !RefersToRelation(definition, digit))
            continue;
        // The slot's own object: held while it is stored again.
        HoldObject(definition);
        Grapher::SetCurveDefinition(j, definition);
        DropObjectRef(definition);
        CompileRelation(j);
        for (int s = 0; s < 2; ++s)
            if (CImplicitSketch *sketch = Sketch(s))
                sketch->RestartRelation(j);
    }
    // Cancelling would not do: Snap takes over the program of a finished search when code and
    // relation are the same, and that program was built from the old definition.
    snap.reset();
    plotFlags |= PlotFlagRetrace;
}

const Grapher::TMenuCommand *CImplicitPlotUI::GetMenuCommand(int id) const
{
    switch (id) {
    case PlotCommandZoom:
        return &GraphingZoomCommand();
    case CommandTracing:
        return &kTracingCommand;
    case CommandPoi:
        return &kPoiCommand;
    case CommandIntersections:
        return &kOtherCommand;
    case CommandSelection:
        return &kSelectionCommand;
    case CommandTapSelection:
        return &kTapCommand;
    default:
        return Grapher::GetMenuCommand(id);
    }
}

const TChooseItem *CImplicitPlotUI::GetZoomMenu() const
{
    return GraphingZoomCommand().items(const_cast<CImplicitPlotUI *>(this));
}

double CImplicitPlotUI::CursorXValue() const
{
    const double v = PlotToDouble(cursorX);
    // A cursor value that is not finite counts as 0, so that pixel steps and search boxes start
    // from a usable number.
    return std::isfinite(v) ? v : 0;
}

double CImplicitPlotUI::CursorYValue() const
{
    const double v = PlotToDouble(cursorY);
    return std::isfinite(v) ? v : 0;
}

void CImplicitPlotUI::PutCursor(double x, double y) { SetCursor(ToReal12(x), ToReal12(y), nullptr, true); }

// Null means there is nothing to search: the trace is off, an index is outside the loaded
// relations, or the partner is the relation itself. Snap answers null with a flash.
std::unique_ptr<TIntervalProgram> CImplicitPlotUI::BuildPoiRelation(TPoiCode code, int relation)
{
    if (relation < 0 || relation >= curves.loaded || PoiKind(code) == PoiOff)
        return nullptr;
    TVexaObj *other = nullptr;
    if (PoiKind(code) == PoiIntersections) {
        const int k = code & 15;
        if (k == relation || k >= curves.loaded)
            return nullptr;
        other = curves.Slot(k);
    }
    return CompilePoiRelation(curves.Slot(relation), other, code);
}

// Builds the relation whose solutions are the wanted points. Intersections join both relations
// with AND, extrema and inflections join the relation with a condition on its derivatives, and the
// other kinds use the relation alone. For intercepts it is the line search that adds the
// restriction.
std::unique_ptr<TIntervalProgram> CompilePoiRelation(TVexaObj *relationObject, TVexaObj *otherObject, TPoiCode code)
{
    if (!relationObject)
        return nullptr;
    TObjRef r = ExpandRelation(relationObject);
    TObjRef derived;
    const int kind = PoiKind(code);
    const int andRow = RowNamed(u"AND"), equalRow = RowNamed(u"==");
    if (kind == PoiIntersections) {
        if (!otherObject)
            return nullptr;
        TObjRef o = ExpandRelation(otherObject);
        derived = Binary(r, o, andRow);
    } else if (kind == PoiExtrema || kind == PoiInflections) {
        TObjRef f(EquationToDifference(r.Get()));
        TObjRef x, y, zero;
        x.FromChar(u'X');
        y.FromChar(u'Y');
        TObjRef condition;
        if (kind == PoiExtrema) {
            // Horizontal extrema set the derivative by Y to zero, the others the one by X. For Y =
            // X^2 with f = Y - X^2 the latter is -2X, which leaves X = 0.
            TObjRef d = DifferentiateByCas(f.Get(), code == PoiCodeHorizontalExtrema ? y.Get() : x.Get());
            condition = Binary(d, zero, equalRow);
        } else {
            TObjRef fx = DifferentiateByCas(f.Get(), x.Get());
            TObjRef fy = DifferentiateByCas(f.Get(), y.Get());
            TObjRef fxx = DifferentiateByCas(fx.Get(), x.Get());
            TObjRef fyy = DifferentiateByCas(fy.Get(), y.Get());
            TObjRef fxy = DifferentiateByCas(fx.Get(), y.Get());
            TObjRef two;
            two.FromChar(u'2');
            // The condition is fy^2 * fxx - 2 * fx * fy * fxy + fx^2 * fyy == 0, which needs no
            // form solved for Y. For f = Y - X^3, fy is 1 and both fxy and fyy are 0, so -6X
            // remains and gives X = 0.
            TObjRef a = Binary(Binary(fy, fy, RowMultiply), fxx, RowMultiply);
            TObjRef b = Binary(Binary(Binary(two, fx, RowMultiply), fy, RowMultiply), fxy, RowMultiply);
            TObjRef c = Binary(Binary(fx, fx, RowMultiply), fyy, RowMultiply);
            TObjRef sum = Binary(Binary(a, b, RowSubtract), c, RowAdd);
            condition = Binary(sum, zero, equalRow);
        }
        derived = Binary(r, condition, andRow);
    } else {
        derived.Assign(r);
    }
    auto program = std::unique_ptr<TIntervalProgram>(new (std::nothrow) TIntervalProgram);
    if (!program || !program->Compile(derived.Get(), true))
        return nullptr;
    return program;
}

// Marks the search as ended but keeps it, so that Snap can take over its compiled program.
void CImplicitPlotUI::CancelSnap()
{
    if (snap)
        snap->done = true;
}

// Replaces a running search by a new one. A target that already fits is taken at once; otherwise
// the first steps are left to the timer ticks.
void CImplicitPlotUI::Snap(double targetX, double targetY, const TSnapBox &box, int mode)
{
    CancelSnap();
    const TPoiCode code = TraceCode();
    const int relation = GetCurrentCurve();
    // Arrow steps and intercepts vary one coordinate and use the line search; the rest search the
    // plane.
    const bool line = mode != SnapByCode || IsInterceptCode(code);
    std::unique_ptr<TIntervalProgram> program;
    // A repeated arrow key would otherwise compile the same relation at each press. The program is
    // moved out first because the reset below may destroy the old search.
    if (snap && snap->code == code && snap->relation == relation)
        program = std::move(snap->program);
    if (!snap || snap->IsLine() != line) {
        if (line)
            snap.reset(new (std::nothrow) CLineSnap);
        else
            snap.reset(new (std::nothrow) CPlaneSnap);
        if (!snap)
            return;
    }
    if (!program)
        program = BuildPoiRelation(code, relation);
    snap->code = code;
    snap->relation = std::uint8_t(relation);
    // For the edge a box that is true throughout does not count, only one the evaluation leaves
    // undecided. The other kinds take both.
    snap->acceptMask = PoiKind(code) == PoiEdge ? AcceptUndecided : AcceptUndecidedOrTrue;
    snap->searchesY = std::uint8_t(mode == SnapSearchY || code == PoiCodeYIntercepts);
    snap->program = std::move(program);
    snap->done = false;
    // Without a program the cursor still goes to the requested position, here without being
    // limited to the box.
    if (!snap->program) {
        FlashForbidden();
        PutCursor(targetX, targetY);
        snap->done = true;
        return;
    }
    // std::clamp needs its bounds in order, so the box sides are sorted first.
    snap->targetX = std::clamp(targetX, std::min(box.xMin, box.xMax), std::max(box.xMin, box.xMax));
    snap->targetY = std::clamp(targetY, std::min(box.yMin, box.yMax), std::max(box.yMin, box.yMax));
    snap->lastDisplay = GetTicks();
    const CSketch *sketch = primarySketch;
    snap->Start(box, sketch ? sketch->width : 320, sketch ? sketch->height : 219);
    if (snap->TestPoint(snap->targetX, snap->targetY)) {
        PutCursor(snap->targetX, snap->targetY);
        snap->done = true;
        return;
    }
    WakeRefinement();
}

// Works on the search until it ends or the budget is used up. True means that no search is left
// running, also when there was none.
bool CImplicitPlotUI::RunSnap(int budgetMs)
{
    if (!snap || snap->done)
        return true;
    const std::uint64_t start = GetTicks();
    const int most = std::max(budgetMs, 1) * kSnapStepsPerMs;
    for (int steps = 0; steps < most; ++steps) {
        if (snap->Step()) {
            // The target is the fallback: a search that finds nothing flashes and leaves the
            // cursor there.
            double x = snap->targetX, y = snap->targetY;
            if (snap->found)
                snap->BestPoint(&x, &y);
            else
                FlashForbidden();
            PutCursor(x, y);
            snap->done = true;
            return true;
        }
        const std::uint64_t now = GetTicks();
        // Shows the progress of a long search at intervals: the target once the search is
        // exhausted, otherwise the best point so far, if there is one.
        if (now - snap->lastDisplay >= SnapDisplayMs) {
            snap->lastDisplay = now;
            double x, y;
            if (snap->IsExhausted())
                PutCursor(snap->targetX, snap->targetY);
            else if (snap->BestPoint(&x, &y))
                PutCursor(x, y);
        }
        if (now - start >= std::uint64_t(budgetMs))
            return false;
    }
    return false;
}

// A missing sketch counts as complete. One whose holders belong to other layers does not, because
// its refinement has yet to restart.
bool CImplicitPlotUI::RefinementComplete() const
{
    for (int s = 0; s < 2; ++s)
        if (const CImplicitSketch *sketch = Sketch(s))
            if (sketch->quarries.onion != sketch->Onion() || !sketch->quarries.Complete())
                return false;
    return true;
}

// One slice of background work: the search first, then the layers of both sketches with the time
// meant for them.
void CImplicitPlotUI::RefinementTick()
{
    StopBusyIndicator();
    int budget = RefineBudgetMs;
    if (snap && !snap->done) {
        RunSnap(SnapBudgetMs);
        if (snap && !snap->done)
            budget = RefineWhileSnapMs;
    }
    CImplicitSketch *sketches[2] = {Sketch(0), Sketch(1)};
    // The timer is left as it is, so a later tick tries again once the repaint is done.
    for (CImplicitSketch *sketch : sketches)
        if (sketch && (sketch->flags & SketchRepaintPending))
            return;
    TImplicitQuarrySet *sets[2] = {};
    int count = 0;
    for (CImplicitSketch *sketch : sketches) {
        if (!sketch)
            continue;
        // The layers were made anew: the holders follow them.
        if (sketch->quarries.onion != sketch->Onion() || sketch->quarries.count != sketch->RelationCount()) {
            sketch->RestartRefinement();
            return;
        }
        // Only unfinished sketches go into the list, packed from its start, so that count matches
        // the entries passed to RefineFor.
        if (!sketch->quarries.Complete())
            sets[count++] = &sketch->quarries;
    }
    if (count == 0) {
        // Every layer is final: nothing to wake up for but a search.
        if ((!snap || snap->done) && refineTimer && g_timers) {
            g_timers->Kill(refineTimer);
            refineTimer = 0;
        }
        return;
    }
    // The timer is off during the pass. WakeRefinement adds one only while refineTimer is 0, so
    // the call at the end sets a new one if work remains.
    if (refineTimer && g_timers) {
        g_timers->Kill(refineTimer);
        refineTimer = 0;
    }
    TIntervalProgram *list[10] = {};
    for (int k = 0; k < 10; ++k)
        list[k] = programs[k].get();
    RefineFor(sets, count, list, budget);
    for (CImplicitSketch *sketch : sketches)
        if (sketch && sketch->Onion()) {
            sketch->Onion()->CommitAll();
            sketch->refined = sketch->quarries.Complete();
            levelSteps = sketch->quarries.levelSteps;
        }
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
    if (!RefinementComplete() || (snap && !snap->done))
        WakeRefinement();
}

// Can be called at any time: it does nothing while plotting is inactive or a timer exists. Work
// asked for while inactive is not lost, since activation adds a timer itself.
void CImplicitPlotUI::WakeRefinement()
{
    if ((plotFlags & PlotFlagActive) && g_timers && !refineTimer)
        refineTimer = g_timers->Add(1, TimerTick, nullptr);
}

// Installs or removes the timer and the idle hook. A call that changes nothing returns early, so
// the destructor can switch off a view that is already inactive.
void CImplicitPlotUI::OnPlottingStateChanged(bool on)
{
    const bool active = (plotFlags & PlotFlagActive) != 0;
    if (on == active)
        return;
    if (on) {
        // Set before the trace is updated below, because WakeRefinement ignores calls while this
        // flag is clear.
        plotFlags |= PlotFlagActive;
        if (g_timers && !refineTimer)
            refineTimer = g_timers->Add(1, TimerTick, nullptr);
        if (g_system) {
            g_system->idleHook = ImplicitIdleHook;
            g_system->idleArgument = this;
        }
        if ((plotFlags & PlotFlagRetrace) && Trace()) {
            // Cleared before the call, since UpdateTrace sets the flag again when the sketch does
            // not have the focus.
            plotFlags &= std::uint8_t(~PlotFlagRetrace);
            if (primarySketch)
                primarySketch->UpdateTrace();
        }
        return;
    }
    plotFlags &= std::uint8_t(~PlotFlagActive);
    CancelSnap();
    if (refineTimer && g_timers)
        g_timers->Kill(refineTimer);
    refineTimer = 0;
    // The hook is removed only if it still carries this view, so that one installed by another
    // view stays.
    if (g_system && g_system->idleArgument == this) {
        g_system->idleHook = nullptr;
        g_system->idleArgument = nullptr;
    }
}

void ImplicitIdleHook(void *view)
{
    // Only the address is compared before the cast, so an argument left from a destroyed view is
    // not followed.
    if (view && view == g_view)
        static_cast<CImplicitPlotUI *>(view)->RefinementTick();
}

CImplicitPlotUI *OpenImplicitPlot(int plotMode)
{
    // The old view goes first: its destructor removes its timer and hook before the new one is set
    // up.
    delete GetCurrentGrapher();
    auto *view = new CImplicitPlotUI();
    g_view = view;
    // Loading comes before the menu, which depends on whether any relation is loaded.
    view->LoadCurves(&RelationCurveOps(), CheckedRows());
    view->menu = ImplicitPlotMenu(plotMode, view->curves.loaded > 0);
    view->appMenu = &view->menu;
    static constexpr std::uint32_t kLayouts[3] = {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable};
    // Mode 0 is the full plot, 1 two plots and 2 plot and table; a mode beyond these takes the
    // nearest, so 7 acts as 2.
    view->StartPlot(kLayouts[std::clamp(plotMode, 0, 2)]);
    if (!view->curtain && g_system && !view->Mode())
        g_system->menu.SetMenu(view->appMenu, false);
    return view;
}

CImplicitPlotUI *CurrentImplicitPlot() { return PlotView(); }

} // namespace implicitapp
