// Test helper: a parsed object as compact text, so that tables of parser
// cases read like the trees they expect: calls as NAME(args), reals in plain
// decimal, "#value:width/base" integers, "@name" identifiers, prog(a;b)
// blocks, [..] matrices, {..} lists, "text" strings, value_unit, (re,im).
#pragma once

#include "Tamsk/toolboxes/object_header.h"
#include "tests/support/error_text.h"
#include "tests/support/utf16_text.h"

#include <initializer_list>
#include <string>

std::string TreeText(const TVexaObj *obj);

enum class ParseMode { Statements, Expression, Stack, Program };
// The tree that ParseText makes of text, or "error N@position".
std::string ParseShown(const char16_t *text, ParseMode mode = ParseMode::Statements);

// One row of a parser table: the text and the tree expected of it.
struct TParseCase {
    const char16_t *text;
    const char *expected;
};
// Checks every row, naming the text of a row that fails.
void CheckParses(std::initializer_list<TParseCase> cases, ParseMode mode = ParseMode::Statements);
