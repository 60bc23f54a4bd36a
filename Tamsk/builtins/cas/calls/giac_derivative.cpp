/*
 * Differentiates an expression by handing giac the same call node that the derivative builtin
 * would have. The node is built from the two arguments, converted to a giac value, evaluated under
 * the CAS lock and deadline, and converted back to an object. Failures come back as error objects.
 */
#include "Tamsk/builtins/cas/calls/cas_calls.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

using namespace casbind;

TVexaObj *CasDerivative(TVexaObj *expression, TVexaObj *variable)
{
    if (!expression || !variable)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *const args[2] = {expression, variable};
    TVexaObj *node = NewCallNode(BuiltinAt(RowDerivative), args, 2);
    if (!node || IsErrorObject(node))
        return node ? node : ErrorObject(ErrInsufficientMemory);
    TCasLock lock;
    const TCasNesting nesting;
    TVexaObj *answer = nullptr;
    try {
        // Starts as failed, so only a conversion that reports ConvertOk leads to evaluation.
        int code = ConvertFailed;
        const giac::gen derivative = nesting.Entered() ? ObjectToCas(node, &code) : giac::gen(0);
        if (!nesting.Entered()) {
            answer = ErrorObject(ErrInsufficientMemory);
        } else if (code != ConvertOk) {
            answer = ErrorObject(ErrInvalidInput);
        } else {
            giac::context *ctx = &CurrentCasContext()->giac;
            TCasDeadline deadline;
            answer = CasToObject(CasStackEvaluation(
                [&] { return giac::protecteval(ServeCalculatorCommands(derivative), giac::eval_level(ctx), ctx); }));
        }
    } catch (const std::bad_alloc &) {
        // This handler must precede the next one, since std::bad_alloc derives from std::exception
        // and would otherwise be reported as invalid input.
        answer = ErrorObject(ErrInsufficientMemory);
    } catch (const std::exception &) {
        answer = ErrorObject(ErrInvalidInput);
    }
    // Reached from the success path and from both handlers, so the node is released once in each
    // case.
    ReleaseObject(node);
    return answer;
}
