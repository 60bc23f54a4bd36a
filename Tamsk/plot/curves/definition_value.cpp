/*
 * Evaluates a definition at one value while keeping a global stack of the definitions now being
 * evaluated. A call first looks for its definition on that stack, then checks the nesting limits,
 * and only then pushes an entry, compiles and evaluates. The entry is popped when the call
 * returns, so the stack follows the nesting of calls exactly.
 */
#include "Tamsk/plot/curves/definition_value.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/lazy_context.h"

namespace {

// The definitions under evaluation, outermost first. The stack budget ends
// the nesting long before this many.
constexpr int kMostNested = 256;

struct TEvaluating {
    const void *definition;
    bool circular;   // a definition inside this one was reached again
};

TEvaluating g_evaluating[kMostNested];
int g_count = 0;

bool BeingEvaluated(const void *definition)
{
    for (int i = 0; i < g_count; ++i)
        if (g_evaluating[i].definition == definition)
            return true;
    return false;
}

// Marks the definition as under evaluation for its lifetime.
class CEvaluating {
public:
    explicit CEvaluating(const void *definition)
    {
        g_evaluating[g_count++] = {definition, false};
    }
    ~CEvaluating() { --g_count; }
    CEvaluating(const CEvaluating &) = delete;
    CEvaluating &operator=(const CEvaluating &) = delete;

    // Nested calls have removed their entries by the time this is asked, so the top entry is this
    // one.
    bool Circular() const { return g_evaluating[g_count - 1].circular; }
};

} // namespace

TVexaObj *DefinitionValueAt(const void *definition, const char16_t *variableName, TVexaObj *expression,
                            const TBcdReal &value)
{
    if (BeingEvaluated(definition)) {
        // Evaluation yields a plain real, which cannot carry an error object outwards, so the flag
        // does. When F1 calls F2 and F2 calls F1, both entries are marked and both calls answer
        // the error.
        for (int i = 0; i < g_count; ++i)
            g_evaluating[i].circular = true;
        return ErrorObject(ErrCircularReference);
    }
    const TTreeDepth depth;
    // The second test keeps the push below inside the array.
    if (depth.Exceeded() || g_count >= kMostNested)
        return ErrorObject(ErrInsufficientMemory);
    const CEvaluating evaluating(definition);
    TCurveEval curve(variableName, expression);
    curve.SetFirstValue(value);
    TLazyEvalContext lazy;
    const TBcdReal y = EvalToReal(curve.expr.Get(), lazy);
    const bool interrupted = lazy.failed != 0;
    lazy.Close();
    // The circular reference is tested first, so it wins over an interruption.
    if (evaluating.Circular())
        return ErrorObject(ErrCircularReference);
    if (interrupted)
        return ErrorObject(ErrProgramInterrupted);
    TVexaObj *result = NewRealObject(&y, 0, false);
    return result ? result : ErrorObject(ErrInsufficientMemory);
}

int DefinitionsBeingEvaluated() { return g_count; }
