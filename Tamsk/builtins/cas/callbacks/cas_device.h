// The calculator's side of the commands that the CAS serves for the
// calculator: Home settings, the CAS's own graphics objects G1-G9 beside the
// screen G0, pixels drawn in the grey palette, and the key queue. Kept apart
// from the giac files, which cannot include the system's headers.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string>
#include <vector>

// Home settings the CAS reads and sets: -1 reads. A value outside the
// setting's range changes nothing and answers false.
enum class TCasSetting { Format, Digits, Angle, Complex };
bool CasDeviceSetting(TCasSetting setting, int value, int *answer);

// The effective angle mode: 0 radians, 1 degrees.
int CasDeviceAngleMode();

// A drawing target: G0 (the current screen) or one of the CAS's G1-G9,
// null when G0 has no screen or a slot holds no bitmap yet.
void *CasDeviceBitmap(int digit);

// Drawing in the palette 0 black, 1 dark grey, 2 light grey, 3 white.
inline constexpr int CasPaletteSize = 4;
std::uint16_t CasPaletteColour(int index);
// The pixel (0x8000 outside the bitmap) shifted right by one bit; 0 for no
// bitmap.
int CasDeviceGetPixel(void *bitmap, int x, int y);
void CasDeviceSetPixel(void *bitmap, int x, int y, int colour);
void CasDeviceLine(void *bitmap, int x1, int y1, int x2, int y2, int colour);
void CasDeviceRect(void *bitmap, int x, int y, int width, int height, int border, int fill);
void CasDeviceArc(void *bitmap, int x, int y, int radius, int colour, int start, int end);
// Makes G slot digit (1-9) a w x h bitmap filled with the colour; false
// (nothing made) for a size the calculator's own DIMGROB refuses.
bool CasDeviceDimGrob(int digit, long long width, long long height, int colour);
// Inverts the rectangle; a negative size is turned round.
void CasDeviceInvert(void *bitmap, int x, int y, int width, int height);
// Draws the source rectangle scaled into the target rectangle, the palette
// colour transparent (-1: none). A source size of 0xFFFFFF or more reaches
// the source's edge; a target size that large takes the source size.
void CasDeviceBlit(void *target, int x, int y, int width, int height, void *source, int sx, int sy, int sw, int sh,
                   int transparent);
// Makes G slot digit a copy of the source rectangle (sizes of 0xFFFFFF or
// more reach the source's edge); false for a size DIMGROB refuses.
bool CasDeviceSubGrob(void *source, int x, int y, int width, int height, int digit);
// One line of UTF-16 text at (x, y) in font 0-3 (size of the Home setting
// for 0), the palette colour, at most width pixels, over the palette
// background (-1: none); the x after the text, 0 without a bitmap.
int CasDeviceTextOut(void *bitmap, const char16_t *text, int x, int y, int font, int colour, int width,
                     int background);
int CasDeviceWidth(void *bitmap);
int CasDeviceHeight(void *bitmap);

// Stops screen updates (the desktop's no-repaint state) and hides the text
// cursor, as FREEZE does.
void CasDeviceFreeze();

bool CasDeviceKeyHeld(int key);

// The CAS view's last answer (a CAS value handle owned by the calculator),
// null when there is none.
const void *CasDeviceAnsValue();

// The dialogs of the CAS's CHOOSE and INPUT: the calculator's own choose
// box and input form, waiting in the system's modal loop. Whether they may
// wait for the user: as the run in progress allows (not while the desktop
// evaluates for itself, nor for plots, tables and solvers); without a run,
// only for what the user entered in the CAS view (userEntry), not while an
// app recomputes its values.
bool CasDeviceMayInteract(bool userEntry);
// The choose box at item initial (from 1); the item chosen (from 1), 0
// after cancelling.
int CasDeviceChoose(const std::u16string &title, const std::vector<std::u16string> &items, int initial);
// The form of one number field, prefilled with current when that reads as
// a real (else empty): whether it closed with OK, *value then holding the
// value typed (a reference the caller releases).
bool CasDeviceInput(const std::u16string &title, const std::u16string &label, const std::u16string &help,
                    const TVexaObj *current, TVexaObj **value);
