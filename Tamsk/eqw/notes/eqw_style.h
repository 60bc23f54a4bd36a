// Styling the runs of a note: the run attributes a format menu sets (size,
// alternate font, bold, italic, underline, strike-through, text and
// background colour, script) applied to one run or to a stretch of runs,
// split where the stretch begins or ends inside a run; and the common style
// of a stretch, as the menus show it.
#pragma once

#include "Tamsk/eqw/tree/eqw_tree.h"

#include <cstdint>

class CEqw5NodeFormattedText;
struct TEqwEditContext;
struct TEqwPosition;

// Mask bits of the run attributes (TEqwEditState), beside those of eqw_tree.h.
enum : std::uint32_t {
    EqwStateSize = 0x400,
    EqwStateAlternate = 0x800,
    EqwStateTextColour = 0x10000,
    EqwStateBackColour = 0x20000,
    EqwStateRunAttributes = 0x7FC00,
    EqwStateStyleAttributes = 0x7FF00,
};

// Whether any masked attribute of run differs from format.
bool EqwStyleDiffers(const TEqwFormat &run, const TEqwFormat &format, std::uint32_t mask);
// The masked attributes of format given to run.
void EqwApplyRunStyle(CEqw5NodeFormattedText *run, const TEqwFormat &format, std::uint32_t mask);
// The end run's format and paragraph with a mask of what every run from
// first to last (and their paragraphs) share.
TEqwEditState EqwDescribeRunStyle(CEqw5NodeFormattedText *first, CEqw5NodeFormattedText *last);
// Applies format to the text between start and end (runs of one note),
// splitting the runs at both ends when the style changes there.
void EqwApplyStyleToRuns(const TEqwPosition &start, const TEqwPosition &end, const TEqwFormat &format,
                         std::uint32_t mask, TEqwEditContext &context);
// The colours a run shows: its own, or the theme's text or background
// colour where the format follows the system.
std::uint16_t EqwEffectiveTextColour(const TEqwFormat &format);
std::uint16_t EqwEffectiveBackColour(const TEqwFormat &format);
// The bullet of a list level: U+25CF, U+25CB, U+25B7 for 1-3, U+2717 for 0
// (no list); null above 3.
const char16_t *EqwBulletGlyph(int level);
