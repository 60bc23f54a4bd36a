/*
 * Gives element definitions a mode, range and step, reads and rewrites their parameter, and moves
 * animated ones from a timer. Range, step and mode live in the object, but the current value lives
 * only inside the CAS definition, so each change replaces that definition. GeoInitParameterRange
 * has to set a mode before an object can be animated; GeoStartAnimation then adds the timer, whose
 * routine calls GeoAnimationTick and ends itself once no object is animated. Counters, direction
 * and pause are packed into a few bits of the object's bytes, so writes there must preserve the
 * neighbouring bits.
 */
#include "Tamsk/apps/geometry/geo_parameters.h"

#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <climits>
#include <cmath>

namespace geometry {

namespace {

// The desktop's width in pixels: the range of a point on a curve.
constexpr double kScreenPixels = 320.0;
// 2 pi to the calculator's twelve digits, the range of a point on a circle.
constexpr double kCircleRange = 6.28318530718;

// Null means no gate is installed, and the animation then runs freely.
TGeoAnimationGate g_gate = nullptr;

// The mode is not masked here: it must be 0 to 3, or it would spill into the direction bit next to
// it.
void SetMode(TGeoObject &o, int mode)
{
    o.animationFlags = static_cast<std::uint8_t>((o.animationFlags & ~0x03u) | static_cast<unsigned>(mode));
}

// Bit 2 set means the parameter is moving towards paramMax, clear means towards paramMin.
void SetDirection(TGeoObject &o, bool up)
{
    o.animationFlags = static_cast<std::uint8_t>(up ? o.animationFlags | 0x04u : o.animationFlags & ~0x04u);
}

bool IsElement(const TGeoObject &o) { return geocas::CommandOf(o.definition.Get()) == "element"; }

// element(X, ...) with X a name: a point on an object.
bool IsPointOn(const TGeoObject &o)
{
    return IsElement(o) && geocas::ArgumentCount(o.definition.Get()) == 2 &&
           geocas::ArgumentName(o.definition.Get(), 0, nullptr);
}

// Told from a point on an object by the three arguments alone: low bound, high bound, value.
bool IsSlider(const TGeoObject &o) { return IsElement(o) && geocas::ArgumentCount(o.definition.Get()) == 3; }

// The range of a point on the object d.
void RangeOn(TGeoObject &o, const TGeoObject &d, const TGeoAppData &data)
{
    // The caller has already set 0 to 1 with step 0.1, so each branch writes only what differs and
    // an object matching none keeps those.
    const void *def = d.definition.Get();
    const std::string command = geocas::CommandOf(def);
    if (d.IsCircle()) {
        o.paramMax = kCircleRange;
        o.paramStep = 0.2;
    } else if (d.displayList.size() == 1 && (d.displayList[0].kind & GeoPrimitiveStraight)) {
        // Lines run from -2 to 2; a half line keeps the minimum 0, since it does not extend behind
        // its start.
        o.paramMax = 2;
        o.paramStep = 0.2;
        if (command != "half_line")
            o.paramMin = -2;
    } else if (command == "isopolygon" && geocas::ArgumentCount(def) > 2) {
        // The third argument is the number of sides; if it cannot be read as a number the maximum
        // stays 1.
        double sides = 0;
        if (geocas::ArgumentDouble(def, 2, &sides))
            o.paramMax = sides;
    } else if (command == "polygon" && geocas::ArgumentCount(def) > 1) {
        // One side per vertex: five vertices give 0 to 5, where the whole part names the side and
        // the fraction the place along it.
        o.paramMax = geocas::ArgumentCount(def);
    } else if (command == "triangle" || command == "isosceles_triangle" || command == "right_triangle") {
        o.paramMax = 3;
    } else if (command == "quadrilateral" || command == "square" || command == "parallelogram" ||
               command == "rhombus" || command == "rectangle") {
        o.paramMax = 4;
    } else if (d.IsCurve()) {
        // The range is the part of the x axis on screen. With xMin -10 and 0.0625 units per pixel
        // it ends at -10 + 320 x 0.0625 = 10, and a step is three pixels, 0.1875.
        o.paramMin = data.xMin;
        o.paramMax = data.xMin + kScreenPixels * data.unitsPerPixel;
        o.paramStep = 3 * data.unitsPerPixel;
    }
}

// The timer holds a bare pointer to the construction, so GeoStopAnimation has to run before the
// construction is destroyed.
int AnimationTimer(int, void *user)
{
    auto *data = static_cast<TGeoAppData *>(user);
    const bool active = !g_gate || !data->plotView || g_gate(data->plotView);
    const int period = GeoAnimationTick(*data, active);
    for (const auto &o : data->objects)
        if (o->ParameterMode() >= GeoParamBackAndForth)
            return period;
    // Nothing is animated any more: the timer goes.
    data->animationTimer = 0;
    return 0;
}

} // namespace

bool GeoInitParameterRange(TGeoObject &o, const TGeoAppData *data)
{
    const void *def = o.definition.Get();
    if (!IsElement(o) || geocas::ArgumentCount(def) < 2) {
        SetMode(o, GeoParamNone);
        return false;
    }
    // A mode that is already set protects the range from being overwritten by defaults.
    if (o.ParameterMode() != GeoParamNone)
        return true;
    std::string target;
    if (geocas::ArgumentName(def, 0, &target)) {
        SetMode(o, GeoParamStill);
        o.paramMin = 0;
        o.paramMax = 1;
        o.paramStep = 0.1;
        // Without a construction, or when the name finds no object, the range stays 0 to 1.
        if (const TGeoObject *d = data ? data->Object(data->FindObjectUtf8(target.c_str())) : nullptr)
            RangeOn(o, *d, *data);
        return true;
    }
    if (geocas::ArgumentCount(def) < 3) {
        SetMode(o, GeoParamNone);
        return false;
    }
    SetMode(o, GeoParamStill);
    o.paramMin = 0;
    o.paramMax = 1;
    double bound = 0;
    // A bound that is not a plain number leaves its default in place, 0 below or 1 above.
    if (geocas::ArgumentDouble(def, 0, &bound))
        o.paramMin = bound;
    if (geocas::ArgumentDouble(def, 1, &bound))
        o.paramMax = bound;
    // Ten steps across the range: bounds 0 and 5 give a step of 0.5.
    o.paramStep = (o.paramMax - o.paramMin) / 10;
    return true;
}

double GeoGetParameter(const TGeoObject &o)
{
    const void *def = o.definition.Get();
    double x = 0;
    if (IsPointOn(o)) {
        // On a polygon the second argument is a pair, side and fraction, joined here into one
        // number: side 2 and fraction 0.25 read as 2.25.
        if (geocas::ArgumentSize(def, 1) == 2) {
            double k = 0, f = 0;
            return geocas::ArgumentPair(def, 1, &k, &f) ? k + f : 0;
        }
        return geocas::ArgumentDouble(def, 1, &x) ? x : 0;
    }
    if (IsSlider(o))
        return geocas::ArgumentDouble(def, 2, &x) ? x : 0;
    return 0;
}

bool GeoSetParameter(TGeoObject &o, double x)
{
    const void *def = o.definition.Get();
    if (IsPointOn(o)) {
        void *rewritten = nullptr;
        if (geocas::ArgumentSize(def, 1) == 2) {
            // Side index and fraction: the integer part truncated toward zero.
            const double whole = std::isfinite(x) ? std::trunc(x) : 0;
            // Clamped because converting a double outside the range of int is undefined. For 2.25
            // the pair becomes 2 and 0.25; for -0.5 it becomes 0 and -0.5.
            const double k = std::fmax(std::fmin(whole, INT_MAX), INT_MIN);
            rewritten = geocas::WithArgumentPair(def, 1, static_cast<int>(k), x - k);
        } else {
            rewritten = geocas::WithArgument(def, 1, x);
        }
        if (!rewritten)
            return false;
        // The new definition is built from the old one, so the old one is replaced only now; def
        // must not be used after this.
        o.definition.Reset(rewritten);
        return true;
    }
    if (IsSlider(o)) {
        if (void *rewritten = geocas::WithArgument(def, 2, x))
            o.definition.Reset(rewritten);
    }
    return false;
}

void GeoRebuildSlider(TGeoObject &o)
{
    if (!IsSlider(o))
        return;
    // Takes two rewrites, one for each bound. The half-changed definition is held in a temporary
    // owner, and the object's own is replaced only if both succeed, so a failure leaves the slider
    // whole.
    TCasRef low(geocas::WithArgument(o.definition.Get(), 0, o.paramMin));
    if (void *both = low.Get() ? geocas::WithArgument(low.Get(), 1, o.paramMax) : nullptr)
        o.definition.Reset(both);
}

int GeoAnimationTick(TGeoAppData &data, bool active)
{
    // The counters stand still as well, so the animation resumes where it stopped; answering the
    // period keeps the timer alive.
    if (!active)
        return GeoAnimationPeriodMs;
    int lowest = -1;
    // Goes from the last object to the first, so the index noted last is the lowest one stepped.
    for (int i = data.ObjectCount(); i-- > 0;) {
        TGeoObject &o = *data.objects[static_cast<std::size_t>(i)];
        const int mode = o.ParameterMode();
        if (mode != GeoParamBackAndForth && mode != GeoParamLoop)
            continue;
        std::uint8_t &tick = o.animationTick[0];
        std::uint8_t &pause = o.animationTick[1];
        const unsigned speed = static_cast<unsigned>(o.Speed());
        // Bits 1 to 4 count the ticks left. At speed 4 the counter passes 4, 3, 2, 1 and acts at
        // 0, so the object has its turn every fifth tick, 310 ms. The decrement at 0 wraps to 15,
        // but reload overwrites that on each path below.
        const unsigned left = (tick >> 1) & 0x0Fu;
        tick = static_cast<std::uint8_t>((tick & ~0x1Eu) | (((left - 1) & 0x0Fu) << 1));
        if (left != 0)
            continue;
        const auto reload = [&] { tick = static_cast<std::uint8_t>((tick & ~0x1Eu) | (speed << 1)); };
        if (tick & 0x01) {
            // Bit 0 marks a pause, counted in turns, not ticks. A count of 4 is seen as 4, 3, 2,
            // 1, 0; the bit is cleared on the last of these, and the parameter moves on the turn
            // after.
            const unsigned count = pause & 0x0Fu;
            pause = static_cast<std::uint8_t>((pause & ~0x0Fu) | ((count - 1) & 0x0Fu));
            if (count == 0)
                tick &= static_cast<std::uint8_t>(~0x01u);
            reload();
            continue;
        }
        const auto startPause = [&] {
            // With a pause of 0 the bit is cleared, so the next turn steps at once.
            const unsigned ticks = o.pauseTicks & 0x0Fu;
            pause = static_cast<std::uint8_t>((pause & ~0x0Fu) | ticks);
            tick = static_cast<std::uint8_t>(ticks ? tick | 0x01u : tick & ~0x01u);
        };
        // A step towards the end of the range the parameter is going to;
        // past it, a loop starts again at the other end and back and
        // forth turns round.
        const bool up = o.animationFlags & 0x04;
        const double end = up ? o.paramMax : o.paramMin;
        double p = GeoGetParameter(o);
        p = up ? p + o.paramStep : p - o.paramStep;
        // Reaching the end exactly counts as passing it. Going up to 1 in steps of 0.4, 0.8
        // becomes 1.2: back and forth sets 1 and turns downward, a loop goes to paramMin.
        if (up ? p >= end : p <= end) {
            startPause();
            if (mode == GeoParamLoop) {
                p = up ? o.paramMin : o.paramMax;
            } else {
                p = end;
                SetDirection(o, !up);
            }
        }
        reload();
        lowest = i;
        GeoSetParameter(o, p);
    }
    // One recompute from the lowest index serves all objects stepped in this tick.
    if (lowest >= 0)
        data.Recompute(lowest, true);
    return GeoAnimationPeriodMs;
}

void SetGeoAnimationGate(TGeoAnimationGate gate) { g_gate = gate; }

void GeoStartAnimation(TGeoAppData &data)
{
    // A recorded timer that is still active is left to run, so a construction does not get two; a
    // number that is no longer active does not prevent a new timer.
    if (!g_timers || (data.animationTimer && g_timers->IsActive(data.animationTimer)))
        return;
    for (const auto &o : data.objects)
        if (o->ParameterMode() >= GeoParamBackAndForth) {
            data.animationTimer = g_timers->Add(GeoAnimationPeriodMs, AnimationTimer, &data);
            return;
        }
}

void GeoStopAnimation(TGeoAppData &data)
{
    if (g_timers && data.animationTimer && g_timers->IsActive(data.animationTimer))
        g_timers->Kill(data.animationTimer);
    // Cleared even if the timer had already ended, so no stale number is left.
    data.animationTimer = 0;
}

} // namespace geometry
