// The top level of a program file: "#pragma mode(...)" headers, the ICON
// directive, variable declarations and functions with BEGIN ... END bodies,
// with forward declarations and EXPORT, KEY and VIEW modifiers.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/language/programs/program_icon.h"
#include "Tamsk/language/programs/program_names.h"

#include <string>
#include <vector>

namespace {

constexpr int kParameterLimit = 16;
constexpr int kTitleLimit = 31;

struct TModifiers {
    bool exported = false;
    bool key = false;
    bool view = false;
    std::u16string title;
};

// Forward-declared identifiers live only in the declaration list.
struct TForwardNames {
    // An entry that is still an identifier here is a forward declaration that never got its body.
    // Those given a body were replaced by the function object, which is not released here.
    TParser *parser;
    ~TForwardNames()
    {
        for (TVexaObj *entry : parser->declarations)
            if (IsObjectOfType(entry, ObjIdentifier))
                ReleaseObject(entry);
    }
};

// "INTEGER(" [base letter [[-]digits]] ")".
TErrorCode ParseIntegerSetting(TParser *parser)
{
    // The cursor is already past "(". An empty setting, "INTEGER()", succeeds and changes nothing.
    const char16_t *p = parser->cursor;
    if (*p == u')') {
        parser->cursor = p + 1;
        return ErrNone;
    }
    static const char16_t kLetters[] = u"bodh";
    int base = -1;
    // The position in kLetters is the stored base: b is 0, o is 1, d is 2 and h is 3.
    for (int i = 0; i < 4; ++i)
        if (*p == kLetters[i])
            base = i;
    if (base < 0)
        return ErrSyntax;
    ++p;
    // A base letter alone, as in "INTEGER(h)", keeps the present width.
    int width = parser->integerWidth;
    if (*p != u')') {
        bool negative = false;
        if (*p == u'-' || *p == MinusSign) {
            negative = true;
            ++p;
        }
        // "h-32" gives base 3 and width -32. Stopping after three digits keeps value at 999 or
        // less, so the range test below cannot be upset by overflow.
        int value = 0, digits = 0;
        for (; digits < 3 && IsDecimalDigit(*p); ++digits, ++p)
            value = value * 10 + (*p - u'0');
        if (digits == 0)
            return ErrSyntax;
        width = negative ? -value : value;
        // Widths run from -63 to 64 without 0, which also fits the signed 8-bit field.
        if (width < -63 || width > 64 || width == 0)
            return ErrSyntax;
    }
    if (*p == 0)
        return ErrSyntax;
    // The parser is changed only here, after the checks above, so a refused setting leaves base
    // and width as they were.
    parser->cursor = p + 1;
    parser->integerBase = static_cast<std::uint8_t>(base);
    parser->integerWidth = static_cast<std::int8_t>(width);
    return ErrNone;
}

// "SEPARATOR(" up to three units taken literally ")".
TErrorCode ParseSeparatorSetting(TParser *parser)
{
    // The order is fixed: "SEPARATOR(.,;)" sets the decimal mark to ".", the list separator to ","
    // and the statement separator to ";". With fewer units the later targets keep their values,
    // and ")" cannot be chosen because it ends the list.
    char16_t *targets[] = {&parser->decimalMark, &parser->listSeparator, &parser->statementSeparator};
    const char16_t *p = parser->cursor;
    for (int i = 0; i < 3 && *p && *p != u')'; ++i)
        *targets[i] = *p++;
    if (*p != u')')
        return ErrSyntax;
    parser->cursor = p + 1;
    return ErrNone;
}

// P2, after "#pragma": "mode(" settings ")".
TErrorCode ParseHeader(TParser *parser)
{
    if (!TakeKeyword(parser, u"MODE", true) || *parser->cursor != u'(')
        return ErrSyntax;
    ++parser->cursor;
    // Settings may come in any order and number. Each setting reader passes its own ")", so a ")"
    // seen at the top of the loop closes MODE itself.
    for (;;) {
        SkipBlanks(parser);
        if (*parser->cursor == u')') {
            ++parser->cursor;
            return ErrNone;
        }
        const int run = LetterRun(parser->cursor);
        const char16_t *word = parser->cursor;
        if (run == 0 || word[run] != u'(')
            return ErrSyntax;
        parser->cursor += run + 1;
        TErrorCode code = ErrSyntax;
        // MatchNoCase alone would accept a longer word that begins with the name; the run length
        // makes it exact.
        if (run == 9 && MatchNoCase(word, u"SEPARATOR") == run)
            code = ParseSeparatorSetting(parser);
        else if (run == 7 && MatchNoCase(word, u"INTEGER") == run)
            code = ParseIntegerSetting(parser);
        if (!IsMathOk(code))
            return code;
    }
}

// P4. False when no word follows a modifier (the loop ends).
TErrorCode ParseModifiers(TParser *parser, TModifiers *modifiers, bool *more)
{
    *more = true;
    struct TModifier {
        const char16_t *word;
        int step;
    };
    // Each step is taken at most once and in rising order, because next moves past the step just
    // read. "EXPORT KEY" reads both words, while in "KEY EXPORT" the second is left for the name
    // reader. A LOCAL after EXPORT clears the export again.
    const TModifier kOrder[] = {{u"EXPORT", 0}, {u"LOCAL", 1}, {u"KEY", 2}, {u"VIEWS", 3}, {u"VIEW", 3}};
    int next = 0;
    for (;;) {
        bool taken = false;
        for (const TModifier &m : kOrder) {
            if (m.step < next || !TakeKeyword(parser, m.word, true))
                continue;
            taken = true;
            next = m.step + 1;
            if (m.step == 0)
                modifiers->exported = true;
            else if (m.step == 1)
                modifiers->exported = false;
            else if (m.step == 2)
                modifiers->key = true;
            else
                modifiers->view = true;
            if (m.step == 3) {
                SkipBlanks(parser);
                if (*parser->cursor != u'"')
                    return ErrSyntax;
                const char16_t *title = ++parser->cursor;
                while (*parser->cursor && *parser->cursor != u'"')
                    ++parser->cursor;
                // The title ends at the next quote, with no escape for a quote inside it. An
                // unclosed title or one of more than 31 units is a syntax error.
                if (*parser->cursor != u'"' || parser->cursor - title > kTitleLimit)
                    return ErrSyntax;
                modifiers->title.assign(title, parser->cursor);
                ++parser->cursor;
                SkipBlanks(parser);
                // One list separator between the title and the function name is optional.
                if (*parser->cursor == parser->listSeparator)
                    ++parser->cursor;
            }
            break;
        }
        if (!taken)
            break;
        SkipBlanksAndComments(parser);
        // Neither letters nor a name follow, so there is nothing to declare; this ends the file as
        // a success, not as an error.
        if (LetterRun(parser->cursor) == 0 && ScanName(parser->cursor, nullptr, parser->decimalMark) == 0) {
            *more = false;
            return ErrNone;
        }
    }
    return ErrNone;
}

// Compares unit by unit, so case matters. An identifier with a qualifier equals nothing, not even
// itself.
bool SameIdentifier(const TVexaObj *a, const TVexaObj *b)
{
    const int n = IdentifierNameLength(a);
    if (n != IdentifierNameLength(b) || QualifierLength(a) || QualifierLength(b))
        return false;
    for (int i = 0; i < n; ++i)
        if (IdentifierName(a)[i] != IdentifierName(b)[i])
            return false;
    return true;
}

// P5, with the function's identifier on top of the stack and the cursor at
// "(" or "BEGIN".
TErrorCode ParseFunction(TParser *parser, const TModifiers &modifiers, const char16_t *nameStart)
{
    // The parameters are pushed directly above the name, so this index marks where the whole
    // header begins on the object stack.
    const std::size_t nameIndex = parser->objects.size() - 1;
    const char16_t *parameterList = parser->cursor;
    int count = 0;
    if (*parser->cursor == u'(') {
        ++parser->cursor;
        SkipBlanks(parser);
        if (*parser->cursor == u')') {
            ++parser->cursor;
        } else {
            for (;;) {
                SkipBlanks(parser);
                const char16_t *start = parser->cursor;
                TErrorCode code = ParseName(parser, false);
                if (!IsMathOk(code))
                    return code;
                TVexaObj *parameter = parser->TopObject();
                bool repeated = false;
                // The bound leaves out the parameter just read, which is on top. For f(a,b,a) with
                // the name at index 0, the third parameter sits at 3 and is compared with 1 and 2,
                // and matches at 1.
                for (std::size_t i = nameIndex + 1; i + 1 < parser->objects.size(); ++i)
                    repeated = repeated || SameIdentifier(parser->objects[i], parameter);
                // The count is raised last, so only a name that passed the other tests adds to it;
                // the seventeenth is refused. The cursor goes back to the parameter at fault.
                if (repeated || QualifierLength(parameter) || !IsNameFree(nullptr, parameter, true, false) ||
                    ++count > kParameterLimit) {
                    parser->cursor = start;
                    return ErrSyntax;
                }
                SkipBlanks(parser);
                if (*parser->cursor == u')') {
                    ++parser->cursor;
                    break;
                }
                if (*parser->cursor != parser->listSeparator)
                    return ErrSyntax;
                ++parser->cursor;
            }
        }
    }
    if (modifiers.view && count > 0)
        return ErrSyntax;
    TVexaObj *name = parser->objects[nameIndex];

    SkipBlanksAndComments(parser);
    if (*parser->cursor == parser->statementSeparator) {
        // A forward declaration.
        if (modifiers.exported || modifiers.key || modifiers.view || !IsNameFree(parser, name, false, false)) {
            parser->cursor = parameterList;
            return ErrSyntax;
        }
        ++parser->cursor;
        // The parameter names are dropped and only the function's identifier moves to the
        // declarations, so a forward declaration does not record how many parameters there were.
        // From then on TForwardNames or the function's definition releases it.
        parser->ReleaseObjectsAbove(nameIndex + 1);
        parser->declarations.push_back(parser->PopObject());
        return ErrNone;
    }
    if (!IsNameFree(parser, name, false, true)) {
        parser->cursor = nameStart;
        return ErrSyntax;
    }
    if (!TakeKeyword(parser, u"BEGIN", true))
        return ErrSyntax;

    // The ids are the name, the parameters and a zero that stands as the body until the real one
    // is parsed; count covers the parameters only. They leave the object stack first, so that the
    // function object takes their place there.
    std::vector<TVexaObj *> ids(parser->objects.begin() + static_cast<std::ptrdiff_t>(nameIndex), parser->objects.end());
    parser->objects.resize(nameIndex);
    ids.push_back(StaticZero());
    TVexaObj *forward = nullptr;
    for (TVexaObj *&entry : parser->declarations)
        if (IsObjectOfType(entry, ObjIdentifier) && SameIdentifier(entry, ids[0]))
            forward = entry;
    TVexaObj *function = NewUserFunctionFromNames(ids.data(), count, modifiers.view ? modifiers.title.c_str() : nullptr);
    TErrorCode code = parser->PushObject(function);
    if (!IsMathOk(code))
        return code;
    // The flags wait until PushObject has succeeded, since function may be null or an error object
    // before that.
    function->type |= (modifiers.exported ? UserFunctionExportedFlag : 0) | (modifiers.key ? UserFunctionKeyFlag : 0);
    if (forward) {
        // The entry is replaced before the identifier is released, so TForwardNames finds a
        // function there and does not release the identifier a second time.
        for (TVexaObj *&entry : parser->declarations)
            if (entry == forward)
                entry = function;
        ReleaseObject(forward);
    } else {
        parser->declarations.push_back(function);
    }
    // The function is already declared and in scope while its statements are parsed. The scope
    // entry is removed before the code is tested, so a failed body does not leave it behind.
    parser->scope.push_back(function);
    code = ParseStatements(parser);
    parser->scope.pop_back();
    if (!IsMathOk(code))
        return code;
    if (!TakeKeyword(parser, u"END", true))
        return ErrSyntax;
    SkipBlanksAndComments(parser);
    if (*parser->cursor != parser->statementSeparator)
        return ErrSyntax;
    ++parser->cursor;
    // Popping the body leaves the function on top of the stack, as one item of the program.
    TVexaObj *body = parser->PopObject();
    auto *record = As<TUserFunctionObj>(function);
    // Stack objects hold no references, so the record takes its own to the new body, and gives up
    // the one to the placeholder zero before the field is overwritten.
    RetainObject(body);
    ReleaseObjectRef(record->body);
    record->body = body;
    return ErrNone;
}

// P6, with the first name on top of the stack.
TErrorCode ParseVariables(TParser *parser, const TModifiers &modifiers)
{
    // KEY and VIEW apply to functions only; for variables just the export setting is passed on, as
    // flag value 4.
    if (modifiers.key || modifiers.view)
        return ErrSyntax;
    TErrorCode code = ParseDeclaration(parser, BuiltinAt(RowExport), modifiers.exported ? 4 : 0, true);
    if (!IsMathOk(code))
        return code;
    if (*parser->cursor != parser->statementSeparator)
        return ErrSyntax;
    ++parser->cursor;
    return ErrNone;
}

TErrorCode ParseTopLevelItem(TParser *parser, bool *more)
{
    TModifiers modifiers;
    TErrorCode code = ParseModifiers(parser, &modifiers, more);
    if (!IsMathOk(code) || !*more)
        return code;
    SkipBlanksAndComments(parser);
    const char16_t *start = parser->cursor;
    code = ParseName(parser, false);
    if (!IsMathOk(code))
        return code;
    // A name declared at the top level must not carry a qualifier; the cursor returns to its start
    // so that the failure is reported there.
    if (QualifierLength(parser->TopObject())) {
        parser->cursor = start;
        return ErrSyntax;
    }
    const char16_t *afterName = parser->cursor;
    SkipBlanksAndComments(parser);
    const char16_t c = *parser->cursor;
    // "(" or BEGIN after the name means a function; an assignment, "=" or a separator means
    // variables. The separators are those of the parser at this point, so an earlier mode header
    // affects the choice.
    if (c == u'(' || AtKeyword(parser, u"BEGIN", true))
        return ParseFunction(parser, modifiers, start);
    if ((c == u':' && parser->cursor[1] == u'=') || c == u'=' || c == parser->listSeparator ||
        c == parser->statementSeparator) {
        // The declaration reader starts directly behind the name, before the blanks and comments
        // skipped to look ahead.
        parser->cursor = afterName;
        return ParseVariables(parser, modifiers);
    }
    return ErrSyntax;
}

} // namespace

// P1-P8.
TErrorCode ParseProgramFile(TParser *parser)
{
    // Declared first, so that its destructor covers each return below, failures included.
    TForwardNames forwardNames{parser};
    // Whatever lies above base at the end is an item of this program; objects pushed earlier are
    // left alone.
    const std::size_t base = parser->objects.size();
    TErrorCode code = ErrNone;
    for (bool more = true; more && IsMathOk(code);) {
        SkipBlanksAndComments(parser);
        if (*parser->cursor == 0)
            break;
        if (*parser->cursor == u'#') {
            ++parser->cursor;
            if (LetterRun(SkipBlanks(parser->cursor)) == 0)
                break;
            if (TakeKeyword(parser, u"PRAGMA", true)) {
                code = ParseHeader(parser);
                continue;
            }
        }
        if (TakeKeyword(parser, u"ICON", true)) {
            code = ParseProgramIcon(parser);
            continue;
        }
        code = ParseTopLevelItem(parser, &more);
    }
    if (!IsMathOk(code))
        return code;
    // The items leave the stack before the program is made. If that fails they belong to nobody,
    // so they are released here, and PushObject then turns the null or error object into a code.
    std::vector<TVexaObj *> items(parser->objects.begin() + static_cast<std::ptrdiff_t>(base), parser->objects.end());
    parser->objects.resize(base);
    TVexaObj *program = NewProgramFromItems(items.data(), static_cast<int>(items.size()));
    if (!program || IsErrorObject(program))
        for (TVexaObj *item : items)
            ReleaseObject(item);
    return parser->PushObject(program);
}
