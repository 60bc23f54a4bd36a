#include "Tamsk/builtins/cas/guards/values/cas_operator_chain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum class TTokenKind {
    Space,
    Word,
    Open,
    Close,
    Separator,
    Minus,
    Plus,
    Postfix,     // ! ' ² ³ °: an operand before and after
    TightSign,   // binds tighter than a sum: * / ^ @ % × ÷
    Sign,        // any other sign, or one of unknown binding
};

struct TToken {
    TTokenKind kind;
    std::size_t end;
};

bool IsAsciiWordByte(char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The code point of the UTF-8 sequence at i and its length (a byte that
// starts no sequence stands for itself).
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t *length)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
    std::size_t n = 1;
    while (n <= static_cast<std::size_t>(more) && i + n < text.size() &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
        c = (c << 6) | (static_cast<unsigned char>(text[i + n]) & 0x3Fu);
        ++n;
    }
    *length = n;
    return c;
}

// What a character beyond ASCII is to giac: the minus sign U+2212 is '-';
// squared, cubed and degree follow an operand; times and divide bind
// tighter than a sum; the other symbols of Latin-1 and the punctuation, arrows, mathematical
// operators and shapes of U+2000-U+2BFF are signs; anything else is a
// letter.
TTokenKind WideKind(char32_t c)
{
    if (c == 0x2212)
        return TTokenKind::Minus;
    if (c == 0xB2 || c == 0xB3 || c == 0xB0)
        return TTokenKind::Postfix;
    if (c == 0xD7 || c == 0xF7)
        return TTokenKind::TightSign;
    if ((c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x2BFF))
        return TTokenKind::Sign;
    return TTokenKind::Word;
}

TTokenKind AsciiKind(char c)
{
    switch (c) {
    case ' ': case '\t': case '\n': case '\r':
        return TTokenKind::Space;
    case '(': case '[': case '{':
        return TTokenKind::Open;
    case ')': case ']': case '}':
        return TTokenKind::Close;
    case ',': case ';':
        return TTokenKind::Separator;
    case '-':
        return TTokenKind::Minus;
    case '+':
        return TTokenKind::Plus;
    case '!': case '\'':
        return TTokenKind::Postfix;
    case '*': case '/': case '^': case '@': case '%':
        return TTokenKind::TightSign;
    default:
        return IsAsciiWordByte(c) ? TTokenKind::Word : TTokenKind::Sign;
    }
}

// The token at i: a run of letters, digits and decimal points, a string or
// a comment (as space), or one sign.
TToken TokenAt(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    const char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
        const std::size_t end = text.find('\n', i);
        return {TTokenKind::Space, end == std::string_view::npos ? n : end + 1};
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
        const std::size_t end = text.find("*/", i + 2);
        return {TTokenKind::Space, end == std::string_view::npos ? n : end + 2};
    }
    if (c == '"') {
        std::size_t j = i + 1;
        while (j < n && text[j] != '"')
            j += text[j] == '\\' ? 2 : 1;
        return {TTokenKind::Word, std::min(j + 1, n)};
    }
    std::size_t length = 1;
    const TTokenKind kind = static_cast<unsigned char>(c) < 0x80 ? AsciiKind(c) : WideKind(CodePointAt(text, i, &length));
    if (kind != TTokenKind::Word)
        return {kind, i + length};
    std::size_t j = i + length;
    while (j < n) {
        const char d = text[j];
        if (d == '.' && j + 1 < n && text[j + 1] >= '0' && text[j + 1] <= '9' && text[j - 1] >= '0' &&
            text[j - 1] <= '9') {
            ++j;
            continue;
        }
        std::size_t next = 1;
        if (static_cast<unsigned char>(d) < 0x80 ? !IsAsciiWordByte(d)
                                                 : WideKind(CodePointAt(text, j, &next)) != TTokenKind::Word)
            break;
        j += next;
    }
    return {TTokenKind::Word, j};
}

// Where the scan of a bracketed part started.
struct TChainLevel {
    int count;
    int sumStart;
};

} // namespace

int CasOperatorChain(std::string_view text)
{
    std::vector<TChainLevel> levels;
    int count = 0;
    int sumStart = 0;   // the count a sum's next term starts from
    int longest = 0;
    bool afterOperand = false;
    for (std::size_t i = 0; i < text.size();) {
        const TToken token = TokenAt(text, i);
        i = token.end;
        switch (token.kind) {
        case TTokenKind::Space:
            continue;
        case TTokenKind::Word:
            if (afterOperand)
                sumStart = ++count;
            afterOperand = !afterOperand;
            break;
        case TTokenKind::Open:
            levels.push_back({count, sumStart});
            sumStart = ++count;
            afterOperand = false;
            break;
        case TTokenKind::Close:
            if (!levels.empty()) {
                count = levels.back().count + 1;
                sumStart = levels.back().sumStart;
                levels.pop_back();
            }
            afterOperand = true;
            break;
        case TTokenKind::Separator:
            count = levels.empty() ? 0 : levels.back().count + 1;
            sumStart = count;
            afterOperand = false;
            break;
        case TTokenKind::Plus:
        case TTokenKind::Minus:
            if (afterOperand)
                count = sumStart + 1;
            else if (token.kind == TTokenKind::Minus)
                ++count;   // a negation
            afterOperand = false;
            break;
        case TTokenKind::Postfix:
            ++count;
            afterOperand = true;
            break;
        case TTokenKind::TightSign:
            ++count;
            afterOperand = false;
            break;
        case TTokenKind::Sign:
            sumStart = ++count;
            afterOperand = false;
            break;
        }
        longest = std::max(longest, count);
    }
    return longest;
}
