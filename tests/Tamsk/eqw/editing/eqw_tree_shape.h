// Test helper: equation-writer nodes as compact text, so that tables of
// parser cases read like the trees they expect. Runs show their characters,
// bracket nodes "#(" "#)" "#{" "#}", structures name{slot}{slot}: frac, pow,
// root, int, sum, der, abs, pw, logb, lim, unit, str, quote, where, and
// mat<rows>x<columns> or vec<columns> with their cells; "ptext{²}" is a
// raised glyph. Also the linear text of nodes as UTF-8.
#pragma once

#include <string>

class CEqw5Node;

std::string Shape(const CEqw5Node *node);
// Shape of ParseExpressionToNodes(text), or "null".
std::string ParsedShape(const char16_t *text);
std::string LinearText(const CEqw5Node *node);
// A line's children alternate runs and other nodes, starting and ending
// with a run, in every line of the tree; the first fault found, or "".
std::string LineFault(const CEqw5Node *node);
