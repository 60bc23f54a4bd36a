// The default painters of one chooser entry: a text row, a row that leads
// to a sub-list, a grid cell and a colour swatch, with their shortcut
// labels; and the measuring of a row. Choose boxes paint every row through
// DrawItem; forms and expression lists use it for their current choices.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>
#include <string>

class Cbitmap;

// Draw flags: the low byte is the font size index.
namespace draw_flag {
constexpr int kSizeMask = 0xFF;
constexpr int kSelected = 0x200;
constexpr int kMarked = 0x400;
constexpr int kCheckColumn = 0x800;
constexpr int kWholeList = 0x1000;
constexpr int kFocused = 0x2000;
constexpr int kOnBackground = 0x4000;
constexpr int kCheckBoxes = 0x8000;
constexpr int kNoLabel = 0x10000;
} // namespace draw_flag

// Window flags of the window drawn into that the painters read.
namespace painter_window {
constexpr std::uint32_t kFullScreen = 0x10000;
constexpr std::uint32_t kNoShortcuts = 0x800000;
constexpr std::uint32_t kOnBackground = 0x1000000;
constexpr std::uint32_t kDotMark = 0x8000000;
} // namespace painter_window

constexpr int kChooseRowHeight = 21;
constexpr int kShortcutColumn = 7;
constexpr std::uint32_t kStringCheckMark = 16;

// The row's size in the system font (0 x 0 for kinds that have none).
void MeasureItem(CChoose2 *box, const TChooseItem *entry, int &width, int &height, int row);
// Paints one entry in the rectangle; false (nothing drawn) for unused kinds.
bool DrawItem(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height,
              int drawFlags, int row);
// Tab, line feed, carriage return and other control characters as visible symbols.
std::u16string MakeControlCharsVisible(const char16_t *text);
// The one-character shortcut label of row or cell i ("" when it has none):
// lists 1-9 then A, B ...; grids by the keypad position of the cell.
void ShortcutLabel(int index, bool grid, int columns, char16_t (&out)[2]);

// The shared swatch table: cells showing the RGB555 colour of their entry.
extern const TChooseHandlers ColourSwatchHandlers;
bool DrawColourSwatch(const TChooseItem *entry, Cwindow *window, int x, int y, int width,
                      int height, int drawFlags, int row);

// The width of a whole text in a font size.
int TextWidth(const char16_t *text, int sizeIndex);
