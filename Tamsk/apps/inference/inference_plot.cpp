/*
 * Shows the current test or interval as a curve with a shaded region, a marker and captions, in
 * one window at a time that g_plot tracks for the menu callbacks and the key repeat. The
 * constructor computes missing results, and Paint reads them through Inputs, turns them into a
 * model and draws from that. DrawCaptions uses the model Paint has just stored, so it has to run
 * after it. In adjust mode the arrow keys lead through RepeatStep to Step, which changes the
 * stored input, recomputes and requests a repaint. The window pushes its own soft-key menu and
 * pops it when destroyed.
 */
#include "Tamsk/apps/inference/inference_plot.h"

#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>

namespace inference {

namespace {

constexpr int kWidth = 320, kHeight = 219;
constexpr int kFont = 1;
constexpr int kRepeatPeriod = 150;
constexpr std::uint32_t kStringP = 176, kStringPercentCI = 353;
constexpr std::uint32_t kStringAlphaKey = 391, kStringAlphaKeyOn = 392, kStringAlphaIs = 393;
constexpr std::uint32_t kStringCKey = 394, kStringCKeyOn = 395, kStringCIs = 396;

// Per type: the captions of the plot descriptor.
struct TPlotCaptions {
    std::uint32_t critical;      // word 1
    std::uint32_t testScore;     // word 2 (tests)
    std::uint32_t scoreAxis;     // word 4
    std::uint32_t testAxis;      // word 5, tests
    std::uint32_t intervalAxis;  // word 5, intervals
    std::uint32_t testValue;     // word 7 (tests)
};
// Indexed by Type(), as are the two centre tables below, so the rows of all three must stay in the
// same order as the type values.
constexpr TPlotCaptions kCaptions[TypeCount] = {
    {352, 349, 362, 357, 359, 346}, {352, 349, 362, 358, 358, 335}, {352, 349, 362, 354, 360, 340},
    {352, 349, 362, 355, 361, 332}, {351, 343, 356, 357, 359, 346}, {351, 343, 356, 358, 358, 335},
};
// Centre slots of the tests (-1: zero) and of the intervals.
constexpr int kTestCentre[TypeCount] = {SlotMu0, -1, SlotPi0, -1, -1, -1};
constexpr int kIntervalCentre[TypeCount] = {SlotMean1, SlotTestScore, SlotTestValue, SlotTestValue, -1, -1};

CInferPlot *g_plot = nullptr;

double D(const TBcdReal &r) { return RealToDouble(&r); }

// Uses the number format and digits currently in force, so the captions follow the user's setting.
std::u16string Format(const TBcdReal &value)
{
    CVexaPrintData print;
    int format = 0, digits = 0;
    CurrentNumberFormat(&format, &digits);
    print.SetFormat(format);
    print.SetDigits(digits);
    char16_t text[FormatRealBufferSize] = {};
    FormatReal(&value, text, &print);
    return text;
}

// Two fixed decimals suit α and C, which move in steps of 0.01: 0.05 reads as "0.05" whatever the
// current number format is.
std::u16string FormatFixed2(const TBcdReal &value)
{
    CVexaPrintData print;
    print.SetFormat(FormatFixed);
    print.SetDigits(2);
    char16_t text[FormatRealBufferSize] = {};
    FormatReal(&value, text, &print);
    return text;
}

int TextWidth(const std::u16string &text)
{
    int width = 0, top = 0;
    MeasureText(text.c_str(), &width, &top, kFont, 0x7FFF, 127, false, false, false);
    return width;
}

bool IsTest(const TInferAppData &data) { return data.Method() == MethodTest; }
// Guards the use of Type() as a table index: the plot goes no further for another method or an
// unknown type.
bool Pictured(const TInferAppData &data)
{
    return (data.Method() == MethodTest || data.Method() == MethodInterval) && IsKnownType(data.Type());
}

// Soft keys: key 1 toggles the adjust mode, key 2 shows its value.
const char16_t *AdjustKeyLabel()
{
    const TInferAppData *data = CurrentData();
    if (!data || !Pictured(*data))
        return u"";
    const bool on = g_plot && g_plot->Adjusting();
    return UiString(IsTest(*data) ? (on ? kStringAlphaKeyOn : kStringAlphaKey) : (on ? kStringCKeyOn : kStringCKey));
}
const char16_t *ValueKeyLabel()
{
    // The string is static because the menu receives a bare pointer to its characters, which has
    // to outlive this call. The next call overwrites it.
    static std::u16string text;
    text = g_plot ? g_plot->AdjustCaption() : u"";
    return text.c_str();
}
const TMenuKey kAdjustKey{[](const TMenuKey *) { return AdjustKeyLabel(); }, 0, {},
                          [](const TMenuKey *, int) {
                              if (g_plot)
                                  g_plot->ToggleAdjust();
                          },
                          nullptr};
const TMenuKey kValueKey{[](const TMenuKey *) { return ValueKeyLabel(); }, 0, {}, [](const TMenuKey *, int) {},
                         nullptr};
const TMenuDef kPlotMenu{{&kAdjustKey, &kValueKey, &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey()},
                         0,
                         nullptr};

// Callback of the key repeat started in OnKey, with the pressed key as its argument. Returning the
// period asks for another step and 0 ends the repeat, which happens when Step refuses or the plot
// has been closed meanwhile.
int RepeatStep(Cwindow *, int argument, int)
{
    if (!g_plot)
        return 0;
    return g_plot->Step(argument == kKeyUp) ? kRepeatPeriod : 0;
}

void PlotShowComputeError(TErrorCode code)
{
    CMessageBoxNew(UiString(static_cast<std::uint32_t>(ErrorMessageId(code))), nullptr, nullptr, false);
}

} // namespace

CInferPlot::CInferPlot() : Cwindow(g_desktop, 0, 0, kWidth, kHeight)
{
    m_helpTopic = 306;
    // The push keeps the menu that was showing, so that the destructor's PopMenu can bring it
    // back; replacing the menu without the push would unbalance the two.
    if (Cmenu *menu = SystemMenu()) {
        menu->PushMenu();
        SetSystemMenu(&kPlotMenu);
    }
    // Read before SetFocus below, since afterwards the desktop would report this window as the one
    // to return to.
    m_previous = g_desktop ? g_desktop->Focus() : nullptr;
    g_plot = this;
    if (g_desktop)
        g_desktop->SetFocus(this);
    // Results that are still valid are reused. If the computation fails they stay invalid, and
    // Paint then leaves the plot empty behind the message.
    TInferAppData *data = CurrentDataForWrite();
    if (data && !data->ResultsValid() && Pictured(*data)) {
        const TErrorCode code = ComputeInference(*data);
        if (Succeeded(code))
            data->SetResultsValid(true);
        else
            PlotShowComputeError(code);
    }
    flags |= kFlagNeedsRepaint;
}

CInferPlot::~CInferPlot()
{
    if (g_plot == this)
        g_plot = nullptr;
    // Focus goes back only if this window still holds it, so closing the plot does not take it
    // from a window that gained it later.
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(m_previous);
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

bool CInferPlot::Adjusting() const
{
    const TInferAppData *data = CurrentData();
    if (!data || !Pictured(*data))
        return false;
    // Tests and intervals each remember their own mode, so switching the method neither carries
    // the mode over nor loses it.
    return IsTest(*data) ? m_alphaAdjust : m_confAdjust;
}

void CInferPlot::ToggleAdjust()
{
    const TInferAppData *data = CurrentData();
    if (!data || !Pictured(*data)) {
        FlashForbidden();
        return;
    }
    bool &flag = IsTest(*data) ? m_alphaAdjust : m_confAdjust;
    flag = !flag;
    flags |= kFlagNeedsRepaint;
    // The key labels depend on the mode, so the menu has to be redrawn along with the plot.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

std::u16string CInferPlot::AdjustCaption() const
{
    const TInferAppData *data = CurrentData();
    if (!data || !Adjusting())
        return u"";
    const bool test = IsTest(*data);
    return UiString(test ? kStringAlphaIs : kStringCIs) + FormatFixed2(data->Real(test ? SlotAlpha : SlotConf));
}

bool CInferPlot::Step(bool up)
{
    TInferAppData *data = CurrentDataForWrite();
    if (!data || !Adjusting())
        return false;
    const int slot = IsTest(*data) ? SlotAlpha : SlotConf;
    TBcdReal value = data->Real(slot), limit{}, step{}, next{};
    DoubleToReal(up ? 0.99 : 0.01, &limit);
    // The limit is checked against the value before the step. Going up from 0.98, the step is
    // taken and gives 0.99; the next call finds 0.99 not below the limit and returns false, which
    // also stops the key repeat.
    if (up ? !LessReal(&value, &limit) : !LessReal(&limit, &value))
        return false;
    DoubleToReal(0.01, &step);
    // The last argument turns the addition into a subtraction when stepping down, so one positive
    // step serves both directions.
    TErrorCode code = AddReal(&value, &step, &next, !up);
    RoundReal12(code, &next, false);
    // Stored before computing, because ComputeInference takes its input from the data object.
    data->SetReal(slot, next);
    code = ComputeInference(*data);
    if (!Succeeded(code)) {
        // Invalid results make the next Paint draw only the background instead of a region that
        // belongs to the previous α or C.
        data->SetResultsValid(false);
        PlotShowComputeError(code);
        flags |= kFlagNeedsRepaint;
        return false;
    }
    data->SetResultsValid(true);
    flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
    return true;
}

bool CInferPlot::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    if (Adjusting()) {
        if (key == kKeyUp || key == kKeyDown) {
            // The repeat takes the first step at once.
            FocusWithKeyRepeat(*event, this, RepeatStep, key);
            return true;
        }
        // Swallowed while adjusting, so the base window does not act on it; outside the mode it is
        // passed on like other keys.
        if (key == 64)
            return true;
    }
    return Cwindow::OnKey(event);
}

bool CInferPlot::Inputs(const TInferAppData &data, TPlotInputs &in) const
{
    const int type = data.Type();
    if (!Pictured(data))
        return false;
    in.interval = !IsTest(data);
    in.type = type;
    in.alternative = data.Alternative();
    in.adjust = Adjusting();
    // For an interval the critical score takes the place of the test score, so centre ± score ×
    // spread gives its two ends. With centre 50, spread 2 and score 1.96 the markers stand at
    // 46.08 and 53.92.
    in.score = D(data.Real(in.interval ? SlotCritScore : SlotTestScore));
    in.spread = D(data.Real(SlotSpread));
    const int centre = in.interval ? kIntervalCentre[type] : kTestCentre[type];
    // A table entry of -1 means the distribution is centred on zero rather than on a stored value.
    in.centre = centre >= 0 ? D(data.Real(centre)) : 0;
    in.df = IsTKind(type) ? D(data.Real(SlotDF)) : 0;
    in.critScore = D(data.Real(SlotCritScore));
    in.critVal1 = D(data.Real(SlotCritVal1));
    in.critVal2 = D(data.Real(SlotCritVal2));
    in.testScore = D(data.Real(SlotTestScore));
    in.testValue = D(data.Real(type == TypeZ1Mean ? SlotMean1 : SlotTestValue));
    return true;
}

void CInferPlot::Paint()
{
    // Cleared before the early returns below, so that Drawn() and the caption getters do not
    // report an earlier paint when nothing is drawn.
    m_drawn = false;
    m_top.clear();
    m_bottom.clear();
    const std::uint16_t back = ThemeColour(kThemeBackground), ink = ThemeColour(kThemeText),
                        fill = ThemeColour(kThemeSelection);
    // Without results the view is empty, not the screen it covers.
    Rect(0, 0, width, height, back, back);
    const TInferAppData *data = CurrentData();
    if (!data || !data->ResultsValid())
        return;
    TPlotInputs in;
    const int h = GetFontHeight(kFont);
    TPlotModel model;
    if (!Inputs(*data, in) || !BuildPlotModel(in, width, height, h, model))
        return;
    // The curve stays as first drawn while only α or C moves the region.
    if (!m_heightsCached || model.left != m_model.left || model.right != m_model.right || model.scale != m_model.scale) {
        // Recomputed only when the horizontal range or the scale changes, as the shape depends on
        // nothing else compared here. The loop below needs one height for each pixel column of the
        // window.
        m_heights = CurveHeights(model);
        m_heightsCached = true;
    }
    m_model = model;
    m_drawn = true;
    const int base = model.baseline;
    for (int i = 1; i < width; ++i) {
        const int previous = m_heights[static_cast<std::size_t>(i - 1)];
        const int current = m_heights[static_cast<std::size_t>(i)];
        // Shading goes in before the curve segment, so the outline stays visible on top of it.
        // Columns of height zero are skipped, leaving the baseline clean in the far tails.
        if (InPlotRegion(model, ColumnValue(model, i)) && previous > 0)
            VLine(i - 1, base - previous, base, fill, 255);
        DrawLine(i - 1, base - previous, i, base - current, ink);
    }
    HLine(0, width - 1, base, ink, 255);
    // The marker at the observed value (tests) or at both ends (intervals).
    const int marker = ValueColumn(model, model.centre + model.score * model.spread);
    // The line ends at the baseline as long as two caption lines fit below it, otherwise it runs
    // on to near the bottom edge. At height 219 and a font height of 10 the test is 194 > 15, so
    // it stops at the baseline.
    VLine(marker, h + 5, height - 2 - 2 * h - 3 > h + 5 ? base : height - 2, ink, 255);
    if (model.interval)
        VLine(ValueColumn(model, model.centre - model.score * model.spread), h + 5, base, ink, 255);
    DrawCaptions(*data, h);
}

void CInferPlot::DrawCaptions(const TInferAppData &data, int h)
{
    const std::uint16_t back = ThemeColour(kThemeBackground), ink = ThemeColour(kThemeText);
    // Safe to index because Paint gets here only after Inputs has accepted the type.
    const TPlotCaptions &captions = kCaptions[data.Type()];
    const bool test = IsTest(data);
    const TPlotModel &model = m_model;
    auto text = [&](const std::u16string &s, int x, int y) {
        // Keeps a caption centred on a marker near the edge inside the window. The inner max stops
        // the upper bound from falling below 0 for text wider than the window, which std::clamp
        // does not allow.
        x = std::clamp(x, 0, std::max(width - TextWidth(s) - 1, 0));
        DrawText(s.c_str(), x, y, TextOptions(std::min(width - x, 0x1FE), kFont, ink, back));
    };
    // "0" under the centre with its tick; the axis names on the two lines.
    const int zero = ValueColumn(model, model.centre);
    VLine(zero, model.baseline - 2, model.baseline + 2, ink, 255);
    const int line1 = model.baseline + 3, line2 = line1 + h;
    text(u"0", zero - TextWidth(u"0") / 2, line1);
    text(UiString(captions.scoreAxis), 2, line1);
    text(UiString(test ? captions.testAxis : captions.intervalAxis), 2, line2);

    // The top line: the test's score and value at the marker, or C % CI.
    if (test) {
        const std::u16string score = UiString(captions.testScore) + Format(data.Real(SlotTestScore));
        const std::u16string value = UiString(captions.testValue) + Format(data.Real(SlotTestValue));
        m_top = score + u"  " + value;
        const int marker = ValueColumn(model, model.centre + model.score * model.spread);
        text(m_top, marker - TextWidth(m_top) / 2, 1);
    } else {
        // C is stored as a fraction and shown as a percentage: 0.95 becomes 95 in front of the
        // label.
        TBcdReal c = data.Real(SlotConf), hundred{}, percent{};
        IntToReal(100, &hundred);
        TErrorCode code = MulReal(&c, &hundred, &percent);
        RoundReal12(code, &percent, false);
        m_top = Format(percent) + UiString(kStringPercentCI);
        text(m_top, (width - TextWidth(m_top)) / 2, 1);
    }

    // The bottom line: P, or the critical values with arrows.
    const int x0 = 24;
    // P describes the observed result, so it gives way to the critical values while α is being
    // changed.
    if (test && !Adjusting()) {
        m_bottom = std::u16string(UiString(kStringP)) + u"=" + Format(data.Real(SlotProb));
    } else {
        const std::u16string caption = UiString(captions.critical);
        const bool both = !test || data.Alternative() == AltNotEqual;
        // Tests Z 1 µ and Z 1 π show critical values, the others scores.
        const bool values = test ? !MirrorsScore(data.Type()) : !IsTKind(data.Type());
        TBcdReal lower = data.Real(values ? SlotCritVal1 : SlotCritScore);
        TBcdReal upper = data.Real(values ? SlotCritVal2 : SlotCritScore);
        if (!values) {
            // Scores: the critical score and its mirror, in ascending order.
            TBcdReal negative{};
            // Subtracting from zero gives the mirror score. Either sign ends up ordered: 1.96
            // gives -1.96 and 1.96, and a stored -1.96 fails the comparison, stays as the lower
            // one and makes 1.96 the upper.
            AddReal(&RealZero, &lower, &negative, true);
            if (LessReal(&negative, &lower))
                lower = negative;
            else
                upper = negative;
        }
        if (both) {
            m_bottom = Format(lower) + u" \u21E6" + caption + u"\u21E8 " + Format(upper);
        } else {
            // The arrow follows the critical score even when a critical value is printed, since
            // the value's own sign does not tell which tail is rejected.
            const TBcdReal critical = data.Real(SlotCritScore);
            const TBcdReal one = data.Real(values ? SlotCritVal1 : SlotCritScore);
            if (critical.kind != -1 && critical.kind != -2)
                m_bottom = caption + u"\u21E8 " + Format(one);
            else
                m_bottom = caption + u" " + Format(one) + u" \u21E6";
        }
    }
    text(m_bottom, x0 + std::max((width - x0 - TextWidth(m_bottom)) / 2, 0), line2);
}

void OpenPlotView()
{
    // Closing first keeps a single plot alive and lets the old one restore menu and focus before
    // the new one saves them.
    ClosePlotView();
    if (!g_desktop)
        return;
    // The constructor records the object in g_plot, and ClosePlotView deletes it through that
    // pointer.
    new CInferPlot;
}

// Does nothing when no plot is open; otherwise the destructor resets g_plot, so a second call is
// harmless.
void ClosePlotView() { delete g_plot; }

CInferPlot *CurrentPlotView() { return g_plot; }

} // namespace inference
