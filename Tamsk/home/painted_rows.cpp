#include "Tamsk/home/painted_rows.h"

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
