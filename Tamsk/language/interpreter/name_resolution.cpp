/*
 * Turns an identifier into a descriptor that can be called or stored through, and does the reading
 * and writing behind the variable descriptors. ResolveName follows a qualifier when there is one;
 * otherwise it goes outward from the locals of the running frames to programs, apps, user
 * variables and the CAS, and stops at the first hit. A variable's descriptor carries the address
 * of a slot, or a program and an index, and the Get and Set handlers find the value again from
 * these before they apply subscripts. The lookup of locals and of the running program shares
 * g_namesScope, a chain of TProgramNamesScope objects that lets one run see the names of another.
 */
#include "Tamsk/language/interpreter/name_resolution.h"

#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_table.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kVariableMaxArgs = 16;
constexpr std::int64_t kIndexLimit = 65536;

// Accepts the UTF-16 units that can form a unit name: Latin letters, the degree sign, the letter A
// with ring and the digit 2. Anything else, the terminating null included, ends the run that
// ReadUnitName measures.
bool IsUnitNameUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\u00B0' || c == u'\u00C5' || c == u'2';
}

// The run has a length and no terminator of its own, so the name must match it and also end there.
// Against the run "cm" the name "cmx" passes the loop and fails the last test; a shorter name
// fails at its own null, before anything past it is read.
bool NameEquals(const char16_t *name, const char16_t *run, int length)
{
    for (int i = 0; i < length; ++i)
        if (name[i] != run[i])
            return false;
    return name[length] == 0;
}

// The pointer is stored even when it is null, so a descriptor that could not be allocated reads to
// the caller as a name not found.
bool Found(const TBuiltinDesc **out, const TBuiltinDesc *desc)
{
    *out = desc;
    return desc != nullptr;
}

// A variable's descriptor: a value, whose derivative is 0 with respect to
// anything but itself.
TBuiltinDesc *VariableDesc(const char16_t *name, TBuiltinHandler get, TStoreHandler set, std::intptr_t where,
                           std::uintptr_t index)
{
    // The handlers get where back as the descriptor's parameter and index as its topic. Between 0
    // and 16 arguments are allowed, so one descriptor serves the plain name and its subscripted
    // forms; the subscript code judges the actual count.
    TBuiltinDesc *desc = NewDynamicDescriptor(name, get, set, 0, kVariableMaxArgs, where, index);
    if (desc)
        desc->derivative = DerivVariable;
    return desc;
}

// A user function's descriptor: exactly its parameter count.
TBuiltinDesc *FunctionDesc(TVexaObj *function, TProgramHandle *program)
{
    // The program travels as the parameter and the function as the topic, the same layout that
    // SlotVarGet sets up before it calls UserFunctionCallHandler.
    const int params = UserFunctionParamCount(function);
    return NewDynamicDescriptor(UserFunctionText(function, 0), UserFunctionCallHandler, nullptr, params, params,
                                reinterpret_cast<std::intptr_t>(program), reinterpret_cast<std::uintptr_t>(function));
}

TBuiltinDesc *AppDescCopy(const TBuiltinDesc *found, TAppHandle *app)
{
    // The app's own descriptor is const and stays untouched: the owner is written into a copy. The
    // dynamic flag marks the copy as one that FreeDescriptor has to release.
    TBuiltinDesc *copy = AllocDescriptor();
    if (copy) {
        *copy = *found;
        copy->flags |= BuiltinDynamic;
        copy->owner = app;
    }
    return copy;
}

// The first kind of thing that bears the qualifier decides: a name missing from a matching app is
// not looked for in a program of the same name. Mode 0 lets a qualified name reach functions and
// variables that the program does not export.
bool ResolveQualified(const char16_t *qualifier, const char16_t *name, const TVexaObj *id,
                      const TBuiltinDesc **out, bool noFunctions)
{
    const TEvalServices &services = EvalServices();
    if (std::u16string_view(qualifier) == u"CAS")
        return !EvalIsExamDisabled(ExamFeatureCas) && services.casName && Found(out, services.casName(id, false));
    if (TAppHandle *app = services.findApp ? services.findApp(qualifier) : nullptr)
        return ResolveInApp(app, name, out, 0, noFunctions);
    if (TProgramHandle *program = services.programByName ? services.programByName(qualifier) : nullptr)
        return ResolveInProgram(program, name, out, 0, noFunctions);
    return false;
}

// Step 3 of unqualified resolution: the first program that exports the
// name decides.
bool ResolveInPrograms(const char16_t *name, const TBuiltinDesc **out, bool noFunctions)
{
    const TEvalServices &services = EvalServices();
    if (!services.programCount || !services.programAt || EvalIsExamDisabled(ExamFeaturePrograms))
        return false;
    for (int i = 0, n = services.programCount(); i < n; ++i) {
        TProgramHandle *program = services.programAt(i);
        TVexaObj *function = !noFunctions && services.programFunction ? services.programFunction(program, name) : nullptr;
        if (function) {
            // A function that is not exported ends the look into this program, so its variables of
            // that name are not asked for, but the search goes on with the next program.
            if (function->type & UserFunctionExportedFlag)
                return Found(out, FunctionDesc(function, program));
            continue;
        }
        char16_t marker = 0;
        const int index = services.programExport ? services.programExport(program, name, &marker) : -1;
        if (index >= 0 && marker == ProgramVarExported)
            return Found(out, VariableDesc(name, ProgramVarGet, ProgramVarSet, reinterpret_cast<std::intptr_t>(program),
                                           static_cast<std::uintptr_t>(index)));
    }
    return false;
}

// Step 4: app functions (flag 0x04) of the built-in apps in factory form.
bool ResolveInBuiltInApps(const char16_t *name, const TBuiltinDesc **out)
{
    const TEvalServices &services = EvalServices();
    if (!services.appCount || !services.appAt || !services.appFunction)
        return false;
    for (int i = 0, n = services.appCount(); i < n; ++i) {
        TAppHandle *app = services.appAt(i);
        // Without the appIsBuiltIn service no app counts as built in, and this step finds nothing.
        if (!services.appIsBuiltIn || !services.appIsBuiltIn(app))
            continue;
        if (services.appFeature && EvalIsExamDisabled(services.appFeature(app)))
            continue;
        if (const TBuiltinDesc *found = services.appFunction(app, name, 1))
            return Found(out, AppDescCopy(found, app));
    }
    return false;
}

// Step 5: the system's user variables.
bool ResolveUserVariable(const char16_t *name, const TBuiltinDesc **out)
{
    const TEvalServices &services = EvalServices();
    if (!services.userVarCount || !services.userVarName || !services.userVarSlot)
        return false;
    for (int i = 0, n = services.userVarCount(); i < n; ++i) {
        const char16_t *varName = services.userVarName(i);
        if (!varName || std::u16string_view(varName) != name)
            continue;
        // The name has matched by now, so a missing slot ends the search instead of trying later
        // variables.
        TVexaObj **slot = services.userVarSlot(i);
        if (!slot)
            return false;
        TBuiltinDesc *desc = VariableDesc(varName, SlotVarGet, SlotVarSet, reinterpret_cast<std::intptr_t>(slot),
                                          static_cast<std::uintptr_t>(i));
        // A variable that holds a function is presented as that function: it takes exactly the
        // function's parameter count and cannot be stored to through this descriptor. The handler
        // stays SlotVarGet, which looks at the slot again when it is called.
        if (desc && IsObjectOfType(*slot, ObjUserFunction)) {
            desc->store = nullptr;
            desc->minArgs = desc->maxArgs = static_cast<std::uint8_t>(UserFunctionParamCount(*slot));
            desc->derivative = DerivUserFunction;
        }
        return Found(out, desc);
    }
    return false;
}

bool ReadIndex(const TVexaObj *obj, std::int64_t *out) { return obj && GetInt64Value(obj, out, false); }

// The index counts elements row by row from 0. A complex element is read as a pair of compact
// reals, a real one as a single word.
TVexaObj *ElementObject(const TVexaMatrice *m, std::uint32_t index)
{
    if (IsComplexMatrix(m)) {
        TCompactReal pair[2];
        GetCompactComplexItem(m, index, pair);
        return NewComplexFromCompact(pair[0], pair[1]);
    }
    return NewRealFromCompact(MatrixWords(m)[index]);
}

// Rows r1..r2 and columns c1..c2 (0-based, inclusive) as a new matrix.
TVexaObj *SubMatrix(const TVexaMatrice *m, std::uint32_t r1, std::uint32_t r2, std::uint32_t c1, std::uint32_t c2,
                    int dimensions)
{
    // The sizes are unsigned differences, so callers must pass ordered bounds that lie inside the
    // matrix; nothing is clipped here. Rows 1..2 and columns 0..2 make a block of 2 by 3. The
    // loops write every element, which is why the block needs no initial fill.
    TVexaMatrice *block = NewMatrixChecked(r2 - r1 + 1, c2 - c1 + 1, dimensions, MatrixFillNone, IsComplexMatrix(m));
    if (!block)
        return ErrorObject(ErrInsufficientMemory);
    for (std::uint32_t r = r1; r <= r2; ++r)
        for (std::uint32_t c = c1; c <= c2; ++c)
            CopyMatrixElement(block, r - r1, c - c1, m, r, c);
    return AdoptMatrix(block);
}

// The caller has checked that range is a list of two items. They are either two numbers, meaning
// elements of a vector or whole rows of a matrix, or two lists of row and column, meaning opposite
// corners.
TVexaObj *SubscriptRange(const TVexaMatrice *m, const TVexaObj *range)
{
    const TVexaObj *s = ListItems(range)[0];
    const TVexaObj *e = ListItems(range)[1];
    // c1 starts at 1 for the form with plain row numbers, which never sets it; the corner form
    // overwrites it.
    std::int64_t r1 = 0, c1 = 1, r2 = 0, c2 = 0;
    if (IsVectorMatrix(m)) {
        // The start must exist while the end may overshoot. On a vector of 5 elements, {3,9} gives
        // elements 3 to 5 and {6,9} is an error.
        if (!ReadIndex(s, &r1) || !ReadIndex(e, &r2) || r1 < 1 || r2 < r1 || r1 > m->columns)
            return ErrorObject(ErrInvalidInput);
        r2 = std::min<std::int64_t>(r2, m->columns);
        return SubMatrix(m, 0, 0, static_cast<std::uint32_t>(r1 - 1), static_cast<std::uint32_t>(r2 - 1), 1);
    }
    const bool corners = IsObjectOfType(s, ObjList) && IsObjectOfType(e, ObjList);
    if (corners) {
        if (ListCount(s) != 2 || ListCount(e) != 2 || !ReadIndex(ListItems(s)[0], &r1) ||
            !ReadIndex(ListItems(s)[1], &c1) || !ReadIndex(ListItems(e)[0], &r2) || !ReadIndex(ListItems(e)[1], &c2))
            return ErrorObject(ErrInvalidInput);
    } else {
        if (!ReadIndex(s, &r1) || !ReadIndex(e, &r2))
            return ErrorObject(ErrInvalidInput);
        c2 = m->columns;
    }
    if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1 || c1 > m->columns || r1 > m->rows)
        return ErrorObject(ErrInvalidInput);
    // Only the far corner is clipped. On a matrix of 3 rows and 4 columns, {{2,2},{9,9}} becomes
    // rows 2..3 and columns 2..4, passed on as 1..2 and 1..3. The result has two dimensions even
    // when it is a single row.
    r2 = std::min<std::int64_t>(r2, m->rows);
    c2 = std::min<std::int64_t>(c2, m->columns);
    return SubMatrix(m, static_cast<std::uint32_t>(r1 - 1), static_cast<std::uint32_t>(r2 - 1),
                     static_cast<std::uint32_t>(c1 - 1), static_cast<std::uint32_t>(c2 - 1), 2);
}

// The innermost scope that has a run, or null; the scopes around it are reached through Outer().
const TProgramNamesScope *g_namesScope = nullptr;

// The run whose names a run sees after its own frames: after the run of a
// scope, the run of the scope around it; after any other run, the run of
// the innermost scope.
const TEvalContext *NamesRunAfter(const TEvalContext *run)
{
    for (const TProgramNamesScope *scope = g_namesScope; scope; scope = scope->Outer())
        if (scope->Run() == run)
            return scope->Outer() ? scope->Outer()->Run() : nullptr;
    return g_namesScope ? g_namesScope->Run() : nullptr;
}

// Whether a search of a run's frames found the name, met a program
// boundary first, or went through every frame.
enum class TFrameSearch { Found, Boundary, Through };

TFrameSearch SearchLocals(const TEvalContext *context, std::u16string_view name, bool functionBodyEnds,
                          TLocalVar *out)
{
    // Every frame lies on the chain from the top, so the program frames are
    // the noted ones, innermost last.
    for (int p = context->programFrameCount; p-- > 0;) {
        const int frame = context->programFrames[p];
        // An entry above the current top, or one whose frame is not a program's, is passed over
        // before its words are read as program state.
        if (frame > context->top || context->FrameType(frame) != ObjProgram)
            continue;
        // The state word packs the number of local blocks together with flags such as
        // ProgramFunctionBody. Blocks are searched from the last to the first, so a name in a
        // later block hides the same name in an earlier one.
        const std::uintptr_t bits = context->Bits(frame + FrameState);
        const int blocks = static_cast<int>((bits >> ProgramBlocksShift) & ProgramBlocksMask);
        for (int b = blocks; b-- > 0;) {
            // A block holds a count, a pointer to the names and a pointer to the values. The names
            // lie end to end, each closed by a null, and the i-th belongs to values[i]: for A
            // followed by BC the pointer moves on by 2 units to reach BC.
            const int at = frame + FrameSlots + b * LocalBlockWords;
            const int count = static_cast<int>(context->Bits(at));
            const auto *names = reinterpret_cast<const char16_t *>(context->Bits(at + 1));
            auto **values = reinterpret_cast<TVexaObj **>(context->Bits(at + 2));
            for (int i = 0; i < count; ++i) {
                const std::u16string_view local(names);
                if (local == name) {
                    *out = {names, &values[i]};
                    return TFrameSearch::Found;
                }
                names += local.size() + 1;
            }
        }
        // Tested after the blocks, so the locals of the boundary frame itself are still visible. A
        // frame with an owner always ends the search; a function body ends it only when the caller
        // asks for that.
        if (context->Bits(frame + FrameOwner) || (functionBodyEnds && (bits & ProgramFunctionBody)))
            return TFrameSearch::Boundary;
    }
    return TFrameSearch::Through;
}

} // namespace

TProgramNamesScope::TProgramNamesScope(TEvalContext *run) : m_run(run), m_outer(g_namesScope)
{
    // A scope without a run never joins the chain, and its destructor leaves the chain alone as
    // well.
    if (m_run)
        g_namesScope = this;
}

TProgramNamesScope::~TProgramNamesScope()
{
    // Puts back the scope that was innermost at construction, which is right only when scopes end
    // in the reverse order of their making.
    if (m_run)
        g_namesScope = m_outer;
}

TEvalContext *ProgramNamesRun() { return g_namesScope ? g_namesScope->Run() : nullptr; }

// The innermost program frame that has an owner or is a function body decides. A function body
// without an owner therefore answers null, and the program further out is not taken in its place.
// Frames with neither are passed over, and a run without a deciding frame hands the question to
// the next run.
TProgramHandle *RunningProgram(const TEvalContext *context)
{
    for (const TEvalContext *run = context; run; run = NamesRunAfter(run)) {
        for (int i = run->programFrameCount; i-- > 0;) {
            const int frame = run->programFrames[i];
            if (frame > run->top || run->FrameType(frame) != ObjProgram)
                continue;
            const std::uintptr_t owner = run->Bits(frame + FrameOwner);
            if (owner || (run->Bits(frame + FrameState) & ProgramFunctionBody))
                return reinterpret_cast<TProgramHandle *>(owner);
        }
    }
    return nullptr;
}

// A boundary ends the whole search, outer runs included. The next run is asked only when every
// program frame of this one was gone through.
bool FindLocalVar(const TEvalContext *context, std::u16string_view name, bool functionBodyEnds, TLocalVar *out)
{
    for (const TEvalContext *run = context; run; run = NamesRunAfter(run)) {
        switch (SearchLocals(run, name, functionBodyEnds, out)) {
        case TFrameSearch::Found: return true;
        case TFrameSearch::Boundary: return false;
        case TFrameSearch::Through: break;
        }
    }
    return false;
}

bool ResolveLocal(TEvalContext *context, const TVexaObj *name, const TBuiltinDesc **out)
{
    if (!context || !IsObjectOfType(name, ObjIdentifier))
        return false;
    const std::u16string_view wanted(IdentifierName(name), static_cast<std::size_t>(IdentifierNameLength(name)));
    TLocalVar local;
    if (!FindLocalVar(context, wanted, true, &local))
        return false;
    // The descriptor holds the address of the local's slot and not its value, so it serves reading
    // and storing alike, but it can be used only while that slot stays in place.
    return Found(out, VariableDesc(local.name, SlotVarGet, SlotVarSet, reinterpret_cast<std::intptr_t>(local.slot), 0));
}

// The app's own functions come first, then the name hook, then the app's program. Mode 1 stops
// after the functions; the other modes go on, and the program part applies the rule of mode 2
// about exports.
bool ResolveInApp(TAppHandle *app, const char16_t *name, const TBuiltinDesc **out, int mode, bool noFunctions)
{
    const TEvalServices &services = EvalServices();
    if (!app)
        return false;
    const bool builtIn = services.appIsBuiltIn && services.appIsBuiltIn(app);
    // An app that is not built in, or that cannot be told to be because the service is absent, is
    // subject to an exam restriction of its own besides the one on its feature.
    if (!builtIn && EvalIsExamDisabled(ExamFeatureAppCopies))
        return false;
    if (services.appFeature && EvalIsExamDisabled(services.appFeature(app)))
        return false;
    if (const TBuiltinDesc *found = services.appFunction ? services.appFunction(app, name, mode) : nullptr)
        return Found(out, AppDescCopy(found, app));
    if (mode == 1)
        return false;
    if (services.appNameHook) {
        const TBuiltinDesc *built = nullptr;
        const int length = services.appNameHook(app, name, &built);
        if (length > 0) {
            // The hook answers how many units of the name it recognised, and only a match of the
            // whole name counts. If it takes 2 units of a 3-unit name, the descriptor it built is
            // released here when dynamic, and the name is refused without a look into the app's
            // program.
            if (static_cast<std::size_t>(length) == std::char_traits<char16_t>::length(name))
                return Found(out, built);
            if (built && (built->flags & BuiltinDynamic))
                FreeDescriptor(built);
            return false;
        }
    }
    return ResolveInProgram(services.appProgram ? services.appProgram(app) : nullptr, name, out, mode, noFunctions);
}

// Functions come before variables. In mode 2 a function that is not exported ends the search with
// false, even if a variable has the same name, and a variable is refused only when it is marked
// private. A null program is simply not found, so callers can pass the answer of RunningProgram or
// appProgram unchecked.
bool ResolveInProgram(TProgramHandle *program, const char16_t *name, const TBuiltinDesc **out, int mode, bool noFunctions)
{
    const TEvalServices &services = EvalServices();
    if (!program || EvalIsExamDisabled(ExamFeaturePrograms))
        return false;
    if (!noFunctions && services.programFunction) {
        if (TVexaObj *function = services.programFunction(program, name)) {
            if (mode == 2 && !(function->type & UserFunctionExportedFlag))
                return false;
            return Found(out, FunctionDesc(function, program));
        }
    }
    char16_t marker = 0;
    const int index = services.programExport ? services.programExport(program, name, &marker) : -1;
    if (index < 0 || (mode == 2 && marker == ProgramVarPrivate))
        return false;
    return Found(out, VariableDesc(name, ProgramVarGet, ProgramVarSet, reinterpret_cast<std::intptr_t>(program),
                                   static_cast<std::uintptr_t>(index)));
}

bool ResolveName(TEvalContext *context, const TVexaObj *name, const TBuiltinDesc **out, bool noFunctions, bool noCas)
{
    const TBuiltinDesc *ignored = nullptr;
    if (!out)
        out = &ignored;
    *out = nullptr;
    if (!IsObjectOfType(name, ObjIdentifier))
        return false;
    const char16_t *text = IdentifierName(name);
    if (QualifierLength(name) > 0)
        return ResolveQualified(IdentifierQualifier(name), text, name, out, noFunctions);
    const TEvalServices &services = EvalServices();
    if (ResolveLocal(context, name, out))
        return true;
    // A running program sees all of its own declarations before anyone's
    // exported names.
    if (ResolveInProgram(RunningProgram(context), text, out, 0, noFunctions))
        return true;
    // Mode 2 keeps the private names of the current app's program out of reach; code of that
    // program itself has already found them in the step before.
    if (services.currentApp && ResolveInApp(services.currentApp(), text, out, 2, noFunctions))
        return true;
    if (ResolveInPrograms(text, out, noFunctions) || ResolveInBuiltInApps(text, out) || ResolveUserVariable(text, out))
        return true;
    if (noCas || EvalIsExamDisabled(ExamFeatureCas) || !services.casName)
        return false;
    // The CAS comes last, so any variable or function found above hides a CAS name of the same
    // spelling.
    return Found(out, services.casName(name, true));
}

TVexaObj *SlotVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj **slot = reinterpret_cast<TVexaObj **>(desc->parameter);
    TVexaObj *value = slot ? *slot : nullptr;
    // The argument count has to fit for a call. With any other count the function is treated as a
    // plain value and goes to RecallSubscripted with the arguments.
    if (IsObjectOfType(value, ObjUserFunction) && UserFunctionParamCount(value) == argc) {
        // The variable holds a function: call it with the arguments.
        auto *function = const_cast<TBuiltinDesc *>(desc);
        // The descriptor is rewritten in place into one for the function, with no program, so it
        // must be a writable one such as VariableDesc makes. A later call through the same
        // descriptor goes straight to UserFunctionCallHandler.
        function->handler = UserFunctionCallHandler;
        function->store = nullptr;
        function->parameter = 0;
        function->topic = reinterpret_cast<std::uintptr_t>(value);
        return UserFunctionCallHandler(function, args, argc);
    }
    // A variable that holds nothing yet reads as 0.
    return RecallSubscripted(value ? value : StaticZero(), args, argc);
}

TVexaObj *SlotVarSet(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TVexaObj **slot = reinterpret_cast<TVexaObj **>(desc->parameter);
    return slot ? StoreSubscripted(slot, value, args, n) : ErrorObject(ErrInvalidInput);
}

TVexaObj *ProgramVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const TEvalServices &services = EvalServices();
    auto *program = reinterpret_cast<TProgramHandle *>(desc->parameter);
    // The slot is asked for at each call from the program and the index, so the descriptor never
    // keeps an address into the program's storage.
    TVexaObj **slot = services.programValueSlot ? services.programValueSlot(program, static_cast<int>(desc->topic)) : nullptr;
    if (!slot)
        return ErrorObject(ErrInvalidInput);
    return RecallSubscripted(*slot ? *slot : StaticZero(), args, argc);
}

TVexaObj *ProgramVarSet(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    const TEvalServices &services = EvalServices();
    auto *program = reinterpret_cast<TProgramHandle *>(desc->parameter);
    TVexaObj **slot = services.programValueSlot ? services.programValueSlot(program, static_cast<int>(desc->topic)) : nullptr;
    if (!slot)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *stored = StoreSubscripted(slot, value, args, n);
    // Only a store that succeeded marks the program as modified.
    if (!IsErrorObject(stored) && services.markProgramModified)
        services.markProgramModified(program);
    return stored;
}

// Subscripts count from 1. One number picks an element of a vector, or a row (positive) or column
// (negative) of a matrix; two numbers pick an element; a list of two items picks a range.
TVexaObj *SubscriptObject(TVexaObj *matrix, TVexaObj *const *args, int n)
{
    if (!IsObjectOfType(matrix, ObjMatrix))
        return ErrorObject(ErrBadArgumentType);
    const TVexaMatrice *m = MatrixOf(matrix);
    // Comes before any look at args[0], which need not exist here. The answer is the matrix object
    // itself, not a copy.
    if (n == 0)
        return matrix;
    if (n == 1 && IsObjectOfType(args[0], ObjList) && ListCount(args[0]) == 2)
        return SubscriptRange(m, args[0]);
    std::int64_t i = 0;
    if (!ReadIndex(args[0], &i))
        return ErrorObject(ErrBadArgumentType);
    // Bounds the index before it is negated or multiplied below, so neither step can overflow.
    // Zero is refused because it names neither a row nor a column.
    if (i == 0 || i > kIndexLimit || i < -kIndexLimit)
        return ErrorObject(ErrInvalidInput);
    if (n == 1) {
        if (IsVectorMatrix(m)) {
            if (i < 0 || i > m->columns)
                return ErrorObject(ErrInvalidInput);
            return ElementObject(m, static_cast<std::uint32_t>(i - 1));
        }
        if (i > 0) {
            if (i > m->rows)
                return ErrorObject(ErrInvalidInput);
            const auto row = static_cast<std::uint32_t>(i - 1);
            return SubMatrix(m, row, row, 0, m->columns - 1, 1);
        }
        // On a matrix of 3 rows and 4 columns, -2 passes this test and selects column index 1,
        // read into a vector of 3 elements; -5 is an error.
        if (-i > m->columns)
            return ErrorObject(ErrInvalidInput);
        // A column read as a vector.
        const auto column = static_cast<std::uint32_t>(-i - 1);
        TVexaMatrice *block = NewMatrixChecked(1, m->rows, 1, MatrixFillNone, IsComplexMatrix(m));
        if (!block)
            return ErrorObject(ErrInsufficientMemory);
        for (std::uint32_t r = 0; r < m->rows; ++r)
            CopyMatrixElement(block, 0, r, m, r, column);
        return AdoptMatrix(block);
    }
    std::int64_t j = 0;
    if (!ReadIndex(args[1], &j))
        return ErrorObject(ErrBadArgumentType);
    if (j < 1)
        return ErrorObject(ErrInvalidInput);
    // The count is judged after the second index has been read, so a vector with two subscripts
    // gives the count error only when the second one is a valid number of at least 1.
    if (n != 2 || IsVectorMatrix(m))
        return ErrorObject(ErrBadArgumentCount);
    // A negative first index means a column only when it stands alone; beside a second index it is
    // an error.
    if (i < 0 || i > m->rows || j > m->columns)
        return ErrorObject(ErrInvalidInput);
    // Rows lie one after another: element (2,3) of a matrix with 4 columns is at 1 * 4 + 2 = 6.
    return ElementObject(m, static_cast<std::uint32_t>((i - 1) * m->columns + (j - 1)));
}

// The whole run of unit characters must equal a table name; it is not shortened to find one, so
// "cmx" is not read as "cm". The cursor moves only on a match. The answer is the row number in a
// byte, so rows must fit a byte and stay different from NoUnitName.
std::uint8_t ReadUnitName(const char16_t **cursor)
{
    const char16_t *run = *cursor;
    int length = 0;
    while (IsUnitNameUnit(run[length]))
        ++length;
    if (length == 0)
        return NoUnitName;
    for (int row = 0; row < UnitTableCount; ++row) {
        const TUnitDef &unit = g_unitTable[row];
        // Composite rows are never matched by name here, even when the run spells one exactly.
        if (unit.flags & UnitComposite)
            continue;
        if (NameEquals(unit.name, run, length)) {
            *cursor = run + length;
            return static_cast<std::uint8_t>(row);
        }
    }
    return NoUnitName;
}
