/*
 * Lets running code name, declare, recall and store variables, start and end user function calls,
 * and write exported values. The handlers find the evaluation context in the word after their
 * arguments and work directly on its frame stack: RETURN marks frames, LOCAL swaps its own frame
 * for a block of variables on the program frame below, and a function call turns its call frame
 * into the frame of the body. Both of the latter build their variables through the same block
 * helpers, whose layout PopFrame in the context relies on. Recall and store first find a
 * descriptor for the reference and free it afterwards if name resolution made it.
 */
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/objects/object_reuse.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Valid slot indices run from 0 to 26; HomeVarGet and HomeVarStore test against this before they
// ask for a slot.
constexpr int kHomeVarCount = 27;

// One block of local variables: count value pointers followed by their
// names, each ended by 0. The block is one heap allocation; the values keep
// the references they were given.
TVexaObj **NewLocalBlock(int count, const char16_t *const *names, TVexaObj *const *values)
{
    // Counted in char16_t units with the ending 0 of each name. Names "a" and "bc" need 2 + 3 = 5
    // units, so with 8-byte pointers and 2-byte units the block takes 2 * 8 + 5 * 2 = 26 bytes.
    std::size_t units = 0;
    for (int i = 0; i < count; ++i)
        units += std::char_traits<char16_t>::length(names[i]) + 1;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(TVexaObj *) + units * sizeof(char16_t);
    // A count of 0 needs no bytes, and malloc(0) may answer null, which would look like a lack of
    // memory; one byte avoids that.
    auto *block = static_cast<TVexaObj **>(std::malloc(bytes ? bytes : 1));
    if (!block)
        return nullptr;
    // The text starts right behind the last pointer, at the address that WriteLocalBlock computes
    // again as block + count.
    auto *text = reinterpret_cast<char16_t *>(block + count);
    for (int i = 0; i < count; ++i) {
        // No reference is added here: the caller either retains the values itself, as LocalHandler
        // does, or hands over references it already has, as UserFunctionCallHandler does.
        block[i] = values[i];
        const std::size_t length = std::char_traits<char16_t>::length(names[i]) + 1;
        std::memcpy(text, names[i], length * sizeof(char16_t));
        text += length;
    }
    return block;
}

// Fills the three words that PopFrame reads back: the count, the start of the names and the
// allocation itself. The last one must be the pointer that malloc gave, because PopFrame frees it.
void WriteLocalBlock(TEvalContext *context, int at, int count, TVexaObj **block)
{
    context->SetBits(at, static_cast<std::uintptr_t>(count));
    context->Word(at + 1) = reinterpret_cast<TVexaObj *>(block + count);
    context->Word(at + 2) = reinterpret_cast<TVexaObj *>(block);
}

// The answer of handlers whose call frame is gone by the time they return, popped by LOCAL or
// turned into a program frame by a function call.
TVexaObj *EvaluateThisZero(TEvalContext *context) { return SetEvaluateThis(&context->evaluateThis, StaticZero()); }

// The descriptor of a variable reference: its own, or one that name
// resolution made (dynamic, freed by the caller).
const TBuiltinDesc *ReferenceDesc(TEvalContext *context, TVexaObj *ref)
{
    // With this test, a descriptor that is not null also tells callers that ref is a call node, so
    // they may read its desc field.
    if (!IsObjectOfType(ref, ObjCall))
        return nullptr;
    const TCallObj *node = As<TCallObj>(ref);
    // A caller tells the two cases apart by comparing the answer with node->desc: if they differ,
    // resolution made the choice and FreeIfDynamic must see it.
    if (node->desc)
        return node->desc;
    const TBuiltinDesc *desc = nullptr;
    return ResolveName(context, node->leading, &desc, false, false) ? desc : nullptr;
}

void FreeIfDynamic(const TBuiltinDesc *desc)
{
    if (desc && (desc->flags & BuiltinDynamic))
        FreeDescriptor(desc);
}

// Whether some index of ref is an expression that evaluation changes.
bool HasComputedIndex(const TVexaObj *ref)
{
    if (!IsObjectOfType(ref, ObjCall))
        return false;
    // Literal values do not count: with an index of 3 the answer is false, with an index such as
    // N+1, itself a call node, it is true.
    for (int i = 0; i < CallArgCount(ref); ++i) {
        const TObjType type = ObjectType(CallArgs(ref)[i]);
        if (type == ObjCall || type == ObjUnit || type == ObjProgram)
            return true;
    }
    return false;
}

// A store node for ref whose indices the interpreter evaluates with the
// descriptor that it resolves again, value in the spare slot; null when the
// variable does not take evaluated indices that way.
TVexaObj *NewStoreNode(TEvalContext *context, TVexaObj *ref, TVexaObj *value)
{
    const TCallObj *node = As<TCallObj>(ref);
    const int n = CallArgCount(ref);
    // The same ceiling of 16 indices as in StoreReference; it also keeps the shift below within 32
    // bits.
    if (n > 16)
        return nullptr;
    const TBuiltinDesc *desc = ReferenceDesc(context, ref);
    // One bit for each index: n = 2 gives binary 11, so the descriptor must evaluate both
    // arguments. A single unevaluated one rules the node out.
    const std::uint32_t all = (std::uint32_t{1} << n) - 1;
    const bool fits = desc && desc->store && (desc->evalMask & all) == all && !(desc->flags & BuiltinMapsLists);
    // The descriptor served only for the test above. The node below is built from node->desc or
    // from the name, so it never points to a descriptor freed here.
    if (desc != node->desc)
        FreeIfDynamic(desc);
    if (!fits)
        return nullptr;
    // The complement ~n marks a node of n indices with a further slot behind them; for n = 2 it is
    // -3, and the value goes into slot 2.
    TVexaObj *store = node->desc ? NewCallNode(node->desc, CallArgs(ref), ~n)
                                 : NewFunctionNode(node->leading, CallArgs(ref), ~n);
    if (IsErrorObject(store))
        return nullptr;
    // The node's slot needs a reference of its own, beside the one the caller may have.
    RetainObject(value);
    CallArgs(store)[n] = value;
    return store;
}

} // namespace

// Answers the call node of the running frame, so a name with this handler evaluates to itself.
TVexaObj *SelfHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    if (!context || context->top < 0)
        return StaticZero();
    return context->FrameObj(context->top);
}

TVexaObj *ReturnHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    if (context) {
        // Walks outwards from the RETURN call. Calls and other frames in between are only marked;
        // a program block without an owner is finished and the walk goes on, so a RETURN deep
        // inside nested blocks also ends the blocks around it. It stops at the first program frame
        // that has an owner or is a function body, which leaves the callers running.
        for (int frame = context->top; frame >= 0; frame = context->FrameParent(frame)) {
            const std::uintptr_t bits = context->Bits(frame + FrameState);
            if (context->FrameType(frame) != ObjProgram) {
                context->SetBits(frame + FrameState, bits | CallReturning);
                continue;
            }
            // Only the low 16 bits, the next statement, are replaced. The block count above them
            // must stay, because PopFrame uses it to release the locals.
            context->SetBits(frame + FrameState, (bits & ~ProgramNextMask) | ProgramFinished | ProgramReturning);
            if (context->Word(frame + FrameOwner) || (bits & ProgramFunctionBody))
                break;
        }
    }
    return argc > 0 ? args[0] : StaticZero();
}

TVexaObj *LocalHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    if (!context || context->top < 0)
        return ErrorObject(ErrInvalidInput);
    // The new variables belong to the program frame directly below, so a LOCAL nested in another
    // call is refused.
    const int parent = context->FrameParent(context->top);
    if (parent < 0 || context->FrameType(parent) != ObjProgram)
        return ErrorObject(ErrInvalidInput);
    // Arguments come in pairs of name and value: six arguments declare three variables.
    const int count = argc / 2;
    if (count > 8)
        return ErrorObject(ErrBadArgumentCount);
    const char16_t *names[8] = {};
    TVexaObj *values[8] = {};
    for (int i = 0; i < count; ++i) {
        if (!IsObjectOfType(args[2 * i], ObjIdentifier))
            return ErrorObject(ErrInvalidInput);
        names[i] = IdentifierName(args[2 * i]);
        values[i] = args[2 * i + 1];
    }
    // Copies the names while the identifiers are still held by the frame; after the pop below,
    // those pointers may no longer be valid.
    TVexaObj **block = NewLocalBlock(count, names, values);
    if (!block)
        return ErrorObject(ErrInsufficientMemory);
    // Must come before the pop, which drops the frame's references to the same values.
    for (int i = 0; i < count; ++i)
        RetainObject(block[i]);
    // The declaration's own frame goes; the block joins the program's frame.
    context->PopFrame(nullptr);
    const std::uintptr_t bits = context->Bits(parent + FrameState);
    const std::uintptr_t blocks = (bits >> ProgramBlocksShift) & ProgramBlocksMask;
    // With the declaration's frame gone, used is the end of the program frame, right behind its
    // earlier blocks. PopFrame finds blocks by that position, so it is read before Grow moves used
    // on.
    const int at = static_cast<int>(context->used);
    // The count has 14 bits; one more than 16383 would spill into the debug flag above it.
    if (blocks >= ProgramBlocksMask || !context->Grow(LocalBlockWords)) {
        for (int i = count; i-- > 0;)
            ReleaseObjectRef(block[i]);
        std::free(block);
        return ErrorObject(ErrInsufficientMemory);
    }
    WriteLocalBlock(context, at, count, block);
    context->SetBits(parent + FrameState, (bits & ~(ProgramBlocksMask << ProgramBlocksShift)) | ((blocks + 1) << ProgramBlocksShift));
    return EvaluateThisZero(context);
}

TVexaObj *ExportHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    const TEvalServices &services = EvalServices();
    TProgramHandle *program = nullptr;
    // Inner blocks and function bodies can lack an owner, so the search passes program frames with
    // an empty owner word until one names its program.
    for (int frame = context ? context->top : -1; frame >= 0 && !program; frame = context->FrameParent(frame))
        if (context->FrameType(frame) == ObjProgram)
            program = reinterpret_cast<TProgramHandle *>(context->Word(frame + FrameOwner));
    if (!program || !services.programExport || !services.programValueSlot)
        return ErrorObject(ErrInvalidInput);
    // Values worked out after the run's deadline passed are what a stopped
    // call left (a CAS answer of a timeout, an interrupted search): none is
    // stored, and the declarations end stopped.
    if (context->timed && context->pastDeadline)
        return ErrorObject(ErrProgramInterrupted);
    // Pairs are stored one after another; if a later name is refused, the earlier ones keep their
    // new values.
    for (int i = 0; i + 1 < argc; i += 2) {
        if (!IsObjectOfType(args[i], ObjIdentifier))
            return ErrorObject(ErrInvalidInput);
        char16_t marker = 0;
        const int index = services.programExport(program, IdentifierName(args[i]), &marker);
        TVexaObj **slot = index >= 0 ? services.programValueSlot(program, index) : nullptr;
        if (!slot)
            return ErrorObject(ErrInvalidInput);
        // Retained before the old value is released, so that storing the object already in the
        // slot does not free it.
        RetainObject(args[i + 1]);
        ReleaseObjectRef(*slot);
        *slot = args[i + 1];
    }
    return StaticZero();
}

TVexaObj *UserFunctionCallHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj *function = reinterpret_cast<TVexaObj *>(desc->topic);
    TEvalContext *context = HandlerContext(args, argc);
    // The argument count must match exactly, because the block built below pairs each parameter
    // name with one argument.
    if (!IsObjectOfType(function, ObjUserFunction) || argc != UserFunctionParamCount(function))
        return ErrorObject(ErrInvalidInput);
    if (!context || context->top < 0)
        return ErrorObject(ErrInvalidInput);
    // Too deep a recursion ends before any count nears its ceiling.
    if (context->userCallDepth >= UserCallDepthLimit)
        return ErrorObject(ErrInsufficientMemory);
    const int frame = context->top;
    // The frame becomes a program frame below.
    if (!context->NoteProgramFrame(frame))
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *body = As<TUserFunctionObj>(function)->body;
    // A body that is a plain expression is wrapped in a program of one item, since the frame must
    // hold a program for its locals to be searched and released.
    if (!IsObjectOfType(body, ObjProgram))
        body = NewProgramFromItems(&body, 1);
    if (!body || IsErrorObject(body))
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj **block = nullptr;
    if (argc > 0) {
        const char16_t *names[256];
        // Text 0 is not a parameter; the names start at text 1, so argument 0 goes with text 1.
        for (int i = 0; i < argc; ++i)
            names[i] = UserFunctionText(function, i + 1);
        block = NewLocalBlock(argc, names, args);
        if (!block) {
            ReleaseObject(body);
            return ErrorObject(ErrInsufficientMemory);
        }
    }
    // The call frame becomes the frame of the body; the argument references
    // move into the block of parameters.
    TVexaObj *node = context->FrameObj(frame);
    // The body is held before the node is released, because that release may drop the last hold on
    // the function that contains it.
    RetainObject(body);
    context->Word(frame + FrameObject) = body;
    ReleaseObjectRef(node);
    const TBuiltinDesc *own = context->FrameDesc(frame);
    // Read before the frame's descriptor is freed: desc may be that very descriptor, and it is not
    // touched again afterwards.
    auto *program = reinterpret_cast<TProgramHandle *>(desc->parameter);
    if (own && (own->flags & BuiltinDynamic))
        FreeDescriptor(own);
    context->Word(frame + FrameOwner) = reinterpret_cast<TVexaObj *>(program);
    std::uintptr_t bits = ProgramFunctionBody;
    // Cuts the frame back to its header. The argument slots are not released, as their references
    // now belong to the block.
    context->used = static_cast<std::uint32_t>(frame + FrameSlots);
    if (block) {
        // Overwrites the old argument slots, whose pointers the block already copied. With one
        // argument the frame had 1 slot and now needs 3 words; the other 2 come out of the margin
        // that PushFrame kept free.
        WriteLocalBlock(context, frame + FrameSlots, argc, block);
        context->used += LocalBlockWords;
        bits |= std::uintptr_t{1} << ProgramBlocksShift;
    }
    context->SetBits(frame + FrameState, bits);
    // Balanced by PopFrame, which counts down when it pops a frame with the function body bit.
    ++context->userCallDepth;
    return EvaluateThisZero(context);
}

// An index out of range, a missing service or an empty slot all read as zero. The stored object is
// returned without an added reference.
TVexaObj *HomeVarGet(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const auto getSlot = EvalServices().homeVarSlot;
    const int index = static_cast<int>(desc->parameter);
    TVexaObj **slot = getSlot && index >= 0 && index < kHomeVarCount ? getSlot(index) : nullptr;
    return slot && *slot ? *slot : StaticZero();
}

TVexaObj *HomeVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int n)
{
    const auto getSlot = EvalServices().homeVarSlot;
    const int index = static_cast<int>(desc->parameter);
    TVexaObj **slot = getSlot && index >= 0 && index < kHomeVarCount ? getSlot(index) : nullptr;
    if (!slot)
        return ErrorObject(ErrInvalidInput);
    // These variables hold a single number, so a store with indices is refused.
    if (n != 0)
        return ErrorObject(ErrBadArgumentCount);
    if (IsObjectOfType(value, ObjReal)) {
        // The slot shares the caller's object. Retaining first keeps it alive when a variable is
        // stored into itself.
        RetainObject(value);
        ReleaseObjectRef(*slot);
        *slot = value;
        return value;
    }
    // Integers and complex numbers without an imaginary part become reals:
    // written into the slot's own object when nothing else holds it.
    TBcdReal real;
    if (!GetRealValue(value, &real))
        return ErrorObject(ErrBadArgumentType);
    // Here the answer is the slot's own object and not value, which may have been of another type.
    if (SetRealInPlace(*slot, &real))
        return *slot;
    TVexaObj *made = NewRealObject(&real, 0, false);
    if (IsErrorObject(made))
        return made;
    RetainObject(made);
    ReleaseObjectRef(*slot);
    *slot = made;
    return made;
}

TVexaObj *RecallReference(TEvalContext *context, TVexaObj *ref)
{
    const TBuiltinDesc *desc = ReferenceDesc(context, ref);
    if (!desc || !desc->handler)
        return ErrorObject(desc ? ErrUndefinedNativeCall : ErrInvalidInput);
    // No arguments are passed, so the context goes into word 0, where HandlerContext looks for it
    // when the count is 0. Indices in ref are not handed on.
    TVexaObj *slots[1] = {reinterpret_cast<TVexaObj *>(context)};
    TVexaObj *value = CallBuiltin(desc, slots, 0);
    if (desc != As<TCallObj>(ref)->desc)
        FreeIfDynamic(desc);
    return value;
}

TVexaObj *StoreReference(TEvalContext *context, TVexaObj *ref, TVexaObj *value)
{
    const TBuiltinDesc *desc = ReferenceDesc(context, ref);
    if (!desc || !desc->store) {
        // ref may be something other than a call node here; its desc field is read only after a
        // type test.
        if (desc != (IsObjectOfType(ref, ObjCall) ? As<TCallObj>(ref)->desc : nullptr))
            FreeIfDynamic(desc);
        return ErrorObject(ErrInvalidInput);
    }
    const int n = CallArgCount(ref);
    // Room for 16 indices and the context word behind them.
    TVexaObj *indices[17];
    int held = 0;
    TVexaObj *result = nullptr;
    for (; held < n && held < 16; ++held) {
        TVexaObj *index = EvalObject(CallArgs(ref)[held]);
        if (IsErrorObject(index)) {
            result = index;
            break;
        }
        // Held while the later indices are evaluated, since nothing else may own the result of an
        // evaluation.
        RetainObject(index);
        indices[held] = index;
    }
    if (!result) {
        // The context follows the indices actually held, as handlers expect: with two indices it
        // sits in indices[2].
        indices[held] = reinterpret_cast<TVexaObj *>(context);
        result = n > 16 ? ErrorObject(ErrBadArgumentCount) : desc->store(desc, value, indices, held);
    }
    // The result may be one of the indices or be owned only by what is released next, so it is
    // held across the clean-up.
    RetainObject(result);
    for (int i = held; i-- > 0;)
        ReleaseObjectRef(indices[i]);
    if (desc != As<TCallObj>(ref)->desc)
        FreeIfDynamic(desc);
    // Takes back that hold without freeing: an object whose count falls to 0 here is still handed
    // to the caller.
    if (result && IsHeapObject(result) && result->refCount > 0)
        --result->refCount;
    return result;
}

TVexaObj *StoreFromHandler(TVexaObj **args, int argc, TVexaObj *ref, TVexaObj *value)
{
    TEvalContext *context = HandlerContext(args, argc);
    // Without a frame to return to, or with nothing to compute, the store is done at once.
    if (!context || context->top < 0 || !HasComputedIndex(ref))
        return StoreReference(context, ref, value);
    EvalTeller teller(args, argc);
    // On the second call the phase set below is found and the store's result is already in the
    // slot. A handler that uses this must therefore still be in phase 0 when it first asks for the
    // store.
    if (teller.Phase() != 0)
        return *teller.TakeSlot();
    TVexaObj *store = NewStoreNode(context, ref, value);
    if (!store)
        return StoreReference(context, ref, value);
    teller.SetPhase(1);
    TVexaObj *asked = teller.ClearSlot(store);
    // An error means the interpreter will not evaluate the node, so it is dropped here.
    if (IsErrorObject(asked))
        DropUnheld(store);
    return asked;
}
