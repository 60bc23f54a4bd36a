/*
 * Reads and writes the variables of apps, most of them in a state block addressed in little-endian
 * 32-bit words. An entry's parameter gives the word in its low byte and, for some kinds, a bit
 * number or a maximum above it. Getters find the app, read the block and make a new real object;
 * setters check the value before they ask for the block to write, and answer the value they were
 * given. The four mode overrides live in the app's descriptor instead. Name lookup and the
 * independent variable are handled here too.
 */
#include "Tamsk/system/apps/app_vars.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <string_view>

using namespace realv;

namespace {

// Two bytes spare, one type, one kind, four exponent and eight mantissa.
constexpr int kRealBytes = 16;
constexpr int kPackedBytes = 8;
// The highest value of AAngle, AFormat, ADigits and AComplex, indexed by the entry's parameter.
constexpr std::int64_t kModeMax[4] = {2, 6, 11, 2};
// Home variable slots of the independent variables.
constexpr int kSlotN = 13, kSlotT = 19, kSlotX = 23, kSlotTheta = 26;

const char16_t *(*g_solveVar)() = nullptr;

// An owner set in the entry comes before the current app; null when there is neither.
CApp *OwnerApp(const TBuiltinDesc *desc)
{
    if (desc && desc->owner)
        return reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
    return g_system ? g_system->currentApp : nullptr;
}

// One byte reaches words 0 to 255, so the last one starts at byte 1020.
int WordOf(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter & 0xFF); }

// Computed in 64 bits so that the sum cannot wrap. In a block of 40 bytes a 16-byte real fits at
// word 6 (24 + 16 = 40) but not at word 7 (44).
bool InBlock(std::uint32_t size, int word, int bytes)
{
    return word >= 0 && static_cast<std::uint64_t>(word) * 4 + static_cast<std::uint64_t>(bytes) <= size;
}

bool ReadRealArgument(const TVexaObj *value, TBcdReal *out) { return value && GetRealValue(value, out); }

// The state block of the entry's app with its size; null without an app.
std::uint8_t *StateOf(const TBuiltinDesc *desc, bool forWrite, std::uint32_t *size)
{
    CApp *app = OwnerApp(desc);
    if (!app)
        return nullptr;
    *size = app->Class().stateSize;
    // Setters must ask for write access and getters must not, as the app tells the two apart.
    return static_cast<std::uint8_t *>(forWrite ? app->GetDataForWrite() : const_cast<void *>(app->GetData()));
}

TVexaObj *NewReal(const TBcdReal &value)
{
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *StoreReal(const TBuiltinDesc *desc, TVexaObj *value, TAppValueTest test)
{
    // The type is checked before the range, and both before the block is requested, so a refused
    // value leaves the state as it was.
    TBcdReal x{};
    if (!ReadRealArgument(value, &x))
        return ErrorObject(ErrBadArgumentType);
    if (!PassesAppValueTest(x, test))
        return ErrorObject(ErrInvalidInput);
    std::uint32_t size = 0;
    std::uint8_t *state = StateOf(desc, true, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    WriteStateReal(state, size, WordOf(desc), x);
    return value;
}

// Accepts a real that equals its own conversion to an integer: 3 passes, while 2.5 equals no
// integer and fails. out is set on success alone.
bool ReadNonNegativeInteger(const TVexaObj *value, std::int64_t *out)
{
    TBcdReal x{};
    std::int64_t n = 0;
    if (!ReadRealArgument(value, &x) || !GetInt64Value(value, &n, false))
        return false;
    TBcdReal back = Int(n);
    if (!Equal(back, x) || n < 0)
        return false;
    *out = n;
    return true;
}

} // namespace

bool IsPositiveReal(const TBcdReal &value) { return realv::IsFinite(value) && !IsZero(value) && !IsNegative(value); }

bool PassesAppValueTest(const TBcdReal &value, TAppValueTest test)
{
    const TBcdReal one = Int(1);
    switch (test) {
    case AppTestNone:
        return true;
    case AppTestAboveZero:
        // The two tests without Finite in their names ask IsDefined where their finite
        // counterparts ask IsFinite; the comparisons are the same. A value of exactly 1 fails both
        // tests for above one.
        return IsDefined(value) && !IsZero(value) && !IsNegative(value);
    case AppTestAboveOne:
        return IsDefined(value) && Less(one, value);
    case AppTestFiniteNotNegative:
        return IsFinite(value) && !IsNegative(value);
    case AppTestPositiveReal:
        return IsPositiveReal(value);
    case AppTestFiniteAboveOne:
        return IsFinite(value) && Less(one, value);
    }
    // A test value outside the enumeration refuses the number.
    return false;
}

TBcdReal ReadStateReal(const std::uint8_t *state, std::uint32_t size, int word)
{
    TBcdReal out{};
    // Without a block, or when the real would cross its end, the answer is the zero-initialized
    // value.
    if (!state || !InBlock(size, word, kRealBytes))
        return out;
    // The reader advances with each call, so the fields must be read in the order in which
    // WriteStateReal writes them.
    tamsk::TByteReader in(state + 4 * word, kRealBytes);
    out.spare = in.U16LE();
    out.type = in.U8();
    out.kind = in.I8();
    out.exponent = in.I32LE();
    out.mantissa = in.U64LE();
    return out;
}

void WriteStateReal(std::uint8_t *state, std::uint32_t size, int word, const TBcdReal &value)
{
    // A write that does not fit is dropped without an error, so the caller gets no sign of it.
    if (!state || !InBlock(size, word, kRealBytes))
        return;
    tamsk::TByteWriter out(state + 4 * word, kRealBytes);
    // The spare field is stored as 0 whatever the value holds, so it does not survive a round
    // trip.
    out.U16LE(0);
    out.U8(value.type);
    out.U8(static_cast<std::uint8_t>(value.kind));
    out.U32LE(static_cast<std::uint32_t>(value.exponent));
    out.U64LE(value.mantissa);
}

// A packed real takes two words, and 0 stands for one that lies outside the block.
TCompactReal ReadStatePacked(const std::uint8_t *state, std::uint32_t size, int word)
{
    if (!state || !InBlock(size, word, kPackedBytes))
        return 0;
    tamsk::TByteReader in(state + 4 * word, kPackedBytes);
    return in.U64LE();
}

void WriteStatePacked(std::uint8_t *state, std::uint32_t size, int word, TCompactReal value)
{
    if (!state || !InBlock(size, word, kPackedBytes))
        return;
    tamsk::TByteWriter out(state + 4 * word, kPackedBytes);
    out.U64LE(value);
}

// The bit and integer variables both go through this word access; a word outside the block reads
// as 0.
std::uint32_t ReadStateWord(const std::uint8_t *state, std::uint32_t size, int word)
{
    if (!state || !InBlock(size, word, 4))
        return 0;
    tamsk::TByteReader in(state + 4 * word, 4);
    return in.U32LE();
}

void WriteStateWord(std::uint8_t *state, std::uint32_t size, int word, std::uint32_t value)
{
    if (!state || !InBlock(size, word, 4))
        return;
    tamsk::TByteWriter out(state + 4 * word, 4);
    out.U32LE(value);
}

TVexaObj *GetAppVarReal(const TBuiltinDesc *desc, TVexaObj **, int)
{
    std::uint32_t size = 0;
    const std::uint8_t *state = StateOf(desc, false, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    return NewReal(ReadStateReal(state, size, WordOf(desc)));
}

TVexaObj *SetAppVarRealUnchecked(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return StoreReal(desc, value, AppTestNone);
}

TVexaObj *SetAppVarReal(const TBuiltinDesc *desc, TVexaObj *value, TAppValueTest test)
{
    return StoreReal(desc, value, test);
}

// Answers whether the bit differs from its default, not the bit itself: a set bit whose default is
// set reads as 0, and a cleared one as 1.
TVexaObj *GetAppVarBit(const TBuiltinDesc *desc, TVexaObj **, int)
{
    std::uint32_t size = 0;
    const std::uint8_t *state = StateOf(desc, false, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    // Bits 8 to 12 of the parameter hold the bit number, 0 to 31.
    const int bit = static_cast<int>((desc->parameter >> 8) & 0x1F);
    const auto *defaults = static_cast<const std::uint8_t *>(OwnerApp(desc)->GetStaticStorage());
    // The shift binds before the mask, so the XOR of the two words is reduced to the one bit asked
    // for.
    const std::uint32_t differs =
        (ReadStateWord(state, size, WordOf(desc)) ^ ReadStateWord(defaults, size, WordOf(desc))) >> bit & 1;
    return NewRealFromInt(static_cast<std::int32_t>(differs), false);
}

TVexaObj *SetAppVarBit(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    if (!ReadRealArgument(value, &x))
        return ErrorObject(ErrBadArgumentType);
    std::uint32_t size = 0;
    std::uint8_t *state = StateOf(desc, true, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    const int bit = static_cast<int>((desc->parameter >> 8) & 0x1F);
    const auto *defaults = static_cast<const std::uint8_t *>(OwnerApp(desc)->GetStaticStorage());
    const std::uint32_t mask = 1u << bit;
    // The inverse of GetAppVarBit. Parameter 0x0305 means word 5, bit 3, mask 8; with that bit set
    // by default, a nonzero value gives 8 ^ 8 = 0 and clears it, while zero gives 8 and sets it.
    const std::uint32_t wanted = (ReadStateWord(defaults, size, WordOf(desc)) & mask) ^ (IsZero(x) ? 0 : mask);
    // Clears the one bit and puts in the wanted one; the other 31 may belong to other variables
    // and stay.
    WriteStateWord(state, size, WordOf(desc), (ReadStateWord(state, size, WordOf(desc)) & ~mask) | wanted);
    return value;
}

TVexaObj *GetAppVarInt(const TBuiltinDesc *desc, TVexaObj **, int)
{
    std::uint32_t size = 0;
    const std::uint8_t *state = StateOf(desc, false, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(static_cast<std::int32_t>(ReadStateWord(state, size, WordOf(desc))), false);
}

TVexaObj *SetAppVarInt(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    std::int64_t n = 0;
    TBcdReal x{};
    if (!ReadRealArgument(value, &x))
        return ErrorObject(ErrBadArgumentType);
    // Bits 8 to 15 hold the highest value allowed, and 0 sets no limit but 0x7FFFFFFF. Parameter
    // 0x0A04 means word 4 with values 0 to 10.
    const std::int64_t max = (desc->parameter >> 8) & 0xFF;
    // The upper bound keeps the stored word positive when GetAppVarInt reads it back as signed.
    if (!ReadNonNegativeInteger(value, &n) || n > 0x7FFFFFFF || (max && n > max))
        return ErrorObject(ErrInvalidInput);
    std::uint32_t size = 0;
    std::uint8_t *state = StateOf(desc, true, &size);
    if (!state)
        return ErrorObject(ErrInvalidInput);
    WriteStateWord(state, size, WordOf(desc), static_cast<std::uint32_t>(n));
    return value;
}

TVexaObj *GetAppMode(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    const TAppDescriptor &d = app->Descriptor();
    const std::int32_t modes[4] = {d.angle, d.format, d.digits, d.complex};
    // The mask keeps the index within the four modes.
    return NewRealFromInt(modes[desc->parameter & 3], false);
}

// The value is judged before the app, so a bad value is reported as such even when there is no
// app.
TVexaObj *SetAppMode(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    TBcdReal x{};
    if (!ReadRealArgument(value, &x))
        return ErrorObject(ErrBadArgumentType);
    const int which = static_cast<int>(desc->parameter & 3);
    std::int64_t n = 0;
    if (!ReadNonNegativeInteger(value, &n) || n > kModeMax[which])
        return ErrorObject(ErrInvalidInput);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    // The overrides live in the app file's header, written with the state.
    app->GetDataForWrite();
    TAppDescriptor &d = app->Descriptor();
    std::int32_t *modes[4] = {&d.angle, &d.format, &d.digits, &d.complex};
    *modes[which] = static_cast<std::int32_t>(n);
    // The CAS angle may depend on the override just changed, and the screen may show values in the
    // old mode.
    if (g_system) {
        g_system->SyncCasAngle();
        g_system->redrawRequest = 1;
    }
    return value;
}

// Searches the variable groups before the function groups, so a variable hides a function of the
// same name. out stays untouched when nothing matches, and otherwise points into the class's own
// tables.
bool FindAppVar(const TAppClass &c, const char16_t *name, const TBuiltinDesc **out)
{
    if (!name)
        return false;
    const std::u16string_view wanted(name);
    const TAppVarGroup *lists[2] = {c.varGroups, c.functionGroups};
    const std::uint32_t counts[2] = {c.varGroupCount, c.functionGroupCount};
    for (int l = 0; l < 2; ++l)
        for (std::uint32_t g = 0; lists[l] && g < counts[l]; ++g)
            for (std::uint32_t i = 0; i < lists[l][g].count; ++i) {
                const TBuiltinDesc &entry = lists[l][g].entries[i];
                if (entry.name && wanted == entry.name) {
                    *out = &entry;
                    return true;
                }
            }
    return false;
}

// Answers the object in the Home variable's slot itself, not a copy. A null app counts as the
// Function app and gives X.
TVexaObj *AppIndependentVar(const CApp *app)
{
    if (!g_system)
        return nullptr;
    const int number = app ? app->Number() : AppFunction;
    const int slot = number == AppParametric ? kSlotT : number == AppPolar ? kSlotTheta
                     : number == AppSequence ? kSlotN : kSlotX;
    return g_system->realVars[slot];
}

const char16_t *AppIndependentVarName(const CApp *app)
{
    // The class's own answer comes first; the names by app number serve classes without the hook,
    // or whose hook answers null.
    if (app && app->Class().query)
        if (const char16_t *name = app->Class().query(app, AppQueryIndependentVar))
            return name;
    switch (app ? app->Number() : AppFunction) {
    case AppSolve:
        // Before a variable is chosen the Solve app's is X, as elsewhere.
        if (g_solveVar)
            if (const char16_t *name = g_solveVar(); name && name[0])
                return name;
        return u"X";
    case AppParametric:
        return u"T";
    case AppPolar:
        return u"\u03B8";
    case AppSequence:
        return u"N";
    default:
        return u"X";
    }
}

// Passing null removes the source, and the Solve app's name is X again unless its query hook gives
// one.
void SetSolveVarSource(const char16_t *(*source)()) { g_solveVar = source; }
