/*
 * Cuts linear text into tokens, one per call. ReadEqwToken looks at the character at a position
 * and tries blanks, numbers, the list separator, fixed symbols and strings, and finally names,
 * whose kind comes from a keyword table. The order matters because a character can belong to
 * several classes, and the marks passed in settle what a comma means. No position is stored
 * between calls: the caller moves on by the returned length.
 */
#include "Tamsk/eqw/text/eqw_text_tokens.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/parser/parser.h"

#include <cstring>

namespace {

struct TKeyword {
    const char16_t *name;
    TEqwToken kind;
};

// Words that are operators share the kind of a symbol or of each other: XOR has the kind of OR,
// and MOD that of "*". Code that must tell them apart has to look at the text of the span.
constexpr TKeyword kKeywords[] = {
    {u"OR", EqwTokOr},          {u"XOR", EqwTokOr},         {u"AND", EqwTokAnd},
    {u"NOT", EqwTokNot},        {u"MOD", EqwTokTimes},      {u"NTHROOT", EqwTokNthRoot},
    {u"IF", EqwTokKeyword},     {u"TO", EqwTokKeyword},     {u"DO", EqwTokKeyword},
    {u"END", EqwTokKeyword},    {u"FOR", EqwTokKeyword},    {u"THEN", EqwTokKeyword},
    {u"ELSE", EqwTokKeyword},   {u"CASE", EqwTokKeyword},   {u"STEP", EqwTokKeyword},
    {u"KILL", EqwTokKeyword},   {u"VIEW", EqwTokKeyword},   {u"BEGIN", EqwTokKeyword},
    {u"WHILE", EqwTokKeyword},  {u"UNTIL", EqwTokKeyword},  {u"IFERR", EqwTokKeyword},
    {u"BREAK", EqwTokKeyword},  {u"LOCAL", EqwTokKeyword},  {u"CHECK", EqwTokKeyword},
    {u"REPEAT", EqwTokKeyword}, {u"RETURN", EqwTokKeyword}, {u"EXPORT", EqwTokKeyword},
    {u"UNCHECK", EqwTokKeyword}, {u"CONTINUE", EqwTokKeyword},
    // Words of the language's statements that read as names otherwise, which
    // would make a bracket after them look like a call.
    {u"FROM", EqwTokKeyword},   {u"DOWNTO", EqwTokKeyword}, {u"DEFAULT", EqwTokKeyword},
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The name is a slice of the text without its own terminator, so both ends are checked. "TOP"
// stops after two letters with n below its length 3, and "T" stops where the keyword still has an
// "O"; neither matches TO. Case counts, so "to" is a plain name.
TEqwToken KindOfName(const char16_t *name, int length)
{
    for (const TKeyword &keyword : kKeywords) {
        int n = 0;
        while (keyword.name[n] && n < length && keyword.name[n] == name[n])
            ++n;
        if (n == length && !keyword.name[n])
            return keyword.kind;
    }
    return EqwTokName;
}

// Digits with one decimal mark, then an exponent with its digits.
int NumberLength(const char16_t *text, char16_t decimalMark)
{
    int n = 0;
    while (IsDigit(text[n]))
        ++n;
    if (text[n] == decimalMark) {
        ++n;
        while (IsDigit(text[n]))
            ++n;
    }
    // An exponent starts with one character or with the three of a subscript 10 and "^". It is
    // taken only if a digit follows: "1.5E-3" has length 6, but "2E+" has length 1 and leaves the
    // E to the next token.
    int mark = 0;
    if (text[n] == u'E' || text[n] == u'\u1D07')
        mark = 1;
    else if (text[n] == u'\u2081' && text[n + 1] == u'\u2080' && text[n + 2] == u'^')
        mark = 3;
    if (mark) {
        int e = n + mark;
        if (text[e] == u'+' || text[e] == u'-' || text[e] == u'\u2212')
            ++e;
        if (IsDigit(text[e])) {
            while (IsDigit(text[e]))
                ++e;
            n = e;
        }
    }
    return n;
}

bool IsBaseDigit(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'F'); }

// A based integer: "#", an optional minus, digits up to F, an optional
// width (":" with an optional minus and decimal digits) and an optional base
// letter; 0 when no digit follows the "#".
int BasedIntegerLength(const char16_t *text)
{
    int n = 1;
    if (text[n] == u'-' || text[n] == u'\u2212')
        ++n;
    if (!IsBaseDigit(text[n]))
        return 0;
    // Only capitals are digits here, which leaves a small "b" or "d" free as the base letter:
    // "#1Fb" is 1F with base letter b, length 4.
    while (IsBaseDigit(text[n]))
        ++n;
    if (text[n] == u':') {
        // The colon is taken only with a width behind it. "#FF:16h" is one token of length 7,
        // while "#1:=A" ends after "#1" so that ":=" can still be read as a store.
        int w = n + 1;
        if (text[w] == u'-' || text[w] == u'\u2212')
            ++w;
        if (IsDigit(text[w])) {
            while (IsDigit(text[w]))
                ++w;
            n = w;
        }
    }
    if (text[n] == u'b' || text[n] == u'o' || text[n] == u'd' || text[n] == u'h')
        ++n;
    return n;
}

} // namespace

TEqwMarks CurrentEqwMarks()
{
    // Both marks come from one reading of the setting, so they belong to the same number format.
    const int setting = CurrentLanguageSettings().decimalMarkSetting;
    return {DecimalMarkOfSetting(setting), ListSeparatorOfSetting(setting)};
}

TEqwTokenSpan ReadEqwToken(const char16_t *text, int position, const TEqwMarks &marks)
{
    const char16_t *at = text + position;
    auto token = [&](TEqwToken kind, int length) { return TEqwTokenSpan{kind, position, length}; };
    const char16_t c = at[0];
    if (c == 0)
        return token(EqwTokEnd, 0);
    if (IsBlank(c)) {
        int n = 1;
        while (IsBlank(at[n]))
            ++n;
        return token(EqwTokBlanks, n);
    }
    // Comes before the separator test: with a decimal comma ",5" is a number. A mark without a
    // digit behind it falls through to the tests below.
    if (IsDigit(c) || (c == marks.decimalMark && IsDigit(at[1])))
        return token(EqwTokNumber, NumberLength(at, marks.decimalMark));
    // A based integer is one number, which no operator splits.
    if (c == u'#') {
        if (const int length = BasedIntegerLength(at))
            return token(EqwTokNumber, length);
    }
    if (c == marks.separator)
        return token(EqwTokSeparator, 1);
    switch (c) {
    case u':': return at[1] == u'=' ? token(EqwTokStore, 2) : token(EqwTokOther, 1);
    case u'\u25B6': return at[1] == u'*' || at[1] == u'_' ? token(EqwTokPostfix, 2) : token(EqwTokStore, 1);
    case u'<': return token(EqwTokCompare, at[1] == u'=' || at[1] == u'>' ? 2 : 1);
    case u'>': return token(EqwTokCompare, at[1] == u'=' ? 2 : 1);
    case u'=': return token(EqwTokCompare, at[1] == u'=' ? 2 : 1);
    case u'\u2260': case u'\u2264': case u'\u2265': return token(EqwTokCompare, 1);
    case u'|': return token(EqwTokBar, 1);
    case u'+': case u'-': return token(EqwTokPlusMinus, 1);
    case u'\u2212': return token(EqwTokNegate, 1);
    case u'*': return token(EqwTokTimes, 1);
    case u'/': return token(EqwTokDivide, 1);
    case u'\'': return token(EqwTokApostrophe, 1);
    case u'^': return token(EqwTokPower, 1);
    case u'\u221A': return token(EqwTokSqrt, 1);
    case u'!': case u'`': return token(EqwTokPostfix, 1);
    case u'\u00B2': case u'\uE004': return token(EqwTokSquare, 1);
    case u'_': return token(EqwTokUnit, 1);
    case u'(': return token(EqwTokOpenParen, 1);
    case u')': return token(EqwTokCloseParen, 1);
    case u'[': return token(EqwTokOpenBracket, 1);
    case u']': return token(EqwTokCloseBracket, 1);
    case u'{': return token(EqwTokOpenBrace, 1);
    case u'}': return token(EqwTokCloseBrace, 1);
    case u';': return token(EqwTokStatementEnd, 1);
    case u'\u03A3': case u'\u2202': case u'\u222B': return token(EqwTokName, 1);
    case u'"': {
        int n = 1;
        while (at[n] && at[n] != u'"')
            ++n;
        // An unclosed string runs to the end of the text: "ab with only its opening quote has
        // length 3, with both quotes 4.
        return token(EqwTokString, at[n] ? n + 1 : n);
    }
    case u'.':
        if (at[1] == u'*' || at[1] == u'/')
            return token(EqwTokTimes, 2);
        if (at[1] == u'^')
            return token(EqwTokDotPower, 2);
        break;
    default: break;
    }
    const int nameLength = ScanName(at, nullptr, marks.decimalMark);
    if (nameLength > 0)
        return token(KindOfName(at, nameLength), nameLength);
    // Each token but EqwTokEnd has a length of at least 1, so a loop that adds the length gets to
    // the end of the text.
    return token(EqwTokOther, 1);
}

int GetFirstToken(const char16_t *text, int *length)
{
    // Null text counts as empty and gives EqwTokEnd with length 0. Leading blanks are not skipped;
    // they are the first token.
    const TEqwTokenSpan first = ReadEqwToken(text ? text : u"", 0, CurrentEqwMarks());
    if (length)
        *length = first.length;
    return first.kind;
}
