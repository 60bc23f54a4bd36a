/*
 * Lets a handler pause for a value and resume on its frame, whose words are the n arguments, the
 * context at n, the result slot at n + 1 and handler data from n + 2. A handler returns
 * ClearSlot's answer; when it is called again, a new teller sees a nonzero phase and expects the
 * value in the slot. Unless TakeSlot hands that value over, the destructor or the next ClearSlot
 * releases it. The list helpers swap the top frame's object between the call node and its list
 * record.
 */
#include "Tamsk/language/interpreter/eval_teller.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"

namespace {

// Gives up a reference without freeing at zero, so the value survives for its new owner; a count
// of 0xFFFF stays unchanged.
void Unhold(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount > 0 && obj->refCount != 0xFFFF)
        --obj->refCount;
}

} // namespace

// The complement marks a caught error even without arguments: ~0 is -1, while ~2 is -3 and turns
// back into 2.
EvalTeller::EvalTeller(TVexaObj **args, int count) : m_args(args), m_count(count < 0 ? ~count : count)
{
    if (count < 0)
        m_flags |= kCaught;
    if (!args) {
        m_flags |= kNothingToRelease;
        return;
    }
    m_context = reinterpret_cast<TEvalContext *>(args[m_count]);
    if (!m_context || m_context->top < 0 || m_context->Phase(m_context->top) == 0)
        m_flags |= kNothingToRelease;
    else
        m_flags |= kReserved;
}

EvalTeller::~EvalTeller()
{
    if (m_flags & kNothingToRelease)
        return;
    TVexaObj *&slot = m_args[m_count + 1];
    TVexaObj *value = slot;
    // The slot gets a valid object before the release, so the frame keeps no pointer to a freed
    // value.
    slot = StaticZero();
    ReleaseObjectRef(value);
    m_flags |= kNothingToRelease;
}

int EvalTeller::Phase() const { return m_context && m_context->top >= 0 ? m_context->Phase(m_context->top) : 0; }

void EvalTeller::SetPhase(int phase)
{
    if (m_context && m_context->top >= 0)
        m_context->SetPhase(m_context->top, phase);
}

bool EvalTeller::Reserve()
{
    if (!m_context)
        return false;
    if (m_flags & kReserved)
        return true;
    m_flags |= kReserved;
    m_context->used += 2;
    return true;
}

// The data words come on top of the context and result slots: a 20-byte T with 8-byte pointers
// needs 3 words, so 5 are claimed.
bool EvalTeller::ReserveWords(int dataWords)
{
    if (!m_context)
        return false;
    if (m_flags & kReserved)
        return true;
    m_flags |= kReserved;
    return m_context->Grow(2 + dataWords);
}

void *EvalTeller::Data()
{
    if (!Reserve())
        return nullptr;
    // Growing may have moved the stack: read the frame afresh.
    m_args = m_context->FrameArgs(m_context->top);
    return m_args + m_count + 2;
}

TVexaObj *EvalTeller::ClearSlot(TVexaObj *expression)
{
    if (!m_context)
        return ErrorObject(ErrInsufficientMemory);
    if (!Reserve())
        return ErrorObject(ErrInsufficientMemory);
    m_args = m_context->FrameArgs(m_context->top);
    TVexaObj *&slot = m_args[m_count + 1];
    if (!(m_flags & kNothingToRelease))
        ReleaseObjectRef(slot);
    m_flags |= kNothingToRelease;
    slot = StaticZero();
    // The delivered value goes into the next slot: with two arguments that is args[3], just past
    // the context.
    m_context->SetNextSlot(m_context->top, m_count + 1);
    return SetEvaluateThis(&m_context->evaluateThis, expression);
}

TVexaObj **EvalTeller::TakeSlot()
{
    TVexaObj **slot = &m_args[m_count + 1];
    if (!(m_flags & kNothingToRelease)) {
        Unhold(*slot);
        m_flags |= kNothingToRelease;
    }
    return slot;
}

void EvalTeller::SetArgument(int i, TVexaObj *obj)
{
    // Retaining first keeps obj alive when it is already the argument and the frame holds its last
    // reference.
    RetainObject(obj);
    ReleaseObjectRef(m_args[i]);
    m_args[i] = obj;
}

TVexaObj *EvalTeller::GetArgument(int i)
{
    TVexaObj *arg = m_args[i];
    if (!IsObjectOfType(arg, ObjCall) || CallArgCount(arg) != 0)
        return arg;
    const TBuiltinDesc *desc = As<TCallObj>(arg)->desc;
    const TBuiltinDesc *resolved = nullptr;
    if (!desc && As<TCallObj>(arg)->leading && ResolveName(m_context, As<TCallObj>(arg)->leading, &resolved, false, false))
        desc = resolved;
    TVexaObj *result = arg;
    if (IsAppFunctionDesc(desc)) {
        TVexaObj *none[1] = {reinterpret_cast<TVexaObj *>(m_context)};
        result = CallBuiltin(desc, none, 0);
        // The defining expression replaces the name in its slot.
        SetArgument(i, result);
        result = m_args[i];
    }
    // Only a descriptor resolved here is freed; one found in the node stays with the node.
    if (resolved && (resolved->flags & BuiltinDynamic))
        FreeDescriptor(resolved);
    return result;
}

bool NewListBuilder(int count, TEvalContext *context)
{
    if (count > ListItemLimit)
        return false;
    if (count < 0)
        count = 0;
    const int frame = context->top;
    TVexaObj *call = context->FrameObj(frame);
    TVexaObj *record = NewListInProgress(call, count);
    if (IsErrorObject(record))
        return false;
    RetainObject(record);
    // The frame keeps its reference on the call node for the record's time.
    context->Word(frame + FrameObject) = record;
    return true;
}

void DiscardListBuilder(TVexaObj *record, TEvalContext *context)
{
    const int frame = context->top;
    // The call node is read from the record before the release can free it.
    context->Word(frame + FrameObject) = As<TListInProgressObj>(record)->call;
    ReleaseObjectRef(record);
}

TVexaObj *NewIntegerLike(std::int64_t value, const TVexaObj *model)
{
    return NewInteger(static_cast<std::uint64_t>(value), IntegerWidth(model), IntegerBase(model));
}
