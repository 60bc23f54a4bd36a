/*
 * Hands out error objects, either shared ones from a static table indexed by code or new heap ones
 * that are distinct and carry a payload. NewErrorObject falls back on the table when memory runs
 * out, so an error can still be reported then. The message functions map a code to its UI string.
 */
#include "Tamsk/language/objects/error_objects.h"

#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/toolboxes/ui_string_source.h"

namespace {

struct TStaticErrors {
    TErrorObj objects[ErrorCodeCount];
    constexpr TStaticErrors() : objects{}
    {
        // The entries lack the heap bit, so retain and release pass them by and their count stays
        // 1.
        for (int c = 0; c < ErrorCodeCount; ++c)
            objects[c] = {{1, ObjError, static_cast<std::uint8_t>(c)}, 0};
    }
};

constinit TStaticErrors g_staticErrors;

} // namespace

TVexaObj *ErrorObject(TErrorCode code)
{
    if (code == ErrProgramInterrupted)
        return NewErrorObject(code, 0);
    if (code >= ErrorCodeCount)
        code = ErrInvalidInput;
    return Obj(&g_staticErrors.objects[code]);
}

TVexaObj *NewErrorObject(TErrorCode code, int payload)
{
    auto *e = static_cast<TErrorObj *>(AllocObject(sizeof(TErrorObj)));
    if (!e)
        return Obj(&g_staticErrors.objects[ErrInsufficientMemory]);
    *e = {{0, ObjError | ObjHeapBit, code}, payload};
    return Obj(e);
}

TVexaObj *RealResult(TErrorCode status, const TBcdReal *value)
{
    // A good status can still end in an error object, since NewRealObject turns an undefined value
    // into ErrUndefinedResult.
    if (IsMathOk(status))
        return NewRealObject(value, 0, false);
    return ErrorObject(status);
}

const char16_t *ErrorMessageText(int code)
{
    return code >= 0 && code < ErrorCodeCount ? UiString(static_cast<std::uint32_t>(ErrorMessageStringBase + code))
                                              : nullptr;
}

const char16_t *ErrorMessageEnglish(int code)
{
    return code >= 0 && code < ErrorCodeCount
               ? UiString(UiStringEnglish | static_cast<std::uint32_t>(ErrorMessageStringBase + code))
               : nullptr;
}
