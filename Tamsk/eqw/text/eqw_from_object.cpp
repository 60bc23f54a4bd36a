// Objects to nodes: the entry, numbers (plain, split into fractions, complex
// numbers in rectangular and polar form), strings, errors, matrices, lists
// and values with units; and the pasting of expression text.
#include "Tamsk/eqw/text/eqw_from_object.h"

#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// List flags: shown as a vector, or as a matrix of its rows.
constexpr std::uint8_t kListVectorFlag = 0x40;
// Looked at after the vector flag, so a list that carries both is shown as a vector.
constexpr std::uint8_t kListRowsFlag = 0x20;
// Object levels converted into structures; deeper parts are printed.
constexpr int kMaxObjectDepth = 200;
constexpr char16_t kImaginaryUnit = u'\uE003';
constexpr char16_t kAngleMark = u'\u2221';

// Gives the printer's text back with free on every way out of a scope, null included. A copy of
// the holder would free the same text twice.
struct TFreeText {
    char16_t *text;
    ~TFreeText() { std::free(text); }
};

// Called before each printing, because the converter's approximate setting may change between two
// numbers, as ComplexNumber does for a zero imaginary part.
void SetApproximate(CVexaPrintData &print, bool on)
{
    if (on)
        print.format |= PrintTrailingMark;
    else
        print.format &= ~PrintTrailingMark;
}

// The sign is carried by kind, so turning it round leaves the digits as they are.
TBcdReal Negated(const TBcdReal &x)
{
    TBcdReal out = x;
    out.kind = static_cast<std::int8_t>(-x.kind);
    return out;
}

bool IsZero(const TBcdReal &x) { return EqualReal(&x, &RealZero); }

// The row length of an item of a list of rows: a list's count or a vector's
// columns; -1 for anything else.
int RowLength(const TVexaObj *item)
{
    if (IsObjectOfType(item, ObjList))
        return ListCount(item);
    if (IsObjectOfType(item, ObjMatrix) && IsVectorMatrix(MatrixOf(item)))
        return static_cast<int>(MatrixOf(item)->columns);
    return -1;
}

} // namespace

// A higher result binds more loosely, and -1 means that no brackets are ever needed. Operand
// compares it with the precedence of the place the object goes to. Where the answer depends on how
// the object is shown, it is printed into a scratch buffer or text first.
int GetObjectPrecedence(const CVexaPrintData &print, const TVexaObj *object)
{
    if (!object)
        return -1;
    switch (ObjectType(object)) {
    case ObjReal: {
        TBcdReal value;
        RealObjectValue(object, &value);
        if (!(print.format & PrintFraction) || IsIntegerReal(&value))
            return -1;
        // Formatting leaves the layout of the fraction in the print data it is given, so a copy is
        // used and the caller's settings stay as they are.
        TEqwPrintCopy copy(print);
        char16_t buffer[FormatRealBufferSize];
        FormatReal(&value, buffer, &copy);
        const int flags = copy.fraction.flags;
        if (!(flags & TFractionLayout::IsFraction))
            return -1;
        // A whole part makes the number a sum, as in 2+1/3, and so 4; a bare quotient such as 1/3
        // is 3 and can stand unbracketed where 3 is allowed.
        if (flags & TFractionLayout::HasWhole)
            return 4;
        return (flags & TFractionLayout::HasDenominator) ? 3 : -1;
    }
    case ObjComplex: {
        TEqwPrintCopy copy(print);
        const TFreeText text{ObjectToNewText(object, &copy, 0)};
        if (!text.text)
            return -1;
        int precedence = -1;
        // The printed form decides: "-3i" gives 3, "2+3i" and "2-3i" give 4. A minus behind an
        // exponent mark belongs to the number, so "1E-5i" stays at -1. A leading minus does not
        // end the search, since a plus may follow and raise the result to 4.
        for (int i = 0; text.text[i]; ++i) {
            const char16_t c = text.text[i];
            if (i == 0 && (c == u'-' || c == u'\u2212'))
                precedence = 3;
            else if (c == u'+')
                precedence = 4;
            else if (c == u'-' && i > 0 && text.text[i - 1] != u'E' && text.text[i - 1] != u'\u1D07')
                return 4;
        }
        return precedence;
    }
    case ObjCall: {
        const TBuiltinDesc *desc = As<TCallObj>(object)->desc;
        const int row = desc ? BuiltinRow(desc) : -1;
        if (row < 0 || row >= RowParenthesis || desc->parameter == -1)
            return -1;
        // The sign of the table's value does not count here: -4 and 4 both give 4. Only -1, sorted
        // out above, means that there is no precedence.
        return desc->parameter < 0 ? static_cast<int>(-desc->parameter) : static_cast<int>(desc->parameter);
    }
    case ObjCas: {
        TEqwPrintCopy copy(print);
        const TFreeText text{ObjectToNewText(object, &copy, PrintCasBareFlag)};
        if (!text.text)
            return -1;
        const int level = GetParsedBindingLevel(text.text);
        // The parser's levels run the other way, with higher levels binding more loosely but not
        // in equal steps. Levels below 4 become 10, which gets brackets under any parent below 10,
        // and levels from 16 up need none.
        switch (level) {
        case 4: return 9;
        case 5: return 8;
        case 6:
        case 7: return 7;
        case 8: return 6;
        case 9: return 4;
        case 10:
        case 11: return 3;
        case 12: return 2;
        case 13: return 1;
        case 14:
        case 15: return 0;
        default: return level < 16 ? 10 : -1;
        }
    }
    default: return -1;
    }
}

// The converter ----------------------------------------------------------------

void TEqwObjectConverter::Text(const char16_t *text, int count) { tree.InsertText(text, count, 0); }

void TEqwObjectConverter::Character(char16_t c) { tree.InsertChar(c); }

void TEqwObjectConverter::Bracket(int type)
{
    if (CEqw5NodeBracket *b = NewEqwBracket(static_cast<TEqwBracket>(type)))
        tree.InsertNode(b);
}

// Inserts node and notes the cursor behind it, so that a caller can fill the slots and then return
// with Back. Ownership of node passes here in every case: when the returned position has no node,
// the structure was deleted or never made and must not be touched again.
TEqwPosition TEqwObjectConverter::Open(CEqw5Node *node)
{
    TEqwPosition behind;
    if (!node || !tree.cursor.node || !tree.cursor.node->parent ||
        tree.cursor.node->GetKind() == EqwKindMatrixEditing) {
        delete node;
        return behind;
    }
    tree.InsertNode(node);
    // Read after the insertion, since it is the insertion that moves the cursor to its place
    // behind the node.
    behind.Set(tree.cursor.node, tree.cursor.offset);
    return behind;
}

// False leaves the cursor where it was, so the caller must then skip the content, which would
// otherwise land outside the slot.
bool TEqwObjectConverter::Into(CEqw5Node *node, int slot)
{
    CEqw5NodeText *t = FirstTextNode(node ? node->ChildAt(slot) : nullptr);
    if (!t)
        return false;
    tree.cursor.Set(t, 0);
    return true;
}

void TEqwObjectConverter::Back(const TEqwPosition &behind)
{
    if (behind.node)
        tree.cursor.Set(behind.node, behind.offset);
}

void TEqwObjectConverter::Fill(CEqw5Node *node, const TVexaObj *const *objects, int count)
{
    const TEqwPosition behind = Open(node);
    if (!behind.node)
        return;
    // A null object leaves its slot empty, and the later objects keep their own slots.
    for (int i = 0; i < count; ++i)
        if (objects[i] && Into(node, i))
            Convert(objects[i], true);
    Back(behind);
}

// With reparse the printed text goes through the expression parser and may become structures;
// without it the characters go in as they are. An empty text inserts nothing.
void TEqwObjectConverter::ObjectText(const TVexaObj *object, bool reparse)
{
    SetApproximate(print, approximate);
    // All or nothing: a text cut short would change the meaning.
    char16_t *printed = nullptr;
    if (ObjectToNewTextChecked(object, &print, PrintCasBareFlag, &printed) != ErrNone)
        printed = nullptr;
    const TFreeText text{printed};
    if (!text.text || !text.text[0])
        return;
    if (reparse)
        tree.PasteExpressionText(text.text);
    else
        Text(text.text);
}

void TEqwObjectConverter::RealText(const TBcdReal &value)
{
    SetApproximate(print, approximate);
    char16_t buffer[FormatRealBufferSize];
    FormatReal(&value, buffer, &print);
    Text(buffer);
}

void TEqwObjectConverter::Number(const TBcdReal &value)
{
    SetApproximate(print, approximate);
    char16_t buffer[FormatRealBufferSize];
    FormatReal(&value, buffer, &print);
    // The layout holds index ranges into buffer, the ends exclusive. It is copied out because the
    // next FormatReal writes a new one into print.
    const TFractionLayout f = print.fraction;
    if (!(f.flags & TFractionLayout::IsFraction)) {
        Text(buffer);
        return;
    }
    auto part = [&](int start, int end) { Text(buffer + start, end - start); };
    // The pieces go out from left to right: outer bracket, inner bracket, whole part, fraction,
    // inner bracket, factor, outer bracket. The factor thus stands behind the inner pair and
    // inside the outer one.
    if (f.flags & TFractionLayout::OuterBracket)
        Bracket(EqwOpenParen);
    if (f.flags & TFractionLayout::InnerBracket)
        Bracket(EqwOpenParen);
    if (f.flags & TFractionLayout::HasWhole)
        part(f.wholeStart, f.wholeEnd);
    if (f.flags & TFractionLayout::HasNumerator) {
        const char16_t sign = buffer[f.numeratorStart];
        // The plus is needed between whole part and fraction, or 2 and 1/3 would read as a
        // product. A numerator with its own sign, in either form of the minus, already separates
        // them.
        if ((f.flags & TFractionLayout::HasWhole) && sign != u'-' && sign != print.minusSign)
            Character(u'+');
        if (f.flags & TFractionLayout::HasDenominator) {
            CEqw5Node *fraction = NewEqwStructure(EqwKindFraction, 2);
            const TEqwPosition behind = Open(fraction);
            if (behind.node) {
                // Each part is written only if its slot was reached, and Back then puts the cursor
                // behind the fraction so that a factor or bracket does not end up in the
                // denominator.
                if (Into(fraction, 0))
                    part(f.numeratorStart, f.numeratorEnd);
                if (Into(fraction, 1))
                    part(f.denominatorStart, f.denominatorEnd);
                Back(behind);
            }
        } else {
            part(f.numeratorStart, f.numeratorEnd);
        }
    }
    if (f.flags & TFractionLayout::InnerBracket)
        Bracket(EqwCloseParen);
    if (f.flags & TFractionLayout::HasFactor)
        part(f.factorStart, f.factorEnd);
    if (f.flags & TFractionLayout::OuterBracket)
        Bracket(EqwCloseParen);
}

void TEqwObjectConverter::ComplexNumber(const TBcdComplex &value)
{
    // A complex number without an imaginary part is written as a plain real without the
    // approximate mark; the setting is restored for the numbers that follow.
    if (IsZero(value.im)) {
        const bool saved = approximate;
        approximate = false;
        Number(value.re);
        approximate = saved;
        return;
    }
    TBcdReal first = value.re, second = value.im;
    char16_t separator = u'+';
    // The sign moves into the separator only when a real part stands before it: 2-3i is written as
    // 2, minus, 3, while 0-3i keeps -3 as its number.
    if (second.kind < 0 && !IsZero(first)) {
        second = Negated(second);
        separator = u'-';
    }
    if (!IsZero(first)) {
        Number(first);
        Character(separator);
    }
    // A factor of one is left out, so 2+1i and 2-1i end in the bare unit; in the second the
    // negation above has already made the factor 1. With no real part, -1 stays a number and is
    // written with its product sign.
    if (EqualReal(&second, &RealOne)) {
        Character(kImaginaryUnit);
        return;
    }
    Number(second);
    Character(u'*');
    Character(kImaginaryUnit);
}

void TEqwObjectConverter::RealElement(const TBcdReal &value)
{
    if (print.format & PrintFraction)
        Number(value);
    else
        RealText(value);
}

void TEqwObjectConverter::ComplexElement(const TBcdComplex &value)
{
    if (print.format & PrintFraction) {
        ComplexNumber(value);
        return;
    }
    // Null or an error object prints nothing and leaves the cell empty. The temporary object is
    // released on every path.
    TVexaObj *object = NewComplexObject(&value, 0);
    if (object && !IsErrorObject(object))
        ObjectText(object, true);
    ReleaseObject(object);
}

// The children of the new matrix are walked beside the items, so both must keep the same order. A
// vector is asked for with 0 rows.
void TEqwObjectConverter::Matrix(const TVexaObj *object)
{
    const TVexaMatrice *m = MatrixOf(object);
    const bool vector = IsVectorMatrix(m);
    CEqw5NodeMatrix *node = NewEqwMatrix(tree.settings.editView != 0, static_cast<int>(m->columns),
                                         vector ? 0 : static_cast<int>(m->rows));
    const TEqwPosition behind = Open(node);
    if (!behind.node)
        return;
    const std::uint32_t count = MatrixItemCount(m);
    std::uint32_t index = 0;
    for (CEqw5Node *cell = node->firstChild; cell && index < count; cell = cell->next) {
        // Children that are not lines are no cells and must not use up an item.
        if (cell->GetKind() != EqwKindLine)
            continue;
        CEqw5NodeText *t = FirstTextNode(cell);
        if (t) {
            tree.cursor.Set(t, 0);
            if (IsComplexMatrix(m)) {
                TBcdComplex z;
                GetComplexMatrixItem(m, index, &z);
                ComplexElement(z);
            } else {
                TBcdReal x;
                GetRealMatrixItem(m, index, &x);
                RealElement(x);
            }
        }
        // Counted even where a cell has no text node, so that the later items stay in their own
        // cells.
        ++index;
    }
    Back(behind);
}

// Picks one of three shapes: a vector, a matrix of rows, or items between braces. A list marked as
// rows whose items cannot form a rectangle falls back to the vector, each item then being
// converted on its own.
void TEqwObjectConverter::List(const TVexaObj *object)
{
    const int n = ListCount(object);
    TVexaObj *const *items = ListItems(object);
    const bool editable = tree.settings.editView != 0;
    auto asVector = [&] {
        // An empty list still gets one cell, so the vector has a place for the cursor.
        CEqw5NodeMatrix *vector = NewEqwMatrix(editable, n > 0 ? n : 1, 0);
        const TEqwPosition behind = Open(vector);
        if (!behind.node)
            return;
        int i = 0;
        for (CEqw5Node *cell = vector->firstChild; cell && i < n; cell = cell->next) {
            if (cell->GetKind() != EqwKindLine)
                continue;
            if (CEqw5NodeText *t = FirstTextNode(cell)) {
                tree.cursor.Set(t, 0);
                Convert(items[i], false);
            }
            ++i;
        }
        Back(behind);
    };
    if (object->type & kListVectorFlag) {
        asVector();
        return;
    }
    if (object->type & kListRowsFlag) {
        if (n == 0) {
            Open(NewEqwMatrix(editable, 1, 1));
            return;
        }
        // The first item sets the column count. It must be a vector, or a list that itself carries
        // the rows flag; any other first item gives -1 and the vector shape.
        int length = IsObjectOfType(items[0], ObjList) && !(items[0]->type & kListRowsFlag) ? -1 : RowLength(items[0]);
        bool qualifies = length >= 0;
        if (length == 0)
            length = 1;
        for (int i = 1; qualifies && i < n; ++i) {
            // An empty row counts as one column, the same as above: lengths 0 and 1 make one
            // column with a blank first cell, and lengths 3 and 2 do not fit together.
            const int l = RowLength(items[i]);
            qualifies = l >= 0 && (l == 0 ? 1 : l) == length;
        }
        if (!qualifies) {
            asVector();
            return;
        }
        CEqw5NodeMatrix *matrix = NewEqwMatrix(editable, length, n);
        const TEqwPosition behind = Open(matrix);
        if (!behind.node)
            return;
        // With controls, each row has one more child behind its cells, so three columns put the
        // next row four siblings on. Without this the second row would begin at the control of the
        // first.
        const int stride = length + (matrix->controls ? 1 : 0);
        CEqw5Node *rowStart = matrix->firstChild;
        for (int r = 0; r < n && rowStart; ++r) {
            const TVexaObj *row = items[r];
            const int count = RowLength(row);
            CEqw5Node *cell = rowStart;
            // Runs over the row's own count, which is 0 for an empty row; its single cell then
            // stays blank.
            for (int c = 0; c < count && cell; ++c, cell = cell->next) {
                if (CEqw5NodeText *t = FirstTextNode(cell))
                    tree.cursor.Set(t, 0);
                if (IsObjectOfType(row, ObjList)) {
                    Convert(ListItems(row)[c], false);
                } else if (IsComplexMatrix(MatrixOf(row))) {
                    TBcdComplex z;
                    GetComplexMatrixItem(MatrixOf(row), static_cast<std::uint32_t>(c), &z);
                    ComplexElement(z);
                } else {
                    TBcdReal x;
                    GetRealMatrixItem(MatrixOf(row), static_cast<std::uint32_t>(c), &x);
                    RealElement(x);
                }
            }
            for (int k = 0; k < stride && rowStart; ++k)
                rowStart = rowStart->next;
        }
        Back(behind);
        return;
    }
    const char16_t separator[3] = {CurrentEqwMarks().separator, u' ', 0};
    Bracket(EqwOpenBrace);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            Text(separator);
        Convert(items[i], false);
    }
    Bracket(EqwCloseBrace);
}

// The value comes first as an operand of precedence 3, so a quotient stands bare while a sum such
// as 2+1/3 gets brackets, and the unit structure follows behind it.
void TEqwObjectConverter::Unit(const TVexaObj *object)
{
    Operand(As<TUnitObj>(object)->value, 3);
    CEqw5Node *unit = NewEqwStructure(EqwKindUnit, 1);
    const TEqwPosition behind = Open(unit);
    if (!behind.node || !Into(unit, 0))
        return;
    const int textLength = UnitObjectTextLength(object);
    std::unique_ptr<char16_t[]> built;
    const char16_t *text = nullptr;
    int length = 0;
    // A text kept with the object is used as it stands; only without one is the text built from
    // the unit items.
    if (textLength > 0) {
        text = UnitObjectText(object);
        length = textLength;
    } else {
        const TUnitItem *items = UnitItems(object);
        length = UnitTextLength(items, UnitItemBytes(object));
        built.reset(new (std::nothrow) char16_t[static_cast<std::size_t>(length) + 1]);
        if (built) {
            // The buffer has room for length units and the 0. A null end means that the text could
            // not be built; length 0 then keeps it from being pasted.
            const char16_t *end = UnitText(items, UnitItemBytes(object), built.get(), length + 1);
            length = end ? static_cast<int>(end - built.get()) : 0;
            built[length] = 0;
            text = built.get();
        }
    }
    if (text && length > 0) {
        if (length >= 3 && text[0] == u'(' && text[length - 1] == u')') {
            ++text;
            length -= 2;
        }
        // The pasting below takes no length, so the chosen stretch needs a copy that ends in a 0
        // of its own.
        std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[static_cast<std::size_t>(length) + 1]);
        if (copy) {
            for (int i = 0; i < length; ++i)
                copy[i] = text[i];
            copy[length] = 0;
            tree.PasteExpressionText(copy.get());
        }
    }
    Back(behind);
}

// Brackets are written only when the object binds more loosely than its place allows: under parent
// 3 a precedence of 4 gets them, while 3 and -1 do not.
void TEqwObjectConverter::Operand(const TVexaObj *object, int parent)
{
    const int p = GetObjectPrecedence(print, object);
    if (p == -1 || parent >= p) {
        Convert(object, false);
        return;
    }
    Bracket(EqwOpenParen);
    Convert(object, false);
    Bracket(EqwCloseParen);
}

void TEqwObjectConverter::Convert(const TVexaObj *object, bool inSlot)
{
    if (!object || !tree.cursor.node)
        return;
    const unsigned context = tree.GetCursorContext();
    // In these contexts the cursor's place takes characters only, so the object goes in as printed
    // text; PasteExpressionText makes the same test.
    if (context == 1 || context == 2 || context == 4 || context == 5) {
        ObjectText(object, false);
        return;
    }
    // Bounds the recursion of Convert through lists, calls and units. What lies deeper is printed
    // in one piece and parsed instead.
    if (depth >= kMaxObjectDepth) {
        ObjectText(object, true);
        return;
    }
    ++depth;
    const bool fraction = (print.format & PrintFraction) != 0;
    // Each case must leave by break. A return from inside the switch would skip the decrement at
    // the end and use up the depth limit for the objects that follow.
    switch (ObjectType(object)) {
    case ObjReal: {
        // Sexagesimal numbers are inserted as printed characters, past both the fraction layout
        // and the parser.
        if (object->type & RealSexagesimalFlag) {
            ObjectText(object, false);
            break;
        }
        TBcdReal value;
        RealObjectValue(object, &value);
        if (fraction)
            Number(value);
        else
            RealText(value);
        break;
    }
    case ObjComplex:
        if (fraction && !(object->type & ComplexPolarFlag)) {
            TBcdComplex z;
            ComplexObjectValue(object, &z);
            ComplexNumber(z);
        } else if (fraction) {
            TBcdComplex z, p;
            ComplexObjectValue(object, &z);
            const int mode = g_system ? g_system->GetAngleMode() : 0;
            // With no imaginary part there is no angle to show, so the number takes the
            // rectangular path, which writes it as a real.
            if (IsZero(z.im)) {
                ComplexNumber(z);
                break;
            }
            if (ComplexToPolar(&z, &p, static_cast<TAngleMode>(mode)) != ErrNone) {
                ObjectText(object, true);
                break;
            }
            TBcdReal modulus, argument;
            // Rounded before the zero test and the printing, so that both see the same value and
            // leftover digits of the conversion are not shown.
            RoundRealCopy(&p.re, &modulus);
            RoundRealCopy(&p.im, &argument);
            if (!IsZero(modulus)) {
                Number(modulus);
                Character(kAngleMark);
            }
            Number(argument);
        } else {
            ObjectText(object, true);
        }
        break;
    case ObjString: {
        const int n = StringLength(object);
        // A piece of text goes in bare; any other string gets its quotation marks back, since the
        // object holds the characters without them.
        if (object->type & StringTextPieceFlag) {
            Text(StringText(object), n);
        } else {
            Character(u'"');
            Text(StringText(object), n);
            Character(u'"');
        }
        break;
    }
    case ObjMatrix: Matrix(object); break;
    case ObjError: Text(GetStringById(653u + ErrorObjectCode(object))); break;
    case ObjList: List(object); break;
    // The only kind that is told whether it stands alone in a slot.
    case ObjCall: Call(object, inSlot); break;
    case ObjUnit: Unit(object); break;
    default: ObjectText(object, true); break;
    }
    --depth;
}

// The tree's entries -----------------------------------------------------------------

void CEqw5Tree::PasteExpressionText(const char16_t *text)
{
    if (!text || !text[0] || !cursor.node)
        return;
    const unsigned context = GetCursorContext();
    if (context != 1 && context != 2 && context != 4 && context != 5) {
        // A text that the parser refuses gives null and falls through to the plain insertion
        // below, so its characters still reach the tree.
        if (CEqw5NodeLine *nodes = ParseExpressionToNodes(text, settings.editView)) {
            InsertNode(nodes);
            return;
        }
    }
    InsertText(text, -1, 0);
}

// Sets up a converter for one object and lets it write at the cursor. Without a tree cursor or an
// object nothing happens.
void CEqw5Tree::InsertObject(const TVexaObj *object, const CVexaPrintData *print, bool approximate, bool inSlot)
{
    if (!object || !cursor.node)
        return;
    // Supplies the print settings when the caller passes none; the cast below gives both arms of
    // the choice the same type.
    const CCalcPrintData current(false);
    TEqwObjectConverter converter(*this, print ? *print : static_cast<const CVexaPrintData &>(current));
    // Must be set before the conversion starts, because each number looks at it when it is
    // printed.
    converter.approximate = approximate;
    converter.Convert(object, inSlot);
}
