// The keys that every mode of a plot view shares and the zoom arithmetic:
// help, the view menu, the crosshair, clearing the picture, the view's
// description on the clipboard, and zooming in, out and recentring.
#include "Tamsk/plot/sketch/sketch.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr int kShift = 51;
constexpr int kKeyPlot = 6;
constexpr int kKeyView = 9;
constexpr int kKeyMinus = 45;
constexpr int kKeyPlus = 50;
constexpr int kKeyFive = 38;
constexpr int kViewsCommand = 11;
// The description put on the clipboard, in characters.
constexpr int kDescriptionChars = 99;

bool Defined(const TBcdReal &v) { return v.kind != KindUndefined; }

TBcdReal Scaled(const TBcdReal &size, const TBcdReal &factor, std::uint32_t flags)
{
    if (flags & ZoomFlagIn)
        return realv::Div(size, factor);
    if (flags & ZoomFlagOut)
        return realv::Mul(size, factor);
    return size;
}

// centre - size x below / steps and centre + size x above / steps.
TRealRange AroundCentre(const TBcdReal &centre, const TBcdReal &size, int below, int above, int steps)
{
    const TBcdReal n = realv::Int(steps);
    return {ClampToFinite(realv::Sub(centre, realv::Div(realv::Mul(size, realv::Int(below)), n))),
            ClampToFinite(realv::Add(centre, realv::Div(realv::Mul(size, realv::Int(above)), n)))};
}

} // namespace

bool Grapher::HandleCommonKey(CSketch *sketch, TEvent *event)
{
    switch (event->KeyCode()) {
    case kKeyHelp:
        if (g_system)
            g_system->menu.keyColour = nullptr;
        if (UiServices().openHelp && primarySketch)
            UiServices().openHelp(primarySketch->GetHelpTopic());
        return true;
    case kKeyPlot:
        // Only a full-screen picture that was cleared or interrupted
        // replots; otherwise the key switches to the Plot view as usual.
        if (IsSplit() || table || !primarySketch ||
            !(primarySketch->flags & (SketchPictureCleared | SketchInterrupted)))
            return false;
        primarySketch->flags &= ~(SketchPictureCleared | SketchInterrupted);
        primarySketch->ReplaceCursor();
        primarySketch->flags |= SketchRepaintPending | kFlagNeedsRepaint;
        return true;
    case kKeyView:
        // A view without a list of its own leaves the key to the system,
        // whose Views menu lists the app's views.
        if (!GetViewsMenu())
            return false;
        RunMenuCommand(kViewsCommand, kCentredBoxMode);
        return true;
    case kKeyEnter:
        ToggleCrosshair();
        return true;
    case kShift + kKeyEsc:
        if (primarySketch)
            primarySketch->ClearPicture();
        return true;
    case kShift + kKeyView:
        CopyDescription();
        return true;
    default:
        return HandleZoomKey(sketch, event);
    }
}

void Grapher::CopyDescription() const
{
    char16_t text[kDescriptionChars + 1] = {};
    TTextBuilder builder(text, kDescriptionChars);
    WriteStateText(builder);
    if (UiServices().setClipboardText)
        UiServices().setClipboardText(text);
}

bool Grapher::HandleZoomKey(CSketch *, TEvent *event)
{
    std::uint32_t flags = 0;
    switch (event->KeyCode()) {
    case kKeyPlus:
        flags = ZoomFlagX | ZoomFlagY | ZoomFlagIn;
        break;
    case kKeyMinus:
        flags = ZoomFlagX | ZoomFlagY | ZoomFlagOut;
        break;
    case kShift + kKeyFive:
        flags = ZoomFlagRecentre;
        break;
    default:
        return false;
    }
    if (!primarySketch)
        return true;
    ApplyWindowRecord(ComputeZoomWindow(flags), WindowXChanged);
    return true;
}

TPlotWindow Grapher::ComputeZoomWindow(std::uint32_t flags) const
{
    const CSketch *sketch = primarySketch;
    if (!sketch)
        return ReadPlotAppHead().window;
    const TPlotAppHead head = ReadPlotAppHead();
    if (head.options & PlotOptionRecentre)
        flags |= ZoomFlagRecentre;
    const int c = sketch->width, h = sketch->height;
    const int a = (sketch->flags & SketchHalfWidth) ? 0 : 1;
    const TPoint cursor = sketch->CursorPixel();
    const TPlotAxes &axes = sketch->axes;
    const TPlotWindow shown = axes.Window();
    TPlotWindow window = shown;

    if (flags & (ZoomFlagX | ZoomFlagRecentre)) {
        // Column c / 2 of the window shown, whose ends lie on columns a and
        // c - 1: computed from the window, free of the pixel mapping's
        // rounding.
        TBcdReal centre = realv::Add(shown.xMin, realv::Div(realv::Mul(realv::Sub(shown.xMax, shown.xMin),
                                                                       realv::Int(c / 2 - a)),
                                                            realv::Int(c - 1 - a)));
        if (flags & ZoomFlagRecentre)
            centre = Defined(cursorX) ? axes.x.SnapToPixel(cursorX) : axes.PixelToPoint(cursor.x, 0).x;
        TBcdReal w = realv::Sub(axes.x.range.max, axes.x.range.min);
        if (flags & ZoomFlagX)
            w = Scaled(w, head.xZoom, flags);
        const TRealRange x = AroundCentre(centre, w, c / 2 - a, c - 1 - c / 2, c - 1 - a);
        window.xMin = x.min;
        window.xMax = x.max;
    }
    if (flags & (ZoomFlagY | ZoomFlagRecentre)) {
        TBcdReal centre = realv::Sub(shown.yMax, realv::Div(realv::Mul(realv::Sub(shown.yMax, shown.yMin),
                                                                       realv::Int(h / 2)),
                                                            realv::Int(h - 1)));
        if (flags & ZoomFlagRecentre)
            centre = Defined(cursorY) ? axes.y.SnapToPixel(cursorY) : axes.PixelToPoint(0, cursor.y).y;
        TBcdReal height;
        if (flags & ZoomFlagSquare) {
            height = realv::Div(realv::Mul(realv::Sub(window.xMax, window.xMin), realv::Int(h - 1)),
                                realv::Int(c - 1 - a));
            if (a == 0)
                height = realv::Div(height, realv::Int(2));
        } else {
            height = realv::Sub(axes.y.range.max, axes.y.range.min);
        }
        if (flags & ZoomFlagY)
            height = Scaled(height, head.yZoom, flags);
        const TRealRange y = AroundCentre(centre, height, h / 2, h - 1 - h / 2, h - 1);
        window.yMin = y.min;
        window.yMax = y.max;
    }
    return window;
}
