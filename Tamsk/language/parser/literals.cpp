// Literal forms of program text: decimal numbers with the polar and complex
// forms, integers written with "#", quoted expressions, lists, strings,
// vectors and matrices.
#include "Tamsk/language/parser/literals.h"

#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"

#include <vector>

namespace {

// The reading marks degree-minute-second entries in the type byte; this turns that mark into the
// object's option.
TVexaObj *NewReal(const TBcdReal &value)
{
    return NewRealObject(&value, (value.type & RealSexagesimalFlag) ? RealOptionSexagesimal : 0, false);
}

// Decides whether ParsePolarAngle reads the angle directly as a number or hands it to
// ParsePrimary.
bool StartsAngleNumber(const TParser *parser, char16_t c)
{
    return IsDecimalDigit(c) || c == u'-' || c == MinusSign || c == parser->decimalMark;
}

// Integer literal digits: 0-9, A-F.
int DigitValue(char16_t c)
{
    // Only capitals count as digits, so the lower-case base letters "b" and "d" end a digit run
    // instead of joining it.
    if (IsDecimalDigit(c))
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Above every radix, so both digit loops of ParseIntegerLiteral stop here, also at the
    // terminating 0.
    return 99;
}

struct TBaseLetter {
    char16_t letter;
    int radix;
    int code;   // the base code the integer object records
};

const TBaseLetter kBaseLetters[] = {{u'b', 2, 1}, {u'o', 8, 2}, {u'd', 10, 3}, {u'h', 16, 4}};
// Radix of the parser's integer base 0-3.
const int kRadixOfBase[] = {2, 8, 10, 16};
// NewComplexObject option of a value entered in polar form.
constexpr int kPolarEntry = 4;

} // namespace

// N1's first sentence: the number at the cursor, rounded to 12 digits.
TErrorCode ReadRoundedNumber(TParser *parser, TBcdReal *value)
{
    const TNumberMarks marks = parser->NumberMarks();
    const char16_t *end = parser->cursor;
    *value = RealZero;
    // Not strict: whatever follows the number is left for the caller to judge.
    const TErrorCode code = ParseRealTextRounded(parser->cursor, value, &end, false, &marks);
    if (!IsMathOk(code)) {
        // On failure the cursor moves to the failing place only in lenient mode; otherwise it
        // stays at the start of the number.
        if (parser->lenient)
            parser->cursor = end;
        return code;
    }
    parser->cursor = end;
    return ErrNone;
}

// N1.
TErrorCode ParseNumberLiteral(TParser *parser)
{
    TBcdReal value;
    TErrorCode code = ReadRoundedNumber(parser, &value);
    if (!IsMathOk(code))
        return code;
    // In a stack entry a blank, a control unit or the end of the text directly after the number
    // completes the object, so what follows is a separate entry.
    if (parser->stackEntry && *parser->cursor <= 32)
        return parser->PushObject(NewReal(value));
    const char16_t *next = SkipBlanks(parser->cursor);
    if (*next == u'_') {
        // The number is pushed on its own below, with the cursor left on the "_" for the caller to
        // go on with the unit.
        parser->cursor = next;
    } else if (*next == AngleSign) {
        parser->cursor = next + 1;
        return ParsePolarAngle(parser, &value);
    } else if (parser->stackEntry && (*next == u'i' || *next == ImaginarySign)) {
        // In a stack entry the imaginary part follows the letter: "3i4" gives 3 + 4i. Outside one
        // this branch is not taken and the letter stays unread.
        if (IsBlankUnit(next[1])) {
            parser->cursor = next + 1;
            return ErrSyntax;
        }
        parser->cursor = next + 1;
        TBcdComplex z;
        z.re = value;
        code = ReadRoundedNumber(parser, &z.im);
        if (!IsMathOk(code))
            return code;
        return parser->PushObject(NewComplexObject(&z, 0));
    }
    // If nothing matched, the cursor still stands directly after the number, before any blanks.
    return parser->PushObject(NewReal(value));
}

// N3.
TErrorCode ParsePolarAngle(TParser *parser, const TBcdReal *modulus)
{
    // The cursor is already past the angle sign. A stack entry allows no blank here, since blanks
    // separate its objects.
    if (parser->stackEntry && IsBlankUnit(*parser->cursor))
        return ErrSyntax;
    SkipBlanks(parser);
    TBcdReal angle;
    // The angle mode setting is only the starting point: an entry in degrees, minutes and seconds
    // forces degrees, and an angle with a unit forces radians.
    auto mode = static_cast<TAngleMode>(CurrentLanguageSettings().angleMode);
    bool haveAngle = false;
    if (StartsAngleNumber(parser, *parser->cursor)) {
        const char16_t *start = parser->cursor;
        const TErrorCode code = ReadRoundedNumber(parser, &angle);
        if (!IsMathOk(code))
            return code;
        // A number followed by "_" is only the first half of a value with a unit. The cursor goes
        // back so that ParsePrimary reads both together.
        if (*SkipBlanks(parser->cursor) == u'_') {
            parser->cursor = start;
        } else {
            haveAngle = true;
            if (angle.type & RealSexagesimalFlag)
                mode = AngleDegrees;
        }
    }
    if (!haveAngle) {
        // ParsePrimary leaves its object on the stack. It is popped at once and belongs to this
        // method until the release below.
        TErrorCode code = ParsePrimary(parser);
        if (!IsMathOk(code))
            return code;
        TVexaObj *value = parser->PopObject();
        // Anything that is not yet a real number, such as a name or a call, is evaluated now,
        // because the complex object needs a numeric angle.
        if (!GetRealValue(value, nullptr))
            value = EvalWhileParsing(value);
        if (IsErrorObject(value)) {
            code = ErrorObjectCode(value);
        } else if (GetRealValue(value, &angle)) {
            haveAngle = true;
        } else if (IsObjectOfType(value, ObjUnit)) {
            // A nonzero answer means that the unit could not be converted to an angle.
            code = UnitValueToRadians(value, &angle) ? ErrInvalidInput : ErrNone;
            mode = AngleRadians;
        } else {
            code = ErrSyntax;
        }
        ReleaseObject(value);
        if (!IsMathOk(code))
            return code;
    }
    TBcdComplex z;
    // Modulus and angle become real and imaginary parts here; kPolarEntry lets the object record
    // that it was typed in polar form.
    PolarToComplexRounded(modulus, &angle, mode, &z);
    return parser->PushObject(NewComplexObject(&z, kPolarEntry));
}

// I1.
TErrorCode ParseIntegerLiteral(TParser *parser)
{
    // The cursor stands on the "#". The order read is sign, digits, an optional ":" with a width,
    // and an optional base letter, as in "#FF:-16h".
    const char16_t *p = SkipBlanks(parser->cursor + 1);
    bool negative = false;
    if (*p == u'-' || *p == MinusSign) {
        negative = true;
        ++p;
    }
    // The base letter comes last, so the digits are first measured as hexadecimal and are valued
    // only once the radix is known.
    const char16_t *digits = p;
    while (DigitValue(*p) < 16)
        ++p;
    const char16_t *measuredEnd = p;

    int width = parser->integerWidth;
    if (*p == u':') {
        ++p;
        bool signedWidth = false;
        if (*p == u'-' || *p == MinusSign) {
            signedWidth = true;
            ++p;
        }
        int value = 0;
        const char16_t *widthDigits = p;
        for (; IsDecimalDigit(*p); ++p) {
            value = value * 10 + (*p - u'0');
            // Checked after each digit, so a long run of digits cannot overflow the int.
            if (value > 64) {
                parser->cursor = p;
                return ErrSyntax;
            }
        }
        // Widths run from 1 to 64 bits unsigned and from 1 to 63 signed; a ":" without digits or
        // with 0 is refused.
        if (p == widthDigits || value == 0 || (signedWidth && value > 63)) {
            parser->cursor = p;
            return ErrSyntax;
        }
        // A signed width is kept as a negative number, as in the settings.
        width = signedWidth ? -value : value;
    }
    // The mask keeps the index within the four entries. A base code of 0 stays when no letter was
    // typed.
    int radix = kRadixOfBase[parser->integerBase & 3];
    int baseCode = 0;
    for (const TBaseLetter &base : kBaseLetters) {
        if (*p == base.letter) {
            radix = base.radix;
            baseCode = base.code;
            ++p;
            break;
        }
    }

    // Second pass over the digits with the true radix. The unsigned arithmetic wraps, so a longer
    // literal keeps its low 64 bits.
    std::uint64_t value = 0;
    const char16_t *stop = digits;
    for (; DigitValue(*stop) < radix; ++stop)
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(DigitValue(*stop));
    // A literal without digits has no value to give.
    if (stop != measuredEnd || digits == measuredEnd) {
        // The run must be valid to its measured end: "#19o" stops at the 9. Lenient mode puts the
        // cursor on that digit, otherwise it goes behind the whole literal.
        parser->cursor = parser->lenient ? stop : p;
        return ErrSyntax;
    }
    parser->cursor = p;
    // Two's complement in 64 bits: "#-1" becomes all ones before NewInteger receives it with the
    // width.
    if (negative)
        value = ~value + 1;
    return parser->PushObject(NewInteger(value, width, baseCode));
}

// Q1.
TErrorCode ParseQuotedLiteral(TParser *parser)
{
    // The opening mark is kept because the same one must close the literal; it also picks which of
    // the two quote routines is called.
    const char16_t quote = *parser->cursor++;
    TErrorCode code = ParseExpression(parser);
    if (!IsMathOk(code))
        return code;
    SkipBlanks(parser);
    if (*parser->cursor != quote)
        return ErrSyntax;
    ++parser->cursor;
    return PushCallOf(parser, BuiltinAt(quote == u'`' ? RowBackQuote : RowQuote), 1);
}

namespace {

// Items separated by the list separator up to close (or the end of the
// text); count receives how many were pushed, closed whether close ended them.
TErrorCode ParseItems(TParser *parser, char16_t close, int *count, bool *closed = nullptr)
{
    *count = 0;
    // Set first, so that closed is false on every path that does not meet the closing mark.
    if (closed)
        *closed = false;
    SkipBlanks(parser);
    // An immediate closing mark is an empty list of items: success with count 0.
    if (*parser->cursor == close) {
        ++parser->cursor;
        if (closed)
            *closed = true;
        return ErrNone;
    }
    for (;;) {
        TErrorCode code = ParseExpression(parser);
        if (!IsMathOk(code))
            return code;
        ++*count;
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        if (c == close) {
            ++parser->cursor;
            if (closed)
                *closed = true;
            return ErrNone;
        }
        // The end of the text also ends the items successfully, so "{1,2" is accepted. A caller
        // that insists on the closing mark must test closed.
        if (c == 0)
            return ErrNone;
        if (c != parser->listSeparator)
            return ErrSyntax;
        ++parser->cursor;
    }
}

} // namespace

namespace {

// The objects above base, taken off the stack.
std::vector<TVexaObj *> TakeObjectsAbove(TParser *parser, std::size_t base)
{
    // The pointers move to the caller, who now owns the objects: resize only forgets them and
    // releases nothing.
    std::vector<TVexaObj *> items(parser->objects.begin() + static_cast<std::ptrdiff_t>(base), parser->objects.end());
    parser->objects.resize(base);
    return items;
}

// Entries may be null: NewMatrixFromItems clears those it has handed to evaluation.
void ReleaseAll(const std::vector<TVexaObj *> &items)
{
    for (TVexaObj *item : items)
        ReleaseObject(item);
}

} // namespace

// T1.
TErrorCode ParseListLiteral(TParser *parser)
{
    const char16_t *open = parser->cursor++;
    // Everything pushed from this height on belongs to the list, whatever lay on the stack before.
    const std::size_t base = parser->objects.size();
    int count = 0;
    TErrorCode code = ParseItems(parser, u'}', &count);
    if (!IsMathOk(code)) {
        // Lenient mode goes on after the faulty list: the search for its end starts just behind
        // the opening brace.
        if (parser->lenient)
            parser->cursor = SkipToClosing(open + 1, u'{', u'}');
        return code;
    }
    std::vector<TVexaObj *> items = TakeObjectsAbove(parser, base);
    TVexaObj *list = NewListFromItems(items.data(), count);
    // When no list was made the items still belong to this method and must be released; the error
    // object or null is pushed in place of the list.
    if (!list || IsErrorObject(list)) {
        ReleaseAll(items);
        return parser->PushObject(list);
    }
    // The list is wrapped in an EVALLIST call. A stack entry evaluates that at once, while in
    // other text the call stays and is evaluated later.
    code = PushNode(parser, BuiltinAt(RowEvalList), &list, 1);
    if (IsMathOk(code) && parser->stackEntry)
        return parser->PushObject(EvalWhileParsing(parser->PopObject()));
    return code;
}

// T2.
TErrorCode ParseStringLiteral(TParser *parser)
{
    const char16_t *text = parser->cursor + 1;
    const char16_t *p = text;
    const char16_t *badUnit = nullptr;
    for (;; ++p) {
        // An unclosed string is an error, unlike an unclosed list or vector.
        if (*p == 0) {
            parser->cursor = p;
            return ErrSyntax;
        }
        if (*p == u'"') {
            // Two quotes in a row stand for one inside the string, so only a single one ends it.
            if (p[1] != u'"')
                break;
            ++p;
            continue;
        }
        // Units 1 to 8 are not allowed. Lenient mode reads on to the closing quote, so that the
        // cursor ends behind the string, and reports the error afterwards.
        if (*p < 9 && !badUnit) {
            badUnit = p;
            if (!parser->lenient) {
                parser->cursor = p;
                return ErrSyntax;
            }
        }
    }
    parser->cursor = p + 1;
    if (badUnit)
        return ErrSyntax;
    // The length is that of the typed text with quotes still doubled: a""b counts 4 units.
    return parser->PushObject(NewStringFromText(text, static_cast<int>(p - text), true));
}

TVexaObj *NewMatrixFromItems(TVexaObj *const *items, int count, int rows, int columns, bool vector, bool programFile)
{
    std::vector<TBcdComplex> values(static_cast<std::size_t>(count));
    std::vector<bool> isNumber(static_cast<std::size_t>(count));
    bool complex = false;
    bool symbolic = false;
    for (int i = 0; i < count; ++i) {
        // Only looks at the values; nothing is evaluated yet, because the symbolic form needs the
        // elements untouched.
        isNumber[static_cast<std::size_t>(i)] = GetComplexValue(items[i], &values[static_cast<std::size_t>(i)]);
        if (!isNumber[static_cast<std::size_t>(i)] && programFile && TreeHasOperand(items[i]))
            symbolic = true;
    }
    if (symbolic) {
        // Built when the program runs: ListToMat(EVALLIST({kind, rows, columns, elements...})).
        std::vector<TVexaObj *> list;
        list.push_back(StaticReal(vector ? 0 : 1));
        list.push_back(NewRealFromInt(rows, false));
        list.push_back(NewRealFromInt(columns, false));
        list.insert(list.end(), items, items + count);
        TVexaObj *shape = NewListFromItems(list.data(), static_cast<int>(list.size()));
        if (!shape || IsErrorObject(shape)) {
            // Until the list exists its parts are separate objects; afterwards releasing the
            // outermost object is enough, as the two steps below do.
            ReleaseAll(list);
            return shape;
        }
        TVexaObj *evaluated = NewCallNode(BuiltinAt(RowEvalList), &shape, 1);
        if (!evaluated || IsErrorObject(evaluated)) {
            ReleaseObject(shape);
            return evaluated;
        }
        TVexaObj *node = ListToMatDesc() ? NewCallNode(ListToMatDesc(), &evaluated, 1) : nullptr;
        if (!node || IsErrorObject(node))
            ReleaseObject(evaluated);
        return node ? node : ErrorObject(ErrSyntax);
    }

    // A copy of the pointers, so that consumed elements can be struck out without changing the
    // caller's array.
    std::vector<TVexaObj *> owned(items, items + count);
    TErrorCode code = ErrNone;
    for (int i = 0; i < count && IsMathOk(code); ++i) {
        if (isNumber[static_cast<std::size_t>(i)])
            continue;
        TVexaObj *value = EvalWhileParsing(owned[static_cast<std::size_t>(i)]);
        // EvalWhileParsing has taken the object, so ReleaseAll must not meet it again.
        owned[static_cast<std::size_t>(i)] = nullptr;
        if (IsErrorObject(value))
            code = ErrorObjectCode(value);
        else if (!GetComplexValue(value, &values[static_cast<std::size_t>(i)]))
            code = ErrInvalidInput;
        ReleaseObject(value);
    }
    // The numbers are already copied into values, so the element objects can go, on success as on
    // failure.
    ReleaseAll(owned);
    if (!IsMathOk(code))
        return ErrorObject(code);
    // The product is formed in long long because rows times columns could overflow an int.
    if (static_cast<long long>(count) > static_cast<long long>(rows) * columns)
        return ErrorObject(ErrInvalidInput);
    // One nonzero imaginary part makes the whole matrix complex; complex elements with zero
    // imaginary parts still give a real one.
    for (const TBcdComplex &z : values)
        complex = complex || !IsRealZero(&z.im);
    // The zero fill supplies the elements that were not typed. A vector gets one dimension, a
    // matrix two.
    TVexaMatrice *m = NewMatrixChecked(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                                       vector ? 1 : 2, MatrixFillZero, complex);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    for (int i = 0; i < count; ++i) {
        const TBcdComplex &z = values[static_cast<std::size_t>(i)];
        if (complex)
            SetComplexMatrixItem(m, static_cast<std::uint32_t>(i), &z);
        else
            SetRealMatrixItem(m, static_cast<std::uint32_t>(i), &z.re);
    }
    return AdoptMatrix(m);
}

namespace {

// One row: "[" elements "]".
TErrorCode ParseMatrixRow(TParser *parser, int *count)
{
    SkipBlanks(parser);
    if (*parser->cursor != u'[')
        return ErrSyntax;
    ++parser->cursor;
    bool closed = false;
    TErrorCode code = ParseItems(parser, u']', count, &closed);
    // An inner row must have its own "]" and at least one element, while the end of the text may
    // stand in for the outer bracket.
    if (IsMathOk(code) && !closed)
        code = ErrSyntax;
    if (IsMathOk(code) && *count == 0)
        code = ErrSyntax;
    return code;
}

TErrorCode ParseMatrixRows(TParser *parser, int *rows, int *columns, int *loose)
{
    // The first row fixes the number of columns that each later bracketed row must match.
    TErrorCode code = ParseMatrixRow(parser, columns);
    *rows = 1;
    *loose = 0;
    while (IsMathOk(code)) {
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        if (c == u']') {
            ++parser->cursor;
            break;
        }
        if (c == 0)
            break;
        if (c != parser->listSeparator)
            return ErrSyntax;
        ++parser->cursor;
        SkipBlanks(parser);
        if (*parser->cursor == u'[') {
            int n = 0;
            code = ParseMatrixRow(parser, &n);
            if (IsMathOk(code) && n != *columns)
                code = ErrSyntax;
            ++*rows;
        } else if (*rows == 1) {
            // Loose elements fill the following rows.
            code = ParseItems(parser, u']', loose);
            // ParseItems has already taken the outer "]" or reached the end of the text.
            break;
        } else {
            // Loose elements may follow the first row only, not a second bracketed one.
            code = ErrSyntax;
        }
    }
    return code;
}

} // namespace

// M1.
TErrorCode ParseMatrixLiteral(TParser *parser)
{
    const char16_t *open = parser->cursor++;
    const std::size_t base = parser->objects.size();
    SkipBlanks(parser);
    int rows = 1, columns = 0, loose = 0;
    // A second "[" makes it a matrix. For a vector, columns counts the elements and rows stays 1.
    const bool vector = *parser->cursor != u'[';
    TErrorCode code = vector ? ParseItems(parser, u']', &columns) : ParseMatrixRows(parser, &rows, &columns, &loose);
    if (IsMathOk(code) && columns == 0)
        code = ErrSyntax;
    if (IsMathOk(code)) {
        // Rounds up to full rows: "[[1,2],3,4,5]" has 2 columns and 3 loose elements, so 1 + (3 +
        // 1) / 2 = 3 rows, the last place being zero.
        if (loose > 0)
            rows += (loose + columns - 1) / columns;
        const int count = static_cast<int>(parser->objects.size() - base);
        std::vector<TVexaObj *> items = TakeObjectsAbove(parser, base);
        // The elements are off the stack and consumed here, whether a matrix or an error object
        // comes back.
        code = parser->PushObject(NewMatrixFromItems(items.data(), count, rows, columns, vector, parser->InProgramFile()));
    }
    if (!IsMathOk(code)) {
        // Drops the elements pushed before the failure, so that the stack is back at its height on
        // entry.
        parser->ReleaseObjectsAbove(base);
        if (parser->lenient)
            parser->cursor = SkipToClosing(open + 1, u'[', u']');
    }
    return code;
}
