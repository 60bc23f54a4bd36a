/*
 * Makes the ten sequences readable and storable as variables of the interpreter, and computes
 * their terms. GetSequenceVar hands the interpreter a tree to evaluate and is entered again with
 * the result; the phase kept in its frame tells where to go on. Terms of the general row are
 * computed upward, one index per entry, and put in the term cache, where later terms find them.
 * SetSequenceVar chooses the row to store into from the index as it was typed.
 * EvaluateSequenceTerm answers from the cache, or evaluates a call node that leads back to
 * GetSequenceVar.
 */
#include "Tamsk/apps/sequence/sequence_terms.h"

#include "Tamsk/apps/sequence/sequence_analysis.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/apps/sequence/sequence_index_template.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/apps/app_instance.h"

#include <string_view>

namespace sequenceapp {

namespace {

// Where the getter's frame is: the index being evaluated, a first or
// second term being evaluated, or term `current` being computed.
enum TTermPhase : int { PhaseStart = 0, PhaseIndex = 1, PhaseInitial = 2, PhaseGeneral = 3 };

// Kept in the getter's frame between entries: the index asked for and the one being computed. With
// two initial terms needed and nothing cached, U1(5) starts as {5, 3}, and current then moves to 4
// and 5.
struct TTermWork {
    std::int32_t target;
    std::int32_t current;
};

constexpr int kColourWidth = 24;
constexpr int kHexBase = 4;
constexpr std::uint32_t kColourMask = 0xFFFFFF;

const TBuiltinDesc *g_descriptors = nullptr;

// The handler pointer tells a sequence's descriptor from other builtins; its parameter is the
// sequence number, 0 to 9. The result is -1 for anything else.
int SequenceOf(const TBuiltinDesc *desc)
{
    if (!desc || desc->handler != GetSequenceVar)
        return -1;
    const auto k = static_cast<int>(desc->parameter);
    return k >= 0 && k < SequenceCount ? k : -1;
}

// U1(COLOR) addresses the colour of the row instead of a term, so getter and setter both test for
// this call before they treat the argument as an index.
bool IsColourCall(const TVexaObj *obj)
{
    if (!obj || ObjectType(obj) != ObjCall || CallArgCount(obj) != 0)
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    return desc && desc->name && std::u16string_view(desc->name) == u"COLOR";
}

// A null object counts as a plain real here, so it is not handed to the interpreter; TermIndex
// refuses it later.
bool NeedsEvaluation(const TVexaObj *obj)
{
    const TObjType type = obj ? ObjectType(obj) : ObjReal;
    return type == ObjCall || type == ObjUnit || type == ObjProgram;
}

// The index as an integer 1 .. 32767.
bool TermIndex(const TVexaObj *value, std::int32_t *out)
{
    TBcdReal r{};
    // Nothing is rounded: 2.5 is refused, not taken as term 2 or 3.
    if (!value || !GetRealValue(value, &r) || !IsIntegerReal(&r) || r.kind == 2 || r.kind == -2)
        return false;
    if (LessReal(&r, &RealOne))
        return false;
    const std::int64_t n = RealToInt64(&r);
    if (n < 1 || n > CacheIndexLimit)
        return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

TVexaObj *RealResult(const TBcdReal &value)
{
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

// Whether another frame of the context computes term n of sequence k: a
// definition that reaches its own term through lags of 0 comes back here.
bool BeingComputed(TEvalContext *context, int k, std::int32_t n)
{
    if (!context || context->top < 0)
        return false;
    // The walk begins at the parent of the top frame. The top frame is the caller's own, whose
    // current term may already be n, and would otherwise match itself.
    for (int frame = context->FrameParent(context->top); frame >= 0; frame = context->FrameParent(frame)) {
        if (context->FrameType(frame) != ObjCall || SequenceOf(context->FrameDesc(frame)) != k)
            continue;
        // In the earlier phases the work record is not filled in yet, so its current term means
        // nothing.
        const int phase = context->Phase(frame);
        if (phase != PhaseInitial && phase != PhaseGeneral)
            continue;
        // The record follows the arguments and two more slots; with one argument it starts at slot
        // 3, just after the result slot args[2] that GetSequenceVar reads.
        const auto *work =
            reinterpret_cast<const TTermWork *>(context->FrameArgs(frame) + context->FrameArgCount(frame) + 2);
        if (work->current == n)
            return true;
    }
    return false;
}

// Starts the evaluation of term m: its general term with N replaced by m,
// kept in the frame's argument slot while the interpreter evaluates it.
TVexaObj *EvaluateGeneralTerm(EvalTellerT<TTermWork> &teller, int k, std::int32_t m, const TTermSources &sources)
{
    TTermWork *work = teller.Value();
    if (!work)
        return ErrorObject(ErrInsufficientMemory);
    // Set before the interpreter goes deeper, so that nested calls see in this frame which term is
    // under way.
    work->current = m;
    if (BeingComputed(teller.Context(), k, m))
        return ErrorObject(ErrInvalidInput);
    const TVexaObj *variable = sources.variable;
    TVexaObj *general = sources.general;
    if (!variable || !general)
        return ErrorObject(ErrNoDefinition);
    // The argument slot keeps the template of the terms (made at the first
    // term, or again when the definition changed), which keeps the tree of
    // the term while the interpreter evaluates it.
    TVexaObj *made = teller.Phase() == PhaseGeneral ? teller.GetArgument(0) : nullptr;
    // Before PhaseGeneral the argument slot can still hold the caller's index, so it is read as a
    // template only in that phase. From the second term on, the same template serves again while
    // the definition and the variable are unchanged.
    if (!IsIndexTemplateOf(made, general, variable)) {
        made = NewIndexTemplate(general, variable);
        if (!made || IsErrorObject(made))
            return made ? made : ErrorObject(ErrInsufficientMemory);
        teller.SetArgument(0, made);
    }
    TObjRef index(NewRealFromInt(m, false));
    TVexaObj *tree = FillIndexTemplate(made, index.Get());
    if (!tree || IsErrorObject(tree))
        return tree ? tree : ErrorObject(ErrInsufficientMemory);
    // The phase must be set before the tree is handed over, as it sends the next entry to the code
    // that stores the term.
    teller.SetPhase(PhaseGeneral);
    return teller.ClearSlot(tree);
}

// Term n of sequence k once its index is known.
TVexaObj *StartTerm(EvalTellerT<TTermWork> &teller, int k, const TVexaObj *indexValue)
{
    std::int32_t n = 0;
    if (!TermIndex(indexValue, &n))
        return ErrorObject(ErrInvalidInput);
    TSequenceCache &cache = TermCache();
    TBcdReal cached{};
    if (cache.Lookup(k, n, &cached))
        return RealResult(cached);
    const int needed = InitialTermsNeeded(k);
    // Initial terms come from their own rows, 1 from the first and 2 from the second. If none are
    // needed, the general term serves from index 1.
    if (n <= needed) {
        TVexaObj *initial = DefinitionObject(k, n == 1 ? RowFirst : RowSecond);
        if (!initial)
            return ErrorObject(ErrInvalidInput);
        TTermWork *work = teller.Value();
        if (!work)
            return ErrorObject(ErrInsufficientMemory);
        if (BeingComputed(teller.Context(), k, n))
            return ErrorObject(ErrInvalidInput);
        *work = {n, n};
        teller.SetArgument(0, initial);
        teller.SetPhase(PhaseInitial);
        return teller.ClearSlot(initial);
    }
    if (!IsComputable(k))
        return ErrorObject(ErrInvalidInput);
    TTermWork *work = teller.Value();
    if (!work)
        return ErrorObject(ErrInsufficientMemory);
    const std::int32_t largest = cache.LargestIndex(k);
    // Goes on after the largest cached index if that does not pass n: with 7 cached, term 10
    // starts at 8. If n lies below that index but is not cached itself, the run starts again after
    // the initial terms. A direct sequence refers to no other term, so it computes n alone.
    std::int32_t start = largest > 0 && largest + 1 <= n ? largest + 1 : needed + 1;
    if (IsDirect(k))
        start = n;
    *work = {n, start};
    TTermSources sources{};
    if (!TermSources(k, &sources))
        return ErrorObject(ErrNoDefinition);
    return EvaluateGeneralTerm(teller, k, start, sources);
}

// A store into one row; "Error: Invalid input" when refused.
TVexaObj *StoreRow(int k, int row, TVexaObj *value)
{
    TObjRef held(value);
    TVexaObj *object = value;
    TObjRef parsed;
    // A string is parsed and the resulting tree stored, while an empty one clears the row. On
    // success the caller gets back the value it passed, not the tree.
    if (ObjectType(value) == ObjString) {
        std::u16string text(StringText(value), static_cast<std::size_t>(StringLength(value)));
        if (text.empty())
            return StoreDefinition(k, row, nullptr) ? value : ErrorObject(ErrInvalidInput);
        const char16_t *errorAt = nullptr;
        parsed.Set(ParseText(text.c_str(), &errorAt));
        object = parsed.Get();
        if (!object || IsErrorObject(object))
            return ErrorObject(ErrInvalidInput);
    }
    return StoreDefinition(k, row, object) ? value : ErrorObject(ErrInvalidInput);
}

// The index of a store as typed: the call node that names the variable in
// the store's own frame, else the value the interpreter handed over.
const TVexaObj *TypedIndex(const TBuiltinDesc *desc, TVexaObj **args, int n)
{
    // The evaluated argument may no longer show the name N, which SetSequenceVar needs to tell
    // U1(N) from U1(1). So the call in the interpreter's top frame is looked at first.
    TEvalContext *context = HandlerContext(args, n);
    if (context && context->top >= 0 && context->FrameType(context->top) == ObjCall) {
        const TVexaObj *call = context->FrameObj(context->top);
        const int k = SequenceOf(desc);
        // The frame can be the sequence call itself, or a call that has the sequence call among
        // its arguments, as the loop below handles.
        if (SequenceOfCall(call) == k && CallArgCount(call) >= 1)
            return CallArgs(call)[0];
        for (int i = 0; i < CallArgCount(call); ++i) {
            const TVexaObj *target = CallArgs(call)[i];
            if (SequenceOfCall(target) == k && CallArgCount(target) == 1)
                return CallArgs(target)[0];
        }
    }
    return n >= 1 ? args[0] : nullptr;
}

} // namespace

TVexaObj *GetSequenceVar(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const int k = SequenceOf(desc);
    if (k < 0 || !SequenceApp())
        return ErrorObject(ErrInvalidInput);
    EvalTellerT<TTermWork> teller(args, argc);
    const int count = teller.Count();
    if (count > 1)
        return ErrorObject(ErrInvalidInput);
    const int phase = teller.Phase();
    if (phase == PhaseStart) {
        if (count == 1 && IsErrorObject(args[0]))
            return args[0];
        if (count == 1 && IsColourCall(args[0])) {
            // Read as it is written: 0xRRGGBB (the word keeps red low).
            const TRgb rgb = TRgb::FromColourValue(RowColour(k) & kColourMask);
            // Red 0x12, green 0x34 and blue 0x56 give 0x123456.
            const std::uint32_t value = std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
            return NewInteger(value, kColourWidth, kHexBase);
        }
        // Checked before the index is looked at, so even U1(1) needs a general term. Without an
        // index, the definition itself is the result.
        TVexaObj *general = DefinitionObject(k, RowGeneral);
        if (!general)
            return ErrorObject(ErrNoDefinition);
        if (count == 0)
            return general;
        // An index such as a call is evaluated first and comes back in PhaseIndex; a plain number
        // goes straight to StartTerm.
        if (NeedsEvaluation(args[0])) {
            teller.SetPhase(PhaseIndex);
            return teller.ClearSlot(args[0]);
        }
        return StartTerm(teller, k, args[0]);
    }
    TVexaObj *value = args[count + 1];
    if (IsErrorObject(value))
        return value;
    if (phase == PhaseIndex) {
        // Holds the evaluated index while the result slot is reset to zero, since StartTerm may
        // use that slot for the next evaluation.
        TObjRef index(value);
        *teller.TakeSlot() = StaticZero();
        return StartTerm(teller, k, index.Get());
    }
    TTermWork *work = teller.Value();
    if (!work)
        return ErrorObject(ErrInsufficientMemory);
    // Initial terms are returned without being cached. StartTerm resumes after the largest cached
    // index, so a cached term 1 alone would make it compute term 2 from the general row even where
    // the second row is needed.
    if (phase == PhaseInitial) {
        TBcdReal term{};
        if (!GetRealValue(value, &term))
            return ErrorObject(ErrInvalidInput);
        return RealResult(term);
    }
    TBcdReal term{};
    if (!GetRealValue(value, &term))
        return ErrorObject(ErrInvalidInput);
    TTermSources sources{};
    if (!TermSources(k, &sources)) {
        // Without the app there is no cache to keep the term in.
        TermCache().Store(k, work->current, term);
        if (work->current >= work->target)
            return RealResult(term);
        return ErrorObject(ErrNoDefinition);
    }
    // Stored before the next term starts, so that a reference to this one is answered by the
    // cache. A high index thus runs as repeated entries of one frame, not as ever deeper calls.
    sources.cache->Store(k, work->current, term);
    if (work->current >= work->target)
        return RealResult(term);
    return EvaluateGeneralTerm(teller, k, work->current + 1, sources);
}

TVexaObj *SetSequenceVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    const int k = SequenceOf(desc);
    if (k < 0 || !value || !SequenceApp())
        return ErrorObject(ErrInvalidInput);
    if (IsErrorObject(value))
        return value;
    // Without an index, a plain value sets the general term, and a list sets the general, first
    // and second terms in that order.
    if (n == 0) {
        if (ObjectType(value) != ObjList)
            return StoreRow(k, RowGeneral, value);
        const int items = ListCount(value);
        if (items < 1 || items > 3)
            return ErrorObject(ErrInvalidInput);
        static constexpr int kOrder[3] = {RowGeneral, RowFirst, RowSecond};
        for (int i = 0; i < items; ++i) {
            TVexaObj *stored = StoreRow(k, kOrder[i], ListItems(value)[i]);
            // Stops at the first refused item; rows stored before it keep their new contents.
            if (IsErrorObject(stored))
                return stored;
        }
        return value;
    }
    if (n != 1)
        return ErrorObject(ErrInvalidInput);
    const TVexaObj *index = TypedIndex(desc, args, n);
    if (IsColourCall(index)) {
        TRgb rgb{};
        // A null result means that the colour was converted.
        if (TVexaObj *error = ObjectToRGB(value, &rgb))
            return error;
        SetRowColour(k, rgb.ToColourValue());
        return value;
    }
    // The index is read as a N + b: U1(N) gives 1 and 0, U1(1) gives 0 and 1, U1(2) gives 0 and 2.
    // Other forms, such as U1(N+1) with 1 and 1, are refused.
    TLinearForm form;
    const TVexaObj *variable = IndexVariable();
    if (!variable || !LinearFormOf(index, variable, &form))
        return ErrorObject(ErrInvalidInput);
    if (form.a == 1 && form.b == 0)
        return StoreRow(k, RowGeneral, value);
    if (form.a == 0 && form.b == 1)
        return StoreRow(k, RowFirst, value);
    if (form.a == 0 && form.b == 2)
        return StoreRow(k, RowSecond, value);
    return ErrorObject(ErrInvalidInput);
}

int SequenceOfCall(const TVexaObj *call)
{
    if (!call || ObjectType(call) != ObjCall)
        return -1;
    const auto *node = As<TCallObj>(call);
    if (node->desc)
        return SequenceOf(node->desc);
    // A name left for the interpreter to resolve: U1 .. U9, U0 of this app.
    const TVexaObj *name = node->leading;
    if (!name || ObjectType(name) != ObjIdentifier || IdentifierNameLength(name) != 2)
        return -1;
    // The name may stand alone or be qualified with Sequence; any other qualifier means another
    // app's variable.
    const int qualifier = QualifierLength(name);
    if (qualifier != 0 && std::u16string_view(IdentifierQualifier(name), qualifier) != u"Sequence")
        return -1;
    const char16_t *text = IdentifierName(name);
    if (text[0] != u'U' || text[1] < u'0' || text[1] > u'9')
        return -1;
    // U1 to U9 map to 0 to 8, and U0 comes last as 9.
    return text[1] == u'0' ? 9 : text[1] - u'1';
}

const TBuiltinDesc *SequenceDescriptor(int sequence)
{
    return g_descriptors && sequence >= 0 && sequence < SequenceCount ? &g_descriptors[sequence] : nullptr;
}

// Only the pointer is kept, so the array must outlive its use and hold SequenceCount entries in
// sequence order.
void SetSequenceDescriptors(const TBuiltinDesc *descriptors) { g_descriptors = descriptors; }

TBcdReal EvaluateSequenceTerm(int sequence, const TBcdReal &x, TLazyEvalContext &lazy)
{
    // Other kinds of real become index 0, and an index out of range yields zero, whereas a missing
    // descriptor or a failed call node yields undefined.
    const std::int64_t n = x.kind == 1 || x.kind == -1 ? RealToInt64(&x) : 0;
    if (n < 1 || n > 65535)
        return RealZero;
    TBcdReal cached{};
    if (TermCache().Lookup(sequence, static_cast<std::int32_t>(n), &cached))
        return cached;
    const TBuiltinDesc *desc = SequenceDescriptor(sequence);
    if (!desc)
        return RealUndefined;
    TObjRef index(NewRealFromInt(static_cast<std::int32_t>(n), false));
    TVexaObj *const arg[1] = {index.Get()};
    // The term is computed by evaluating a call such as U1(n), so the getter's rules and cache
    // apply here as well.
    TObjRef call(NewCallNode(desc, arg, 1));
    if (!call.Get() || IsErrorObject(call.Get()))
        return RealUndefined;
    return EvalToReal(call.Get(), lazy);
}

} // namespace sequenceapp
