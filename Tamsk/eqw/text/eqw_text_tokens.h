// The tokenizer of the equation writer's text parser: one token of linear
// text at a position, with the decimal mark and list separator of the
// current number format.
#pragma once

#include "Tamsk/eqw/text/eqw_text_parser.h"

#include <cstdint>

struct TEqwTokenSpan {
    TEqwToken kind = EqwTokEnd;
    std::int32_t start = 0;
    std::int32_t length = 0;
};

struct TEqwMarks {
    char16_t decimalMark;  // "." or ","
    char16_t separator;    // "," or ";"
};

// The marks of the current language settings.
TEqwMarks CurrentEqwMarks();

// The token at text[position] (NUL-terminated text); blanks are a token.
TEqwTokenSpan ReadEqwToken(const char16_t *text, int position, const TEqwMarks &marks);
