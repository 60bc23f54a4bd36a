/*
 * Mostly independent helpers for built-ins, with no changing state at file level. A matrix
 * argument is fetched over repeated calls of a handler, EvalTeller remembering the phase in
 * between, and a matrix in a slot can be detached before it is changed in place. Transfer blocks
 * are written by one routine and checked and opened by its counterpart.
 */
#include "Tamsk/language/interpreter/builtin_support.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t kSeedMask = 0x0777777777777777ull;
constexpr int kTriangleListLimit = 4;

} // namespace

bool FetchMatrixArg(TVexaObj **args, int argc, int n, TVexaObj **out)
{
    EvalTeller teller(args, argc);
    const int phase = teller.Phase();
    if (phase == 0) {
        if (!teller.Context() || n < 0 || n >= teller.Count()) {
            *out = ErrorObject(ErrInvalidInput);
            return false;
        }
        // The phase moves on before the request is returned, so the next call takes the value
        // below instead of asking again.
        teller.SetPhase(1);
        *out = teller.ClearSlot(args[n]);
        return false;
    }
    // The value moves out to the caller; with the static zero left behind, the slot no longer
    // refers to it.
    TVexaObj **slot = teller.TakeSlot();
    TVexaObj *value = *slot;
    *slot = StaticZero();
    if (phase == 1) {
        teller.SetPhase(2);
        if (IsObjectOfType(value, ObjMatrix)) {
            *out = value;
            return true;
        }
        if (!IsErrorObject(value)) {
            ReleaseObject(value);
            value = ErrorObject(ErrInvalidInput);
        }
    }
    *out = value;
    return false;
}

TErrorCode DetachMatrixArg(TVexaObj **slot)
{
    TVexaObj *old = *slot;
    if (!IsObjectOfType(old, ObjMatrix))
        return ErrInvalidInput;
    // The slot changes only once a matrix copy exists, so a failure leaves the old matrix in
    // place.
    TVexaObj *copy = CopyObject(old);
    if (!IsObjectOfType(copy, ObjMatrix)) {
        ReleaseObject(copy);
        return ErrInsufficientMemory;
    }
    RetainObject(copy);
    *slot = copy;
    ReleaseObjectRef(old);
    return ErrNone;
}

bool IsTriangleShapeArg(const TVexaObj *object)
{
    if (IsObjectOfType(object, ObjList))
        return ListCount(object) > 0 && ListCount(object) <= kTriangleListLimit;
    if (IsObjectOfType(object, ObjMatrix)) {
        const TVexaMatrice *m = MatrixOf(object);
        // Multiplied in 64 bits, so 65536 by 65536 does not come out as 0. A complex matrix
        // without elements passes.
        return !(IsComplexMatrix(m) && std::uint64_t{m->rows} * m->columns > 0);
    }
    return true;
}

void MsgBoxDone(void *, int value, TMsgBoxResult *result)
{
    if (!result)
        return;
    result->value = static_cast<std::uint8_t>(value);
    result->done = true;
}

std::uint64_t RandSeedFromState(const std::uint8_t *image, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; image && at < size; at += 8) {
        std::uint64_t word = 0;
        const std::size_t n = std::min<std::size_t>(8, size - at);
        // The bytes 01 02 read as 0x0201; nine bytes make two words, the second from one byte
        // alone.
        for (std::size_t i = 0; i < n; ++i)
            word |= std::uint64_t{image[at + i]} << (8 * i);
        sum += word;
    }
    // Carries beyond 64 bits have been dropped. The mask clears the top bit of each digit, so a
    // low byte F8 becomes 70.
    return sum & kSeedMask;
}

int ExprNameKind(const char16_t *name, int length, void *context)
{
    if (!name || !context || length <= 0)
        return -1;
    const auto *running = static_cast<const TEvalContext *>(context);
    const std::u16string_view wanted(name, static_cast<std::size_t>(length));
    // Locals are asked first, so one hides a program variable or function of the same name.
    TLocalVar local{};
    if (FindLocalVar(running, wanted, false, &local))
        return ExprLocalKind;
    // The running program's own variables and functions, as its text sees
    // them; evaluating the text finds them again by the same road.
    const std::u16string text(wanted);
    const TBuiltinDesc *desc = nullptr;
    if (!ResolveInProgram(RunningProgram(running), text.c_str(), &desc, 0, false) || !desc)
        return -1;
    // Taken before the descriptor is freed. One to two arguments give 1 + 2 * 256 = 513.
    const int kind = desc->minArgs | desc->maxArgs << 8;
    FreeDescriptor(desc);
    return kind;
}

// The items are borrowed from args or from the list in it, so they must not be used after those
// are gone.
void InputSpreadArg(int i, int *count, TVexaObj *const *args, TVexaObj *const **items, int argc)
{
    *count = 0;
    *items = nullptr;
    if (i < 0 || i >= argc || !args)
        return;
    if (IsObjectOfType(args[i], ObjList)) {
        *count = ListCount(args[i]);
        *items = ListItems(args[i]);
        return;
    }
    *count = 1;
    *items = &args[i];
}

TTransferBlock NewTransferBlock(std::uint32_t length, std::size_t payloadBytes)
{
    TTransferBlock block;
    if (length == 0 || length > TransferLengthLimit)
        return block;
    const std::size_t size = payloadBytes + 3;
    // At least 4 bytes are allocated, so the first payload byte exists even when payloadBytes is
    // 0, though size then stays 3.
    auto *bytes = static_cast<std::uint8_t *>(std::calloc(std::max<std::size_t>(size, 4), 1));
    if (!bytes)
        return block;
    tamsk::TByteWriter header(bytes, 3);
    // A length of 0x012345 becomes the bytes 01 23 45.
    header.U8(static_cast<std::uint8_t>(length >> 16));
    header.U16BE(static_cast<std::uint16_t>(length));
    block.bytes = bytes;
    block.size = size;
    return block;
}

bool ReadTransferBlock(const std::uint8_t *block, std::size_t size, int bytesPerUnit, std::uint32_t *length,
                       const std::uint8_t **payload)
{
    if (!block)
        return false;
    tamsk::TByteReader header(block, size);
    std::uint32_t n = header.U8();
    n = (n << 16) | header.U16BE();
    if (!header.Ok())
        return false;
    // Length 5 needs 10 bytes at two per unit, but 2 as a bit map. The outputs are set only once
    // the payload is known to fit.
    const std::uint64_t needed = bytesPerUnit > 0 ? std::uint64_t{n} * static_cast<std::uint64_t>(bytesPerUnit)
                                                  : (std::uint64_t{n} + 3) / 4;
    if (needed > header.Remaining())
        return false;
    *length = n;
    *payload = block + 3;
    return true;
}
