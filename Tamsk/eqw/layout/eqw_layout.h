// Measuring an equation-writer tree: every node's width, height and baseline
// and its children's places, children before parents, for the pixel
// geometry of the two-dimensional notation and the word wrapping of notes.
// Text runs keep the advance of each character for cursor placement.
#pragma once

class CEqw5Node;
class Cbitmap;
struct TEqwTreeSettings;

// Measures root and its subtree (up to kEqwMaxDepth levels); paragraphs of a
// note are flowed into lines, which may split runs and add lines.
void EqwMeasureTree(CEqw5Node *root, Cbitmap *bitmap, const TEqwTreeSettings &settings);
