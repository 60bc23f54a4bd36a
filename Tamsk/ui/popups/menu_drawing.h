// How soft keys look: the key frame with its rounded corners, the theme's
// key pattern, tab edges and the whole soft key with its label. The soft-key
// row draws with these, and so do forms, choose boxes, the program catalog
// and the equation writer's menus; two ready draw callbacks serve key tables.
#pragma once

#include "Tamsk/ui/popups/menu.h"

// A line of the key background at y, then a 20-pixel frame below it in the
// theme foreground with rounded bottom corners (and top corners unless squareTop).
void DrawMenuKeyFrame(Cwindow *window, int x, int width, bool squareTop, int y);
// A line at y in the theme background, then the key pattern below it.
void DrawMenuButton(Cwindow *window, int x0, int x1, int y);
// The theme's key pattern across the width from one pixel below y, 18 pixels high.
void DrawMenuPattern(Cwindow *window, int x, int y, int width);
// The edges of a 20-pixel tab whose top line is y.
void DrawTabLeftEdge(Cwindow *window, int x, int y);
void DrawTabRightEdge(Cwindow *window, int x, int y);
// One key of a row: its draw callback, else the pattern, frame and label.
void DrawSoftKey(Cwindow *menuWindow, int index, int x, int width, const TMenuKey *key,
                 int labelOffset);

// Key draw callbacks for static key tables: a tab filled in the foreground
// colour (keys that insert program structures), and a key that opens a
// drop-down chooser (drawn pressed while that chooser is open).
bool DrawInvertedTabKey(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width,
                        int height);
bool DrawChooserKey(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width,
                    int height);
// The soft key whose drop-down chooser is open (-1: none); the choose box
// sets it while it is shown.
void SetOpenChooserKey(int index);
int OpenChooserKey();
