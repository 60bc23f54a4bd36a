// The cells of the palettes (templates, relations, symbols): a template
// shows a picture of the two-dimensional form it inserts (a fraction bar
// between two slots, a root over a slot, a matrix of slots ...), drawn in
// the theme's colours centred in its cell; any other entry shows its text in
// the largest size that fits the cell whole.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

#include <string_view>

// Draw handler of a palette cell; its text is the text it inserts.
extern const TChooseHandlers PaletteEntryHandlers;

// Whether the template text has a picture.
bool HasTemplatePicture(std::u16string_view text);

// The font size in which a text fits a width whole: the system's text size
// or the next smaller one that fits; -1 when none does.
int PaletteTextSize(const char16_t *text, int width, int systemSize);
