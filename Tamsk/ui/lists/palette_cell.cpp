/*
 * Builds a square picture of hues once and paints it as a cell of a choose box. The picture's
 * constructor takes a base colour for each column, shades it down the rows and points a bitmap at
 * its own pixels. The painter, reached through the handler table, copies that bitmap inside a two
 * pixel frame, or passes the cell on to the plain swatch painter when the window is of another
 * type.
 */
#include "Tamsk/ui/lists/palette_cell.h"

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// The hue at step t of 0..n along red, magenta, blue, cyan, green, yellow, red,
// as 8-bit channels.
void Hue(int t, int n, int &r, int &g, int &b)
{
    // For t = 10 and n = 29 pos is 527, so segment 2 with f = 17: blue 255, green 17.
    int pos = t * 6 * 255 / n;   // 0 .. 6 x 255
    int segment = pos / 255, f = pos % 255;
    r = g = b = 0;
    switch (segment) {
    case 0: r = 255; b = f; break;            // red -> magenta
    case 1: b = 255; r = 255 - f; break;      // magenta -> blue
    case 2: b = 255; g = f; break;            // blue -> cyan
    case 3: g = 255; b = 255 - f; break;      // cyan -> green
    case 4: g = 255; r = f; break;            // green -> yellow
    default: r = 255; g = 255 - f; break;     // yellow -> red
    }
}

struct TPalette {
    std::uint16_t pixels[kPaletteImageSize * kPaletteImageSize];
    TBitmap bitmap;
    TPalette()
    {
        constexpr int n = kPaletteImageSize;
        for (int i = 0; i < n; ++i) {
            int r, g, b;
            Hue(i, n, r, g, b);
            for (int j = 0; j < n; ++j) {
                // Top half: from near white to the hue; bottom half: to black.
                int half = n / 2;
                // With n = 29 the halves meet at j = 14, where both formulas give c itself. For c
                // = 255, row 0 gives 230, row 7 gives 242, row 21 gives 127 and row 28 gives 0.
                auto channel = [&](int c) {
                    if (j <= half)
                        return 230 + (c - 230) * j / half;
                    return c * (n - 1 - j) / (n - 1 - half);
                };
                int cr = channel(r), cg = channel(g), cb = channel(b);
                pixels[j * n + i] = std::uint16_t((cr >> 3) << 10 | (cg >> 3) << 5 | (cb >> 3));
            }
        }
        bitmap.width = bitmap.height = n;
        bitmap.stride = 2 * n;
        // Points into this object, so a copied TPalette would still refer to the pixels of the
        // first.
        bitmap.pixels = pixels;
    }
};

} // namespace

const TBitmap *PaletteImage()
{
    // Built on the first call and kept until the program ends, so callers must not free the
    // result.
    static TPalette palette;
    return &palette.bitmap;
}

bool DrawPaletteCell(const TChooseItem *entry, Cwindow *window, int x, int y, int width,
                     int height, int drawFlags, int row)
{
    if (!dynamic_cast<CChoose2 *>(window))
        return DrawColourSwatch(entry, window, x, y, width, height, drawFlags, row);
    std::uint16_t background = ThemeColour(kThemeBackground);
    window->Rect(x + 2, y + 2, width - 4, height - 4, background, 0x8000);
    const TBitmap *image = PaletteImage();
    window->DrawBitmap(x + 3, y + 3, image->width, image->height, image, 0, 0, image->width,
                       image->height, 0x8000, 1, 255);
    // An unselected cell gets its frame in the background colour, which wipes out an earlier
    // selection frame.
    std::uint16_t frame = (drawFlags & draw_flag::kSelected) ? ThemeColour(kThemeText) : background;
    window->Rect(x, y, width, height, frame, 0x8000);
    window->Rect(x + 1, y + 1, width - 2, height - 2, frame, 0x8000);
    return true;
}

const TChooseHandlers PaletteCellHandlers = {nullptr, DrawPaletteCell, nullptr, nullptr};
