/*
 * Reads and stores the Inference app's variables for the language. Each getter and setter finds
 * the app's data block through its descriptor, by DataOf to read and DataForWrite to store, and
 * answers ErrInvalidInput when there is none. The descriptor's parameter word says which slot,
 * field, list or matrix is meant, so one routine can serve several variables. Setters test a value
 * before storing it, so a refused value leaves the old one in place. Changing a field or a list
 * also marks the computed results as no longer valid.
 */
#include "Tamsk/apps/inference/inference_variables.h"

#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/apps/stats/core/stat_variables.h"
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"

#include <vector>

namespace inference {

namespace {

int VariableParameter(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

TInferAppData *Data(const TBuiltinDesc *desc) { return DataOf(AppOf(desc)); }
TInferAppData *WritableData(const TBuiltinDesc *desc) { return DataForWrite(AppOf(desc)); }

// Highest value of each Symbolic field.
constexpr int kFieldMaximum[4] = {3, TypeCount - 1, AltNotEqual, ExpectedCount};

// Tests a value against the check code SetSlot takes from the parameter word. A code without a
// case here accepts any real.
bool PassesCheck(const TBcdReal &v, int check)
{
    switch (check) {
    // Both bounds are strict: 0.5 passes, 0 and 1 are refused.
    case VarCheckOpenUnit: return LessReal(&RealZero, &v) && LessReal(&v, &RealOne);
    case VarCheckPositiveKind: return v.kind == KindPositive || v.kind == KindPlusInfinity;
    case VarCheckCount: return v.kind == KindPositive && IsIntegerReal(&v);
    default: return true;
    }
}

// A 1-based list index argument: 47 when it is no integer.
TErrorCode ListIndex(const TVexaObj *arg, std::int32_t *out)
{
    TBcdReal index{};
    if (!GetRealValue(arg, &index) || !IsIntegerReal(&index))
        return ErrBadArgumentType;
    *out = RealToInt32(&index);
    return ErrNone;
}

} // namespace

CApp *AppOf(const TBuiltinDesc *desc) { return StatAppOf(desc, AppInference, u"Inference"); }

TVexaObj *GetSlot(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const TInferAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    // Only the low byte is the slot, so the check bits above it are masked off before indexing.
    // RealParameter(5, VarCheckCount) is 5 | 0x300 = 773, which gives slot 5 here and check 3 in
    // SetSlot.
    return NewRealFromCompact(data->slots[VariableParameter(desc) & 0xFF]);
}

TVexaObj *SetSlot(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int n)
{
    if (n > 0)
        return ErrorObject(ErrInvalidInput);
    TBcdReal v{};
    if (!GetRealValue(value, &v))
        return ErrorObject(ErrBadArgumentType);
    if (!PassesCheck(v, (VariableParameter(desc) >> 8) & 0xFF))
        return ErrorObject(ErrOutOfBounds);
    TInferAppData *data = WritableData(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    data->SetReal(VariableParameter(desc) & 0xFF, v);
    return value;
}

TVexaObj *GetField(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const TInferAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    int value = 0;
    switch (VariableParameter(desc)) {
    case FieldMethod: value = data->Method(); break;
    case FieldInfType: value = data->Type(); break;
    case FieldAltHyp: value = data->Alternative(); break;
    // Takes FieldDataType and also any parameter outside the enum, which SetField refuses.
    default: value = data->ExpectedKind(); break;
    }
    return NewRealFromInt(value, false);
}

TVexaObj *SetField(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int n)
{
    const int field = VariableParameter(desc);
    TBcdReal v{};
    // The field's range is tested here because it indexes the four entries of kFieldMaximum below.
    // The value must be an integer of KindPositive, so -1 stops here and only the upper limit is
    // left to test.
    if (n > 0 || field < 0 || field > FieldDataType || !GetRealValue(value, &v) || !IsIntegerReal(&v) ||
        v.kind != KindPositive)
        return ErrorObject(ErrInvalidInput);
    const std::int32_t chosen = RealToInt32(&v);
    if (chosen > kFieldMaximum[field])
        return ErrorObject(ErrInvalidInput);
    TInferAppData *data = WritableData(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    switch (field) {
    case FieldMethod: data->SetMethod(chosen); break;
    case FieldInfType: data->SetType(chosen); break;
    case FieldAltHyp: data->SetAlternative(chosen); break;
    default: data->SetExpectedKind(chosen); break;
    }
    // The results were computed for the previous choice and no longer match the fields.
    data->SetResultsValid(false);
    // Answers 1, where the other setters return the stored value.
    return NewRealFromInt(1, false);
}

TVexaObj *GetPooled(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const TInferAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return NewRealFromInt(data->Pooled() ? 1 : 0, false);
}

TVexaObj *SetPooledVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int n)
{
    TBcdReal v{};
    if (n > 0 || !GetRealValue(value, &v))
        return ErrorObject(ErrInvalidInput);
    TInferAppData *data = WritableData(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    // Any nonzero real switches pooling on; after storing -2, GetPooled reads 1.
    data->SetPooled(!EqualReal(&v, &RealZero));
    return value;
}

TVexaObj *GetList(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const TInferAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    return StatColumnValue(data->List(VariableParameter(desc)), args, argc);
}

// With a subscript, stores one element; without one, replaces the whole list. Only args[0] is used
// as the subscript.
TVexaObj *SetList(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n)
{
    TBcdReal v{};
    if (n >= 1) {
        std::int32_t index = 0;
        if (const TErrorCode code = ListIndex(args[0], &index); code != ErrNone)
            return ErrorObject(code);
        TInferAppData *data = WritableData(desc);
        if (!data)
            return ErrorObject(ErrInvalidInput);
        TStatColumn &list = data->List(VariableParameter(desc));
        // Index 0 appends and 1 to count replace. With three elements, index 3 writes elements[2]
        // and index 4 is refused, so a store cannot leave a gap.
        if (!GetRealValue(value, &v) || index < 0 || static_cast<std::uint32_t>(index) > list.count)
            return ErrorObject(ErrInvalidInput);
        if (index == 0) {
            if (!AppendStatColumn(list, PackCompactReal(&v)))
                return ErrorObject(ErrInvalidInput);
        } else {
            list.elements[index - 1] = PackCompactReal(&v);
        }
        data->SetResultsValid(false);
        return value;
    }
    if (!IsObjectOfType(value, ObjList) || ::ListCount(value) > static_cast<int>(ListMaxItems))
        return ErrorObject(ErrInvalidInput);
    const int count = ::ListCount(value);
    // The items are converted into a local buffer before the app's data is fetched, so one bad
    // item leaves the stored list whole.
    std::vector<TCompactReal> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!GetRealValue(ListItems(value)[i], &v))
            return ErrorObject(ErrInvalidInput);
        items[static_cast<std::size_t>(i)] = PackCompactReal(&v);
    }
    TInferAppData *data = WritableData(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    TStatColumn fresh;
    // An empty list skips the assignment; fresh stays empty, and the swap then clears the stored
    // list.
    if (count > 0 && !AssignStatColumn(fresh, items.data(), static_cast<std::uint32_t>(count)))
        return ErrorObject(ErrInsufficientMemory);
    // After the swap fresh holds the old column, which the next line frees. A failed allocation
    // has already returned by now, with the old data still in place.
    std::swap(data->List(VariableParameter(desc)), fresh);
    FreeStatColumn(fresh);
    data->SetResultsValid(false);
    return value;
}

TVexaObj *GetMatrix(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const TInferAppData *data = Data(desc);
    if (!data)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *matrix = data->matrices[VariableParameter(desc)];
    if (!matrix) {
        // A block that never held this matrix reads as a 1 x 1 zero.
        matrix = AdoptMatrix(NewMatrix(2, 1, 1, MatrixFillZero, false));
        if (IsErrorObject(matrix))
            return matrix;
        TVexaObj *out = RecallSubscripted(matrix, args, argc);
        // An unsubscripted recall can hand back the matrix itself, which then belongs to the
        // caller. The temporary is released only when the result is a different object.
        if (out != matrix)
            ReleaseObject(matrix);
        return out;
    }
    return RecallSubscripted(matrix, args, argc);
}

} // namespace inference
