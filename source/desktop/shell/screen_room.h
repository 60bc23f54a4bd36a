// The room a window of its own has on the screen: its size is kept within
// the screen's available area (the desktop less its panels), whatever it
// asks for or was given at the last start.
#pragma once

#include <QSize>

class QWidget;

// The available area of the screen the window lies on (else the primary
// screen's) less the window's frame; an empty size when there is no screen.
// At a scale that is not whole (150%) it is rounded down, so that the
// window and its frame lie within the screen's own pixels too.
QSize screenRoom(const QWidget *window);

// The wanted size, no larger than the room in either direction; an empty
// room leaves it as it is.
QSize fitInRoom(QSize wanted, QSize room);

// Resizes the window to the wanted size within its room, then moves it so
// that its frame lies inside the available area.
void resizeWithinScreen(QWidget *window, QSize wanted);
