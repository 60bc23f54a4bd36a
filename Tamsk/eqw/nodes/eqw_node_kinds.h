// The 27 kinds of equation-writer node: rows, runs of text, brackets and the
// two-dimensional structures whose slots are rows (CEqw5NodeLine). The New*
// builders make a node with all the children its kind needs, or nothing:
// when any part cannot be allocated, what was made is destroyed and null
// comes back, so no half-built structure reaches a tree.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node.h"
#include "Tamsk/eqw/nodes/eqw_string.h"

#include <cstdint>
#include <initializer_list>

class Cbitmap;

// Matrices and vectors hold at most this many cells.
inline constexpr int kEqwMaxMatrixCells = 20000;

// Bracket types of CEqw5NodeBracket.
enum TEqwBracket : std::int32_t { EqwOpenParen = 0, EqwCloseParen = 1, EqwOpenBrace = 2, EqwCloseBrace = 3 };

// The run attributes of note text; compared and stored whole.
struct TEqwFormat {
    std::uint32_t style = 0;    // bit 10 bold, 11 italic, 12 underline, 14 strike, 18 alternate font, 15-17 size
    std::uint32_t colours = 0;  // low half text colour, high half background (RGB555)
    std::uint8_t useSystemSize = 0;
    std::uint8_t useSystemTextColour = 0;
    std::uint8_t useSystemBackground = 0;
    std::uint8_t spare = 0;
    std::int32_t script = 0;    // 0 normal, 1 superscript, 2 subscript
};
// Same drawing flags, use-system bytes and script.
bool EqwSameFormat(const TEqwFormat &a, const TEqwFormat &b);

// Settings that a tree passes to every Measure and Draw.
struct TEqwTreeSettings {
    std::uint8_t editable = 0;
    std::uint8_t selectionAllowed = 0;
    std::uint8_t editView = 0;
    std::uint8_t spare = 0;
    std::int32_t mode = 0;       // 0 expression, 1 text, 2 document
    std::int32_t entryMode = 0;  // 0-2 fixed, 3 the calculator's entry setting, else its textbook setting
    std::int32_t alignment = 0;  // bits 0-1 horizontal, 2-3 vertical
    std::int32_t fontSize = -1;  // 0-7, -1 the calculator's font setting
};

#define EQW_NODE_CLASS_BODY(Class, Kind)                                                            \
public:                                                                                             \
    TEqwKind GetKind() const override { return Kind; }                                              \
    void WriteText(TEqwString &out, TEqwLocator *locator, int depth) const override;                \
    CEqw5Node *CopyWithoutChildren() const override;

class CEqw5NodeLine : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeLine, EqwKindLine) };

class CEqw5NodeText : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeText, EqwKindText)
public:
    ~CEqw5NodeText() override;
    bool UpdateAfterEdit(TEqwEditContext &context) override;
    TEqwString text;
    std::uint8_t *advances = nullptr;  // one pixel advance per character, set by layout
    std::int32_t mark = 0;             // placeholder chosen by layout (0: the text itself)
};

class CEqw5NodeString : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeString, EqwKindString) };
class CEqw5NodeQuote : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeQuote, EqwKindQuote) };
class CEqw5NodeBackQuote : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeBackQuote, EqwKindBackQuote) };

class CEqw5NodeBracket : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeBracket, EqwKindBracket)
public:
    TEqwBracket type = EqwOpenParen;
    bool IsOpening() const { return type == EqwOpenParen || type == EqwOpenBrace; }
};

class CEqw5NodePower : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodePower, EqwKindPower) };
class CEqw5NodeWhere : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeWhere, EqwKindWhere) };
class CEqw5NodeFraction : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeFraction, EqwKindFraction) };

class CEqw5NodeRoot : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeRoot, EqwKindRoot)
public:
    TEqwSlotMark GetEmptySlotMark(const CEqw5Node *childLine) const override;
};

class CEqw5NodeIntegral : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeIntegral, EqwKindIntegral)
public:
    TEqwSlotMark GetEmptySlotMark(const CEqw5Node *childLine) const override;
};

class CEqw5NodeSigma : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeSigma, EqwKindSigma) };
class CEqw5NodeDerivative : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeDerivative, EqwKindDerivative) };
class CEqw5NodeAbs : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeAbs, EqwKindAbs) };

class CEqw5NodePiecewise : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodePiecewise, EqwKindPiecewise)
public:
    TEqwSlotMark GetEmptySlotMark(const CEqw5Node *childLine) const override;
};

class CEqw5NodeMatrix : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeMatrix, EqwKindMatrix)
public:
    bool controls = false;
    std::int32_t columns = 0;
    std::int32_t rows = 0;  // 0: a vector
};

// Control types of CEqw5NodeMatrixEditing.
enum TEqwMatrixControl : std::int32_t { EqwRowControl = 0, EqwColumnControl = 1, EqwCornerControl = 2 };

class CEqw5NodeMatrixEditing : public CEqw5NodeText {
    EQW_NODE_CLASS_BODY(CEqw5NodeMatrixEditing, EqwKindMatrixEditing)
public:
    TEqwMatrixControl controlType = EqwRowControl;
};

class CEqw5NodeLogb : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeLogb, EqwKindLogb) };

class CEqw5NodeLimit : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeLimit, EqwKindLimit)
public:
    TEqwSlotMark GetEmptySlotMark(const CEqw5Node *childLine) const override;
};

class CEqw5NodeBitmap : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeBitmap, EqwKindBitmap)
public:
    ~CEqw5NodeBitmap() override;
    Cbitmap *image = nullptr;  // owned
    TEqwString name;
};

class CEqw5NodeDocument : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeDocument, EqwKindDocument)
public:
    std::int32_t wrapWidth = 0;  // pixels; 0 no wrapping
};

class CEqw5NodeParagraph : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeParagraph, EqwKindParagraph)
public:
    std::int32_t listLevel = 0;  // 0 none, 1-3
    std::int32_t alignment = 0;  // 0 left, 1 centred, 2 right
};

class CEqw5NodeParagraphLine : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeParagraphLine, EqwKindParagraphLine)
};

class CEqw5NodeFormattedText : public CEqw5NodeText {
    EQW_NODE_CLASS_BODY(CEqw5NodeFormattedText, EqwKindFormattedText)
public:
    bool UpdateAfterEdit(TEqwEditContext &context) override;
    TEqwFormat format;
    std::int32_t spaceAfter = 0;  // > 0 when a space follows the run
};

class CEqw5NodePowerText : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodePowerText, EqwKindPowerText)
public:
    TEqwString text;
};

class CEqw5NodeContainer : public CEqw5Node {
    EQW_NODE_CLASS_BODY(CEqw5NodeContainer, EqwKindContainer)
public:
    char16_t opening = 0;  // 0: none
    char16_t closing = 0;
};

class CEqw5NodeUnit : public CEqw5Node { EQW_NODE_CLASS_BODY(CEqw5NodeUnit, EqwKindUnit) };

#undef EQW_NODE_CLASS_BODY

// Appends children to node in order, or, when node or any child is null,
// destroys them all and answers null.
CEqw5Node *EqwWithChildren(CEqw5Node *node, std::initializer_list<CEqw5Node *> children);

// A text run of count characters of text (-1: up to its NUL).
CEqw5NodeText *NewEqwText(const char16_t *text = u"", int count = -1);
// A line holding one text run (empty by default).
CEqw5NodeLine *NewEqwLine(const char16_t *text = u"", int count = -1);
CEqw5NodeBracket *NewEqwBracket(TEqwBracket type);
// A structure of a slot kind (kinds 3-5, 7-15, 18, 19, 26, 27 and the
// document kinds) with slotCount empty lines.
CEqw5Node *NewEqwStructure(TEqwKind kind, int slotCount);
// A matrix (rows 0: a vector) with its empty cells and, when asked for, its
// edit controls; null past kEqwMaxMatrixCells cells.
CEqw5NodeMatrix *NewEqwMatrix(bool controls, int columns, int rows);
CEqw5NodeString *NewEqwStringNode(const char16_t *text, int count = -1);
CEqw5NodeContainer *NewEqwContainer(char16_t opening, char16_t closing);
CEqw5NodeFormattedText *NewEqwFormattedText(const TEqwFormat &format, int spaceAfter, const char16_t *text,
                                            int count = -1);
CEqw5NodePowerText *NewEqwPowerText(const char16_t *text, int count = -1);
// Takes image; it is destroyed when the node cannot be made.
CEqw5NodeBitmap *NewEqwBitmapNode(Cbitmap *image, const char16_t *name);
