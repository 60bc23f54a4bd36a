/*
 * Turns the identifier on top of the parser's stack into a call by telling ParseNameCall where the
 * name began.
 */
#include "Tamsk/builtins/cas/calls/cas_app_args.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_rules.h"

TErrorCode ParseAppCallArgs(TParser *parser, const TBuiltinDesc *desc)
{
    TVexaObj *id = parser ? parser->TopObject() : nullptr;
    if (!IsObjectOfType(id, ObjIdentifier)) {
        if (desc && (desc->flags & BuiltinDynamic))
            FreeDescriptor(desc);
        return ErrSyntax;
    }
    // Where the name began, for the error position.
    const int qualifier = QualifierLength(id);
    // A qualifier of 3 characters and a name of 2 step back 3 + 1 + 2 = 6, the 1 for the
    // separator.
    const std::ptrdiff_t length = IdentifierNameLength(id) + (qualifier > 0 ? qualifier + 1 : 0);
    const char16_t *start = parser->cursor - length >= parser->textStart ? parser->cursor - length : parser->textStart;
    return ParseNameCall(parser, start, desc);
}
