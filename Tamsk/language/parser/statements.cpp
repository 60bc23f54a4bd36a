// Statement sequences and the control statements (IF, CASE, IFERR, FOR,
// WHILE, REPEAT, RETURN, BREAK, CONTINUE, KILL) with the LOCAL and EXPORT
// declarations. Each statement becomes a call node of its built-in whose
// arguments are conditions, expressions and program blocks.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/language/programs/program_names.h"

#include <vector>

namespace {

// Checked before a clause is read: the 127th IF is accepted, the 128th is a syntax error.
constexpr int kCaseClauses = 127;
// Names allowed in one LOCAL or EXPORT declaration; a ninth is a syntax error.
constexpr int kDeclarationEntries = 8;

const char16_t *const kStatementStopWords[] = {u"DO", u"TO", u"STEP"};
const char16_t *const kEndWords[] = {u"END", u"THEN", u"ELSE", u"UNTIL", u"DOWNTO"};

TErrorCode Expect(TParser *parser, const char16_t *keyword, bool comments = false)
{
    return TakeKeyword(parser, keyword, comments) ? ErrNone : ErrSyntax;
}

// Builds desc over the n objects on top of the stack.
TErrorCode Finish(TParser *parser, const TBuiltinDesc *desc, std::size_t base, std::uint8_t typeFlags = 0)
{
    const std::size_t n = parser->objects.size() - base;
    std::vector<TVexaObj *> args(parser->objects.begin() + static_cast<std::ptrdiff_t>(base), parser->objects.end());
    // The stack is cut back first, so that the new node takes the place of its arguments instead
    // of landing on top of them.
    parser->objects.resize(base);
    const TErrorCode code = PushNode(parser, desc, args.data(), static_cast<int>(n));
    // Only after success is the top object the new node, so the flags must not be set otherwise.
    if (IsMathOk(code))
        parser->TopObject()->type |= typeFlags;
    return code;
}

// Besides testing, this moves the cursor past blanks.
bool AtSeparatorOrEnd(TParser *parser)
{
    SkipBlanks(parser);
    return *parser->cursor == parser->statementSeparator || *parser->cursor == 0;
}

// The tail IF and IFERR share after their head (code is the head's result):
// THEN statements, an optional ELSE with statements, END.
TErrorCode ParseThenElseEnd(TParser *parser, TErrorCode code, std::size_t base, TBuiltinRow row)
{
    // The result is threaded through each step: after the first failure the remaining steps are
    // skipped and that code is returned. Objects pushed so far are left on the stack.
    if (IsMathOk(code))
        code = Expect(parser, u"THEN");
    if (IsMathOk(code))
        code = ParseStatements(parser);
    // ParseStatements stops in front of a stop word without taking it, which is why ELSE and END
    // are still there to be read.
    if (IsMathOk(code) && TakeKeyword(parser, u"ELSE", false))
        code = ParseStatements(parser);
    if (IsMathOk(code))
        code = Expect(parser, u"END");
    return IsMathOk(code) ? Finish(parser, BuiltinAt(row), base) : code;
}

// The tail FOR and WHILE share after their head (code is the head's
// result): DO statements END.
TErrorCode ParseDoEnd(TParser *parser, TErrorCode code, std::size_t base, TBuiltinRow row,
                      std::uint8_t typeFlags = 0)
{
    // Works like ParseThenElseEnd: a failed head skips everything below. The body becomes the last
    // argument, after what the head has pushed.
    if (IsMathOk(code))
        code = Expect(parser, u"DO");
    if (IsMathOk(code))
        code = ParseStatements(parser);
    if (IsMathOk(code))
        code = Expect(parser, u"END");
    return IsMathOk(code) ? Finish(parser, BuiltinAt(row), base, typeFlags) : code;
}

TErrorCode ParseIf(TParser *parser, std::size_t base)
{
    return ParseThenElseEnd(parser, ParseExpression(parser), base, RowIf);
}

TErrorCode ParseCase(TParser *parser, std::size_t base)
{
    int clauses = 0;
    TErrorCode code = ErrNone;
    // Each clause leaves two objects, its condition and its block. The loop ends at the first word
    // that is not IF, and the code below then expects a default branch or the closing END.
    while (IsMathOk(code) && TakeKeyword(parser, u"IF", true)) {
        if (++clauses > kCaseClauses)
            return ErrSyntax;
        code = ParseExpression(parser);
        if (IsMathOk(code))
            code = Expect(parser, u"THEN", true);
        if (IsMathOk(code))
            code = ParseStatements(parser);
        if (IsMathOk(code))
            code = Expect(parser, u"END", true);
        if (IsMathOk(code)) {
            SkipBlanksAndComments(parser);
            // The separator after a clause's END is optional.
            if (*parser->cursor == parser->statementSeparator)
                ++parser->cursor;
        }
    }
    if (!IsMathOk(code))
        return code;
    if (clauses == 0)
        return ErrSyntax;
    // The word DEFAULT may be left out, since the result of taking it is not checked: statements
    // straight after the last clause form the default branch too. Two clauses give 4 items, or 5
    // with a default, so an odd count marks its presence.
    if (!AtKeyword(parser, u"END", true)) {
        TakeKeyword(parser, u"DEFAULT", true);
        code = ParseStatements(parser);
        if (!IsMathOk(code))
            return code;
    }
    code = Expect(parser, u"END", true);
    if (!IsMathOk(code))
        return code;
    // One argument: the block of conditions and branches.
    std::vector<TVexaObj *> items(parser->objects.begin() + static_cast<std::ptrdiff_t>(base), parser->objects.end());
    parser->objects.resize(base);
    TVexaObj *block = NewProgramFromItems(items.data(), static_cast<int>(items.size()));
    // Without a block nobody owns the items any more, because the stack was cut back above, so
    // they are released one by one.
    if (!block || IsErrorObject(block)) {
        for (TVexaObj *item : items)
            ReleaseObject(item);
        return parser->PushObject(block);
    }
    return PushNode(parser, BuiltinAt(RowCase), &block, 1);
}

TErrorCode ParseIfErr(TParser *parser, std::size_t base)
{
    // The head is a statement block instead of a condition; it ends by itself at THEN, which is a
    // stop word.
    return ParseThenElseEnd(parser, ParseStatements(parser), base, RowIfErr);
}

// Leaves five arguments in fixed order: variable, start, limit, step, body. "FOR I FROM 1 TO 9 DO"
// and "FOR I := 1 TO 9 DO" give the same node.
TErrorCode ParseFor(TParser *parser, std::size_t base)
{
    SkipBlanks(parser);
    TErrorCode code = ParseNameReference(parser);
    if (!IsMathOk(code))
        return code;
    SkipBlanks(parser);
    if (parser->cursor[0] == u':' && parser->cursor[1] == u'=')
        parser->cursor += 2;
    else if (!TakeKeyword(parser, u"FROM", false))
        return ErrSyntax;
    code = ParseExpression(parser);
    if (!IsMathOk(code))
        return code;
    // The direction is kept as a flag in the node's type byte, not as an argument.
    std::uint8_t flags = 0;
    if (TakeKeyword(parser, u"DOWNTO", false))
        flags = CallDownToFlag;
    else if (!TakeKeyword(parser, u"TO", false))
        return ErrSyntax;
    code = ParseExpression(parser);
    if (IsMathOk(code)) {
        // A missing STEP pushes 1, also for DOWNTO, so the body stays the fifth argument either
        // way.
        if (TakeKeyword(parser, u"STEP", false))
            code = ParseExpression(parser);
        else
            code = parser->PushObject(StaticReal(1));
    }
    return ParseDoEnd(parser, code, base, RowFor, flags);
}

TErrorCode ParseWhile(TParser *parser, std::size_t base)
{
    return ParseDoEnd(parser, ParseExpression(parser), base, RowWhile);
}

// The body is read before the condition, so the arguments stand in the opposite order to those of
// WHILE.
TErrorCode ParseRepeat(TParser *parser, std::size_t base)
{
    TErrorCode code = ParseStatements(parser);
    if (IsMathOk(code))
        code = Expect(parser, u"UNTIL");
    if (IsMathOk(code))
        code = ParseExpression(parser);
    // END is required only when something other than the separator or the end of the text follows
    // the condition.
    if (IsMathOk(code) && !AtSeparatorOrEnd(parser))
        code = Expect(parser, u"END");
    return IsMathOk(code) ? Finish(parser, BuiltinAt(RowUntil), base) : code;
}

// RETURN, BREAK and CONTINUE: an optional value that the statement
// separator (or the end of the text) must follow.
TErrorCode ParseJump(TParser *parser, std::size_t base, TBuiltinRow row, bool stopWordsEnd)
{
    SkipBlanks(parser);
    // With stopWordsEnd, which RETURN alone sets, a stop word also means that there is no value:
    // "RETURN END" is accepted. For BREAK and CONTINUE the stop word would be read as an
    // expression.
    const bool bare = AtSeparatorOrEnd(parser) || (stopWordsEnd && AtStopWord(parser));
    if (!bare) {
        const TErrorCode code = ParseExpression(parser);
        if (!IsMathOk(code))
            return code;
        // After a value a stop word is not enough, even for RETURN: "RETURN 5 END" fails and
        // "RETURN 5; END" passes. PrintBlock in the printer writes a final ";" for this reason.
        if (!AtSeparatorOrEnd(parser))
            return ErrSyntax;
    }
    return Finish(parser, BuiltinAt(row), base);
}

TErrorCode ParseKill(TParser *parser, std::size_t base)
{
    // KILL takes no value, so the separator or the end must follow directly; the node has no
    // arguments.
    if (!AtSeparatorOrEnd(parser))
        return ErrSyntax;
    return Finish(parser, BuiltinAt(RowKill), base);
}

// The base is not needed, since ParseDeclaration notes the stack height itself when no name has
// been read yet.
TErrorCode ParseLocal(TParser *parser, std::size_t) { return ParseDeclaration(parser, BuiltinAt(RowLocal), 0, false); }

using TStatementReader = TErrorCode (*)(TParser *, std::size_t);

TErrorCode ParseReturn(TParser *parser, std::size_t base) { return ParseJump(parser, base, RowReturn, true); }
TErrorCode ParseBreak(TParser *parser, std::size_t base) { return ParseJump(parser, base, RowBreak, false); }
TErrorCode ParseContinue(TParser *parser, std::size_t base) { return ParseJump(parser, base, RowContinue, false); }

// Links a keyword to the reader that runs once the keyword has been consumed; the reader also gets
// the height of the object stack at that moment.
struct TStatementRule {
    const char16_t *keyword;
    TStatementReader reader;
};

const TStatementRule kStatements[] = {
    {u"IF", ParseIf},         {u"CASE", ParseCase},         {u"IFERR", ParseIfErr},
    {u"FOR", ParseFor},       {u"WHILE", ParseWhile},       {u"REPEAT", ParseRepeat},
    {u"RETURN", ParseReturn}, {u"BREAK", ParseBreak},       {u"CONTINUE", ParseContinue},
    {u"KILL", ParseKill},     {u"LOCAL", ParseLocal},
};

// S2.
TErrorCode ParseStatement(TParser *parser)
{
    for (const TStatementRule &rule : kStatements) {
        // The height is taken before the reader pushes anything, so Finish later collects exactly
        // this statement's objects.
        if (TakeKeyword(parser, rule.keyword, false))
            return rule.reader(parser, parser->objects.size());
    }
    // Text that starts with none of the keywords is read as an expression.
    return ParseExpression(parser);
}

// Compares qualifier and name unit by unit, so case counts. The lengths are compared first, which
// lets the loops index both objects by the length of a.
bool SameName(const TVexaObj *a, const TVexaObj *b)
{
    if (QualifierLength(a) != QualifierLength(b) || IdentifierNameLength(a) != IdentifierNameLength(b))
        return false;
    for (int i = 0; i < QualifierLength(a); ++i)
        if (IdentifierQualifier(a)[i] != IdentifierQualifier(b)[i])
            return false;
    for (int i = 0; i < IdentifierNameLength(a); ++i)
        if (IdentifierName(a)[i] != IdentifierName(b)[i])
            return false;
    return true;
}

} // namespace

// Only looks and leaves the cursor alone. The words of the first list need a blank or the end
// after them, those of the second may also be followed by the separator: "END;" stops a block,
// "DO;" does not.
bool AtStopWord(const TParser *parser)
{
    const char16_t *p = parser->cursor;
    for (const char16_t *word : kStatementStopWords) {
        const int n = MatchNoCase(p, word);
        if (n && p[n] <= 32)
            return true;
    }
    for (const char16_t *word : kEndWords) {
        const int n = MatchNoCase(p, word);
        if (n && (p[n] <= 32 || p[n] == parser->statementSeparator))
            return true;
    }
    return false;
}

// S1.
TErrorCode ParseStatements(TParser *parser)
{
    // Each successful Enter is paired with the Leave below, so the loop must be left by break and
    // not by return.
    if (!parser->Enter())
        return ErrInsufficientMemory;
    const std::size_t base = parser->objects.size();
    // Declarations made inside the block are added to the scope after this point and dropped again
    // when the block ends.
    const std::size_t scopeBase = parser->scope.size();
    TErrorCode code = ErrNone;
    for (;;) {
        SkipBlanks(parser);
        // The stop word is left for the caller, which knows which one it wants. A block that stops
        // at once is valid and has no statements.
        if (*parser->cursor == 0 || AtStopWord(parser))
            break;
        if (SkipComment(parser))
            continue;
        code = ParseStatement(parser);
        if (!IsMathOk(code))
            break;
        SkipBlanks(parser);
        // A statement without a separator after it ends the block without an error; whether the
        // text found there is acceptable is up to the caller.
        if (*parser->cursor != parser->statementSeparator)
            break;
        ++parser->cursor;
    }
    // Runs on failure too, so that names of a broken block do not stay visible to later text.
    if (parser->scope.size() > scopeBase)
        parser->scope.resize(scopeBase);
    parser->Leave();
    // On failure the statements read so far remain on the parser stack.
    if (!IsMathOk(code))
        return code;
    std::vector<TVexaObj *> statements(parser->objects.begin() + static_cast<std::ptrdiff_t>(base),
                                       parser->objects.end());
    parser->objects.resize(base);
    TVexaObj *block = NewProgramFromItems(statements.data(), static_cast<int>(statements.size()));
    // The statements are off the stack by now; if they did not get into a block they have to be
    // released here. The null or error object is still pushed for the caller.
    if (!block || IsErrorObject(block)) {
        for (TVexaObj *statement : statements)
            ReleaseObject(statement);
    }
    return parser->PushObject(block);
}

// D1.
TErrorCode ParseDeclaration(TParser *parser, const TBuiltinDesc *desc, int flagValue, bool nameRead)
{
    // When the caller has already read the first name, it is on top of the stack and belongs to
    // this declaration, so the base lies one lower.
    const std::size_t base = parser->objects.size() - (nameRead ? 1 : 0);
    const bool exported = desc == BuiltinAt(RowExport);
    for (int entry = 0;; ++entry) {
        if (entry >= kDeclarationEntries)
            return ErrSyntax;
        // A name read by the caller ends at the cursor.
        const char16_t *nameStart = parser->cursor;
        if (entry == 0 && nameRead) {
            // Steps back from the cursor to the start of the name, which works only if the caller
            // has not moved on, not even over blanks.
            nameStart -= IdentifierNameLength(parser->TopObject());
        } else {
            SkipBlanks(parser);
            nameStart = parser->cursor;
            const TErrorCode code = ParseName(parser, false);
            if (!IsMathOk(code))
                return code;
        }
        TVexaObj *name = parser->TopObject();
        // From base on, the stack alternates name, value, name, value, with the new name last. The
        // bound leaves that one out: for A, 1, A only index 0 is compared, and the second A is
        // found to be a repeat.
        for (std::size_t i = base; i + 1 < parser->objects.size(); i += 2) {
            if (SameName(parser->objects[i], name)) {
                // Puts the cursor back on the offending name, so that the error position points at
                // it and not behind it.
                parser->cursor = nameStart;
                return ErrSyntax;
            }
        }
        // Only exported names must be free elsewhere; a LOCAL name only has to differ from the
        // others in its own declaration.
        if (exported && !IsNameFree(parser, name, false, false)) {
            parser->cursor = nameStart;
            return ErrSyntax;
        }
        SkipBlanks(parser);
        TErrorCode code = ErrNone;
        if (parser->cursor[0] == u':' && parser->cursor[1] == u'=') {
            parser->cursor += 2;
            code = ParseExpression(parser);
        } else if (parser->cursor[0] == u'=') {
            ++parser->cursor;
            code = ParseExpression(parser);
        } else {
            // A name without a start value gets zero, which keeps the pairs of name and value
            // complete.
            code = parser->PushObject(StaticZero());
        }
        if (!IsMathOk(code))
            return code;
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        // The separator is not consumed, as the statement loop expects to find it.
        if (c == parser->statementSeparator || c == 0)
            break;
        if (c != parser->listSeparator)
            return ErrSyntax;
        ++parser->cursor;
    }
    // The value goes into the high four bits of the type byte, so 1 sets bit 16 and the low four
    // bits stay untouched.
    TErrorCode code = Finish(parser, desc, base, static_cast<std::uint8_t>(flagValue << 4));
    if (!IsMathOk(code))
        return code;
    // Both lists receive a pointer to the node that stays on the object stack. Exported nodes go
    // to a list that the end of a block does not cut back. As this happens after all start values
    // are read, a name is not yet in scope inside its own declaration.
    if (exported)
        parser->declarations.push_back(parser->TopObject());
    else
        parser->scope.push_back(parser->TopObject());
    return code;
}
