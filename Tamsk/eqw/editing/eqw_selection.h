// The selection of an equation-writer tree: two positions and the actual
// selection built from them, which knows what lies between: a stretch of
// one line (a template met on the way is covered whole), a block of matrix
// cells, or a stretch of note runs across lines and paragraphs. It measures
// and highlights itself, deletes what it covers and extracts a copy of it.
#pragma once

#include "Tamsk/eqw/nodes/eqw_position.h"
#include "Tamsk/eqw/tree/eqw_tree.h"

#include <cstdint>

class Cbitmap;
class CEqw5Node;
class CEqw5NodeFormattedText;
struct TEqwEditContext;
struct TEqwSelection;

class CActualSelection {
public:
    explicit CActualSelection(TEqwSelection *owner) : record(owner) {}
    virtual ~CActualSelection() = default;
    CActualSelection(const CActualSelection &) = delete;
    CActualSelection &operator=(const CActualSelection &) = delete;

    virtual bool IsEmpty() const = 0;
    // x, y, width, height of the covered area relative to the root.
    virtual void GetRect(int rect[4]) const = 0;
    // Inverts the covered area; (ox, oy) is where the root's origin is drawn.
    virtual void Draw(Cbitmap *bitmap, int ox, int oy) const = 0;
    virtual void Delete(TEqwEditContext &context) = 0;
    // A new node tree holding a copy of what is covered; null when empty.
    virtual CEqw5Node *Extract() const = 0;
    // The common style of the covered runs; the default record elsewhere.
    virtual TEqwEditState DescribeStyle() const;
    virtual void SetParagraphAttributes(int listLevel, int alignment, std::uint32_t mask);
    virtual void ApplyStyle(const TEqwFormat &format, std::uint32_t mask, TEqwEditContext &context);

    TEqwSelection *record;
};

// The selection record. After every rebuild the anchor is not after the
// end in tree order. While held, changes of the ends do not rebuild.
struct TEqwSelection {
    std::int32_t hold = 0;
    TEqwPosition anchor;
    TEqwPosition end;
    CActualSelection *actual = nullptr;

    TEqwSelection() = default;
    ~TEqwSelection() { delete actual; }
    TEqwSelection(const TEqwSelection &) = delete;
    TEqwSelection &operator=(const TEqwSelection &) = delete;

    void SetAnchor(const TEqwPosition &p);
    void SetEnd(const TEqwPosition &p);
    void SetBoth(const TEqwPosition &a, const TEqwPosition &b);
    void Rebuild();
    void Hold() { ++hold; }
    // Undoes one Hold; rebuilds when none is left.
    void Release();
    bool IsEmpty() const { return !actual || actual->IsEmpty(); }
};

// Runs of a note in document order: a node as a run (null for others), the
// next paragraph line across paragraphs, the next item across lines.
CEqw5NodeFormattedText *EqwAsRun(CEqw5Node *node);
CEqw5Node *EqwNextNoteLine(CEqw5Node *line);
CEqw5Node *EqwNextInNote(CEqw5Node *item);
// The run before and after a run of a paragraph, across its line breaks;
// null at the paragraph's ends.
CEqw5NodeFormattedText *EqwRunBefore(CEqw5Node *run);
CEqw5NodeFormattedText *EqwRunAfter(CEqw5Node *run);

// The edit-state record that describes no particular style.
const TEqwEditState &EqwDefaultEditState();

// The actual selection node offers for two positions inside it; null for
// the kinds that make none (the rebuild then asks the parent).
CActualSelection *CreateSelection(CEqw5Node *node, TEqwSelection *record);
