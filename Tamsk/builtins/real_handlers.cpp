/*
 * Finds the largest or smallest of real operands in one pass, keeping the best so far and stopping
 * at the first operand that is not real or comparison that fails.
 */
#include "Tamsk/builtins/real_handlers.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_compare.h"

TVexaObj *MaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj *const *items = args;
    int n = argc;
    if (argc == 1 && IsObjectOfType(args[0], ObjList)) {
        items = ListItems(args[0]);
        n = ListCount(args[0]);
    }
    // Reached by an empty list as well as by no arguments; items[0] is read next.
    if (n == 0)
        return ErrorObject(ErrInvalidInput);
    TBcdReal best, x;
    if (!GetRealValue(items[0], &best))
        return ErrorObject(ErrBadArgumentType);
    for (int i = 1; i < n; ++i) {
        if (!GetRealValue(items[i], &x))
            return ErrorObject(ErrBadArgumentType);
        const TErrorCode code = desc->parameter ? MinReal(&best, &x, &best) : MaxReal(&best, &x, &best);
        if (!IsMathOk(code))
            return ErrorObject(code);
    }
    return NewRealObject(&best, 0, false);
}
