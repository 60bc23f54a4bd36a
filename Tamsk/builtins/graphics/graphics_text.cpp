// TEXTOUT and DRAWMENU (text on graphics objects), RGB, and the coordinate
// conversions C→PX and PX→C.
#include <algorithm>
#include <cstdlib>

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/builtins/graphics/graphics_builtins.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

TVexaObj *TextOne() { return StaticReal(1); }
TVexaObj *TextInvalid() { return ErrorObject(ErrInvalidInput); }
bool TextIsPixelForm(const TBuiltinDesc *desc) { return desc && desc->parameter == 1; }

constexpr std::int32_t TextWidthUnlimited = 0x1FF;  // up to the bitmap's right edge
// Six keys 53 pixels apart start at x = 0, 53, 106, 159, 212 and 265.
constexpr int MenuKeyStep = 53;
constexpr int MenuKeyWidth = 52;
constexpr int MenuKeys = 6;

// The text of an object as drawn: a string's own units, anything else
// printed (and freed by the holder).
class TDrawnText {
public:
    // A string's text is borrowed, so the object must outlive this holder.
    explicit TDrawnText(const TVexaObj *obj)
    {
        if (ObjectType(obj) == ObjString) {
            m_text = StringText(obj);
        } else {
            m_printed = ObjectToNewText(obj, nullptr, 0);
            // If printing fails the text is empty rather than null, so Text() can be passed
            // straight on to DrawText.
            m_text = m_printed ? m_printed : u"";
        }
    }
    ~TDrawnText() { std::free(m_printed); }
    // Two holders of one printed text would free it twice, so copying is ruled out.
    TDrawnText(const TDrawnText &) = delete;
    TDrawnText &operator=(const TDrawnText &) = delete;
    const char16_t *Text() const { return m_text; }

private:
    const char16_t *m_text = u"";
    char16_t *m_printed = nullptr;
};

// A number read as a whole 32-bit value without truncation.
bool WholeInt(TGraphicsArgs &in, std::int32_t *out)
{
    TVexaObj *obj = in.Peek();
    // GetIntValue without an output serves only as a test. The argument is taken only after it
    // passes, so a refused number stays in the reader.
    if (!obj || (ObjectType(obj) != ObjReal && ObjectType(obj) != ObjInteger) || !GetIntValue(obj, nullptr, false))
        return false;
    return in.Int(out);
}

} // namespace

TVexaObj *TextOutHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (IsQuietCall(args, argc))
        return TextOne();
    TGraphicsArgs in(args, argc, TextIsPixelForm(desc));
    // The text comes first, ahead of the optional graphics object, so it must be taken before
    // Target looks at the arguments. Its null test follows below.
    TVexaObj *textObj = in.Take();
    bool refused;
    Cbitmap *target = in.Target(TargetOrScreen, &refused);
    TPoint at;
    if (!textObj || refused || !in.Point(&at))
        return TextInvalid();
    std::int32_t font = 0;
    if (in.Left() && (!WholeInt(in, &font) || font < 0 || font > 7))
        return TextInvalid();
    // Font 0, given or by default, means the system's text size, cut to the three bits that the
    // range 0 to 7 needs.
    if (font == 0)
        font = SystemTextSize() & 7;
    std::uint16_t colour, background;
    // The default lies above the 9-bit limit, so the clamp below turns it into 511, no limit.
    std::int32_t width = 1023;
    if (!in.Colour(GetForegroundColor(), &colour))
        return TextInvalid();
    if (in.Left() && !WholeInt(in, &width))
        return TextInvalid();
    if (!in.Colour(NoColour, &background) || in.Left())
        return TextInvalid();
    // Text in no colour leaves only its background, if it has one.
    if (colour == NoColour && background == NoColour)
        return TextOne();
    // Drawing the text in its own background colour leaves a plain filled area of the text's
    // extent.
    if (colour == NoColour)
        colour = background;
    // The width has 9 bits; 511 (and any larger value) means no limit.
    width = std::clamp(width, 0, TextWidthUnlimited);
    // The width fills bits 0 to 8, the text colour bits 32 to 47 and the background bits 48 to 63.
    // The clamp above matters: a wider value would spill into the neighbouring options.
    const std::uint64_t options = std::uint64_t(width) | text_option::kFillBackground |
                                  (std::uint64_t(font) << text_option::kSizeShift) |
                                  (std::uint64_t(127) << text_option::kMaxCharsShift) | text_option::kClipLast |
                                  (std::uint64_t(colour) << 32) | (std::uint64_t(background) << 48);
    TDrawnText text(textObj);
    TDetachedChildren detached(target);
    target->DrawText(text.Text(), at.x, at.y, options);
    return TextOne();
}

TVexaObj *DrawMenuHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    CDesktop *screen = CurrentScreen();
    if (!screen)
        return TextInvalid();
    TGraphicsArgs in(args, argc, true);
    TVexaObj *const *labels = args;
    int count = in.Left();
    // Labels come either as separate arguments or as one list. In both cases those after the sixth
    // are ignored.
    if (count == 1 && ObjectType(in.Peek()) == ObjList) {
        labels = ListItems(in.Peek());
        count = ListCount(in.Peek());
    }
    count = std::min(count, MenuKeys);
    Cmenu *menu = SystemMenu();
    // The row lies over the system menu when there is one, otherwise along the bottom edge of the
    // screen.
    const int rowHeight = menu ? menu->height : Cmenu::kRowHeight;
    const int top = menu ? menu->y : screen->height - rowHeight;
    const std::uint16_t background = GetBackgroundColor();
    TDetachedChildren detached(screen);
    for (int i = 0; i < MenuKeys; ++i) {
        const int x = MenuKeyStep * i;
        // The last key starts at 53 * 5 = 265 and takes the rest of the width: 55 pixels on a
        // screen 320 wide, against 52 for the others.
        const int w = i == MenuKeys - 1 ? screen->width - 265 : MenuKeyWidth;
        screen->VLine(x + w, top, top + rowHeight, background, 255);
        DrawMenuButton(screen, x, x + w, top);
        DrawMenuKeyFrame(screen, x, w, false, top);
        // All six keys are painted, so those without a label come out blank and cover what was
        // there before.
        if (i < count) {
            TDrawnText text(labels[i]);
            // The text starts one pixel inside the key and is two narrower, leaving a pixel on
            // each side. The max keeps a narrow screen from giving a negative width, which would
            // set the other option bits.
            const std::uint64_t options = std::uint64_t(std::max(w - 2, 0)) | 0xFE98000u |
                                          (std::uint64_t(background) << 32) | (std::uint64_t(background) << 48);
            screen->DrawText(text.Text(), x + 1, top + 3, options);
        }
    }
    return TextOne();
}

TVexaObj *RgbHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TGraphicsArgs in(args, argc, true);
    std::int32_t channel[4] = {0, 0, 0, 0};
    const int n = in.Left();
    // Channels may go up to 256, not 255. A value outside 0..256 or one that is no number refuses
    // the call.
    for (int i = 0; i < n; ++i)
        if (!in.Int(&channel[i]) || channel[i] < 0 || channel[i] > 256)
            return TextInvalid();
    // Red, green and blue are added up, not masked: 255, 128, 0 gives 0xFF8000, and a blue of 256
    // carries into green. The fourth channel starts at bit 24.
    const std::uint64_t v = (std::uint64_t(channel[0]) * 256 + std::uint64_t(channel[1])) * 256 +
                            std::uint64_t(channel[2]) + std::uint64_t(channel[3]) * 0x1000000;
    return NewInteger(v, 32, 4);
}

TVexaObj *PlotToPixelHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TGraphicsArgs in(args, argc, false);
    TPoint p{0, 0};
    // Without a readable point the answer is for the starting value (0, 0), not an error.
    in.Point(&p);
    return NewList2(NewRealFromInt(p.x, false), NewRealFromInt(p.y, false));
}

TVexaObj *PixelToPlotHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TGraphicsArgs in(args, argc, true);
    TPoint p{0, 0};
    in.Point(&p);
    TBcdReal x, y;
    // y is converted only when x succeeded, so the error returned is the first one met and no list
    // is built from a half-filled pair.
    TErrorCode code = PixelToPlotX(p.x, true, &x);
    if (code == ErrNone)
        code = PixelToPlotY(p.y, true, &y);
    if (code != ErrNone)
        return ErrorObject(code);
    return NewList2(NewRealObject(&x, 0, false), NewRealObject(&y, 0, false));
}
