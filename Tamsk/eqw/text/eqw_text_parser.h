// CEqw5Parser reads linear calculator text (pasted or stored text, template
// text, printed objects) and builds the equation-writer nodes that show it:
// fractions for "/", powers for "^", roots, units, matrices and the
// structures of integrate, limit, logb, Σ, ∂, ABS, sqrt, factorial and
// PIECEWISE. It only lays out: what it cannot place stays plain text. In its
// measuring mode it builds nothing and reports facts about the text (binding
// level, first and last token, start of the last operand) that decide
// brackets in the linear text. Separators follow the language settings.
#pragma once

#include <cstdint>

class CEqw5NodeLine;

// Token kinds of the text parser.
enum TEqwToken : std::int32_t {
    EqwTokEnd = 0,
    EqwTokBlanks = 1,
    EqwTokStore = 2,         // ":=" and "▶"
    EqwTokCompare = 3,
    EqwTokBar = 4,
    EqwTokOr = 5,            // OR, XOR
    EqwTokAnd = 6,
    EqwTokNot = 7,
    EqwTokPlusMinus = 8,
    EqwTokNegate = 9,        // U+2212
    EqwTokTimes = 10,        // "*", ".*", "./", MOD
    EqwTokDivide = 11,
    EqwTokApostrophe = 12,
    EqwTokPower = 13,
    EqwTokNthRoot = 14,
    EqwTokDotPower = 15,
    EqwTokSqrt = 16,
    EqwTokPostfix = 17,      // "!", back quote, "▶" then "*" or "_"
    EqwTokSquare = 18,       // "²" and the reciprocal glyph
    EqwTokUnit = 19,
    EqwTokSeparator = 20,
    EqwTokOpenParen = 21,
    EqwTokCloseParen = 22,
    EqwTokOpenBracket = 23,
    EqwTokCloseBracket = 24,
    EqwTokOpenBrace = 25,
    EqwTokCloseBrace = 26,
    EqwTokNumber = 27,
    EqwTokName = 28,
    EqwTokKeyword = 29,
    EqwTokStatementEnd = 30,
    EqwTokString = 31,
    EqwTokOther = 32,
    EqwTokNone = 33,
};

// Binding levels that measuring reports beside those of the operators.
inline constexpr int kEqwLevelDisjoint = -1;  // top-level operands that do not join
inline constexpr int kEqwLevelGroup = 16;   // a bracketed group or a call
inline constexpr int kEqwLevelEmpty = 17;
inline constexpr int kEqwLevelOperand = 99; // a single number or name

// Facts about a text, from one measuring pass.
struct TEqwTextFacts {
    std::int32_t bindingLevel = kEqwLevelEmpty;
    std::int32_t lastToken = EqwTokEnd;
    std::int32_t lastOperandStart = 0;
};

// The root line of the nodes of text, owned by the caller; null when the
// nodes would nest deeper than kEqwMaxDepth, a matrix would pass
// kEqwMaxMatrixCells cells, or memory runs out (callers insert plain text).
CEqw5NodeLine *ParseExpressionToNodes(const char16_t *text, std::uint8_t structuredInput);

// Measuring mode. text is NUL-terminated.
TEqwTextFacts MeasureEqwText(const char16_t *text);
int GetParsedBindingLevel(const char16_t *text);
int GetParsedLastToken(const char16_t *text);
int GetParsedLastOperandStart(const char16_t *text);
// The kind of the first token of text (blanks are a token) and its length.
int GetFirstToken(const char16_t *text, int *length);
