/*
 * Zooms a sketch while two fingers move and settles on tidy numbers when they lift. The stretch
 * record remembers the start distance, midpoint, values and axes; Track derives a window from
 * these for every finger position and has a preview drawn, and Finish rounds the pixel sizes and
 * the anchored values into a final window and asks for a real repaint. The framebuffer kind
 * previews by scaling a pixel copy taken at the start. The record lives in the sketch's m_stretch
 * slot, and a pointer event other than a pinch, or a key, ends it.
 */
#include "Tamsk/plot/sketch/sketch_stretch.h"

#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/sketch/sketch_common.h"
#include "Tamsk/plot/drawing/stretch_map.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

using namespace realv;

// Distances stay squared, which keeps them exact integers; Factor takes a single root of their
// ratio.
TBcdReal DistanceSquared(TPoint a, TPoint b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x, dy = std::int64_t(a.y) - b.y;
    return Int(dx * dx + dy * dy);
}

// Halves rounded towards zero.
TPoint Midpoint(TPoint a, TPoint b) { return {int((std::int64_t(a.x) + b.x) / 2), int((std::int64_t(a.y) + b.y) / 2)}; }

TBcdReal PowerOfTen(int n)
{
    TBcdReal r = RealOne;
    r.exponent = n;
    return r;
}

// v rounded to n decimal places; a negative n rounds to tens, hundreds...
TBcdReal RoundPlaces(const TBcdReal &v, int n)
{
    if (!IsFinite(v))
        return v;
    TBcdReal out;
    if (n >= 0) {
        RoundRealTo(&v, n, &out, false);
        return out;
    }
    // For example, 1234 with n = -2 has unit 100: the quotient 12.34 rounds to 12 and the result
    // is 1200.
    const TBcdReal unit = PowerOfTen(-n);
    TBcdReal q = Div(v, unit);
    RoundRealTo(&q, 0, &q, false);
    return Round12(Mul(q, unit));
}

// v to n significant digits.
TBcdReal RoundSignificant(const TBcdReal &v, int n)
{
    TBcdReal out;
    RoundRealTo(&v, n, &out, true);
    return out;
}

} // namespace

// The factor scales the range, not the picture, so it is start over now: fingers going from 100 to
// 200 pixels apart give the ratio 0.25 and the factor 0.5, which halves the range and zooms in.
// Results are held between 0.1 and 10.
TBcdReal Grapher::CSketch::ABCStretch::Factor(const TBcdReal &startSquared, const TBcdReal &nowSquared)
{
    // Fingers that meet divide by zero: an infinite factor, limited to 10.
    const TBcdReal ratio = Div(startSquared, nowSquared);
    if (!IsDefined(ratio))
        return RealUndefined;
    static const TBcdReal kTen = Int(10);
    if (!IsFinite(ratio))
        return IsNegative(ratio) ? Div(RealOne, kTen) : kTen;
    const TBcdReal s = Sqrt(ratio);
    static const TBcdReal kTenth = Div(RealOne, Int(10));
    if (Less(kTen, s))
        return kTen;
    if (LessEq(s, kTenth))
        return kTenth;
    return s;
}

int Grapher::CSketch::ABCStretch::SignificantDigits(const TBcdReal &v)
{
    // The low 60 bits hold 15 decimal digits of four bits each. Trailing zero digits are stripped,
    // so 0.25 counts 2. A zero mantissa must return early, since the loop below would never meet a
    // nonzero digit.
    std::uint64_t m = v.mantissa & 0x0FFFFFFFFFFFFFFFull;
    if (m == 0 || v.kind == KindUndefined)
        return 0;
    int digits = 15;
    while ((m & 0xF) == 0) {
        m >>= 4;
        --digits;
    }
    return digits;
}

Grapher::CSketch::ABCStretch::ABCStretch(CSketch *sketch, TPoint first, TPoint second)
    : startDistanceSquared(DistanceSquared(first, second)), startMidpoint(Midpoint(first, second)),
      startValues(sketch->axes.PixelToPoint(startMidpoint.x, startMidpoint.y)), startAxes(sketch->axes),
      m_sketch(sketch)
{
}

// Each call starts again from startAxes and startValues, never from the window set by the previous
// call, so rounding does not build up during a long pinch. A false return leaves the last accepted
// window standing.
bool Grapher::CSketch::ABCStretch::Track(TPoint first, TPoint second)
{
    const TBcdReal s = Factor(startDistanceSquared, DistanceSquared(first, second));
    if (!IsDefined(s))
        return false;
    const TPoint mid = Midpoint(first, second);
    const bool wide = (m_sketch->flags & SketchWideMargin) != 0;
    const TRealRange ex = startAxes.x.GetRange(), ey = startAxes.y.GetRange();
    const TBcdReal ws = Mul(Sub(ex.max, ex.min), s), hs = Mul(Sub(ey.max, ey.min), s);
    const int xDivisor = m_sketch->width + (wide ? 4 : -1);
    const int yDivisor = m_sketch->height - 1;
    const int fromBottom = yDivisor - mid.y;
    TPlotWindow effective;
    // The start values are pinned under the current midpoint by dividing the scaled width around
    // it. Without the wide margin, width 101 and mid.x 25 put 25/100 of ws to the left and 75/100
    // to the right.
    effective.xMin = Sub(startValues.x, Div(Mul(ws, Int(mid.x + (wide ? 2 : 0))), Int(xDivisor)));
    effective.xMax = Add(startValues.x, Div(Mul(ws, Int(xDivisor - mid.x)), Int(xDivisor)));
    effective.yMin = Sub(startValues.y, Div(Mul(hs, Int(fromBottom)), Int(yDivisor)));
    effective.yMax = Add(startValues.y, Div(Mul(hs, Int(yDivisor - fromBottom)), Int(yDivisor)));
    const bool split = m_sketch->View()->IsSplit();
    const TPlotWindow window = WindowFromEffective(effective, split);
    if (!IsValidPlotWindow(window, split))
        return false;
    m_sketch->SetPlotWindow(window, WindowNoHistory | WindowRecentre);
    if (const TPlotMode *mode = m_sketch->View()->Mode())
        if (mode->hooks && mode->hooks->windowSet)
            mode->hooks->windowSet(m_sketch->View(), WindowNoHistory | WindowRecentre);
    // Set before DrawPreview, which reads it, and only for an accepted window; Finish takes it as
    // proof that there is something to settle.
    lastMidpoint = mid;
    DrawPreview(window, s);
    return true;
}

void Grapher::CSketch::ABCStretch::Finish()
{
    // No Track call succeeded, so the window is still the one from the start and needs neither
    // rounding nor a repaint.
    if (lastMidpoint.x == StretchNoMidpoint)
        return;
    Grapher *view = m_sketch->View();
    TPlotState &state = view->PlotState();
    state.previousWindow = m_sketch->axes.Window();
    view->CommitPlotState();

    // The pixel sizes: the axis whose start size had fewer digits is rounded
    // to that many (at least 2), the other follows by the same ratio.
    const TBcdReal startX = startAxes.x.GetPixelSize(), startY = startAxes.y.GetPixelSize();
    const int digitsX = SignificantDigits(startX), digitsY = SignificantDigits(startY);
    // Example: start sizes 0.1 and 0.125 have 1 and 3 digits, so x leads. A current x size of
    // 0.0734 rounds to 0.073 at the minimum of 2 digits, and y becomes 0.125 x 0.73 = 0.09125,
    // which keeps the start proportions.
    const bool byX = digitsX <= digitsY;
    const TBcdReal nowFirst = byX ? m_sketch->axes.x.GetPixelSize() : m_sketch->axes.y.GetPixelSize();
    const TBcdReal startFirst = byX ? startX : startY, startOther = byX ? startY : startX;
    const TBcdReal newFirst = RoundSignificant(nowFirst, std::max(2, byX ? digitsX : digitsY));
    const TBcdReal newOther = Round12(Mul(startOther, Div(newFirst, startFirst)));
    const TBcdReal px = byX ? newFirst : newOther, py = byX ? newOther : newFirst;

    // Decimal places down to the size's last significant digit: 0.073 has 2 digits and exponent
    // -2, giving 3 places, while 20 gives -1 and rounds to tens.
    const auto places = [](const TBcdReal &size) { return SignificantDigits(size) - size.exponent - 1; };
    const TBcdReal vx = RoundPlaces(startValues.x, places(px));
    const TBcdReal vy = RoundPlaces(startValues.y, places(py));

    // The rounded values under the last midpoint, with those pixel sizes.
    const bool wide = (m_sketch->flags & SketchWideMargin) != 0;
    const int first = wide ? -2 : 0;
    const int columns = m_sketch->axes.x.PixelCount();
    const int rows = m_sketch->height - 1;
    TPlotWindow effective;
    effective.xMin = Round12(Sub(vx, Mul(px, Int(lastMidpoint.x - first))));
    // The maximum is built from the already rounded minimum, so the range spans the chosen number
    // of pixel steps.
    effective.xMax = Round12(Add(effective.xMin, Mul(px, Int(columns))));
    effective.yMin = Round12(Sub(vy, Mul(py, Int(rows - lastMidpoint.y))));
    effective.yMax = Round12(Add(effective.yMin, Mul(py, Int(rows))));
    const bool split = view->IsSplit();
    const TPlotWindow window = WindowFromEffective(effective, split);
    // If rounding pushes the window past the checks, the last tracked window stays. End runs
    // either way, because the preview still has to be replaced by a plotted picture.
    if (IsValidPlotWindow(window, split)) {
        const std::uint32_t flags = view->Trace() ? 0 : WindowNoHistory;
        m_sketch->SetPlotWindow(window, flags);
        if (const TPlotMode *mode = view->Mode())
            if (mode->hooks && mode->hooks->windowSet)
                mode->hooks->windowSet(view, flags);
    }
    End(m_sketch);
}

Grapher::ABCFramebufferSketch::CStretch::CStretch(ABCFramebufferSketch *sketch, TPoint first, TPoint second)
    : ABCStretch(sketch, first, second)
{
    // The cursor has to go before the pixels are copied, or its sprite would become part of the
    // snapshot and be scaled with every preview.
    sketch->HideCursor();
    m_pixels.resize(std::size_t(sketch->width) * std::size_t(sketch->height));
    for (int y = 0; y < sketch->height; ++y)
        for (int x = 0; x < sketch->width; ++x)
            m_pixels[std::size_t(y) * std::size_t(sketch->width) + std::size_t(x)] = sketch->GetPixel(x, y);
    m_snapshot.width = sketch->width;
    m_snapshot.height = sketch->height;
    m_snapshot.pixels = m_pixels.data();
    // The stride is in bytes, two for each 16-bit pixel. The snapshot borrows m_pixels, so that
    // vector must not be resized while the snapshot is in use.
    m_snapshot.stride = sketch->width * 2;
}

void Grapher::ABCFramebufferSketch::CStretch::DrawPreview(const TPlotWindow &, const TBcdReal &factor)
{
    // The start picture scaled by the factor, its midpoint on the current one.
    const TStretchMap map =
        TStretchMap::Make(factor, startMidpoint.x, startMidpoint.y, lastMidpoint.x, lastMidpoint.y);
    DrawStretchedFramebuffer(m_sketch, &m_snapshot, map, ThemeColour(kThemeBackground));
    // The preview stands for the picture until the fingers lift.
    m_sketch->flags &= ~SketchRepaintPending;
}

void Grapher::ABCFramebufferSketch::CStretch::End(CSketch *sketch)
{
    sketch->flags |= SketchRepaintPending;
    // The secondary sketch is marked as well when the stretch ran on a different one.
    if (Grapher::CSketch *other = sketch->View()->secondarySketch; other && other != sketch)
        other->flags |= SketchRepaintPending;
}

void Grapher::ABCFramebufferSketch::BeginStretch(TPoint first, TPoint second)
{
    // An earlier record is freed first. If the stretch is refused the slot stays null, and
    // tracking then returns false.
    sketch_common::BeginStretch<CStretch>(this, m_stretch, first, second);
}

bool Grapher::ABCFramebufferSketch::TrackStretch(TPoint first, TPoint second)
{
    return sketch_common::TrackStretch<CStretch>(m_stretch, first, second);
}

// Does nothing on an empty slot, so the event handlers can call it without asking whether a
// stretch is running.
void Grapher::ABCFramebufferSketch::EndStretch() { sketch_common::EndStretch<CStretch>(m_stretch); }

// Frees the record without Finish: no rounding takes place and no repaint is requested.
void Grapher::ABCFramebufferSketch::DropStretch() { sketch_common::DropStretch<CStretch>(m_stretch); }

bool Grapher::ABCFramebufferSketch::OnPointer(TEvent *event, bool fromPopup)
{
    return sketch_common::OnStretchPointer(this, event, fromPopup);
}

bool Grapher::ABCFramebufferSketch::OnKey(TEvent *event)
{
    // Settles the stretch first, so that the key acts on the final window rather than on the one
    // behind the preview.
    EndStretch();
    return CSketch::OnKey(event);
}
