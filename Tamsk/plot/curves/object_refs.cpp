/*
 * Keeps the reference counts right for the plot layer's object handles and builds small call nodes
 * from their objects. Values and parsed text enter a handle through Set, which holds the new
 * object and then drops the old one, while moves pass the pointer on without touching the count.
 * Emptied handles point at the shared static zero, so Get has an object to answer. The builders
 * report a bad operand or index as an error object in place of a node.
 */
#include "Tamsk/plot/curves/object_refs.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/language/interpreter/builtin_routines.h"

#include <utility>

TObjRef::TObjRef(TObjRef &&other) noexcept : object(other.object) { other.object = StaticZero(); }

TObjRef &TObjRef::operator=(TObjRef &&other) noexcept
{
    // Without this test a self-move would drop the handle's own object and leave zero.
    if (this != &other) {
        Release();
        object = std::exchange(other.object, StaticZero());
    }
    return *this;
}

void TObjRef::InitZero() { object = StaticZero(); }

void TObjRef::Init(TVexaObj *obj)
{
    object = obj ? obj : StaticZero();
    HoldObject(object);
}

void TObjRef::FromValue(const TBcdReal &value)
{
    Set(NewRealObject(&value, 0, false));
}

void TObjRef::Set(TVexaObj *obj)
{
    if (!obj)
        obj = StaticZero();
    HoldObject(obj);
    TVexaObj *old = object;
    object = obj;
    DropObjectRef(old);
}

void TObjRef::Release()
{
    TVexaObj *old = object;
    object = StaticZero();
    DropObjectRef(old);
}

TVexaObj *TObjRef::Take()
{
    TVexaObj *obj = std::exchange(object, StaticZero());
    // Unheld, not dropped: the object has to survive for the caller, who now has to dispose of it.
    UnholdObject(obj);
    return obj;
}

TBcdReal TObjRef::ToReal() const
{
    TBcdReal value;
    return GetRealValue(object, &value) ? value : RealZero;
}

bool TObjRef::ParseText(const char16_t *text)
{
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ::ParseText(text ? text : u"", &errorAt, nullptr, nullptr, nullptr, false, true);
    if (!parsed || IsErrorObject(parsed)) {
        if (parsed)
            ReleaseObject(parsed);
        return false;
    }
    // Reached only with a good object, so a failed parse leaves the handle as it was.
    Set(parsed);
    return true;
}

void TObjRef::FromText(const char16_t *text)
{
    Set(StaticZero());
    ParseText(text);
}

void TObjRef::FromChar(char16_t c)
{
    const char16_t text[2] = {c, 0};
    FromText(text);
}

// Compares identity, not value: a heap real equal to 0 is not the zero reference.
bool TObjRef::IsZeroRef() const { return object == StaticZero(); }

namespace {

// The result that an error operand makes, or null for a good operand.
TVexaObj *OperandError(TVexaObj *operand)
{
    if (!operand)
        return ErrorObject(ErrInvalidObject);
    if (!IsErrorObject(operand))
        return nullptr;
    // A heap error is replaced, so the error that comes back is a static object that needs no
    // release.
    return IsHeapObject(operand) ? ErrorObject(ErrInvalidObject) : operand;
}

} // namespace

TVexaObj *ApplyUnaryOp(TVexaObj *operand, int index)
{
    if (TVexaObj *error = OperandError(operand))
        return error;
    if (index < 0 || index >= BuiltinTableSize)
        return ErrorObject(ErrInvalidObject);
    return NewCallNode(&g_builtinTable[index], &operand, 1);
}

TVexaObj *ApplyBinaryOp(TVexaObj *left, TVexaObj *right, int index)
{
    if (TVexaObj *error = OperandError(left))
        return error;
    if (TVexaObj *error = OperandError(right))
        return error;
    if (index < 0 || index >= BuiltinTableSize)
        return ErrorObject(ErrInvalidObject);
    return NewCallNode2(&g_builtinTable[index], left, right);
}

// The new node has its own reference to the old object, so Set can drop the handle's without
// freeing the left operand. If either operand is an error, ref ends up holding an error object.
void SubtractObjectsRef(TObjRef &ref, TVexaObj *other) { ref.Set(ApplyBinaryOp(ref.Get(), other, RowSubtract)); }

TVexaObj *EquationToDifference(TVexaObj *object)
{
    // The count is tested before the arguments are read. For Y=X+1 the result is the call Y-(X+1),
    // built but not evaluated.
    if (!IsObjectOfType(object, ObjCall) || CallArgCount(object) != 2)
        return ErrorObject(ErrInvalidObject);
    const TBuiltinDesc *desc = As<TCallObj>(object)->desc;
    if (desc != EquationDesc() && desc != EqualityDesc())
        return ErrorObject(ErrInvalidObject);
    return ApplyBinaryOp(CallArgs(object)[0], CallArgs(object)[1], RowSubtract);
}
