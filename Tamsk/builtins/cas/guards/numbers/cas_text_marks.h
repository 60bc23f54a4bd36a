// CAS text in the calculator's number conventions, turned into the text
// giac's lexer reads, and giac's printed text turned back: one scan over
// the text's tokens, string literals and names passed over whole, so that
// only the marks of numbers and the separators between items change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether the current calculator's Home separator setting writes numbers
// with a decimal comma.
bool CasDecimalComma();

// The text giac reads for calculator text: the exponent mark U+1D07 of a
// number becomes "e" and a minus U+2212 in an exponent "-". With a decimal
// comma, a comma within a number (after its digits, or before them where
// no operand precedes it) is the number's mark and becomes ".", ";"
// within "(", "[" and a list's braces separates arguments and items,
// becoming "," (at the top level, in a block of statements and in braces
// that hold one it ends a statement and stays), other commas stay, and a
// point within a number is refused as on Home: refused, when given,
// receives its offset (npos for none). The result is never longer than the
// text; origin, when given, receives for each of its bytes (and for its
// end) the offset of the text's byte it came from.
std::string CasTextForGiac(std::string_view text, bool decimalComma, std::vector<std::uint32_t> *origin,
                           std::size_t *refused = nullptr);

// giac's printed text as it reads back with a decimal comma: the point of
// each number becomes "," and each comma between items ";" (in a block of
// statements a comma stays). String literals (giac prints their text as
// it is, a quote doubled) and names are kept as printed.
std::string CasTextWithDecimalComma(std::string_view printed);
