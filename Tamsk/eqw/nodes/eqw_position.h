// TEqwPosition is a place in an equation-writer tree: a text run and a
// character offset in it. The cursor, the ends of a selection and the marks
// of an edit are positions. A position normalizes itself whenever it is set
// or moved, unless an edit froze it (TEqwEditContext does that for the
// duration of an edit); releasing the last freeze normalizes it.
#pragma once

#include <cstdint>

class CEqw5NodeText;

struct TEqwPosition {
    CEqw5NodeText *node = nullptr;
    std::int32_t offset = 0;
    std::int32_t freeze = 0;

    // Offset -1 is the end of the text.
    void Set(CEqw5NodeText *textNode, int newOffset);
    // A negative offset -k counts from the end: length - (k - 1), at least 0.
    void SetOffset(int newOffset);
    void Advance(int n) { SetOffset(offset + n); }
    void Back(int n) { SetOffset(offset - n < 0 ? 0 : offset - n); }
    // The same node, n characters on.
    TEqwPosition Shifted(int n) const;
    void Freeze() { ++freeze; }
    // Undoes one Freeze; normalizes when none is left.
    void Release();
    // Clamps the offset to the text; a position at the start of a formatted
    // run that continues the word before it moves to the end of that run.
    // Does nothing while frozen.
    void Normalize();
    bool SameAs(const TEqwPosition &other) const { return node == other.node && offset == other.offset; }

    // Document order: -1 a before b, 0 same, 1 after; 2 when the nodes are in
    // different trees. A null node comes first.
    static int Compare(const TEqwPosition &a, const TEqwPosition &b);
};
