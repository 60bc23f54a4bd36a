/*
 * Checks the arguments and settles the target unit first, then builds a call node for the
 * arithmetic on the value and hands it to FetchUnitArg. On re-entry the checks and the unit are
 * worked out anew, and only the node is left null, since its value is already there to fetch. When
 * FetchUnitArg answers true the handler returns value as it stands; otherwise it puts the new unit
 * around it. UFACTOR and USIMPLIFY do no scaling for a result with unit but build a CONVERT call
 * to a zero-valued target.
 */
#include "Tamsk/builtins/functions/unit_builtins.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_compare.h"

namespace {

// The constants of the temperature scales.
constinit TRealObj g_kelvinOffset = {{0, ObjReal, KindPositive}, 2, 0x0273150000000000ull};    // 273.15
// The decimal point stands after the first non-zero digit, so exponent 2 on 45967 means 4.5967 x
// 100 = 459.67.
constinit TRealObj g_rankineOffset = {{0, ObjReal, KindPositive}, 2, 0x0459670000000000ull};   // 459.67
constinit TRealObj g_freezingRankine = {{0, ObjReal, KindPositive}, 2, 0x0491670000000000ull}; // 491.67
constinit TRealObj g_degreeRatio = {{0, ObjReal, KindPositive}, 0, 0x0180000000000000ull};     // 1.8
constinit TRealObj g_freezingFahrenheit = {{0, ObjReal, KindPositive}, 1, 0x0320000000000000ull}; // 32

TVexaObj *ValueOf(const TVexaObj *unit) { return As<TUnitObj>(unit)->value; }

bool IsUnit(const TVexaObj *obj) { return IsObjectOfType(obj, ObjUnit); }

TVexaObj *Node(TBuiltinRow op, TVexaObj *a, TVexaObj *b) { return NewCallNode2(BuiltinAt(op), a, b); }

// Evaluates node in the handler's frame; the second pass answers its value.
TVexaObj *Evaluated(TVexaObj **args, int argc, TVexaObj *node)
{
    TVexaObj *value = nullptr;
    FetchUnitArg(args, argc, &value, node);
    return value;
}

// The value with unit built from value and a unit's text and items.
TVexaObj *InUnitOf(TVexaObj *value, const TVexaObj *unit)
{
    return NewUnitObject(UnitObjectText(unit), UnitObjectTextLength(unit), UnitItems(unit), UnitItemBytes(unit),
                         value);
}

// The four temperature records stand together: K, Rankine, °C, °F.
int TemperatureScale(const TUnitItem &item) { return item.unit - UnitRowKelvin; }

bool IsPlainSingleItem(const TVexaObj *obj)
{
    if (!IsUnit(obj) || UnitItemCount(obj) != 1)
        return false;
    // An offset has a meaning only for the bare unit: mK, K^2 or K/s can't take 273.15, so a
    // prefix, another exponent or a second item disqualifies.
    const TUnitItem &item = UnitItems(obj)[0];
    return item.prefix == NoUnitPrefix && item.exponent == 1;
}

// The expression that takes v from one scale to another (0 K, 1 Rankine,
// 2 °C, 3 °F); null where the ordinary conversion applies.
TVexaObj *TemperatureExpression(int from, int to, TVexaObj *v)
{
    TVexaObj *offset = Obj(&g_kelvinOffset), *rankine = Obj(&g_rankineOffset);
    TVexaObj *freezing = Obj(&g_freezingRankine), *ratio = Obj(&g_degreeRatio), *f32 = Obj(&g_freezingFahrenheit);
    // Both scales must lie in 0..3, or two pairs would share a key. °C to °F is 2 * 4 + 3 = 11,
    // where 100 gives 100 x 1.8 + 32 = 212.
    switch (from * 4 + to) {
    case 0 * 4 + 2: return Node(RowSubtract, v, offset);
    case 0 * 4 + 3: return Node(RowSubtract, Node(RowMultiply, v, ratio), rankine);
    case 1 * 4 + 2: return Node(RowDivide, Node(RowSubtract, v, freezing), ratio);
    case 1 * 4 + 3: return Node(RowSubtract, v, rankine);
    case 2 * 4 + 0: return Node(RowAdd, v, offset);
    case 2 * 4 + 1: return Node(RowAdd, Node(RowMultiply, v, ratio), freezing);
    case 2 * 4 + 3: return Node(RowAdd, Node(RowMultiply, v, ratio), f32);
    case 3 * 4 + 0: return Node(RowDivide, Node(RowAdd, v, rankine), ratio);
    case 3 * 4 + 1: return Node(RowAdd, v, rankine);
    case 3 * 4 + 2: return Node(RowDivide, Node(RowSubtract, v, f32), ratio);
    default: return nullptr;
    }
}

TVexaObj *OrdinaryConvert(TVexaObj **args, int argc, TVexaObj *x, TVexaObj *u)
{
    if (!IsUnit(x))
        return ErrorObject(ErrBadArgumentType);
    if (IsUnit(u)) {
        TBcdReal ratio;
        // ratio is the size of u's unit counted in x's, hence the division below: 1500 m into km
        // has ratio 1000 and gives 1.5.
        const TErrorCode status = CompareUnitDimensions(x, u, &ratio);
        if (!IsMathOk(status))
            return StatusObject(status);
        TVexaObj *node = IsHandlerReentry(args, argc) ? nullptr
                                                      : Node(RowDivide, ValueOf(x), NewRealObject(&ratio, 0, false));
        TVexaObj *value = nullptr;
        if (FetchUnitArg(args, argc, &value, node))
            return value;
        return InUnitOf(value, u);
    }
    TBcdReal factor;
    // With no unit to convert to, only a dimensionless x has an answer, and it is a plain number.
    if (UnitDimensions(x, &factor) != 0)
        return ErrorObject(ErrBadArgumentType);
    return Evaluated(args, argc,
                     IsHandlerReentry(args, argc) ? nullptr
                                                  : Node(RowMultiply, ValueOf(x), NewRealObject(&factor, 0, false)));
}

} // namespace

TVexaObj *MksaHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *x = in[0];
    if (!IsUnit(x))
        return ErrorObject(ErrBadArgumentType);
    if (IsTemperatureUnit(x))
        return ErrorObject(ErrInvalidInput);
    TBcdReal factor;
    const TDimensions d = UnitDimensions(x, &factor);
    if (d == DimensionsInvalid)
        return ErrorObject(ErrInvalidInput);
    TUnitItem items[DimensionCount];
    int count = 0;
    for (int k = 0; k < DimensionCount; ++k) {
        const int e = DimensionExponent(d, k);
        if (e == 0)
            continue;
        // A dimension vector keeps one exponent in each byte, so this is dimension k to the first
        // power alone. The first table row with that vector and a factor equal to 1 is the
        // coherent unit; a scaled unit of the same dimension is passed over. A newton ends up as
        // three items, with exponent 1 for m and kg and -2 for s.
        const TDimensions unitVector = TDimensions{1} << (8 * k);
        for (int row = 0; row < UnitTableCount; ++row) {
            if (g_unitTable[row].dimension == unitVector && EqualReal(&g_unitTable[row].factor, &RealOne)) {
                items[count++] = {NoUnitPrefix, static_cast<std::uint8_t>(row), static_cast<std::int8_t>(e)};
                break;
            }
        }
    }
    TVexaObj *node = IsHandlerReentry(args, argc) ? nullptr : Node(RowMultiply, ValueOf(x), NewRealObject(&factor, 0, false));
    TVexaObj *value = nullptr;
    if (FetchUnitArg(args, argc, &value, node))
        return value;
    return NewUnitObject(nullptr, 0, items, 3 * count, value);
}

TVexaObj *ConvertHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *x = in[0], *u = in[1];
    if (!IsTemperatureUnit(x) && !IsTemperatureUnit(u))
        return OrdinaryConvert(args, argc, x, u);
    // At least one side is a temperature here, so both must be bare units; a plain number as u
    // fails this test too.
    if (!IsPlainSingleItem(x) || !IsPlainSingleItem(u))
        return ErrorObject(ErrInconsistentUnits);
    const int from = TemperatureScale(UnitItems(x)[0]), to = TemperatureScale(UnitItems(u)[0]);
    if (from < 0 || from > 3 || to < 0 || to > 3)
        return ErrorObject(ErrInvalidInput);
    if (from == to)
        return x;
    // These two scales share their zero, so a plain ratio does, and TemperatureExpression has no
    // case for them. Equal scales are gone by now, so a sum of 1 can only be 0 with 1.
    if (from + to == 1)   // K and Rankine
        return OrdinaryConvert(args, argc, x, u);
    TVexaObj *node = IsHandlerReentry(args, argc) ? nullptr : TemperatureExpression(from, to, ValueOf(x));
    TVexaObj *value = nullptr;
    if (FetchUnitArg(args, argc, &value, node))
        return value;
    return InUnitOf(value, u);
}

TVexaObj *UfactorHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *x = in[0], *u = in[1];
    if (IsTemperatureUnit(x) || IsTemperatureUnit(u))
        return ErrorObject(ErrInvalidInput);
    if (!IsUnit(x) || !IsUnit(u))
        return ErrorObject(ErrBadArgumentType);
    // Has room for u's items and the rest together, before their sum is checked against
    // UnitItemsMax.
    TUnitItem items[2 * UnitItemsMax];
    const int given = UnitItemCount(u);
    for (int i = 0; i < given; ++i)
        items[i] = UnitItems(u)[i];
    int rest = 0;
    // The rest is what remains after dividing x's dimension by u's: joules factored by newtons
    // leave metres.
    SimplifyUnit(SubDimensions(UnitDimensions(x, nullptr), UnitDimensions(u, nullptr)), items + given, &rest);
    if (given + rest > UnitItemsMax)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *node = nullptr;
    if (!IsHandlerReentry(args, argc)) {
        // Only the unit of target counts, so its value is zero. An error object is passed on in
        // place of the node rather than wrapped in a CONVERT call.
        TVexaObj *target = NewUnitObject(nullptr, 0, items, 3 * (given + rest), StaticZero());
        node = IsErrorObject(target) ? target : Node(RowConvert, x, target);
    }
    return Evaluated(args, argc, node);
}

TVexaObj *UsimplifyHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *x = in[0];
    if (IsTemperatureUnit(x))
        return ErrorObject(ErrInvalidInput);
    if (!IsUnit(x))
        return ErrorObject(ErrBadArgumentType);
    TBcdReal factor;
    const TDimensions d = UnitDimensions(x, &factor);
    TUnitItem items[UnitItemsMax];
    int count = 0;
    SimplifyUnit(d, items, &count);
    TVexaObj *node = nullptr;
    if (!IsHandlerReentry(args, argc)) {
        // No items are left for a dimensionless x; the factor then turns its value into a plain
        // number.
        if (count == 0) {
            node = Node(RowMultiply, ValueOf(x), NewRealObject(&factor, 0, false));
        } else {
            TVexaObj *target = NewUnitObject(nullptr, 0, items, 3 * count, StaticZero());
            node = IsErrorObject(target) ? target : Node(RowConvert, x, target);
        }
    }
    return Evaluated(args, argc, node);
}
