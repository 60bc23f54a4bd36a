// The state of one evaluation: an explicit stack of frames (one per call
// node, value with unit, program block or list mapping being evaluated) in a
// growable array of words, so evaluation never recurses on the machine
// stack. The creator owns the context; the interpreter pushes and pops
// frames, and built-in handlers reach their own frame through EvalTeller.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/object_records.h"

#include <chrono>
#include <cstdint>

// Flags word of a context.
inline constexpr std::uint32_t EvalFlagStop = 0x01;            // Stop chosen in the debugger
inline constexpr std::uint32_t EvalFlagNoInteraction = 0x02;   // interactive built-ins answer "No input"
inline constexpr std::uint32_t EvalFlagForPlot = 0x04;
inline constexpr std::uint32_t EvalFlagDebuggerEnters = 0x08;
inline constexpr std::uint32_t EvalFlagBreakHeldAtStart = 0x10;
inline constexpr std::uint32_t EvalFlagBreakSeen = 0x20;
inline constexpr std::uint32_t EvalFlagsClearedPerRun = EvalFlagNoInteraction | EvalFlagForPlot;

// Words of a frame, counted from its start.
inline constexpr int FrameLink = 0;     // start of the enclosing frame, -1 for the outermost
inline constexpr int FrameObject = 1;   // call node, unit, program or list-in-progress record
inline constexpr int FrameState = 2;
inline constexpr int FrameOwner = 3;    // descriptor of a call; CProgram of a program frame
inline constexpr int FrameSlots = 4;    // arguments, then context slot, result slot, handler data
inline constexpr int LocalBlockWords = 3;

// State word of call and unit frames.
inline constexpr std::uintptr_t CallNextMask = 0xFFFF;
inline constexpr std::uintptr_t CallReturning = 0x10000;
inline constexpr int CallPhaseShift = 24;
// State word of program frames.
inline constexpr std::uintptr_t ProgramNextMask = 0xFFFF;
inline constexpr int ProgramBlocksShift = 16;
inline constexpr std::uintptr_t ProgramBlocksMask = 0x3FFF;
inline constexpr std::uintptr_t ProgramDebugRequested = std::uintptr_t{1} << 30;
inline constexpr std::uintptr_t ProgramReturning = std::uintptr_t{1} << 31;
inline constexpr std::uintptr_t ProgramFinished = 0xFFFF;
// The body of a user function: locals of callers are hidden past it and a
// RETURN stops at it.
inline constexpr std::uintptr_t ProgramFunctionBody = std::uintptr_t{1} << 32;

// Words always kept free above a new frame, so that the context and result
// slots and a handler's data never move the stack.
inline constexpr std::uint32_t FrameMargin = 20;
inline constexpr std::uint32_t EvalStackStep = 512;
// Default ceiling of the frame stack (words); past it a run ends with
// "Insufficient memory" instead of exhausting the machine.
inline constexpr std::uint32_t EvalStackDefaultLimit = 1u << 20;
// Steps of a timed run between two readings of the clock: a reading costs
// about as much as a few steps.
inline constexpr std::uint32_t EvalClockReadInterval = 64;
// Calls of user functions under way at once, nested runs included. Each one
// holds its function's body and the nodes it is evaluating, and a count
// stuck at its 16-bit ceiling would keep them for ever: a call past this
// depth fails with "Insufficient memory" while every count is far below.
inline constexpr int UserCallDepthLimit = 10000;

// Ceiling of the frame stack of contexts made from now on (words).
void SetEvalStackLimit(std::uint32_t words);
std::uint32_t EvalStackLimit();

struct TEvalContext {
    TEvalContext();
    ~TEvalContext();
    TEvalContext(const TEvalContext &) = delete;
    TEvalContext &operator=(const TEvalContext &) = delete;

    // A frame of n + 4 words for obj (which gains a reference); its n slots
    // are copied from source (each gains a reference) or left empty. False,
    // with the whole context cleared, when the stack cannot grow.
    bool PushFrame(TVexaObj *obj, int n, TVexaObj *const *source);
    // Pops the top frame and releases what it owns; keep survives with its
    // count unchanged. Answers whether a frame remains.
    bool PopFrame(TVexaObj *keep);
    // Adds n words to the top frame; false when memory runs out.
    bool Grow(int n);
    bool IsReturning() const;
    // Notes that frame (the top frame) is a program frame: a call frame
    // that became the body of a user function. False when memory runs out.
    bool NoteProgramFrame(int frame);
    // Pops every frame and forgets the debugger state; the array stays.
    // A frame popped here never finished: a handler that catches errors
    // and keeps work in its frame is told first, as of a caught
    // interruption, so that it releases that work; its answer is dropped.
    void Reset();
    // As Reset, and frees the array.
    void Clear();

    // Word access by absolute index.
    TVexaObj *&Word(int i) { return stack[i]; }
    std::uintptr_t Bits(int i) const { return reinterpret_cast<std::uintptr_t>(stack[i]); }
    void SetBits(int i, std::uintptr_t v) { stack[i] = reinterpret_cast<TVexaObj *>(v); }
    TVexaObj *FrameObj(int frame) const { return stack[frame + FrameObject]; }
    TObjType FrameType(int frame) const { return ObjectType(stack[frame + FrameObject]); }
    const TBuiltinDesc *FrameDesc(int frame) const
    {
        return reinterpret_cast<const TBuiltinDesc *>(stack[frame + FrameOwner]);
    }
    int FrameParent(int frame) const { return static_cast<int>(static_cast<std::intptr_t>(Bits(frame + FrameLink))); }
    // Argument count of a call frame (0 for units, which have one slot).
    int FrameArgCount(int frame) const;
    TVexaObj **FrameArgs(int frame) { return stack + frame + FrameSlots; }
    int Phase(int frame) const { return static_cast<int>((Bits(frame + FrameState) >> CallPhaseShift) & 0xFF); }
    void SetPhase(int frame, int phase);
    int NextSlot(int frame) const { return static_cast<int>(Bits(frame + FrameState) & CallNextMask); }
    void SetNextSlot(int frame, int next);

    TVexaObj **stack = nullptr;
    int top = -1;                    // start of the innermost frame
    std::uint32_t capacity = 0;
    std::uint32_t used = 0;
    TEvaluateThisObj evaluateThis{};
    TErrorObj caughtError{};
    bool stepFlag = false;
    const void *stepTarget = nullptr;
    bool done = false;
    std::uint32_t flags = 0;
    std::uint16_t watchCount = 0;
    char16_t *watchNames = nullptr;
    // Calls and statements that may still start; 0 = no limit. A run whose
    // budget is used up ends at once with "Program interrupted".
    std::uint64_t stepBudget = 0;
    std::uint64_t stepsLeft = 0;
    // A moment on the monotonic clock after which no call or statement may
    // start, when timed; the clock is read at one step in
    // EvalClockReadInterval. A run past it ends with "Program interrupted".
    bool timed = false;
    bool pastDeadline = false;
    std::uint32_t stepsToClockRead = 0;
    std::chrono::steady_clock::time_point deadline{};
    std::uint32_t stackLimit = EvalStackDefaultLimit;
    // Starts of the frames noted as program frames, innermost last (each a
    // program frame unless it failed to become one): the local-variable
    // search visits these instead of every frame.
    int *programFrames = nullptr;
    int programFrameCount = 0;
    int programFrameCapacity = 0;
    // Frames of this context that are bodies of user function calls, plus
    // those of the runs this one is nested in while it runs.
    int userCallDepth = 0;
};

// The context that a handler finds after its arguments (args[count]).
inline TEvalContext *HandlerContext(TVexaObj *const *args, int count)
{
    return args ? reinterpret_cast<TEvalContext *>(args[count < 0 ? ~count : count]) : nullptr;
}
// Whether built-ins may show anything and wait for the user.
inline bool MayInteract(const TEvalContext *context)
{
    return !context || !(context->flags & EvalFlagNoInteraction);
}
