/*
 * Keeps a definition as a parsed object together with its source text, and converts between the
 * two when one has to be made from the other. Setting a definition parses, checks and copies first
 * and replaces the old one last, so a refused input leaves the old definition in place. Setters
 * named Try answer a bool, the others an error object or null.
 */
#include "Tamsk/plot/curves/expr_def.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

char16_t *CopyText(const char16_t *source, std::size_t n)
{
    // The extra unit is for the terminator, so source itself need not end in a zero.
    auto *copy = static_cast<char16_t *>(std::malloc((n + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, source, n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}

std::size_t TextLength(const char16_t *text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

TVexaObj *ParseExpression(const char16_t *text)
{
    const char16_t *errorAt = nullptr;
    return ParseText(text, &errorAt, nullptr, nullptr, nullptr, false, true);
}

} // namespace

bool IsDefinitionObject(const TVexaObj *obj)
{
    if (!obj)
        return false;
    switch (ObjectType(obj)) {
    case ObjReal:
    case ObjInteger: return true;
    // A list literal is read as a call that builds the list: no expression.
    case ObjCall: return As<TCallObj>(obj)->desc != BuiltinAt(RowEvalList);
    default: return false;
    }
}

void TExprDef::Clear()
{
    std::free(text);
    text = nullptr;
    TVexaObj *old = object;
    object = nullptr;
    DropObjectRef(old);
}

void TExprDef::StoreHeld(TVexaObj *obj)
{
    // The new object is held before the old one is dropped, because they may be the same object,
    // and dropping first could free it.
    HoldObject(obj);
    TVexaObj *old = object;
    object = obj;
    DropObjectRef(old);
}

TVexaObj *TExprDef::SetObject(TVexaObj *obj)
{
    if (!IsDefinitionObject(obj))
        return ErrorObject(ErrBadArgumentType);
    // The old text describes the previous object, so it goes as soon as the new one is accepted.
    std::free(text);
    text = nullptr;
    StoreHeld(obj);
    return nullptr;
}

bool TExprDef::TrySetObject(TVexaObj *obj)
{
    if (!SetObject(obj))
        return true;
    // A refused object is released here, so a caller without a reference of its own must not use
    // it afterwards.
    if (obj)
        ReleaseObject(obj);
    return false;
}

TVexaObj *TExprDef::SetText(const char16_t *source)
{
    if (!source)
        source = u"";
    TVexaObj *parsed = ParseExpression(source);
    if (IsErrorObject(parsed))
        return parsed;
    if (!IsDefinitionObject(parsed)) {
        ReleaseObject(parsed);
        return ErrorObject(ErrInvalidInput);
    }
    // Copying before anything is freed lets source be this definition's own text.
    char16_t *copy = CopyText(source, TextLength(source));
    if (!copy) {
        ReleaseObject(parsed);
        return ErrorObject(ErrInsufficientMemory);
    }
    // SetObject frees and clears text, so the copy can be attached only after it.
    SetObject(parsed);
    text = copy;
    return nullptr;
}

bool TExprDef::TrySetText(const char16_t *source)
{
    TVexaObj *error = SetText(source);
    if (!error)
        return true;
    ReleaseObject(error);
    return false;
}

// Answers 0 when an empty string cleared the definition, 1 when it was stored and 2 on an error.
// For 1 and 2 the reference then holds the stored object or the error; for 0 it keeps the string.
int TExprDef::Store(TObjRef &ref)
{
    TVexaObj *incoming = ref.Get();
    TVexaObj *error = nullptr;
    if (IsObjectOfType(incoming, ObjString)) {
        if (StringLength(incoming) == 0) {
            Clear();
            return 0;
        }
        char16_t *source = CopyText(StringText(incoming), static_cast<std::size_t>(StringLength(incoming)));
        error = source ? SetText(source) : ErrorObject(ErrInsufficientMemory);
        std::free(source);
    } else {
        error = SetObject(incoming);
    }
    if (error) {
        ref.Set(error);
        return 2;
    }
    ref.Set(GetObject());
    return 1;
}

TVexaObj *TExprDef::GetObject()
{
    // Text without an object is parsed on first request and the result kept; text that gives no
    // valid definition stays and answers null.
    if (object || !text)
        return object;
    TVexaObj *parsed = ParseExpression(text);
    if (!IsDefinitionObject(parsed)) {
        ReleaseObject(parsed);
        return nullptr;
    }
    StoreHeld(parsed);
    return object;
}

void TExprDef::RefreshText(bool ownFormat)
{
    std::free(text);
    text = nullptr;
    if (object)
        text = ownFormat ? ObjectToNewTextStd(object) : ObjectToNewText(object, nullptr, 0);
}

int TExprDef::Export(std::uint8_t **buffer, std::uint32_t *size)
{
    *buffer = nullptr;
    *size = 0;
    // With no object the answer is 1 with a null buffer and size 0, and Restore takes size 0 as
    // nothing to do.
    if (!object)
        return 1;
    return FlattenObjectToNew(object, size, buffer);
}

void TExprDef::Restore(std::uint8_t *buffer, std::uint32_t size)
{
    if (size != 0) {
        // Unlike the setters, this clears first, so data that cannot be read leaves the definition
        // empty.
        Clear();
        // The reader counts remaining bytes in a signed 32-bit number, so larger sizes are not
        // passed on.
        if (buffer && size <= static_cast<std::uint32_t>(INT32_MAX)) {
            std::int32_t remaining = static_cast<std::int32_t>(size);
            const std::uint8_t *cursor = buffer;
            TVexaObj *restored = UnflattenObject(&remaining, &cursor);
            if (restored && !TrySetObject(restored))
                Clear();
        }
    }
    // The buffer is taken over and freed on every path, even for size 0, so it must come from
    // malloc.
    std::free(buffer);
}

bool TExprDef::WritePrefixSlot(tamsk::TByteWriter &out) { return out.WritePointerSlot() && out.WritePointerSlot(); }
