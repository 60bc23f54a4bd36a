/*
 * Makes, duplicates and frees equation-writer nodes, and decides how an empty slot of some
 * structures is marked. A copy starts as a default node of the same class and then receives that
 * class's own data; children and layout results stay out of it. The builders nest: a text run goes
 * into a line, and lines become slots or matrix cells. Allocation reports failure as null, which
 * each level passes on or cleans up after. An appended child belongs to its parent, so deleting
 * the parent is enough.
 */
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"

#include "Tamsk/ui/drawing/bitmap.h"

#include <cstring>
#include <new>

namespace {

// Uses its argument only to deduce T: the result is a default-constructed node, so each caller
// must transfer the fields itself. A field added to a node class has to be added to its
// CopyWithoutChildren as well.
template <typename T>
T *CopyOf(const T &) { return new (std::nothrow) T; }

bool CopyText(TEqwString &to, const TEqwString &from) { return to.Copy(from); }

} // namespace

// Values that a use-system flag overrides are masked out before the comparison, so leftovers in
// them cannot make two runs differ. The spare byte is ignored.
bool EqwSameFormat(const TEqwFormat &a, const TEqwFormat &b)
{
    constexpr std::uint32_t kSizeBits = 7u << 15;
    // With the system size in use, bits 15-17 mean nothing: styles 0x8400 and 0x10400 both reduce
    // to 0x400 and match.
    const std::uint32_t styleA = a.useSystemSize ? a.style & ~kSizeBits : a.style;
    const std::uint32_t styleB = b.useSystemSize ? b.style & ~kSizeBits : b.style;
    std::uint32_t coloursA = a.colours, coloursB = b.colours;
    // Keeps the background half only: 0x7FFF001F and 0x7FFF03E0 both become 0x7FFF0000 when each
    // run uses the system text colour.
    if (a.useSystemTextColour)
        coloursA &= 0xFFFF0000u;
    if (b.useSystemTextColour)
        coloursB &= 0xFFFF0000u;
    if (a.useSystemBackground)
        coloursA &= 0x0000FFFFu;
    if (b.useSystemBackground)
        coloursB &= 0x0000FFFFu;
    // The flags themselves must agree too, so a run with the system colour never equals one that
    // names a colour explicitly. They are compared as bytes, not as truth values.
    return styleA == styleB && coloursA == coloursB && a.useSystemSize == b.useSystemSize &&
           a.useSystemTextColour == b.useSystemTextColour && a.useSystemBackground == b.useSystemBackground &&
           a.script == b.script;
}

// Copies without children.
#define EQW_PLAIN_COPY(Class) \
    CEqw5Node *Class::CopyWithoutChildren() const { return new (std::nothrow) Class; }

// These classes add no fields to CEqw5Node, so a fresh node needs nothing transferred. A class
// that gains a field must leave this list and get its own function.
EQW_PLAIN_COPY(CEqw5NodeLine)
EQW_PLAIN_COPY(CEqw5NodeString)
EQW_PLAIN_COPY(CEqw5NodeQuote)
EQW_PLAIN_COPY(CEqw5NodeBackQuote)
EQW_PLAIN_COPY(CEqw5NodePower)
EQW_PLAIN_COPY(CEqw5NodeWhere)
EQW_PLAIN_COPY(CEqw5NodeFraction)
EQW_PLAIN_COPY(CEqw5NodeRoot)
EQW_PLAIN_COPY(CEqw5NodeIntegral)
EQW_PLAIN_COPY(CEqw5NodeSigma)
EQW_PLAIN_COPY(CEqw5NodeDerivative)
EQW_PLAIN_COPY(CEqw5NodeAbs)
EQW_PLAIN_COPY(CEqw5NodePiecewise)
EQW_PLAIN_COPY(CEqw5NodeLogb)
EQW_PLAIN_COPY(CEqw5NodeLimit)
EQW_PLAIN_COPY(CEqw5NodeParagraphLine)
EQW_PLAIN_COPY(CEqw5NodeUnit)
#undef EQW_PLAIN_COPY

CEqw5NodeText::~CEqw5NodeText() { delete[] advances; }

// The advances array and mark stay at their defaults, because layout sets them. Copying the
// advances pointer would make both destructors free the same array.
CEqw5Node *CEqw5NodeText::CopyWithoutChildren() const
{
    CEqw5NodeText *copy = CopyOf(*this);
    if (copy && !CopyText(copy->text, text)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

CEqw5Node *CEqw5NodeBracket::CopyWithoutChildren() const
{
    CEqw5NodeBracket *copy = CopyOf(*this);
    if (copy)
        copy->type = type;
    return copy;
}

// The copy already states its columns and rows but has no cells; the caller must append children
// in the order NewEqwMatrix uses.
CEqw5Node *CEqw5NodeMatrix::CopyWithoutChildren() const
{
    CEqw5NodeMatrix *copy = CopyOf(*this);
    if (copy) {
        copy->controls = controls;
        copy->columns = columns;
        copy->rows = rows;
    }
    return copy;
}

CEqw5Node *CEqw5NodeMatrixEditing::CopyWithoutChildren() const
{
    CEqw5NodeMatrixEditing *copy = CopyOf(*this);
    if (copy) {
        copy->controlType = controlType;
        if (!CopyText(copy->text, text)) {
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

// Deleting the image needs the full definition of Cbitmap, which is why bitmap.h is included here
// while the header only declares the class.
CEqw5NodeBitmap::~CEqw5NodeBitmap() { delete image; }

// Gives the copy its own image with its own pixels, since each node deletes its image. A node
// without an image yields a copy without one.
CEqw5Node *CEqw5NodeBitmap::CopyWithoutChildren() const
{
    CEqw5NodeBitmap *copy = CopyOf(*this);
    if (!copy)
        return nullptr;
    if (!CopyText(copy->name, name)) {
        delete copy;
        return nullptr;
    }
    if (image) {
        copy->image = new (std::nothrow) Cbitmap(image->width, image->height);
        // The Cbitmap object can exist while its pixel buffer does not. That counts as a failure
        // only if the source has pixels; deleting the copy also frees the new image.
        if (!copy->image || (image->pixels && !copy->image->pixels)) {
            delete copy;
            return nullptr;
        }
        if (image->pixels) {
            // Row finds the start of each row in both images, so the loop relies on no particular
            // spacing between rows. Each pixel takes 16 bits.
            for (int row = 0; row < image->height; ++row)
                std::memcpy(copy->image->Row(row), image->Row(row),
                            static_cast<std::size_t>(image->width) * sizeof(std::uint16_t));
        }
    }
    return copy;
}

CEqw5Node *CEqw5NodeDocument::CopyWithoutChildren() const
{
    CEqw5NodeDocument *copy = CopyOf(*this);
    if (copy)
        copy->wrapWidth = wrapWidth;
    return copy;
}

CEqw5Node *CEqw5NodeParagraph::CopyWithoutChildren() const
{
    CEqw5NodeParagraph *copy = CopyOf(*this);
    if (copy) {
        copy->listLevel = listLevel;
        copy->alignment = alignment;
    }
    return copy;
}

CEqw5Node *CEqw5NodeFormattedText::CopyWithoutChildren() const
{
    CEqw5NodeFormattedText *copy = CopyOf(*this);
    if (!copy)
        return nullptr;
    copy->format = format;
    copy->spaceAfter = spaceAfter;
    if (!CopyText(copy->text, text)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// This class derives from CEqw5Node directly and has a text member of its own, so there are no
// advances or mark to consider.
CEqw5Node *CEqw5NodePowerText::CopyWithoutChildren() const
{
    CEqw5NodePowerText *copy = CopyOf(*this);
    if (copy && !CopyText(copy->text, text)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

CEqw5Node *CEqw5NodeContainer::CopyWithoutChildren() const
{
    CEqw5NodeContainer *copy = CopyOf(*this);
    if (copy) {
        copy->opening = opening;
        copy->closing = closing;
    }
    return copy;
}

// Placeholders of empty slots.

TEqwSlotMark CEqw5NodeRoot::GetEmptySlotMark(const CEqw5Node *childLine) const
{
    // A slot with another after it may stay empty, and the last must be filled: of two slots, the
    // first is optional and the second required. A null childLine counts as required.
    return childLine && childLine->next ? EqwSlotOptional : EqwSlotRequired;
}

// The reverse of the root: only the last slot is optional, so with five slots the first four are
// required. A null childLine counts as required.
TEqwSlotMark CEqw5NodePiecewise::GetEmptySlotMark(const CEqw5Node *childLine) const
{
    return childLine && !childLine->next ? EqwSlotOptional : EqwSlotRequired;
}

TEqwSlotMark CEqw5NodeLimit::GetEmptySlotMark(const CEqw5Node *childLine) const
{
    return childLine && !childLine->next ? EqwSlotOptional : EqwSlotRequired;
}

// The integrand and the variable must be filled; a bound is optional while
// the slot after it (the upper bound itself for the last) is empty.
TEqwSlotMark CEqw5NodeIntegral::GetEmptySlotMark(const CEqw5Node *childLine) const
{
    if (!childLine || childLine->SiblingIndex() < 2)
        return EqwSlotRequired;
    // Slot 2 is judged by slot 3, and slot 3 by itself. With slot 3 filled, an empty slot 2 is
    // required; with both empty, both are optional.
    const CEqw5Node *judged = childLine->next ? childLine->next : childLine;
    return judged->IsEmptyText() ? EqwSlotOptional : EqwSlotRequired;
}

// Builders.

CEqw5Node *EqwWithChildren(CEqw5Node *node, std::initializer_list<CEqw5Node *> children)
{
    // Everything is checked before anything is linked, so on failure node owns none of the
    // children and each can be deleted separately without a double delete. Deleting a null entry
    // does nothing.
    bool complete = node != nullptr;
    for (CEqw5Node *child : children)
        complete = complete && child != nullptr;
    if (!complete) {
        delete node;
        for (CEqw5Node *child : children)
            delete child;
        return nullptr;
    }
    for (CEqw5Node *child : children)
        node->AppendChild(child);
    return node;
}

// A negative count stops at the terminator, while any other count takes exactly that many
// characters, zeros included. Null text gives an empty run, not a failure.
CEqw5NodeText *NewEqwText(const char16_t *text, int count)
{
    auto *node = new (std::nothrow) CEqw5NodeText;
    if (node && text && !(count < 0 ? node->text.AppendText(text) : node->text.Append(text, count))) {
        delete node;
        return nullptr;
    }
    return node;
}

CEqw5NodeLine *NewEqwLine(const char16_t *text, int count)
{
    // The cast is sound because EqwWithChildren answers either the very node it was given or null.
    // A failed text run arrives there as a null child and takes the line down with it.
    return static_cast<CEqw5NodeLine *>(EqwWithChildren(new (std::nothrow) CEqw5NodeLine, {NewEqwText(text, count)}));
}

CEqw5NodeBracket *NewEqwBracket(TEqwBracket type)
{
    auto *node = new (std::nothrow) CEqw5NodeBracket;
    if (node)
        node->type = type;
    return node;
}

// Kinds not listed answer null, and NewEqwStructure passes that on. They are text, bracket,
// matrix, matrix editing, bitmap, formatted text and power text.
static CEqw5Node *NewOfKind(TEqwKind kind)
{
    switch (kind) {
    case EqwKindLine: return new (std::nothrow) CEqw5NodeLine;
    case EqwKindString: return new (std::nothrow) CEqw5NodeString;
    case EqwKindQuote: return new (std::nothrow) CEqw5NodeQuote;
    case EqwKindBackQuote: return new (std::nothrow) CEqw5NodeBackQuote;
    case EqwKindPower: return new (std::nothrow) CEqw5NodePower;
    case EqwKindWhere: return new (std::nothrow) CEqw5NodeWhere;
    case EqwKindFraction: return new (std::nothrow) CEqw5NodeFraction;
    case EqwKindRoot: return new (std::nothrow) CEqw5NodeRoot;
    case EqwKindIntegral: return new (std::nothrow) CEqw5NodeIntegral;
    case EqwKindSigma: return new (std::nothrow) CEqw5NodeSigma;
    case EqwKindDerivative: return new (std::nothrow) CEqw5NodeDerivative;
    case EqwKindAbs: return new (std::nothrow) CEqw5NodeAbs;
    case EqwKindPiecewise: return new (std::nothrow) CEqw5NodePiecewise;
    case EqwKindLogb: return new (std::nothrow) CEqw5NodeLogb;
    case EqwKindLimit: return new (std::nothrow) CEqw5NodeLimit;
    case EqwKindDocument: return new (std::nothrow) CEqw5NodeDocument;
    case EqwKindParagraph: return new (std::nothrow) CEqw5NodeParagraph;
    case EqwKindParagraphLine: return new (std::nothrow) CEqw5NodeParagraphLine;
    case EqwKindContainer: return new (std::nothrow) CEqw5NodeContainer;
    case EqwKindUnit: return new (std::nothrow) CEqw5NodeUnit;
    default: return nullptr;
    }
}

// The slot count is not checked against the kind, so the caller must know how many the kind
// expects. Zero or less gives a node without slots.
CEqw5Node *NewEqwStructure(TEqwKind kind, int slotCount)
{
    CEqw5Node *node = NewOfKind(kind);
    if (!node)
        return nullptr;
    for (int i = 0; i < slotCount; ++i) {
        CEqw5Node *slot = NewEqwLine();
        if (!slot) {
            // The slots appended so far go with the node.
            delete node;
            return nullptr;
        }
        node->AppendChild(slot);
    }
    return node;
}

static CEqw5Node *NewMatrixControl(TEqwMatrixControl type)
{
    auto *control = new (std::nothrow) CEqw5NodeMatrixEditing;
    if (control)
        control->controlType = type;
    return control;
}

// Children are stored row by row, each row followed by its row control, then the column controls
// and last the corner. With controls, 3 columns and 2 rows give 12 children: cells 0-2, control 3,
// cells 4-6, control 7, column controls 8-10 and corner 11.
CEqw5NodeMatrix *NewEqwMatrix(bool controls, int columns, int rows)
{
    // A vector is laid out as one row, though its rows field keeps the 0 that marks it as a
    // vector.
    const int bodyRows = rows > 0 ? rows : 1;
    // Dividing avoids an overflowing product, and columns is known to be at least 1 by then. For
    // 300 columns the limit is 20000 / 300 = 66 rows, so 67 are refused. Controls are not counted.
    if (columns < 1 || rows < 0 || columns > kEqwMaxMatrixCells || bodyRows > kEqwMaxMatrixCells / columns)
        return nullptr;
    auto *matrix = new (std::nothrow) CEqw5NodeMatrix;
    if (!matrix)
        return nullptr;
    matrix->controls = controls;
    matrix->columns = columns;
    matrix->rows = rows;
    // Appending behind a remembered last child keeps a large matrix linear.
    CEqw5Node *last = nullptr;
    auto add = [&](CEqw5Node *child) {
        if (!child)
            return false;
        matrix->AppendAfter(child, last);
        return true;
    };
    for (int r = 0; r < bodyRows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!add(NewEqwLine())) {
                delete matrix;
                return nullptr;
            }
        }
        if (controls && !add(NewMatrixControl(EqwRowControl))) {
            delete matrix;
            return nullptr;
        }
    }
    if (controls) {
        // Runs one pass beyond the columns: with 3 columns, passes 0-2 add column controls and
        // pass 3 adds the corner.
        for (int c = 0; c <= columns; ++c) {
            if (!add(NewMatrixControl(c < columns ? EqwColumnControl : EqwCornerControl))) {
                delete matrix;
                return nullptr;
            }
        }
    }
    return matrix;
}

// Builds three levels, string node, line and text run; a failure at any of them comes back as null
// with nothing left allocated.
CEqw5NodeString *NewEqwStringNode(const char16_t *text, int count)
{
    return static_cast<CEqw5NodeString *>(
        EqwWithChildren(new (std::nothrow) CEqw5NodeString, {NewEqwLine(text, count)}));
}

// The single slot holds the enclosed content, and the two characters are stored only once the
// structure is complete.
CEqw5NodeContainer *NewEqwContainer(char16_t opening, char16_t closing)
{
    auto *node = static_cast<CEqw5NodeContainer *>(NewEqwStructure(EqwKindContainer, 1));
    if (node) {
        node->opening = opening;
        node->closing = closing;
    }
    return node;
}

CEqw5NodeFormattedText *NewEqwFormattedText(const TEqwFormat &format, int spaceAfter, const char16_t *text,
                                            int count)
{
    auto *node = new (std::nothrow) CEqw5NodeFormattedText;
    if (!node)
        return nullptr;
    node->format = format;
    node->spaceAfter = spaceAfter;
    if (text && !(count < 0 ? node->text.AppendText(text) : node->text.Append(text, count))) {
        delete node;
        return nullptr;
    }
    return node;
}

CEqw5NodePowerText *NewEqwPowerText(const char16_t *text, int count)
{
    auto *node = new (std::nothrow) CEqw5NodePowerText;
    if (node && text && !(count < 0 ? node->text.AppendText(text) : node->text.Append(text, count))) {
        delete node;
        return nullptr;
    }
    return node;
}

CEqw5NodeBitmap *NewEqwBitmapNode(Cbitmap *image, const char16_t *name)
{
    auto *node = new (std::nothrow) CEqw5NodeBitmap;
    if (!node) {
        // The caller has already given the image away, so it must be freed here even though no
        // node exists to own it.
        delete image;
        return nullptr;
    }
    // Attached before the name is tried, so that deleting the node on a failed append also frees
    // the image.
    node->image = image;
    if (name && !node->name.AppendText(name)) {
        delete node;
        return nullptr;
    }
    return node;
}
