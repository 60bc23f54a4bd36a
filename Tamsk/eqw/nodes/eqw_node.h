// CEqw5Node is the base of every equation-writer node: a fraction, a root, a
// run of text, a row or column of children. Nodes form a tree through parent,
// first-child and sibling links; a node owns its children, and destroying a
// node unlinks it from its parent and destroys its whole subtree (without
// recursion, so that deep trees are safe). Walks that recurse stop at
// kEqwMaxDepth node levels. Construction helpers are in eqw_node_kinds.h.
#pragma once

#include <cstdint>

struct TEqwString;
struct TEqwEditContext;

// Node levels that any walk of a tree goes down; deeper trees are refused
// where they are built and written as far as this depth only.
inline constexpr int kEqwMaxDepth = 512;

enum TEqwKind : std::int32_t {
    EqwKindParser = 0,
    EqwKindLine = 1,
    EqwKindText = 2,
    EqwKindString = 3,
    EqwKindQuote = 4,
    EqwKindBackQuote = 5,
    EqwKindBracket = 6,
    EqwKindPower = 7,
    EqwKindWhere = 8,
    EqwKindFraction = 9,
    EqwKindRoot = 10,
    EqwKindIntegral = 11,
    EqwKindSigma = 12,
    EqwKindDerivative = 13,
    EqwKindAbs = 14,
    EqwKindPiecewise = 15,
    EqwKindMatrix = 16,
    EqwKindMatrixEditing = 17,
    EqwKindLogb = 18,
    EqwKindLimit = 19,
    EqwKindBitmap = 20,
    EqwKindDocument = 21,
    EqwKindParagraph = 22,
    EqwKindParagraphLine = 23,
    EqwKindFormattedText = 24,
    EqwKindPowerText = 25,
    EqwKindContainer = 26,
    EqwKindUnit = 27,
};

// The placeholder drawn in an empty slot.
enum TEqwSlotMark : std::int32_t {
    EqwSlotRequired = 1,  // a filled square: the slot must be filled
    EqwSlotOptional = 2,  // an empty square
};

class CEqw5Node;

// The start in the linear text of every run written, in writing order.
struct TEqwRunStart {
    const CEqw5Node *run;
    std::int32_t start;
};
struct TEqwRunStarts;

// Where the cursor falls in the linear text: WriteText sets result to the
// text position of (node, offset) when it writes that node; -1 until then.
// With starts, every run written is recorded there too.
struct TEqwLocator {
    const CEqw5Node *node = nullptr;
    std::int32_t offset = 0;
    std::int32_t result = -1;
    TEqwRunStarts *starts = nullptr;
};

class CEqw5Node {
public:
    CEqw5Node() = default;
    // Unlinks the node, then destroys its children.
    virtual ~CEqw5Node();
    CEqw5Node(const CEqw5Node &) = delete;
    CEqw5Node &operator=(const CEqw5Node &) = delete;

    virtual TEqwKind GetKind() const = 0;
    // Appends the node's linear text to out; depth is the node's level in the
    // walk (1 for the node a caller starts with).
    virtual void WriteText(TEqwString &out, TEqwLocator *locator, int depth) const = 0;
    virtual TEqwSlotMark GetEmptySlotMark(const CEqw5Node *childLine) const;
    // A new node of the same class with the same own fields and no children;
    // null when memory runs out.
    virtual CEqw5Node *CopyWithoutChildren() const = 0;
    // Text classes merge neighbouring runs into this one; true when
    // something changed.
    virtual bool UpdateAfterEdit(TEqwEditContext &context);

    // Unlinks node and, when newParent is not null, links it as a child at
    // index: index >= 0 counts from the front (past the end appends), index
    // < 0 from the back with -1 the last (past the front puts it first).
    // Returns the node's former next sibling.
    static CEqw5Node *Attach(CEqw5Node *node, CEqw5Node *newParent, int index);
    void Unlink();
    void AppendChild(CEqw5Node *child) { Attach(child, this, -1); }
    // Links this node before or after reference, under reference's parent.
    void InsertBefore(CEqw5Node *reference);
    void InsertAfter(CEqw5Node *reference);
    // Links child as the last child, last being the last child so far (null:
    // none), which saves a walk of the children; last becomes child.
    void AppendAfter(CEqw5Node *child, CEqw5Node *&last)
    {
        if (last)
            child->InsertAfter(last);
        else
            AppendChild(child);
        last = child;
    }

    // Same counting as Attach; null when there is no such child.
    CEqw5Node *ChildAt(int index) const;
    CEqw5Node *LastChild() const;
    int ChildCount() const;
    int SiblingIndex() const;

    // The copy of the node with copies of all its children, or null when any
    // part cannot be made or the subtree is deeper than kEqwMaxDepth.
    CEqw5Node *CloneTree() const;
    // Whether WriteText without a locator writes nothing.
    bool IsEmptyText() const;
    // Sum of x and of y over the node and its ancestors, the root's excluded.
    void GetAbsolutePosition(int *outX, int *outY) const;
    bool IsTextClass() const;

    CEqw5Node *parent = nullptr;
    CEqw5Node *firstChild = nullptr;
    CEqw5Node *prev = nullptr;
    CEqw5Node *next = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t baseline = 0;
};

// Levels of node from the top of its subtree down (1: a leaf); stops counting
// past limit and answers limit + 1 then. No recursion.
int EqwTreeDepth(const CEqw5Node *node, int limit);

// Destroys node and its subtree; null is allowed.
inline void EqwDestroy(CEqw5Node *node) { delete node; }
