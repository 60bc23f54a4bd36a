/*
 * Builds a fixed hue and lightness image and runs a popup in which keys or a pointer move a
 * crosshair over it. Pointer events and the arrow-key repeat step both end in MoveCrosshair, which
 * stores the position, marks the window for repaint and previews the colour. The constructor takes
 * the focus, a place among the popups and the soft-key row, and the destructor gives them back.
 * Accept and OnEscape both delete the picker before they call the opener, so no member may be
 * touched after either returns.
 */
#include "Tamsk/ui/popups/colour_picker.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSize = CComplexColorPicker::kPaletteSize;

// Each channel is clamped to 0..1 and rounded to five bits, with red in bits 10 to 14: a half
// gives lround(15.5) = 16, so (1, 0.5, 0.5) becomes 31, 16, 16.
std::uint16_t Rgb555(double r, double g, double b)
{
    auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 31.0)); };
    return std::uint16_t(c(r) << 10 | c(g) << 5 | c(b));
}

// The pure hue of a column: red, magenta, blue, cyan, green, yellow, red.
void PureHue(int column, double &r, double &g, double &b)
{
    // Column 0 gives 6, which wraps to 0 so that both ends are red and the sector stays within 0
    // to 5. Column 64 gives 6 * 63 / 127 = 2.98, sector 2 with f = 0.98: almost cyan.
    double h = 6.0 * (1.0 - double(column) / (kSize - 1));   // 6 .. 0, downwards
    if (h >= 6.0)
        h = 0.0;
    int sector = int(h);
    double f = h - sector;
    switch (sector) {
    case 0: r = 1, g = f, b = 0; break;          // red to yellow
    case 1: r = 1 - f, g = 1, b = 0; break;      // yellow to green
    case 2: r = 0, g = 1, b = f; break;          // green to cyan
    case 3: r = 0, g = 1 - f, b = 1; break;      // cyan to blue
    case 4: r = f, g = 0, b = 1; break;          // blue to magenta
    default: r = 1, g = 0, b = 1 - f; break;     // magenta to red
    }
}

// The bitmap points into the object's own pixel array, so a copied palette would still refer to
// the original's pixels.
struct TPickerPalette {
    std::uint16_t pixels[kSize * kSize];
    TBitmap bitmap;
    TPickerPalette()
    {
        for (int column = 0; column < kSize; ++column) {
            double r, g, b;
            PureHue(column, r, g, b);
            for (int row = 0; row < kSize; ++row) {
                double t;
                std::uint16_t colour;
                // Both formulas meet at the pure hue: row 64 has t = 1 here, and row 127 has t = 1
                // - 63 / 63 = 0 in the other branch, which is black.
                if (row <= 64) {
                    t = row / 64.0;   // white to the pure hue
                    colour = Rgb555(1 - t + t * r, 1 - t + t * g, 1 - t + t * b);
                } else {
                    t = 1.0 - (row - 64) / 63.0;   // the pure hue to black
                    colour = Rgb555(t * r, t * g, t * b);
                }
                pixels[row * kSize + column] = colour;
            }
        }
        bitmap.width = bitmap.height = kSize;
        bitmap.stride = 2 * kSize;
        bitmap.pixels = pixels;
    }
};

CComplexColorPicker *FocusedPicker()
{
    return g_desktop ? dynamic_cast<CComplexColorPicker *>(g_desktop->Focus()) : nullptr;
}

// Another popup on top: the soft keys just close it.
bool DeleteFocusedPopup()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    // Having the focus is not enough, since an ordinary window can have it too: only the top popup
    // may be deleted here.
    if (!focus || !g_eventQueue || g_eventQueue->TopPopup() != focus)
        return false;
    delete focus;
    return true;
}

void PickerCancelAction(const TMenuKey *, int) { ColourPickerCancel(); }
void PickerOkAction(const TMenuKey *, int) { ColourPickerOk(); }

const TMenuKey kPickerCancelKey = {nullptr, 5, {}, PickerCancelAction, nullptr};
const TMenuKey kPickerOkKey = {nullptr, 6, {}, PickerOkAction, nullptr};

// The menu stores pointers to its keys, so all of them are objects of static lifetime.
const TMenuDef &PickerMenu()
{
    static const TMenuKey &blank = BlankMenuKey();
    static const TMenuDef menu = {{&blank, &blank, &blank, &blank, &kPickerCancelKey, &kPickerOkKey}, 0,
                                  nullptr};
    return menu;
}

constexpr std::uint32_t ArrowMask()
{
    return 1u << kKeyUp | 1u << kKeyLeft | 1u << kKeyRight | 1u << kKeyDown;
}

} // namespace

const TBitmap &ColourPalette()
{
    // Built once, on the first call, and kept in place for later pickers.
    static const TPickerPalette palette;
    return palette.bitmap;
}

// The soft key carries no window, so the picker is looked up by focus; if a different popup has
// the focus, that one is deleted instead.
void ColourPickerCancel()
{
    if (CComplexColorPicker *picker = FocusedPicker())
        picker->OnEscape(picker);
    else
        DeleteFocusedPopup();
}

void ColourPickerOk()
{
    if (CComplexColorPicker *picker = FocusedPicker())
        picker->Accept();
    else
        DeleteFocusedPopup();
}

CComplexColorPicker::CComplexColorPicker(Cwindow *parentWindow, TColourFn choice,
                                         std::intptr_t data, std::uint16_t initial,
                                         TColourFn preview)
    : Cwindow(parentWindow, 0, 0, kWidth, kHeight), m_data(data), m_choice(choice),
      m_preview(preview)
{
    int parentWidth = parentWindow ? parentWindow->width : kScreenWidth;
    int parentHeight = parentWindow ? parentWindow->height : kScreenHeight;
    Cmenu *menu = SystemMenu();
    int menuHeight = menu ? menu->height : Cmenu::kRowHeight;
    x = (parentWidth - kWidth) / 2;
    y = (parentHeight - menuHeight - kHeight) / 2;
    // Without an initial colour the crosshair keeps its default of (64, 64), the middle of the
    // palette.
    if (initial != kNoColour)
        ColourPalette().FindNearestColour(initial, &m_cx, &m_cy);

    if (g_desktop) {
        // Must be read before SetFocus changes it, as the destructor hands the focus back to this
        // window.
        previousFocus = g_desktop->Focus();
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    if (parentWindow)
        parentWindow->MoveChild(this, 0);
    SaveBackground();
    if (g_eventQueue)
        g_eventQueue->PushPopup(this);
    PushSystemMenu(&PickerMenu());
    if (menu) {
        // Read after the push, so this is the picker's own mask of 0 and the temporary mark is
        // cleared from the desktop.
        std::uint32_t mask = menu->current.mask;
        bool temporary = (mask & menu_mask::kTemporary) && !(mask & menu_mask::kNotMarkedTemporary);
        if (g_desktop) {
            if (temporary)
                g_desktop->flags |= kDesktopTemporaryMenu;
            else
                g_desktop->flags &= ~kDesktopTemporaryMenu;
        }
        menu->flags |= kFlagNeedsRepaint;
    }
}

CComplexColorPicker::~CComplexColorPicker()
{
    // This pop matches the push in the constructor and brings back the row shown before. The focus
    // moves back only if the picker still holds it, so a window that has taken it since keeps it.
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(previousFocus);
    if (g_eventQueue)
        g_eventQueue->PopPopup(this);
}

std::uint16_t CComplexColorPicker::Colour() const
{
    return ColourPalette().GetPixelAt(m_cx, m_cy);
}

bool CComplexColorPicker::MoveCrosshair(int px, int py)
{
    // A clamped position is still stored and previewed: px = 130 puts the crosshair at 127 and
    // returns false, which makes RepeatStep return 0 at an edge.
    int cx = std::clamp(px, 0, kPaletteSize - 1), cy = std::clamp(py, 0, kPaletteSize - 1);
    m_cx = cx;
    m_cy = cy;
    flags |= kPickerMoved | kFlagNeedsRepaint;
    if (m_preview)
        m_preview(Colour(), m_data);
    return cx == px && cy == py;
}

void CComplexColorPicker::Accept()
{
    std::uint16_t colour = Colour();
    // The flags have to be read, and the callback and its data copied, before the delete. With
    // kPickerNeedsMove set and no move made, the picker closes without calling either callback.
    bool report = !(flags & kPickerNeedsMove) || (flags & kPickerMoved);
    TColourFn choice = m_choice;
    std::intptr_t data = m_data;
    delete this;
    if (report && choice)
        choice(colour, data);
}

bool CComplexColorPicker::OnEscape(Cwindow *)
{
    TColourFn preview = m_preview;
    std::intptr_t data = m_data;
    delete this;
    if (preview)
        preview(kNoColour, data);
    return true;
}

// The arrow-key repeat step: the pressed key counts as held on the first
// step, later steps ask the host which arrows are down.
int CComplexColorPicker::RepeatStep(Cwindow *focus, int, int key)
{
    // The focus may belong to another window by now; the cast then fails and the step returns 0.
    auto *picker = dynamic_cast<CComplexColorPicker *>(focus);
    if (!picker)
        return 0;
    bool first = g_desktop && (g_desktop->flags & kDesktopFirstRepeat);
    auto held = [&](int index) { return first ? key % 51 == index : IsKeyHeld(index); };
    // Opposite arrows cancel out, and two arrows at right angles move diagonally.
    int dx = int(held(kKeyRight)) - int(held(kKeyLeft));
    int dy = int(held(kKeyDown)) - int(held(kKeyUp));
    // The move is made before its result is tested: a diagonal step at the left edge still moves
    // vertically, yet returns 0.
    if ((dx == 0 && dy == 0) || !picker->MoveCrosshair(picker->m_cx + dx, picker->m_cy + dy))
        return 0;
    int n = ++picker->m_repeats;
    return n == 1 ? 1 : n <= 14 ? 20 : n <= 24 ? 10 : 5;
}

bool CComplexColorPicker::OnKey(TEvent *event)
{
    int code = event->KeyCode();
    // A different key restarts the count that sets RepeatStep's return value; another event for
    // the same arrow carries on with it.
    if (code != m_repeatKey)
        m_repeats = 0;
    if (IsArrowKey(code)) {
        m_repeatKey = code;
        // The crosshair is not moved directly here; the desktop is given RepeatStep, which does
        // the moving.
        if (g_desktop)
            g_desktop->SetFocus(this, RepeatStep, 0, code, ArrowMask(), 0);
        return true;
    }
    if (code == kKeyEsc)
        return OnEscape(this);
    if (code == kKeyEnter) {
        Accept();
        return true;
    }
    // A key the base class declines causes a flash, but the event still counts as handled.
    if (!Cwindow::OnKey(event))
        FlashForbidden();
    return true;
}

bool CComplexColorPicker::OnPointer(TEvent *event, bool)
{
    Cwindow *under = event->tracker && event->tracker->window ? event->tracker->window : this;
    if (under == this) {
        int px = event->x, py = event->y;
        if (event->type == kEventDrag) {
            if (!event->tracker)
                return true;
            px = event->tracker->lastX;
            py = event->tracker->lastY;
        }
        // There is no hit test: a point beside the palette goes to the nearest edge. A tap at (5,
        // 30) becomes (-5, 6) and is clamped to (0, 6).
        MoveCrosshair(px - kPaletteX, py - kPaletteY);
        return true;
    }
    // Left unhandled so that the soft keys can still get the event; a touch on another window
    // cancels the picker.
    if (under == SystemMenu())
        return false;
    OnEscape(this);
    return true;
}

void CComplexColorPicker::Paint()
{
    bool frozen = g_desktop && g_desktop->FreezeScreen();
    std::uint16_t ink = ThemeColour(kThemeText), paper = ThemeColour(kThemeBackground),
                  grid = ThemeColour(kThemeGrey);
    Rect(0, 0, kWidth, kHeight, ink, paper);
    DrawTitleBarId(this, 1, 1, kWidth - 2, kStringChooseColour, nullptr, false);
    const TBitmap &palette = ColourPalette();
    DrawBitmap(kPaletteX, kPaletteY, kPaletteSize, kPaletteSize, &palette, 0, 0, kPaletteSize,
               kPaletteSize, kNoColour, 1, 255);
    HLine(kPaletteX + m_cx - 2, kPaletteX + m_cx + 2, kPaletteY + m_cy, ink, 255);
    VLine(kPaletteX + m_cx, kPaletteY - 2 + m_cy, kPaletteY + 2 + m_cy, ink, 255);
    std::uint16_t colour = Colour();
    // The palette ends at 24 + 128 = 152, which leaves a gap of six pixels above the swatch.
    Rect(kPaletteX, 158, kPaletteSize, 15, colour, colour);
    if (frozen)
        g_desktop->UnfreezeScreen(this, false);
    PaintShadow(grid);
}

// The shadow lies one pixel outside the window, on the screen itself.
void CComplexColorPicker::PaintShadow(std::uint16_t colour)
{
    int ox = 0, oy = 0;
    Cbitmap *screen = ToScreen(ox, oy);
    if (!screen || !screen->pixels)
        return;
    // The raw calls draw on the screen bitmap, so the row, the column and the vertical ends are
    // checked here. With the window at (0, 0) the bottom line runs from x = 1 to 148 at y = 178,
    // and the right line from y = 1 to 177 at x = 148.
    if (oy + kHeight < screen->height)
        screen->HLineRaw(ox + 1, ox + kWidth, oy + kHeight, colour);
    int column = ox + kWidth;
    if (column < 0 || column >= screen->width)
        return;
    int y0 = std::max(oy + 1, 0), y1 = std::min(oy + kHeight - 1, screen->height - 1);
    if (y0 <= y1)
        screen->VLineRaw(column, y0, y1, colour);
}
