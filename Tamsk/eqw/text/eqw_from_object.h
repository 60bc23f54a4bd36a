// The converter of calculator objects to equation-writer nodes. It works
// like a typist at the tree's cursor: text and ready-made structures go in,
// the cursor steps into each slot of a structure while the matching part of
// the object is converted there, then returns behind the structure. Brackets
// come from the operators' precedence; numbers in fraction display are
// split into their parts; what has no structure of its own is printed and
// read back by the text parser.
#pragma once

#include "Tamsk/eqw/nodes/eqw_position.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/object_header.h"

class CEqw5Node;
class CEqw5Tree;
struct TBuiltinDesc;

// The precedence of object as an operand (smaller binds tighter), -1 when
// it never needs brackets.
int GetObjectPrecedence(const CVexaPrintData &print, const TVexaObj *object);

// The print settings as the printer takes them (it changes and restores
// bits of its record); the copy keeps the original's character widths.
class TEqwPrintCopy : public CVexaPrintData {
public:
    explicit TEqwPrintCopy(const CVexaPrintData &original) : CVexaPrintData(original), m_original(&original) {}
    int CharWidth(char16_t character) const override
    {
        return m_original ? m_original->CharWidth(character) : 1;
    }

private:
    const CVexaPrintData *m_original;
};

class TEqwObjectConverter {
public:
    TEqwObjectConverter(CEqw5Tree &tree, const CVexaPrintData &print) : tree(tree), print(print) {}

    void Convert(const TVexaObj *object, bool inSlot);
    // With brackets when object binds more loosely than parent.
    void Operand(const TVexaObj *object, int parent);
    // The object's printed text: read back by the parser, or plain.
    void ObjectText(const TVexaObj *object, bool reparse);
    void RealText(const TBcdReal &value);
    void Number(const TBcdReal &value);
    void ComplexNumber(const TBcdComplex &value);
    void Text(const char16_t *text, int count = -1);
    void Character(char16_t c);
    void Bracket(int type);

    // A structure inserted at the cursor; the place behind it, or a null
    // position when it could not be made (its slots are then skipped).
    TEqwPosition Open(CEqw5Node *node);
    // The cursor into slot (from 0) of node; false when there is none.
    bool Into(CEqw5Node *node, int slot);
    void Back(const TEqwPosition &behind);
    // Each object into the slot of the same index; then behind node.
    void Fill(CEqw5Node *node, const TVexaObj *const *objects, int count);

    // eqw_from_object_calls.cpp
    void Call(const TVexaObj *call, bool inSlot);
    void NamedCall(const TVexaObj *call);
    void Statement(const TVexaObj *call);
    void Piecewise(const TVexaObj *call);
    void Arguments(const TVexaObj *const *args, int count, int open, int close);

    CEqw5Tree &tree;
    TEqwPrintCopy print;
    int depth = 0;
    bool approximate = false;

private:
    void Matrix(const TVexaObj *object);
    void List(const TVexaObj *object);
    void Unit(const TVexaObj *object);
    void RealElement(const TBcdReal &value);
    void ComplexElement(const TBcdComplex &value);
};
