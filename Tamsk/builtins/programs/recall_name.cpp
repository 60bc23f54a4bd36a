/*
 * Gives the value of a name by calling the handler it resolves to with no arguments, and falls
 * back on the built-in table when resolution finds nothing.
 */
#include "Tamsk/builtins/programs/recall_name.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_shortcuts.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

TVexaObj *EvaluateNameText(TEvalContext *context, bool noFunctions, const char16_t *name)
{
    if (!name || !*name)
        return ErrorObject(ErrNone);
    TVexaObj *id = NewIdentifier(name, -1, 0);
    if (!id || IsErrorObject(id))
        return id ? id : ErrorObject(ErrInsufficientMemory);
    // This reference keeps the identifier alive during resolution; after the drop only desc is
    // used.
    HoldObject(id);
    const TBuiltinDesc *desc = nullptr;
    const bool resolved = ResolveName(context, id, &desc, noFunctions, false) && desc;
    DropObjectRef(id);
    // No arguments: the context, then the slot of a sub-evaluation.
    TVexaObj *args[2] = {reinterpret_cast<TVexaObj *>(context), StaticZero()};
    if (resolved) {
        TVexaObj *result = IsBuiltinDisabled(desc) ? ErrorObject(ErrFunctionDisabled) : desc->handler(desc, args, 0);
        // A dynamic descriptor is freed only after the handler has run, as the handler receives
        // it.
        if (desc->flags & BuiltinDynamic)
            FreeDescriptor(desc);
        return result;
    }
    const TBuiltinDesc *builtin = FindBuiltinByName(name, 0);
    if (builtin && builtin->handler)
        return CallBuiltin(builtin, args, 0);
    return ErrorObject(ErrNone);
}
