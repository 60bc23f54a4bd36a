/*
 * Parses a name with an optional count in parentheses into a call node whose arguments are zero
 * placeholders, and pushes it on the parser's object stack. Without a descriptor from the caller,
 * the name is first read and resolved here, and the cursor goes back if it does not resolve. The
 * count then has to fit the descriptor's limits.
 */
#include "Tamsk/language/interpreter/builtin_routines.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"

#include <vector>

namespace {

// "()", "(d)" or "(dd)" right after the name, the second of two digits 0
// to 5; otherwise the minimum.
TErrorCode ReadCount(TParser *parser, int minimum, int maximum, int *count)
{
    *count = minimum;
    const char16_t *p = parser->cursor;
    if (*p != u'(')
        return ErrNone;
    ++p;
    int digits = 0, value = 0;
    for (; digits < 2 && IsDecimalDigit(*p); ++digits, ++p)
        value = value * 10 + (*p - u'0');
    if (digits == 2 && p[-1] > u'5')
        return ErrSyntax;
    // Also stops a third digit, since the loop reads at most two: (123) is a syntax error.
    if (*p != u')')
        return ErrSyntax;
    if (digits > 0)
        *count = value;
    if (*count < minimum || *count > maximum)
        return ErrSyntax;
    // The cursor moves only once the count is accepted; an error leaves it at the parenthesis.
    parser->cursor = p + 1;
    return ErrNone;
}

} // namespace

TErrorCode ParseStackCommand(TParser *parser, TVexaObj *identifier, const TBuiltinDesc *desc)
{
    if (!desc) {
        const char16_t *start = parser->cursor;
        TErrorCode code = ParseName(parser, false);
        if (!IsMathOk(code))
            return code;
        identifier = parser->PopObject();
        if (!ResolveName(nullptr, identifier, &desc, false, false) || !desc) {
            ReleaseObject(identifier);
            parser->cursor = start;
            return ErrSyntax;
        }
    }
    // Copied now because a dynamic descriptor is freed just below.
    const int minimum = desc->minArgs, maximum = desc->maxArgs;
    if (desc->flags & BuiltinDynamic) {
        // The node is built on the name; the interpreter resolves it again.
        FreeDescriptor(const_cast<TBuiltinDesc *>(desc));
        desc = nullptr;
    }
    int count = 0;
    const TErrorCode code = ReadCount(parser, minimum, maximum, &count);
    if (!IsMathOk(code)) {
        ReleaseObject(identifier);
        return code;
    }
    const std::vector<TVexaObj *> placeholders(static_cast<std::size_t>(count), StaticZero());
    TVexaObj *node = desc ? NewCallNode(desc, placeholders.data(), count)
                          : NewFunctionNode(identifier, placeholders.data(), count);
    // Only a function node that was made keeps the identifier; in the other cases it is still
    // owned here.
    if (desc || IsErrorObject(node))
        ReleaseObject(identifier);
    if (node && !IsErrorObject(node))
        node->type |= CallNoArgumentEvaluation;
    return parser->PushObject(node);
}
