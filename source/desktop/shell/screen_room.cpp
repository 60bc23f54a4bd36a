#include "source/desktop/shell/screen_room.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The screen the window's middle lies on, else the one Qt gives it, else
// the primary one: a window placed on a second screen stays there.
const QScreen *screenOf(const QWidget *window)
{
    const QScreen *screen = window ? QGuiApplication::screenAt(window->frameGeometry().center()) : nullptr;
    if (!screen && window)
        screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The available area as far as a window may fill it. Qt gives the area in
// logical pixels rounded to the nearest, and maps a window's logical
// pixels to the screen's by the ratio, rounded too: at 150% the 1600
// pixels of a screen are 1067 logical ones, and a window of 1067 is 1601
// on the screen. At a ratio that is not whole the room is the logical
// size whose pixels surely lie within the screen's: the fewest screen
// pixels the logical size may stand for, divided back and rounded down.
QRect usableArea(const QScreen *screen)
{
    const QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    if (ratio <= 0 || ratio == std::floor(ratio))
        return area;
    const auto fit = [ratio](int logical) {
        const qreal fewest = std::ceil((logical - 0.5) * ratio);
        return std::max(int(std::floor(fewest / ratio)), 0);
    };
    return {area.topLeft(), QSize(fit(area.width()), fit(area.height()))};
}

// What the frame adds to the window's own size: the title bar and borders
// a window manager draws, once the window has been shown.
QSize frameExtra(const QWidget *window)
{
    const QSize extra = window->frameGeometry().size() - window->size();
    return {std::max(extra.width(), 0), std::max(extra.height(), 0)};
}

} // namespace

QSize screenRoom(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return {};
    const QSize room = usableArea(screen).size() - (window ? frameExtra(window) : QSize());
    return {std::max(room.width(), 0), std::max(room.height(), 0)};
}

QSize fitInRoom(QSize wanted, QSize room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room);
}

void resizeWithinScreen(QWidget *window, QSize wanted)
{
    window->resize(fitInRoom(wanted, screenRoom(window)));
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = usableArea(screen);
    const QRect frame = window->frameGeometry();
    // The frame's top left corner such that as much as fits lies inside.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(x, y);
}
