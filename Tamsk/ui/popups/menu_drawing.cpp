/*
 * Draws the pieces of a soft key straight into a given window: a background line, the pattern, the
 * frame with softened corners and the centred label. DrawSoftKey puts them together in that order,
 * because each piece paints over the one before, but first offers the key to its own draw
 * callback. DrawInvertedTabKey and DrawChooserKey are such callbacks; the second compares its
 * index with one shared number, set through SetOpenChooserKey, to know whether to look pressed.
 */
#include "Tamsk/ui/popups/menu_drawing.h"

#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A 20-pixel frame has 18 rows between its top and bottom lines; both tables need one colour for
// each.
constexpr int kPatternRows = 18;

// The key patterns: a soft vertical shade, one colour a row.
constexpr std::uint16_t kLightPattern[kPatternRows] = {
    0x7FFF, 0x7FFF, 0x7BDF, 0x7BDE, 0x7BDE, 0x7BDE, 0x77BE, 0x77BD, 0x77BD,
    0x739D, 0x739D, 0x739C, 0x6F7C, 0x6F7C, 0x6F7C, 0x6F7B, 0x6B5B, 0x6B5B,
};
constexpr std::uint16_t kDarkPattern[kPatternRows] = {
    0x252A, 0x252A, 0x2109, 0x2109, 0x2109, 0x2109, 0x1CE8, 0x1CE8, 0x1CE8,
    0x18C7, 0x18C7, 0x18C7, 0x14A6, 0x14A6, 0x14A6, 0x14A6, 0x1085, 0x1085,
};

// Holds only a key index, not a row: a key drawn by DrawChooserKey at this index looks pressed in
// whatever window it is drawn.
int g_openChooserKey = -1;

// A soft-key row answers with its own colour; other windows get the theme background. The corners
// are blended towards this colour.
std::uint16_t KeyBackground(Cwindow *window)
{
    if (auto *menu = dynamic_cast<Cmenu *>(window))
        return menu->KeyColour();
    return ThemeColour(kThemeBackground);
}

// A rounded corner: the corner pixel in the background, its two neighbours
// along the frame half way between frame and background.
void RoundCorner(Cwindow *window, int cx, int cy, int dx, int dy, std::uint16_t frame,
                 std::uint16_t background)
{
    std::uint16_t half = AlphaBlendRGB555(background, frame, 128);
    window->SetPixel(cx, cy, background);
    window->SetPixel(cx + dx, cy, half);
    window->SetPixel(cx, cy + dy, half);
}

// The label may lie in `scratch`, so the caller must keep that array as long as it uses the
// pointer.
const char16_t *KeyLabel(const TMenuKey *key, char16_t (&scratch)[11])
{
    return key ? key->Label(scratch) : nullptr;
}

void DrawKeyLabel(Cwindow *window, const TMenuKey *key, int x, int y, int width,
                  std::uint16_t colour)
{
    char16_t scratch[11];
    // A key narrower than two pixels would give a negative field width, so it is raised to 0.
    if (const char16_t *label = KeyLabel(key, scratch))
        window->DrawText(label, x, y, TextOptions(std::max(width, 0), 1, colour, 0, text_option::kCentre));
}

} // namespace

void DrawMenuKeyFrame(Cwindow *window, int x, int width, bool squareTop, int y)
{
    std::uint16_t background = KeyBackground(window), frame = ThemeColour(kThemeText);
    int right = x + width - 1, bottom = y + 20;
    window->HLine(x, right, y, background, 255);
    // No fill colour, so a pattern drawn earlier stays visible inside.
    window->Rect(x, y + 1, width, 20, frame, kNoColour);
    // The steps point into the key: from the bottom left corner at (x, y + 20) the softened
    // neighbours are (x + 1, y + 20) and (x, y + 19).
    RoundCorner(window, x, bottom, 1, -1, frame, background);
    RoundCorner(window, right, bottom, -1, -1, frame, background);
    if (!squareTop) {
        RoundCorner(window, x, y + 1, 1, 1, frame, background);
        RoundCorner(window, right, y + 1, -1, 1, frame, background);
    }
}

void DrawMenuButton(Cwindow *window, int x0, int x1, int y)
{
    window->HLine(x0, x1, y, ThemeColour(kThemeBackground), 255);
    // The ends may come in either order: 60 and 10 start the pattern at 10 with a width of 51.
    DrawMenuPattern(window, std::min(x0, x1), y, std::abs(x1 - x0) + 1);
}

void DrawMenuPattern(Cwindow *window, int x, int y, int width)
{
    if (width <= 0)
        return;
    const std::uint16_t *pattern = IsDarkTheme() ? kDarkPattern : kLightPattern;
    for (int row = 0; row < kPatternRows; ++row)
        window->HLine(x, x + width - 1, y + 1 + row, pattern[row], 255);
}

// The edge rises to y + 3, then bends inward through (x + 1, y + 2) to the top line. The three
// pixels outside the bend are reset to the background.
void DrawTabLeftEdge(Cwindow *window, int x, int y)
{
    std::uint16_t frame = ThemeColour(kThemeText), background = ThemeColour(kThemeBackground);
    window->VLine(x, y + 3, y + 20, frame, 255);
    window->SetPixel(x + 1, y + 2, frame);
    window->HLine(x + 2, x + 3, y + 1, frame, 255);
    window->VLine(x, y + 1, y + 2, background, 255);
    window->SetPixel(x + 1, y + 1, background);
}

void DrawTabRightEdge(Cwindow *window, int x, int y)
{
    std::uint16_t frame = ThemeColour(kThemeText), background = ThemeColour(kThemeBackground);
    window->VLine(x, y + 3, y + 20, frame, 255);
    window->SetPixel(x - 1, y + 2, frame);
    window->HLine(x - 3, x - 2, y + 1, frame, 255);
    window->VLine(x, y + 1, y + 2, background, 255);
    window->SetPixel(x - 1, y + 1, background);
}

void DrawSoftKey(Cwindow *menuWindow, int index, int x, int width, const TMenuKey *key,
                 int labelOffset)
{
    // The row takes the last 21 pixels of the window: at a height of 240 it starts at 219.
    int top = menuWindow->height - Cmenu::kRowHeight;
    // A callback that returns false leaves the standard drawing below to do the work;
    // DrawChooserKey relies on this while its chooser is closed.
    if (key && key->draw && key->draw(key, index, menuWindow, x, top, width, Cmenu::kRowHeight))
        return;
    menuWindow->HLine(x, x + width - 1, top, ThemeColour(kThemeBackground), 255);
    DrawMenuPattern(menuWindow, x, top + 1, width);
    DrawMenuKeyFrame(menuWindow, x, width, false, top);
    DrawKeyLabel(menuWindow, key, x + 1, top + labelOffset, width - 2, ThemeColour(kThemeText));
}

bool DrawInvertedTabKey(const TMenuKey *key, int, Cwindow *window, int x, int y, int width, int)
{
    std::uint16_t frame = ThemeColour(kThemeText), background = ThemeColour(kThemeBackground);
    window->HLine(x, x + width - 1, y, background, 255);
    window->Rect(x, y + 1, width, 20, frame, frame);
    // Bevelled top corners make it a tab.
    for (int side = 0; side < 2; ++side) {
        int cx = side ? x + width - 1 : x, step = side ? -1 : 1;
        window->VLine(cx, y + 1, y + 2, background, 255);
        window->SetPixel(cx + step, y + 1, background);
    }
    // 50 pixels is a key of kKeyWidth without its two side lines.
    DrawKeyLabel(window, key, x + 1, y + 3, 50, background);
    return true;
}

bool DrawChooserKey(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int)
{
    if (index != g_openChooserKey)
        return false;
    // Pressed: filled and joined to the open chooser above by a square top.
    window->Rect(x, y + 1, width, 20, ThemeColour(kThemeSelection), ThemeColour(kThemeSelection));
    // The frame must follow the fill, which covers the same 20 rows.
    DrawMenuKeyFrame(window, x, width, true, y);
    DrawKeyLabel(window, key, x + 1, y + 3, width - 2, ThemeColour(kThemeText));
    return true;
}

void SetOpenChooserKey(int index) { g_openChooserKey = index; }

int OpenChooserKey() { return g_openChooserKey; }
