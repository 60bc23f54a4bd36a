// The choosers of the note form's soft keys: "Format" (font size, background
// and foreground colour from a table of swatches, paragraph alignment),
// "Style" (bold, italic, underline, strike-through, superscript, subscript
// toggles) and "Insert" (a formula). Each acts on the selection of the note
// form, or on the word at its cursor; the alignment on the paragraphs.
#pragma once

#include <cstdint>

class CChoose2;
class CEqw5;
class CEqw5Tree;
struct TEqwEditState;

// The note form a chooser acts on when an entry is chosen (null: none).
using TEqwNoteTargetFn = CEqw5 *(*)();

// Opens a chooser above a soft key; null (with the refusal feedback) when
// there is no editable note form or the box could not open.
CChoose2 *EqwOpenNoteFormatMenu(TEqwNoteTargetFn target, int softKey);
CChoose2 *EqwOpenNoteStyleMenu(TEqwNoteTargetFn target, int softKey);
CChoose2 *EqwOpenNoteInsertMenu(TEqwNoteTargetFn target, int softKey);

// ---- what the entries do, for any note tree ----

inline constexpr int EqwNoteFontSizes = 8;     // 8, 10, ... 22 pixels: size indexes 0-7
inline constexpr int EqwNoteSwatchCount = 20;
inline constexpr int EqwNoteAlignments = 3;    // left, centre, right
extern const std::uint16_t EqwNoteSwatches[EqwNoteSwatchCount];

// The swatch nearest an RGB555 colour: the least sum of squared differences
// of the three channels, the later swatch on a tie.
int EqwNearestNoteSwatch(std::uint16_t colour);

// The style toggles in menu order.
enum TEqwNoteStyle : int {
    EqwNoteBold,
    EqwNoteItalic,
    EqwNoteUnderline,
    EqwNoteStrike,
    EqwNoteSuperscript,
    EqwNoteSubscript,
    EqwNoteStyleCount,
};
// Whether the toggle is on in a described style.
bool EqwNoteStyleOn(const TEqwEditState &state, int toggle);

// The current values the Format choosers mark: the size index, the colour
// shown (the system's colour when the run follows it) and the alignment.
int EqwNoteFontSizeOf(const TEqwEditState &state);
std::uint16_t EqwNoteColourOf(const TEqwEditState &state, bool background);

// Applied to the selection, or to the word at the cursor; the alignment to
// the selected paragraphs or the cursor's paragraph.
void EqwSetNoteFontSize(CEqw5Tree &tree, int sizeIndex);
void EqwSetNoteColour(CEqw5Tree &tree, bool background, std::uint16_t colour);
void EqwSetNoteAlignment(CEqw5Tree &tree, int alignment);
void EqwToggleNoteStyle(CEqw5Tree &tree, int toggle);
