// The entry points of the parser: ParseText sets up the parser state,
// dispatches on the mode and assembles the single result; the helpers parse
// and evaluate, store through a parsed target, or integrate an expression.
#include "Tamsk/language/parser/parser.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_rules.h"

namespace {

// The order of the tests settles conflicts: a stack entry wins over a program file, and both win
// over the expression flag, which is then ignored.
TErrorCode Dispatch(TParser *parser, bool expression)
{
    if (parser->stackEntry)
        return ParseStackItems(parser);
    if (parser->InProgramFile())
        return ParseProgramFile(parser);
    if (expression)
        return ParseExpression(parser);
    return ParseStatements(parser);
}

// Frees everything still on the object stack, so a caller holding an object it has already popped
// must release that one itself.
TVexaObj *Fail(TParser &parser, const char16_t **errorPosition, TErrorCode code, const char16_t *at)
{
    // LenientParse is an all-ones marker, not an address, and must not be written through.
    if (errorPosition && errorPosition != LenientParse)
        *errorPosition = at;
    parser.ReleaseObjectsAbove(0);
    // Reading can stop early with a success code; that code is replaced so that an error object
    // does not carry success.
    return ErrorObject(IsMathOk(code) ? ErrInvalidObject : code);
}

// Hands back a program block's only statement, keeping the statement alive.
TVexaObj *OnlyStatement(TVexaObj *block)
{
    TVexaObj *statement = ListItems(block)[0];
    RetainObject(statement);
    ReleaseObject(block);
    // The reference taken above only had to outlast the block's release; it is taken back without
    // freeing. A count of 0xFFFF is left untouched.
    if (IsHeapObject(statement) && statement->refCount > 0 && statement->refCount != 0xFFFF)
        --statement->refCount;
    return statement;
}

} // namespace

TVexaObj *ParseText(const char16_t *text, const char16_t **errorPosition, CProgram *program, TArityCallback arity,
                    void *arityUser, bool stackEntry, bool expression)
{
    if (!text)
        return ErrorObject(ErrInvalidInput);
    const bool lenient = errorPosition == LenientParse;
    if (errorPosition && !lenient)
        *errorPosition = nullptr;
    TParser parser(text, program, arity, arityUser, lenient, stackEntry ? 1 : 0);
    const TErrorCode code = Dispatch(&parser, expression);
    const std::size_t count = parser.objects.size();
    // Stack entry may leave several objects, of which the top one becomes the result; the other
    // modes must leave exactly one.
    const bool countOk = stackEntry ? count >= 1 : count == 1;
    // Success also needs an empty operator stack and the cursor on the final 0, since a rule may
    // return ErrNone in front of text it does not take.
    if (!IsMathOk(code) || !parser.operators.empty() || *parser.cursor != 0 || !countOk)
        return Fail(parser, errorPosition, code, parser.cursor);
    TVexaObj *result = parser.PopObject();
    // Without a program, a block of one statement is unwrapped, an empty block is an error placed
    // at the start of the text, and two or more statements stay a block.
    if (!program && IsObjectOfType(result, ObjProgram)) {
        if (ListCount(result) == 0) {
            ReleaseObject(result);
            return Fail(parser, errorPosition, stackEntry ? ErrInvalidObject : ErrInvalidInput, text);
        }
        if (ListCount(result) == 1)
            return OnlyStatement(result);
    }
    return result;
}

namespace {

// Takes back one reference without freeing the object.
void Unhold(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount > 0 && obj->refCount != 0xFFFF)
        --obj->refCount;
}

// The value of obj, whose tree is released (the value may share its parts).
TVexaObj *EvaluateDropping(TVexaObj *obj)
{
    TVexaObj *value = EvalObject(obj);
    if (value == obj)
        return value;
    // Held across the release, because the value may be a part of the tree that is being freed.
    RetainObject(value);
    ReleaseObject(obj);
    Unhold(value);
    return value;
}

} // namespace

TVexaObj *ParseAndEval(const char16_t *text)
{
    TVexaObj *parsed = ParseText(text, nullptr);
    return IsErrorObject(parsed) ? parsed : EvaluateDropping(parsed);
}

TVexaObj *ParseAndEvalIfCall(const char16_t *text, const char16_t **errorPosition, CProgram *program,
                             TArityCallback arity, void *arityUser, bool stackEntry)
{
    TVexaObj *parsed = ParseText(text, errorPosition, program, arity, arityUser, stackEntry, false);
    if (IsObjectOfType(parsed, ObjCall) && As<TCallObj>(parsed)->desc == BuiltinAt(RowEvalList))
        return EvaluateDropping(parsed);
    return parsed;
}

void IntegrateExpression(TBcdReal *out, TVexaObj *expression, TVexaObj *variable, const TBcdReal *lower,
                         const TBcdReal *upper)
{
    const auto bound = [](const TBcdReal *value) {
        return value->kind == KindUndefined ? ErrorObject(ErrUndefinedResult) : NewRealObject(value, 0, false);
    };
    // The caller keeps its expression and variable.
    RetainObject(expression);
    // These references keep both objects alive when the call tree is released; the two Unhold
    // calls at the end take them back.
    RetainObject(variable);
    TVexaObj *const args[4] = {expression, variable, bound(lower), bound(upper)};
    TVexaObj *call = NewCallNode(BuiltinAt(RowIntegral), args, 4);
    TVexaObj *result = call;
    // No tree took over the bounds in this case, so they are released here.
    if (IsErrorObject(call)) {
        ReleaseObject(args[2]);
        ReleaseObject(args[3]);
    } else {
        result = EvaluateDropping(call);
    }
    if (!GetRealValue(result, out))
        *out = RealUndefined;
    // Must come before the Unhold calls: the result may be the call itself or share the caller's
    // expression, and releasing it then needs the extra references.
    ReleaseObject(result);
    Unhold(expression);
    Unhold(variable);
}
