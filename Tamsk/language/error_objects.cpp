/*
 * Turns error codes into error objects and English texts. Most codes are answered with a shared
 * object from a static table, so reporting them needs no memory; NewErrorObject allocates one when
 * a payload must travel with the code. RealResult lets a math routine's status choose between a
 * number and an error.
 */
#include "Tamsk/language/error_objects.h"

#include "Tamsk/language/object_memory.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"

namespace {

// Indexed by error code, so the order is binding: entry 24 is "Invalid input", entry 38
// "Insufficient memory". An entry left out shifts the later texts and leaves a null at the end
// without a compile error.
constexpr const char16_t *kMessages[ErrorCodeCount] = {
    u"Error: None",
    u"Error: Inexact",
    u"Error: Underflow",
    u"Error: Overflow",
    u"Error: X/0",
    u"Error: 0/0",
    u"Error: ∞*0",
    u"Error: ∞/∞",
    u"Error: √(X<0)",
    u"Error: LN(0)",
    u"Error: LN(X<0)",
    u"Error: (X<0)!",
    u"Error: atrig(X>1)",
    u"Error: 1^∞",
    u"Error: (X<0)^∞",
    u"Error: ∞^0",
    u"Error: ∞^(∉Z)",
    u"Error: (X<0)^(∉Z)",
    u"Error: Out of bounds",
    u"Error: Invalid exponent in number",
    u"Error: Two decimal separators in input",
    u"Error: No significant digits in number",
    u"Error: Syntax Error",
    u"Error: Invalid P/YR",
    u"Error: Invalid input",
    u"Error: Invalid I%",
    u"Error: No solution",
    u"Error: Many or no solutions",
    u"Error: Many solutions",
    u"Error: Invalid N",
    u"Error: User abort",
    u"Error: ∞ result",
    u"Error: Insufficient statistics data",
    u"Error: No payback",
    u"Error: Irr0",
    u"Error: Unique solution to IRR not found",
    u"Error: Stack",
    u"Error: Parentheses",
    u"Error: Insufficient memory",
    u"Error: No solution found",
    u"Error: Bad Guess(es)",
    u"Error: Extremum found",
    u"Error: Constant function",
    u"Error: Pole found",
    u"Error: Gap found",
    u"Error: Bad argument count",
    u"Error: Variables",
    u"Error: Bad argument type",
    u"Error: Undefined native call",
    u"Error: Circular reference",
    u"Error: User error",
    u"Error: Unmatch control word",
    u"Error: Invalid PC",
    u"Error: Illegal indirection",
    u"Error: No input",
    u"Error: Invalid object",
    u"Error: Undefined result",
    u"Error: Invalid dimension",
    u"Error: Can not display",
    u"Error: Probability range",
    u"Error: Probability total must be equal to 1",
    u"Error: Weight/Frequency is < 0",
    u"Error: No definition checked in Symbolic view",
    u"Error: Statistics data size not equal",
    u"Error: No definition in Symbolic view",
    u"Error: Inconsistent units",
    u"Program interrupted",
    u"Error: Function disabled",
};

struct TStaticErrors {
    TErrorObj objects[ErrorCodeCount];
    constexpr TStaticErrors() : objects{}
    {
        for (int c = 0; c < ErrorCodeCount; ++c)
            objects[c] = {{1, ObjError, static_cast<std::uint8_t>(c)}, 0};
    }
};

// constinit makes the table ready before any dynamic initializer runs. Its objects lack
// ObjHeapBit, which marks those from AllocObject.
constinit TStaticErrors g_staticErrors;

} // namespace

TVexaObj *ErrorObject(TErrorCode code)
{
    // An interruption gets an object of its own with payload 0 instead of the shared one.
    if (code == ErrProgramInterrupted)
        return NewErrorObject(code, 0);
    // Keeps the table index in range: a code of ErrorCodeCount or above is reported as invalid
    // input.
    if (code >= ErrorCodeCount)
        code = ErrInvalidInput;
    return Obj(&g_staticErrors.objects[code]);
}

TVexaObj *NewErrorObject(TErrorCode code, int payload)
{
    auto *e = static_cast<TErrorObj *>(AllocObject(sizeof(TErrorObj)));
    // The fallback comes from the static table, so running out of memory can still be reported;
    // code and payload are lost then.
    if (!e)
        return Obj(&g_staticErrors.objects[ErrInsufficientMemory]);
    *e = {{0, ObjError | ObjHeapBit, code}, payload};
    return Obj(e);
}

TVexaObj *RealResult(TErrorCode status, const TBcdReal *value)
{
    // value is read only on this path.
    if (IsMathOk(status))
        return NewRealObject(value, 0, false);
    return ErrorObject(status);
}

const char16_t *ErrorMessageEnglish(int code)
{
    // Null for a code outside 0 to ErrorCodeCount - 1; the text is a literal, not to be freed.
    return code >= 0 && code < ErrorCodeCount ? kMessages[code] : nullptr;
}
