/*
 * Backs the variables and functions that expose the calculator's own state to programs: settings,
 * clock, the complex, matrix and list variables, the last answer, evaluation timing and object
 * types. Nearly everything works on g_system, which may be null, so entry points or their slot
 * helpers test it before use. Getters turn a field into an object, or hand out the object held in
 * a slot. Stores check the value, write it and return an object, while failures come back as error
 * objects rather than exceptions. Matrix and list access goes through a shared slot helper and
 * then to the subscript routines, and timing runs in two passes through EvalTeller.
 */
#include "Tamsk/builtins/programs/home_variables.h"

#include "Tamsk/builtins/lists_matrices/subscripted_values.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLanguageFirst = 1, kLanguageLast = 8;
constexpr int kYearFirst = 2000, kYearLast = 2099;
// Largest index, in either direction, that AnsGet accepts outside RPN entry.
constexpr int kAnsReach = 128;

// Yields null, not an error object, when n lies outside plus or minus 2147483647.
TVexaObj *RealFrom(std::int64_t n) { return n >= -2147483647 && n <= 2147483647 ? NewRealFromInt(static_cast<std::int32_t>(n), false) : nullptr; }

// A setting's number: an integer object, or a whole real that fits 64 bits.
bool ReadSettingNumber(const TVexaObj *value, std::uint64_t *out)
{
    std::int64_t n = 0;
    if (IsObjectOfType(value, ObjInteger)) {
        if (!GetInt64Value(value, &n, false))
            return false;
        *out = static_cast<std::uint64_t>(n);
        return true;
    }
    TBcdReal x{};
    if (!GetRealValue(value, &x) || !IsIntegerReal(&x))
        return false;
    // The double is only a range test. The bound of 9.2e18 sits a little under 2^63, so rounding
    // in the double cannot let a number through that overflows the conversion below. A negative
    // number wraps to a huge unsigned one, which the caller's range check relies on.
    const double d = RealToDouble(&x);
    if (!(d > -9.2e18 && d < 9.2e18))
        return false;
    *out = static_cast<std::uint64_t>(RealToInt64(&x));
    return true;
}

// The value times 10^4, truncated to a whole number.
bool ScaledWhole(const TBcdReal *x, std::int64_t *out)
{
    // Turns a packed decimal into digits that can be split with / and %: 2024.0315 becomes
    // 20240315. Anything past the fourth decimal is dropped.
    TBcdReal tenThousand{}, scaled{}, whole{};
    IntToReal(10000, &tenThousand);
    if (!IsMathOk(MulReal(x, &tenThousand, &scaled)) || !IsMathOk(IntPartReal(&scaled, &whole)))
        return false;
    // Written as a negated "inside the range" test so that a NaN fails it too.
    const double d = RealToDouble(&whole);
    if (!(d > -1e15 && d < 1e15))
        return false;
    *out = RealToInt64(&whole);
    return true;
}

// Packs the date as YYYY.MMDD: 15 March 2024 gives 20240315 / 10000 = 2024.0315, the form
// DateStore takes back.
TVexaObj *DateRead()
{
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    TBcdReal n{}, tenThousand{}, value{};
    IntToReal(y * 10000 + m * 100 + d, &n);
    IntToReal(10000, &tenThousand);
    return RealResult(DivRealRounded(&n, &tenThousand, &value), &value);
}

// Gives the time as hours since midnight: 6:30:00 is 23400 / 3600 = 6.5. The object is built here
// rather than by RealResult so that it can carry the sexagesimal flag.
TVexaObj *TimeRead()
{
    int h = 0, m = 0, s = 0;
    GetTime(h, m, s);
    TBcdReal seconds{}, hour{}, value{};
    IntToReal(3600 * h + 60 * m + s, &seconds);
    IntToReal(3600, &hour);
    const TErrorCode code = DivRealRounded(&seconds, &hour, &value);
    if (!IsMathOk(code))
        return ErrorObject(code);
    return NewRealObject(&value, RealSexagesimalFlag, false);
}

// Takes the YYYY.MMDD form and sets the clock only after the date has passed all checks. It is
// refused outright while exam mode is active.
TVexaObj *DateStore(TVexaObj *value)
{
    if (g_system->examState.active)
        return ErrorObject(ErrFunctionDisabled);
    TBcdReal x{};
    std::int64_t n = 0;
    if (!GetRealValue(value, &x) || !ScaledWhole(&x, &n))
        return ErrorObject(ErrInvalidInput);
    // 20240315 splits into year 2024, month 315 % 100... that is 202403 % 100 = 3, and day 15.
    const int year = static_cast<int>(n / 10000), month = static_cast<int>(n / 100 % 100), day = static_cast<int>(n % 100);
    bool leap = false;
    if (n < 0 || year < kYearFirst || year > kYearLast || !IsValidDate(day, month, year, &leap))
        return ErrorObject(ErrInvalidInput);
    SetDate(year, month, day);
    return value;
}

TVexaObj *TimeStore(TVexaObj *value)
{
    if (g_system->examState.active)
        return ErrorObject(ErrFunctionDisabled);
    TBcdReal x{}, hours{}, dms{};
    if (!GetRealValue(value, &x) || !IsFiniteReal(&x))
        return ErrorObject(ErrInvalidInput);
    // The sign is ignored.
    SetRealValue(&hours, &x);
    // The sign is part of the kind, so negating the kind is enough. It is done on the copy, so the
    // value returned to the caller keeps its sign.
    if (IsNegativeKind(hours.kind))
        hours.kind = static_cast<decltype(hours.kind)>(-hours.kind);
    TBcdReal limit{};
    IntToReal(24, &limit);
    std::int64_t n = 0;
    // The limit is tested before the conversion, so 24 itself is refused.
    if (!LessReal(&hours, &limit) || !IsMathOk(DegreesToDmsReal(&hours, &dms)) || !ScaledWhole(&dms, &n))
        return ErrorObject(ErrInvalidInput);
    const int h = static_cast<int>(n / 10000), m = static_cast<int>(n / 100 % 100), s = static_cast<int>(n % 100);
    // Catches a field that comes out at 60: n = 65960 would split into 6, 59 and 60.
    if (h > 23 || m > 59 || s > 59)
        return ErrorObject(ErrInvalidInput);
    SetTime(h, m, s);
    return value;
}

// The bit count and the signed setting share one field, where a negative count means signed: -32
// gives 32.
std::uint64_t Magnitude(std::int8_t bits) { return bits < 0 ? static_cast<std::uint64_t>(-bits) : static_cast<std::uint64_t>(bits); }

} // namespace

// S is fixed at compile time, so each instantiation serves a single setting and always takes the
// same case.
template <THomeSetting S>
TVexaObj *HomeSettingGet(const TBuiltinDesc *, TVexaObj **, int)
{
    if (!g_system)
        return ErrorObject(ErrInvalidInput);
    const TCalcSettings &s = g_system->settings;
    switch (S) {
    case THomeSetting::Angle: return RealFrom(s.angle);
    case THomeSetting::Digits: return RealFrom(s.digits);
    case THomeSetting::Format: return RealFrom(s.format);
    case THomeSetting::Separator: return RealFrom(s.separator);
    case THomeSetting::Complex: return StaticReal((s.complexFlags & ComplexFlagAllowed) ? 1 : 0);
    case THomeSetting::Entry: return StaticReal(static_cast<int>(s.EntryMode()));
    case THomeSetting::Base: return RealFrom(s.base);
    case THomeSetting::Bits: return RealFrom(s.bits);
    // Reads only the sign of the field that Bits reads whole.
    case THomeSetting::Signed: return StaticReal(s.bits < 0 ? 1 : 0);
    case THomeSetting::Language: return RealFrom(s.language);
    case THomeSetting::Time: return TimeRead();
    case THomeSetting::Date: return DateRead();
    }
    return ErrorObject(ErrInvalidInput);
}

// Validates first and writes afterwards, so a refused value leaves the setting as it was. On
// success the value itself is the result.
template <THomeSetting S>
TVexaObj *HomeSettingStore(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int)
{
    if (!g_system)
        return ErrorObject(ErrInvalidInput);
    // Time and date values have fractions, which ReadSettingNumber would refuse, so both branch
    // off before it.
    if (S == THomeSetting::Time)
        return TimeStore(value);
    if (S == THomeSetting::Date)
        return DateStore(value);
    std::uint64_t n = 0;
    if (!ReadSettingNumber(value, &n))
        return ErrorObject(ErrBadArgumentType);
    TCalcSettings &s = g_system->settings;
    // Accepted values, compared unsigned so that negatives are out of range.
    std::uint64_t low = 0, high = ~std::uint64_t{0};
    // Storing -1 as the angle arrives as 2^64 - 1 and fails against high. Complex and Signed keep
    // the full range, because for them any nonzero number means on.
    switch (S) {
    case THomeSetting::Angle: high = AngleDegrees; break;
    case THomeSetting::Digits: high = 11; break;
    case THomeSetting::Format: high = 5; break;
    case THomeSetting::Separator: high = 10; break;
    case THomeSetting::Entry: high = 2; break;
    case THomeSetting::Base: high = 3; break;
    case THomeSetting::Bits: low = 1; high = 64; break;
    case THomeSetting::Language: low = kLanguageFirst; high = kLanguageLast; break;
    default: break;
    }
    if (n < low || n > high)
        return ErrorObject(ErrInvalidInput);
    // Cleared by the settings that need no refresh of the home view here: angle, complex and
    // language.
    bool redraw = true;
    switch (S) {
    case THomeSetting::Angle:
        s.angle = static_cast<std::uint32_t>(n);
        // Called once s.angle already holds the new value.
        g_system->SyncCasAngle();
        redraw = false;
        break;
    case THomeSetting::Digits: s.digits = static_cast<std::uint32_t>(n); break;
    case THomeSetting::Format: s.format = static_cast<std::uint32_t>(n); break;
    case THomeSetting::Separator: s.separator = static_cast<std::uint32_t>(n); break;
    case THomeSetting::Complex:
        s.complexFlags = n ? (s.complexFlags | ComplexFlagAllowed) : (s.complexFlags & ~ComplexFlagAllowed);
        redraw = false;
        break;
    case THomeSetting::Entry:
        // The entry mode is a bit field within homeFlags. The old mode is cleared before the new
        // one is merged in, which leaves the other flags alone.
        s.homeFlags = (s.homeFlags & ~HomeFlagEntryMask) | (static_cast<std::uint32_t>(n) << HomeFlagEntryShift);
        break;
    case THomeSetting::Base: s.base = static_cast<std::uint8_t>(n); break;
    case THomeSetting::Bits: s.bits = static_cast<std::int8_t>(n); break;
    case THomeSetting::Signed: {
        // Changes the sign and keeps the size: with 32 bits, storing 1 gives -32 and storing 0
        // gives 32 again.
        const auto magnitude = static_cast<std::int8_t>(Magnitude(s.bits));
        s.bits = n ? static_cast<std::int8_t>(-magnitude) : magnitude;
        break;
    }
    case THomeSetting::Language: s.language = static_cast<std::uint32_t>(n); redraw = false; break;
    default: break;
    }
    if (redraw)
        RefreshHomeView();
    return value;
}

// The template bodies live in this source file, so other files can link only to the instantiations
// listed below. A new setting needs a line here as well as its cases in the getter and the store.
#define HOME_SETTING(S)                                                                                              \
    template TVexaObj *HomeSettingGet<S>(const TBuiltinDesc *, TVexaObj **, int);                                    \
    template TVexaObj *HomeSettingStore<S>(const TBuiltinDesc *, TVexaObj *, TVexaObj **, int);
HOME_SETTING(THomeSetting::Angle)
HOME_SETTING(THomeSetting::Digits)
HOME_SETTING(THomeSetting::Format)
HOME_SETTING(THomeSetting::Separator)
HOME_SETTING(THomeSetting::Complex)
HOME_SETTING(THomeSetting::Entry)
HOME_SETTING(THomeSetting::Base)
HOME_SETTING(THomeSetting::Bits)
HOME_SETTING(THomeSetting::Signed)
HOME_SETTING(THomeSetting::Language)
HOME_SETTING(THomeSetting::Time)
HOME_SETTING(THomeSetting::Date)
#undef HOME_SETTING

namespace {

// Null when there is no system object or the descriptor's parameter is not a valid index; callers
// turn that into an error.
TVexaObj **ComplexSlot(const TBuiltinDesc *desc)
{
    const auto n = desc->parameter;
    return g_system && n >= 0 && n < HomeComplexVarCount ? &g_system->complexVars[n] : nullptr;
}

// Retains the new object before releasing the old one. In the other order, storing the object a
// slot already holds could free it before it is retained.
void Put(TVexaObj **slot, TVexaObj *value)
{
    RetainObject(value);
    ReleaseObjectRef(*slot);
    *slot = value;
}

} // namespace

TVexaObj *ComplexVarGet(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TVexaObj **slot = ComplexSlot(desc);
    if (!slot)
        return ErrorObject(ErrInvalidInput);
    // A variable never set reads as zero and its slot stays empty. Otherwise the slot's own object
    // is returned, not a copy.
    return *slot ? *slot : StaticZero();
}

// Takes no subscripts. Other numeric values are converted first, so the slot only receives complex
// objects, and the result is the converted object rather than the one passed in.
TVexaObj *ComplexVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int n)
{
    TVexaObj **slot = ComplexSlot(desc);
    if (!slot || n != 0)
        return ErrorObject(ErrInvalidInput);
    if (!IsObjectOfType(value, ObjComplex)) {
        TBcdComplex z;
        if (!GetComplexValue(value, &z))
            return ErrorObject(ErrBadArgumentType);
        value = NewComplexObject(&z, 0);
        if (IsErrorObject(value))
            return value;
    }
    Put(slot, value);
    return *slot;
}

namespace {

// The slot of Mn or Ln, holding the variable's value: a variable never set
// starts as a 1 x 1 zero matrix or an empty list.
TVexaObj **HomeSlot(const TBuiltinDesc *desc, bool matrix)
{
    const int n = static_cast<int>(desc->parameter);
    TVexaObj **slot = !g_system ? nullptr : matrix ? g_system->MatrixVarSlot(n) : g_system->ListVarSlot(n);
    // The reset call fills the slot and also returns a reference, which is not needed here and is
    // released.
    if (slot && !*slot)
        ReleaseObjectRef(matrix ? g_system->ResetMatrixVar(n) : g_system->ResetListVar(n));
    // A slot still empty after the reset counts as a failure, which the callers report as
    // insufficient memory.
    return slot && *slot ? slot : nullptr;
}

} // namespace

TVexaObj *MatrixVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj **slot = HomeSlot(desc, true);
    return slot ? SubscriptObject(*slot, args, argc) : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *MatrixVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TVexaObj **slot = HomeSlot(desc, true);
    // Passes the slot's address, where the getter passes the object, so that the store can put a
    // different object into the variable.
    return slot ? StoreMatrixSubscripts(slot, value, args, n) : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *ListVarGet(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj **slot = HomeSlot(desc, false);
    return slot ? ReadListSubscripts(*slot, args, argc) : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *ListVarStore(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TVexaObj **slot = HomeSlot(desc, false);
    return slot ? StoreListSubscripts(slot, value, args, n) : ErrorObject(ErrInsufficientMemory);
}

namespace {

// Reads g_system unchecked; callers must have tested it for null.
bool IsRpnEntry() { return g_system->settings.EntryMode() == 2; }

TVexaObj *OrZero(TVexaObj *obj) { return obj ? obj : StaticZero(); }

} // namespace

// The index k, 0 when omitted, picks a result. In RPN entry 0 is the stored answer and 1 upwards
// are stack positions. Otherwise 0 is the last answer, a negative k counts all history entries,
// and a positive k counts only those whose flag bit 0 is set. With flags 1, 0, 1, index -2 gives
// history[1] but index 2 gives history[2].
TVexaObj *AnsGet(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!g_system)
        return ErrorObject(ErrInvalidInput);
    std::int64_t k = 0;
    if (argc > 0 && !GetInt64Value(args[0], &k, false))
        return ErrorObject(ErrInvalidInput);
    const TCalcSettings &s = g_system->settings;
    if (IsRpnEntry()) {
        if (k == 0)
            return OrZero(g_system->rpnAns);
        if (k < 1 || k > static_cast<std::int64_t>(s.rpnCount) || k > HistoryCapacity)
            return ErrorObject(ErrInvalidInput);
        return OrZero(g_system->rpnStack[k - 1]);
    }
    if (k == 0)
        return OrZero(g_system->ans);
    // Also keeps k small enough that negating it below cannot overflow.
    if (k > kAnsReach || k < -kAnsReach)
        return ErrorObject(ErrInvalidInput);
    // Capped at the capacity so that neither lookup below can run past the history array.
    const int count = static_cast<int>(std::min<std::uint32_t>(s.historyCount, HistoryCapacity));
    if (k < 0)
        return -k <= count ? OrZero(g_system->history[-k - 1]) : ErrorObject(ErrInvalidInput);
    for (int i = 0; i < count; ++i)
        if ((s.historyFlags[i] & 1) && --k == 0)
            return OrZero(g_system->history[i]);
    return ErrorObject(ErrInvalidInput);
}

TVexaObj *AnsStore(const TBuiltinDesc *, TVexaObj *value, TVexaObj **, int n)
{
    if (!g_system)
        return ErrorObject(ErrInvalidInput);
    // In RPN entry the answer is kept as a one-item list, which is what AnsGet then returns for
    // index 0; the store itself still yields the bare value.
    if (IsRpnEntry()) {
        TVexaObj *list = NewListFromItems(&value, 1);
        if (IsErrorObject(list))
            return list;
        Put(&g_system->rpnAns, list);
        return value;
    }
    if (n != 0)
        return ErrorObject(ErrInvalidInput);
    Put(&g_system->ans, value);
    return value;
}

TVexaObj *TicksHandler(const TBuiltinDesc *, TVexaObj **, int)
{
    TBcdReal ticks{};
    UInt64ToReal(GetTicks(), &ticks);
    // RoundReal12 writes its result back into ticks, and RealResult receives the address, so it
    // sees the rounded number.
    return RealResult(RoundReal12(ErrNone, &ticks, false), &ticks);
}

// Without an argument, the time of day. With one, the handler runs twice: the first pass saves the
// start ticks in the teller's frame and suspends to have the argument evaluated, the second
// computes the elapsed time as a value in seconds.
TVexaObj *TimeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc == 0)
        return TimeRead();
    EvalTellerT<std::uint64_t> teller(args, argc);
    if (teller.Phase() == 0) {
        std::uint64_t *start = teller.Value();
        if (!start)
            return ErrorObject(ErrInsufficientMemory);
        *start = GetTicks();
        // Must be set before suspending, or the next entry would start the measurement again.
        teller.SetPhase(1);
        return teller.ClearSlot(args[0]);
    }
    // The evaluation's value is released with the frame's slot.
    const std::uint64_t *start = teller.Value();
    // Taken before the arithmetic so that its cost is not counted.
    const std::uint64_t now = GetTicks();
    TBcdReal elapsed{}, thousand{}, seconds{};
    // A tick count that has not advanced gives 0 instead of wrapping to a huge unsigned
    // difference. The division by 1000 turns 1500 ticks into 1.5 seconds.
    UInt64ToReal(start && now > *start ? now - *start : 0, &elapsed);
    IntToReal(1000, &thousand);
    const TErrorCode code = DivRealRounded(&elapsed, &thousand, &seconds);
    if (!IsMathOk(code))
        return ErrorObject(code);
    TVexaObj *value = NewRealObject(&seconds, 0, false);
    if (IsErrorObject(value))
        return value;
    const TUnitItem second{0xFF, UnitRowSecond, 1};
    return NewUnitObject(u"s", 1, &second, sizeof second, value);
}

// Reads args[0] without looking at the count, so it must be called with at least one argument.
TVexaObj *TypeHandler(const TBuiltinDesc *, TVexaObj **args, int) { return NewRealFromInt(ObjectType(args[0]), false); }

TVexaObj *ImaginaryUnitHandler(const TBuiltinDesc *, TVexaObj **, int)
{
    // Real part first, then imaginary: 0 + 1i.
    const TBcdComplex unit{RealZero, RealOne};
    return NewComplexObject(&unit, 0);
}
