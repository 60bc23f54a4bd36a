// Drawing a laid-out equation-writer tree: texts and placeholders, fraction
// bars, radicals, stretched brackets and braces, integral and sum signs,
// matrix brackets, pictures and the runs and bullets of notes. Each node is
// drawn at its absolute place from the given origin of the root.
#pragma once

#include <cstdint>

class CEqw5Node;
class Cbitmap;
struct TEqwTreeSettings;

void EqwDrawTree(const CEqw5Node *root, Cbitmap *bitmap, int x, int y, std::uint16_t colour,
                 std::uint16_t background, const TEqwTreeSettings &settings);

// The stretched marks over a box, also used by the selection and the menus.
void EqwDrawLeftParen(Cbitmap *bitmap, int x, int y, int w, int h, std::uint16_t colour);
void EqwDrawRightParen(Cbitmap *bitmap, int x, int y, int w, int h, std::uint16_t colour);
void EqwDrawLeftBrace(Cbitmap *bitmap, int x, int y, int w, int h, std::uint16_t colour);
void EqwDrawRightBrace(Cbitmap *bitmap, int x, int y, int w, int h, std::uint16_t colour);
