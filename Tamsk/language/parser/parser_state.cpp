/*
 * Holds the mutable state of one parse and the small lexical tests its readers share. A parser
 * starts with separators and integer settings from the current language settings, and takes over
 * the spare stacks kept on this thread when they are held. Readers push results through
 * PushObject, which turns null and error objects into codes. PushMark and EndMark bracket a
 * construct, so that lenient mode can undo a failed one and keep its source text as a string piece
 * instead. The destructor releases what is left on the object stack, so a result must be popped
 * before the parser ends.
 */
#include "Tamsk/language/parser/parser_state.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>

namespace {

constexpr std::size_t kStackStart = 16;
constexpr std::size_t kListStep = 10;
// Stacks grown past this many entries are not kept for the next parser.
constexpr std::size_t kKeptEntriesMost = 4096;

// The stacks of the last parser that ended on this thread, empty, with the
// room they had: a program is parsed after another without allocating them
// again. A parser that starts while another runs makes its own.
struct TSpareStacks {
    std::vector<TVexaObj *> objects;
    std::vector<const TBuiltinDesc *> operators;
    std::vector<TVexaObj *> declarations;
    std::vector<TVexaObj *> scope;
    std::vector<TParserMark> marks;
    bool held = false;
};
thread_local TSpareStacks t_spare;

// Exchanges buffers without copying an element, so the same call serves both to take the spare
// room and to give it back.
void SwapStacks(TParser &parser, TSpareStacks &spare)
{
    parser.objects.swap(spare.objects);
    parser.operators.swap(spare.operators);
    parser.declarations.swap(spare.declarations);
    parser.scope.swap(spare.scope);
    parser.marks.swap(spare.marks);
}

} // namespace

TParser::TParser(const char16_t *text, CProgram *programContext, TArityCallback arityCallback, void *user,
                 bool lenientMode, std::uint8_t stackEntryMode)
    : textStart(text), cursor(text), program(programContext), arity(arityCallback), arityUser(user),
      lenient(lenientMode), stackEntry(stackEntryMode)
{
    // These are only starting values: they are copied into the parser, so a program header that
    // changes them leaves the language settings alone.
    const TLanguageSettings settings = CurrentLanguageSettings();
    decimalMark = DecimalMarkOfSetting(settings.decimalMarkSetting);
    listSeparator = ListSeparatorOfSetting(settings.decimalMarkSetting);
    integerBase = settings.integerBase;
    integerWidth = settings.integerWidth;
    TSpareStacks &spare = t_spare;
    if (spare.held) {
        SwapStacks(*this, spare);
        spare.held = false;
        return;
    }
    objects.reserve(kStackStart);
    operators.reserve(kStackStart);
    marks.reserve(kStackStart);
    declarations.reserve(kListStep);
    scope.reserve(kListStep);
}

TParser::~TParser()
{
    ReleaseObjectsAbove(0);
    TSpareStacks &spare = t_spare;
    // Capacity is measured, not size, because an emptied vector keeps its room. One oversized
    // stack is enough to drop all five.
    const std::size_t most = std::max({objects.capacity(), operators.capacity(), declarations.capacity(),
                                       scope.capacity(), marks.capacity()});
    if (spare.held || most > kKeptEntriesMost)
        return;
    // What declarations and scope still name is not theirs to release.
    operators.clear();
    declarations.clear();
    scope.clear();
    marks.clear();
    SwapStacks(*this, spare);
    spare.held = true;
}

TErrorCode TParser::PushObject(TVexaObj *obj)
{
    if (!obj)
        return ErrInsufficientMemory;
    if (IsErrorObject(obj)) {
        // The code has to be read before the object is released.
        const TErrorCode code = ErrorObjectCode(obj);
        ReleaseObject(obj);
        return code;
    }
    objects.push_back(obj);
    return ErrNone;
}

TVexaObj *TParser::PopObject()
{
    if (objects.empty())
        return nullptr;
    TVexaObj *top = objects.back();
    objects.pop_back();
    return top;
}

void TParser::ReleaseObjectsAbove(std::size_t count)
{
    while (objects.size() > count) {
        ReleaseObject(objects.back());
        objects.pop_back();
    }
}

void TParser::PushMark()
{
    marks.push_back({cursor, static_cast<std::uint16_t>(objects.size()), static_cast<std::uint16_t>(operators.size())});
}

bool TParser::PopMark(bool release)
{
    if (marks.empty())
        return false;
    const TParserMark mark = marks.back();
    marks.pop_back();
    if (release) {
        cursor = mark.cursor;
        ReleaseObjectsAbove(mark.objects);
        // The test keeps resize from growing the stack with null entries when fewer operators are
        // left than at the mark.
        if (operators.size() > mark.operators)
            operators.resize(mark.operators);
    }
    return true;
}

TErrorCode TParser::EndMark(TErrorCode code, TMarkAdjust adjust, int adjustValue)
{
    // On success, in strict mode or without a mark, what was built stays on the stacks and the
    // cursor stays where the reader left it.
    if (IsMathOk(code) || !lenient || marks.empty()) {
        PopMark(false);
        return code;
    }
    // Both ends are taken first, since PopMark(true) removes the mark and rewinds the cursor to
    // start.
    const char16_t *start = marks.back().cursor;
    const char16_t *end = cursor;
    PopMark(true);
    end = adjust ? adjust(start, end) : end + adjustValue;
    if (end < start)
        end = start;
    // The piece must move the parse on, or the same failure would repeat.
    if (end == start) {
        // At the terminating 0 there is no text to keep, so the original failure is returned with
        // the stacks already rolled back.
        if (*start == 0)
            return code;
        ++end;
    }
    TVexaObj *piece = NewStringFromText(start, static_cast<int>(end - start), false);
    if (!piece || IsErrorObject(piece))
        return PushObject(piece);
    piece->type |= StringTextPieceFlag;
    cursor = end;
    return PushObject(piece);
}

bool TParser::Enter()
{
    // A refused entry leaves depth unchanged, so Leave belongs only to an Enter that answered
    // true.
    if (depth >= ParserNestingLimit)
        return false;
    ++depth;
    return true;
}

const char16_t *SkipBlanks(const char16_t *p)
{
    while (*p && IsBlankUnit(*p))
        ++p;
    return p;
}

void SkipBlanks(TParser *parser) { parser->cursor = SkipBlanks(parser->cursor); }

bool SkipComment(TParser *parser)
{
    const char16_t *p = parser->cursor;
    if (p[0] != u'/' || p[1] != u'/')
        return false;
    // The line break itself is left in place; it counts as a blank and goes with the next
    // SkipBlanks.
    while (*p && *p != u'\n')
        ++p;
    parser->cursor = p;
    return true;
}

void SkipBlanksAndComments(TParser *parser)
{
    do
        SkipBlanks(parser);
    while (SkipComment(parser));
}

int LetterRun(const char16_t *p)
{
    int n = 0;
    while (IsAsciiLetter(p[n]))
        ++n;
    return n;
}

int MatchNoCase(const char16_t *p, const char16_t *word)
{
    int n = 0;
    // Text that ends early mismatches on its 0, so nothing past the terminator is read.
    for (; word[n]; ++n)
        if (FoldAscii(p[n]) != FoldAscii(word[n]))
            return 0;
    return n;
}

bool AtKeyword(TParser *parser, const char16_t *keyword, bool comments)
{
    if (comments)
        SkipBlanksAndComments(parser);
    else
        SkipBlanks(parser);
    const int run = LetterRun(parser->cursor);
    // Comparing with the whole run rejects longer words: for the keyword END, the text "ENDS" has
    // a run of 4 but a match of 3.
    return run > 0 && MatchNoCase(parser->cursor, keyword) == run;
}

bool TakeKeyword(TParser *parser, const char16_t *keyword, bool comments)
{
    if (!AtKeyword(parser, keyword, comments))
        return false;
    parser->cursor += LetterRun(parser->cursor);
    return true;
}

namespace {

struct TStopWord {
    const char16_t *word;
    bool separatorEnds;   // the statement separator may follow directly
};

const TStopWord kStopWords[] = {
    {u"DO", false},  {u"TO", false},   {u"STEP", false},  {u"END", true},
    {u"THEN", true}, {u"ELSE", true},  {u"UNTIL", true},  {u"DOWNTO", true},
};

} // namespace

bool AtStopper(const TParser *parser)
{
    const char16_t *p = parser->cursor;
    const char16_t c = *p;
    if (c == 0 || c == u')' || c == u']' || c == u'}' || c == u'\'' || c == u'`' || c == parser->listSeparator ||
        c == parser->statementSeparator)
        return true;
    // A word counts only when a blank, the end of text or, for some, the statement separator
    // follows: "TOTAL" does not stop at TO, and "END;" stops where "DO;" does not.
    for (const TStopWord &stop : kStopWords) {
        const int n = MatchNoCase(p, stop.word);
        if (n == 0)
            continue;
        const char16_t after = p[n];
        if (after <= 32 || (stop.separatorEnds && after == parser->statementSeparator))
            return true;
    }
    return false;
}

const char16_t *SkipToClosing(const char16_t *p, char16_t open, char16_t close)
{
    // The opening bracket is already behind p, hence level 1. From "a(b)c)d" the level goes 2, 1,
    // 0 and the answer points at "d"; without a closing bracket it points at the terminating 0.
    int level = 1;
    for (; *p; ++p) {
        if (*p == open)
            ++level;
        else if (*p == close && --level == 0)
            return p + 1;
    }
    return p;
}
