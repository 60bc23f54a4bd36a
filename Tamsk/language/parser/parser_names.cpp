// Names in program text: scanning a name, reading it as an identifier, and a
// name reference with its argument list, whose meaning comes from the
// caller, the program's declarations, the scope, the built-ins or name
// resolution; an unknown run of capitals reads as a product of the
// one-letter variables.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <string>
#include <vector>

namespace {

constexpr int kNameBufferUnits = 32;
constexpr char16_t kPi = u'\u03C0';

// Units that end a name although they would otherwise continue it.
constexpr char16_t kNameStops[] = {u'{', u'|', u'}', StoreSign, InverseSign, MinusSign,
                                   SquareSign, SqrtSign, u'\u2264', u'\u2260', u'\u2265'};

bool StartsName(char16_t c) { return IsAsciiLetter(c) || c == u'%' || c == u'`' || c >= 0x80; }

bool ContinuesName(char16_t c, char16_t mark)
{
    if (IsAsciiLetter(c) || IsDecimalDigit(c) || c == u'_' || c == mark)
        return true;
    if (c < 0x61)
        return false;
    for (char16_t stop : kNameStops)
        if (c == stop)
            return false;
    return true;
}

bool TextEquals(const char16_t *a, int length, const char16_t *b)
{
    for (int i = 0; i < length; ++i)
        if (a[i] != b[i] || b[i] == 0)
            return false;
    return b[length] == 0;
}

bool IdentifierIs(const TVexaObj *obj, const char16_t *name, int length)
{
    return IsObjectOfType(obj, ObjIdentifier) && QualifierLength(obj) == 0 &&
           TextEquals(name, length, IdentifierName(obj));
}

// Names of a LOCAL or EXPORT node stand at its even arguments.
bool DeclaresName(const TVexaObj *node, const char16_t *name, int length)
{
    for (int i = 0; i < CallArgCount(node); i += 2)
        if (IdentifierIs(CallArgs(node)[i], name, length))
            return true;
    return false;
}

struct TNameRange {
    int minimum = 0;
    int maximum = 0;
    const TBuiltinDesc *desc = nullptr;   // the node's descriptor, or none
    bool bareName = false;                // the name alone stands for its value
};

bool FromArityCallback(const TParser *parser, const char16_t *name, int length, TNameRange *range)
{
    if (!parser->arity)
        return false;
    const int answer = parser->arity(name, length, parser->arityUser);
    if (answer < 0)
        return false;
    range->minimum = answer & 0xFF;
    range->maximum = (answer >> 8) & 0xFF;
    return true;
}

bool FromDeclarations(const TParser *parser, const char16_t *name, int length, TNameRange *range)
{
    for (const TVexaObj *entry : parser->declarations) {
        if (IsObjectOfType(entry, ObjCall) && DeclaresName(entry, name, length)) {
            *range = {0, 16};
            return true;
        }
        if (IdentifierIs(entry, name, length)) {
            *range = {0, 16};
            return true;
        }
        if (IsObjectOfType(entry, ObjUserFunction) && TextEquals(name, length, UserFunctionText(entry, 0))) {
            *range = {UserFunctionParamCount(entry), UserFunctionParamCount(entry)};
            return true;
        }
    }
    return false;
}

bool FromScope(const TParser *parser, const char16_t *name, int length, TNameRange *range)
{
    for (const TVexaObj *entry : parser->scope) {
        bool found = false;
        if (IsObjectOfType(entry, ObjCall)) {
            found = DeclaresName(entry, name, length);
        } else if (IsObjectOfType(entry, ObjUserFunction)) {
            for (int i = 1; i <= UserFunctionParamCount(entry) && !found; ++i)
                found = TextEquals(name, length, UserFunctionText(entry, i));
        }
        if (found) {
            *range = {0, 2};
            return true;
        }
    }
    return false;
}

bool FromResolution(const TVexaObj *id, TNameRange *range)
{
    const TBuiltinDesc *desc = nullptr;
    if (!ResolveName(nullptr, id, &desc, false, false) || !desc)
        return false;
    *range = {desc->minArgs, desc->maxArgs, desc};
    // A user function kept in a user variable, named without arguments, is
    // the function itself (written into an app's definition, for one).
    range->bareName = desc->handler == SlotVarGet && desc->derivative == DerivUserFunction;
    if (desc->flags & BuiltinDynamic) {
        // The node is built on the name; the interpreter resolves it again.
        FreeDescriptor(const_cast<TBuiltinDesc *>(desc));
        range->desc = nullptr;
    }
    return true;
}

bool IsOperatorName(const char16_t *name, int length)
{
    for (const TBuiltinDesc *desc = BuiltinAt(RowNthRoot); desc <= BuiltinAt(RowWhere); ++desc)
        if (TextEquals(name, length, desc->name))
            return true;
    return false;
}

bool IsCapitalRun(const char16_t *name, int length)
{
    for (int i = 0; i < length; ++i)
        if (!((name[i] >= u'A' && name[i] <= u'Z') || name[i] == ThetaSign))
            return false;
    return true;
}

TErrorCode PushLetterVariable(TParser *parser, char16_t letter)
{
    return PushNode(parser, FindBuiltinChar(letter), nullptr, 0);
}

// R2: "ABC" reads as (A*B)*C; the last letter is read again as the next
// operand and joined by implied multiplication.
TErrorCode ParseLetterRun(TParser *parser, const char16_t *name, int length)
{
    TErrorCode code = PushLetterVariable(parser, name[0]);
    for (int i = 1; i + 1 < length && IsMathOk(code); ++i) {
        code = PushLetterVariable(parser, name[i]);
        if (IsMathOk(code))
            code = PushCallOf(parser, BuiltinAt(RowMultiply), 2);
    }
    --parser->cursor;
    return code;
}

// R1 step 4: "(" or "[" arguments up to the matching bracket or the end.
TErrorCode ParseArguments(TParser *parser, const TNameRange &range, int *count)
{
    *count = 0;
    const char16_t *afterName = parser->cursor;
    SkipBlanks(parser);
    const char16_t open = *parser->cursor;
    if (open != u'(' && open != u'[') {
        if (*parser->cursor != u'_')
            parser->cursor = afterName;
        return ErrNone;
    }
    const char16_t close = open == u'(' ? u')' : u']';
    const char16_t *inside = ++parser->cursor;
    SkipBlanks(parser);
    TErrorCode code = ErrNone;
    if (*parser->cursor == close) {
        ++parser->cursor;
    } else if (*parser->cursor != 0) {
        if (range.maximum == 0)
            code = ErrSyntax;
        while (IsMathOk(code)) {
            code = ParseExpression(parser);
            if (!IsMathOk(code))
                break;
            ++*count;
            SkipBlanks(parser);
            const char16_t c = *parser->cursor;
            if (c == close) {
                ++parser->cursor;
                break;
            }
            if (c == 0)
                break;
            if (c != parser->listSeparator || *count >= range.maximum) {
                code = ErrSyntax;
                break;
            }
            ++parser->cursor;
        }
    }
    if (!IsMathOk(code) && parser->lenient)
        parser->cursor = SkipToClosing(inside, open, close);
    return code;
}

// The length of the name at text (its first unit taken as it is): up to
// the first unit that does not continue a name, or a second qualifier mark.
int NameRunLength(const char16_t *text, char16_t mark)
{
    int length = 1;
    int marks = 0;
    for (; ContinuesName(text[length], mark); ++length) {
        if (text[length] == mark && ++marks == 2)
            break;
    }
    return length;
}

bool IsSubscriptDigit(char16_t c) { return c >= u'\u2080' && c <= u'\u2089'; }

// π stands alone as the constant, except that π followed by a subscript
// digit starts a longer name when a variable of that name is known here
// (the app variable π₀); the length of the name read at the cursor.
int PiNameLength(const TParser *parser, int scanned)
{
    const char16_t *text = parser->cursor;
    if (scanned != 1 || text[0] != kPi || !IsSubscriptDigit(text[1]))
        return scanned;
    const char16_t mark = parser->decimalMark ? parser->decimalMark : CurrentQualifierMark();
    const int length = NameRunLength(text, mark);
    if (length > IdentifierReadLimit)
        return scanned;
    TVexaObj *id = NewIdentifier(text, length, parser->decimalMark);
    if (!id || IsErrorObject(id))
        return scanned;
    const char16_t *name = IdentifierName(id);
    const int nameLength = IdentifierNameLength(id);
    const bool qualified = QualifierLength(id) > 0;
    TNameRange range;
    const bool known = (!qualified && FromArityCallback(parser, name, nameLength, &range)) ||
                       (!qualified && parser->InProgramFile() && FromDeclarations(parser, name, nameLength, &range)) ||
                       (!qualified && FromScope(parser, name, nameLength, &range)) || FromResolution(id, &range);
    ReleaseObject(id);
    return known ? length : scanned;
}

} // namespace

int ScanName(const char16_t *text, char16_t *buffer, char16_t qualifierMark)
{
    if (buffer)
        buffer[0] = 0;
    if (!text || !StartsName(text[0]))
        return 0;
    const char16_t mark = qualifierMark ? qualifierMark : CurrentQualifierMark();
    const int length = text[0] != kPi && text[0] != ImaginarySign ? NameRunLength(text, mark) : 1;
    if (buffer) {
        int n = 0;
        while (n < length && n < kNameBufferUnits - 1 && text[n] != mark) {
            buffer[n] = text[n];
            ++n;
        }
        buffer[n] = 0;
    }
    return length;
}

// L4.
TErrorCode ParseName(TParser *parser, bool)
{
    // Apps' name hooks are consulted once apps exist; a plain scan until then.
    const int length = PiNameLength(parser, ScanName(parser->cursor, nullptr, parser->decimalMark));
    if (length == 0)
        return ErrSyntax;
    if (length > IdentifierReadLimit) {
        parser->cursor += parser->lenient ? length : IdentifierReadLimit;
        return ErrSyntax;
    }
    TVexaObj *id = NewIdentifier(parser->cursor, length, parser->decimalMark);
    const TErrorCode code = parser->PushObject(id);
    if (IsMathOk(code))
        parser->cursor += length;
    return code;
}

// R1.
TErrorCode ParseNameReference(TParser *parser)
{
    const char16_t *start = parser->cursor;
    const TErrorCode code = ParseName(parser, true);
    if (!IsMathOk(code))
        return code;
    return ParseNameCall(parser, start, nullptr);
}

// A name qualified by an app whose hook reads past where a plain name ends
// (Spreadsheet.A1:B3): the length of the whole, else 0.
int QualifiedHookLength(const TParser *parser, const TBuiltinDesc **desc)
{
    const TEvalServices &services = EvalServices();
    const char16_t *text = parser->cursor;
    const char16_t mark = parser->decimalMark ? parser->decimalMark : CurrentQualifierMark();
    int q = 0;
    while (q < IdentifierReadLimit && text[q] && text[q] != mark && ContinuesName(text[q], mark))
        ++q;
    if (!services.findApp || !StartsName(text[0]) || text[q] != mark)
        return 0;
    TAppHandle *app = services.findApp(std::u16string(text, std::size_t(q)).c_str());
    const int n = app ? services.appNameHook(app, text + q + 1, desc) : 0;
    if (n > 0 && q + 1 + n > ScanName(text, nullptr, mark))
        return q + 1 + n;
    if (*desc && ((*desc)->flags & BuiltinDynamic))
        FreeDescriptor(*desc);
    *desc = nullptr;
    return 0;
}

TErrorCode ParseAppName(TParser *parser, bool *taken)
{
    *taken = false;
    const TEvalServices &services = EvalServices();
    TAppHandle *app = services.appNameHook && services.currentApp ? services.currentApp() : nullptr;
    if (!app)
        return ErrNone;
    const TBuiltinDesc *desc = nullptr;
    int length = services.appNameHook(app, parser->cursor, &desc);
    if (length <= 0) {
        if (desc && (desc->flags & BuiltinDynamic))
            FreeDescriptor(desc);
        desc = nullptr;
        length = QualifiedHookLength(parser, &desc);
    }
    if (length <= 0 || length > IdentifierReadLimit) {
        if (desc && (desc->flags & BuiltinDynamic))
            FreeDescriptor(desc);
        return ErrNone;
    }
    *taken = true;
    const char16_t *start = parser->cursor;
    const TErrorCode code = parser->PushObject(NewIdentifier(start, length, parser->decimalMark));
    if (!IsMathOk(code)) {
        if (desc && (desc->flags & BuiltinDynamic))
            FreeDescriptor(desc);
        return code;
    }
    parser->cursor += length;
    return ParseNameCall(parser, start, desc);
}

// R1 steps 2 to 6.
TErrorCode ParseNameCall(TParser *parser, const char16_t *start, const TBuiltinDesc *given)
{
    TErrorCode code = ErrNone;
    TVexaObj *id = parser->TopObject();
    const char16_t *name = IdentifierName(id);
    const int length = IdentifierNameLength(id);
    const bool qualified = QualifierLength(id) > 0;
    if (IsOperatorName(name, length)) {
        if (given && (given->flags & BuiltinDynamic))
            FreeDescriptor(given);
        parser->cursor = start;
        return ErrSyntax;
    }

    TNameRange range;
    bool known = false;
    if (given) {
        range = {given->minArgs, given->maxArgs, given};
        if (given->flags & BuiltinDynamic) {
            // The node is built on the name; the interpreter resolves it again.
            FreeDescriptor(given);
            range.desc = nullptr;
        }
        known = true;
    }
    known = known || (!qualified && FromArityCallback(parser, name, length, &range)) ||
                 (!qualified && parser->InProgramFile() && FromDeclarations(parser, name, length, &range)) ||
                 (!qualified && FromScope(parser, name, length, &range));
    if (!known && !qualified) {
        if (const TBuiltinDesc *desc = FindBuiltin(name, BuiltinAt(RowDerivative), 0)) {
            range = {desc->minArgs, desc->maxArgs, desc};
            known = true;
        }
    }
    if (!known)
        known = FromResolution(id, &range);
    if (!known) {
        if (qualified || parser->InProgramFile() || !IsCapitalRun(name, length)) {
            parser->cursor = start;
            return ErrSyntax;
        }
        std::vector<char16_t> letters(name, name + length);
        ReleaseObject(parser->PopObject());
        return ParseLetterRun(parser, letters.data(), length);
    }

    const std::size_t idIndex = parser->objects.size() - 1;
    int count = 0;
    const char16_t *afterName = parser->cursor;
    code = ParseArguments(parser, range, &count);
    const bool bare = range.bareName && count == 0 && parser->cursor == afterName;
    if (IsMathOk(code) && count < range.minimum && !bare)
        code = ErrSyntax;
    if (!IsMathOk(code))
        return code;
    std::vector<TVexaObj *> args(parser->objects.begin() + static_cast<std::ptrdiff_t>(idIndex) + 1,
                                 parser->objects.end());
    parser->objects.resize(idIndex);
    if (range.desc) {
        ReleaseObject(id);
        return PushNode(parser, range.desc, args.data(), count);
    }
    TVexaObj *node = NewFunctionNode(id, args.data(), count);
    if (!node || IsErrorObject(node)) {
        for (TVexaObj *arg : args)
            ReleaseObject(arg);
        ReleaseObject(id);
    }
    return parser->PushObject(node);
}
