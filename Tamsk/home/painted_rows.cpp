/*
 * Supplies what the painters of list rows share: the text item that carries their handlers, the
 * fill that also answers ink, font and text position, and the line between rows.
 */
#include "Tamsk/home/painted_rows.h"

#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

TChooseItem PaintedRowItem(TChooseTextFn text, const TChooseHandlers *handlers)
{
    TChooseItem item;
    item.InitCallbackTextItem();
    item.sub.text = text;
    item.handlers = handlers;
    return item;
}

void DrawRowSeparator(Cwindow *window, int row, int x, int y, int width)
{
    if (row > 0)
        window->HLine(x, x + width - 1, y, ThemeColour(kThemeSeparator), 255);
}

TPaintedRow FillPaintedRow(Cwindow *window, int x, int y, int width, int height, int drawFlags)
{
    const bool selected = drawFlags & draw_flag::kSelected;
    TPaintedRow row;
    row.back = ThemeColour(selected ? kThemeSelection : kThemeBackground);
    row.ink = ThemeColour(kThemeText);
    window->Rect(x, y, width, height, row.back, row.back);
    row.font = SystemTextSize();
    // Centres the text: a row 20 high at y 40 with a font 14 high gives 40 + 6 / 2 = 43.
    row.top = y + (height - GetFontHeight(row.font)) / 2;
    return row;
}
