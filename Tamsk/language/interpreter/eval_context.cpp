/*
 * Keeps the frames of one evaluation in a single growable array of words and releases what they
 * own. PushFrame lays a frame on top and links it to the one below, Grow widens the top frame, and
 * PopFrame undoes either according to the type of the frame's object. Growing may move the array,
 * so pointers into it last only until the next push or growth, while frame numbers stay valid. A
 * side list of program frames is kept in step with the pushes and pops.
 */
#include "Tamsk/language/interpreter/eval_context.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdlib>

namespace {

constexpr int kBreakKey = 46;

std::uint32_t g_stackLimit = EvalStackDefaultLimit;

// Room for at least need words: doubling, so deep nesting costs few copies.
std::uint64_t GrownCapacity(std::uint64_t capacity, std::uint64_t need, std::uint32_t limit)
{
    // From 512 words, a need of 1100 doubles to 1024 and then 2048. If the limit were 1500, the
    // answer would be the bare need of 1100. The need itself may exceed the limit, so callers
    // compare again before they allocate.
    std::uint64_t grown = capacity < EvalStackStep ? EvalStackStep : capacity;
    while (grown < need)
        grown *= 2;
    if (grown > limit)
        grown = need;
    return grown;
}

// The top frame, popped before its built-in's handler is done (the run
// was stopped or aborted): a handler that catches errors and keeps work in
// its frame (phase not 0) is handed the end of the run as a caught
// interruption, the way it hears of an error below it, and releases what
// the frame keeps. Whatever it answers is dropped: nothing catches the end
// of a run and nothing goes on after it.
void EndHandlerWork(TEvalContext &context)
{
    const int frame = context.top;
    const TBuiltinDesc *desc = context.FrameType(frame) == ObjCall ? context.FrameDesc(frame) : nullptr;
    // Phase 0 means that the handler has kept nothing in the frame yet, so there is nothing to
    // give back.
    if (!desc || !desc->handler || !(desc->flags & BuiltinCatchesErrors) || context.Phase(frame) == 0)
        return;
    const int n = CallArgCount(context.FrameObj(frame));
    context.caughtError = TErrorObj{{1, ObjError, static_cast<std::uint8_t>(ErrProgramInterrupted)}, 0};
    TVexaObj **args = context.FrameArgs(frame);
    // The context is put behind the arguments again, where the handler looks for it. The count is
    // passed as ~n, which is negative, to announce the caught error: n = 2 becomes -3, and
    // HandlerContext turns it back into 2.
    args[n] = reinterpret_cast<TVexaObj *>(&context);
    TVexaObj *answer = desc->handler(desc, args, ~n);
    // A request to evaluate something further is not followed; its target is taken out and dropped
    // like a plain answer.
    if (answer == &context.evaluateThis.head) {
        answer = context.evaluateThis.target;
        context.evaluateThis.target = nullptr;
    }
    DropUnheld(answer);
}

} // namespace

// Never below one step, the size that the constructor allocates without looking at the limit.
void SetEvalStackLimit(std::uint32_t words) { g_stackLimit = words < EvalStackStep ? EvalStackStep : words; }

std::uint32_t EvalStackLimit() { return g_stackLimit; }

TEvalContext::TEvalContext() : stackLimit(g_stackLimit)
{
    // If this fails, the capacity stays 0 and the first PushFrame tries again, as realloc of a
    // null pointer allocates anew.
    stack = static_cast<TVexaObj **>(std::calloc(EvalStackStep, sizeof(TVexaObj *)));
    capacity = stack ? EvalStackStep : 0;
    if (EvalIsKeyHeld(kBreakKey))
        flags |= EvalFlagBreakHeldAtStart;
}

TEvalContext::~TEvalContext() { Clear(); }

// A list in progress answers for the call it wraps and a unit for its one slot. Program frames
// answer 0, because the words behind their header are blocks of locals and not arguments.
int TEvalContext::FrameArgCount(int frame) const
{
    const TVexaObj *obj = FrameObj(frame);
    switch (ObjectType(obj)) {
    case ObjCall: return CallArgCount(obj);
    case ObjListInProgress: return CallArgCount(As<TListInProgressObj>(obj)->call);
    case ObjUnit: return 1;
    default: return 0;
    }
}

void TEvalContext::SetPhase(int frame, int phase)
{
    // Only the eight bits of the phase are cleared, so the next slot and the returning mark
    // survive. A phase above 255 loses its upper bits.
    const std::uintptr_t state = Bits(frame + FrameState) & ~(std::uintptr_t{0xFF} << CallPhaseShift);
    SetBits(frame + FrameState, state | (static_cast<std::uintptr_t>(phase & 0xFF) << CallPhaseShift));
}

void TEvalContext::SetNextSlot(int frame, int next)
{
    const std::uintptr_t state = Bits(frame + FrameState) & ~CallNextMask;
    SetBits(frame + FrameState, state | (static_cast<std::uintptr_t>(next) & CallNextMask));
}

bool TEvalContext::NoteProgramFrame(int frame)
{
    // Noting the innermost frame twice adds nothing, so one removal in PopFrame is enough.
    if (programFrameCount > 0 && programFrames[programFrameCount - 1] == frame)
        return true;
    if (programFrameCount == programFrameCapacity) {
        const int grown = programFrameCapacity < 16 ? 16 : 2 * programFrameCapacity;
        void *moved = std::realloc(programFrames, static_cast<std::size_t>(grown) * sizeof(int));
        if (!moved)
            return false;
        programFrames = static_cast<int *>(moved);
        programFrameCapacity = grown;
    }
    programFrames[programFrameCount++] = frame;
    return true;
}

bool TEvalContext::PushFrame(TVexaObj *obj, int n, TVexaObj *const *source)
{
    // used is where the new frame will start. The note comes first, and its failure clears the
    // context just as a failed growth does.
    if (ObjectType(obj) == ObjProgram && !NoteProgramFrame(static_cast<int>(used))) {
        Clear();
        return false;
    }
    // Worked out in 64 bits so that the sum cannot wrap round before it is compared with the
    // capacity.
    const std::uint64_t need = std::uint64_t{used} + static_cast<std::uint64_t>(n) + FrameSlots + FrameMargin;
    if (need > capacity) {
        const std::uint64_t grown = GrownCapacity(capacity, need, stackLimit);
        void *moved = grown <= stackLimit ? std::realloc(stack, grown * sizeof(TVexaObj *)) : nullptr;
        if (!moved) {
            Clear();
            return false;
        }
        stack = static_cast<TVexaObj **>(moved);
        capacity = static_cast<std::uint32_t>(grown);
    }
    const int frame = static_cast<int>(used);
    HoldObject(obj);
    // The outermost frame stores -1; the signed conversion lets FrameParent read it back as -1,
    // which ends walks along the links.
    SetBits(frame + FrameLink, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(top)));
    stack[frame + FrameObject] = obj;
    SetBits(frame + FrameState, 0);
    SetBits(frame + FrameOwner, 0);
    // source must not point into this stack, since the growth above may have moved it. Slots
    // without a source get the static zero, so PopFrame finds an object in each.
    for (int i = 0; i < n; ++i) {
        TVexaObj *item = source ? source[i] : StaticZero();
        HoldObject(item);
        stack[frame + FrameSlots + i] = item;
    }
    top = frame;
    used += static_cast<std::uint32_t>(n + FrameSlots);
    return true;
}

bool TEvalContext::PopFrame(TVexaObj *keep)
{
    if (top < 0)
        return false;
    // The frame may have the last reference to keep, so it is held until everything else is
    // released.
    HoldObject(keep);
    const int frame = top;
    // Replaces each record by the call it wraps until the call itself is reached; its arguments
    // and descriptor are then released by the call branch below.
    while (FrameType(frame) == ObjListInProgress) {
        TVexaObj *record = FrameObj(frame);
        stack[frame + FrameObject] = As<TListInProgressObj>(record)->call;
        DropObjectRef(record);
    }
    TVexaObj *obj = FrameObj(frame);
    if (ObjectType(obj) == ObjProgram) {
        // A user function's call ends here.
        if ((Bits(frame + FrameState) & ProgramFunctionBody) && userCallDepth > 0)
            --userCallDepth;
        const int blocks = static_cast<int>((Bits(frame + FrameState) >> ProgramBlocksShift) & ProgramBlocksMask);
        // Each block takes three words: for a frame at 100, block 2 starts at 100 + 4 + 2 * 3 =
        // 110. Freeing the values also frees the names, which lie in the same allocation.
        for (int b = blocks; b-- > 0;) {
            const int at = frame + FrameSlots + b * LocalBlockWords;
            const int count = static_cast<int>(Bits(at));
            auto **values = reinterpret_cast<TVexaObj **>(stack[at + 2]);
            for (int i = count; i-- > 0;)
                DropObjectRef(values[i]);
            std::free(values);
        }
    } else if (ObjectType(obj) == ObjCall) {
        // Stops at the last argument. The word behind it is the context pointer, not an object,
        // and must not be released.
        for (int i = CallArgCount(obj); i-- > 0;)
            DropObjectRef(stack[frame + FrameSlots + i]);
        const TBuiltinDesc *desc = FrameDesc(frame);
        if (desc && (desc->flags & BuiltinDynamic))
            FreeDescriptor(desc);
    } else {
        DropObjectRef(stack[frame + FrameSlots]);
    }
    DropObjectRef(obj);
    // Also removes the note of a call frame that never became a function body.
    if (programFrameCount > 0 && programFrames[programFrameCount - 1] == frame)
        --programFrameCount;
    used = static_cast<std::uint32_t>(frame);
    top = FrameParent(frame);
    UnholdObject(keep);
    return top >= 0;
}

bool TEvalContext::Grow(int n)
{
    const std::uint64_t want = std::uint64_t{used} + static_cast<std::uint64_t>(n);
    // Keeps the usual margin above the enlarged frame. A failure leaves the stack as it was,
    // unlike in PushFrame, so the caller can still report an error. The added words are not set
    // here.
    if (want + FrameMargin > capacity) {
        const std::uint64_t grown = GrownCapacity(capacity, want + FrameMargin, stackLimit);
        void *moved = grown <= stackLimit ? std::realloc(stack, grown * sizeof(TVexaObj *)) : nullptr;
        if (!moved)
            return false;
        stack = static_cast<TVexaObj **>(moved);
        capacity = static_cast<std::uint32_t>(grown);
    }
    used = static_cast<std::uint32_t>(want);
    return true;
}

bool TEvalContext::IsReturning() const
{
    if (top < 0)
        return false;
    const std::uintptr_t state = Bits(top + FrameState);
    // The two marks differ because bit 16, the mark of a call, is the lowest bit of the block
    // count in a program frame: one LOCAL would otherwise look like a RETURN.
    return FrameType(top) == ObjProgram ? (state & ProgramReturning) != 0 : (state & CallReturning) != 0;
}

void TEvalContext::Reset()
{
    while (top >= 0) {
        // Comes before the pop, as the handler still needs its arguments and data in the frame.
        EndHandlerWork(*this);
        PopFrame(nullptr);
    }
    used = 0;
    programFrameCount = 0;
    stepFlag = false;
    stepTarget = nullptr;
    std::free(watchNames);
    watchNames = nullptr;
    watchCount = 0;
    // The other flags, such as a stop chosen in the debugger, outlast the reset.
    flags &= ~EvalFlagsClearedPerRun;
}

void TEvalContext::Clear()
{
    // Frames must be popped while the array still exists; afterwards a new push can allocate it
    // again from capacity 0.
    Reset();
    std::free(stack);
    stack = nullptr;
    capacity = 0;
    std::free(programFrames);
    programFrames = nullptr;
    programFrameCapacity = 0;
}
