#include "Tamsk/builtins/real_handlers.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/eval_teller.h"
#include "Tamsk/language/language_settings.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/numbers/real_functions.h"

#include <string_view>

namespace {

TVexaObj *Binary(TVexaObj **args, int argc, TRealOperation operation)
{
    TBcdReal x, y, out;
    if (argc != 2 || !GetRealValue(args[0], &x) || !GetRealValue(args[1], &y))
        return ErrorObject(ErrBadArgumentType);
    return RealResult(operation(&x, &y, &out), &out);
}

struct TRelation {
    std::u16string_view name;
    bool (*test)(const TBcdReal *, const TBcdReal *);
    bool swapped;
};

bool Equal(const TBcdReal *x, const TBcdReal *y) { return EqualReal(x, y); }
bool NotEqual(const TBcdReal *x, const TBcdReal *y) { return NotEqualReal(x, y); }

constexpr TRelation kRelations[] = {
    {u"<", LessReal, false},      {u"<=", LessEqualReal, false}, {u"≤", LessEqualReal, false},
    {u">", LessReal, true},       {u">=", LessEqualReal, true},  {u"≥", LessEqualReal, true},
    {u"==", Equal, false},        {u"=", Equal, false},          {u"<>", NotEqual, false},
    {u"≠", NotEqual, false},
};

} // namespace

TRealOperation RealOperationOf(TBuiltinHandler handler)
{
    if (handler == AddHandler)
        return AddRealRounded;
    if (handler == SubtractHandler)
        return SubRealRounded;
    if (handler == MultiplyHandler)
        return MulRealRounded;
    if (handler == DivideHandler)
        return DivRealRounded;
    return nullptr;
}

TVexaObj *AddHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Binary(args, argc, AddRealRounded); }

TVexaObj *SubtractHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return Binary(args, argc, SubRealRounded);
}

TVexaObj *MultiplyHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return Binary(args, argc, MulRealRounded);
}

TVexaObj *DivideHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return Binary(args, argc, DivRealRounded);
}

TVexaObj *CompareHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    if (argc != 2)
        return ErrorObject(ErrBadArgumentCount);
    // The ordering rows evaluate their left side themselves, after the right.
    EvalTeller teller(args, argc);
    TVexaObj *left = args[0];
    if (!(desc->evalMask & 1) && teller.Context()) {
        if (teller.Phase() == 0) {
            teller.SetPhase(1);
            return teller.ClearSlot(args[0]);
        }
        left = *teller.TakeSlot();
    }
    TBcdReal x, y;
    const bool read = GetRealValue(left, &x) && GetRealValue(args[1], &y);
    if (left != args[0])
        ReleaseObject(left);
    if (!read)
        return ErrorObject(ErrBadArgumentType);
    for (const TRelation &relation : kRelations)
        if (relation.name == desc->name)
            return StaticReal((relation.swapped ? relation.test(&y, &x) : relation.test(&x, &y)) ? 1 : 0);
    return ErrorObject(ErrUndefinedNativeCall);
}

TVexaObj *NegHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x, out;
    if (argc != 1 || !GetRealValue(args[0], &x))
        return ErrorObject(ErrBadArgumentType);
    return RealResult(NegReal(&x, &out), &out);
}

TVexaObj *SinHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x, out;
    if (argc != 1 || !GetRealValue(args[0], &x))
        return ErrorObject(ErrBadArgumentType);
    return RealResult(SinRealRounded(&x, &out, CurrentLanguageSettings().angleMode), &out);
}

TVexaObj *MaxMinHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    TVexaObj *const *items = args;
    int n = argc;
    if (argc == 1 && IsObjectOfType(args[0], ObjList)) {
        items = ListItems(args[0]);
        n = ListCount(args[0]);
    }
    if (n == 0)
        return ErrorObject(ErrInvalidInput);
    TBcdReal best, x;
    if (!GetRealValue(items[0], &best))
        return ErrorObject(ErrBadArgumentType);
    for (int i = 1; i < n; ++i) {
        if (!GetRealValue(items[i], &x))
            return ErrorObject(ErrBadArgumentType);
        const TErrorCode code = desc->parameter ? MinReal(&best, &x, &best) : MaxReal(&best, &x, &best);
        if (!IsMathOk(code))
            return ErrorObject(code);
    }
    return NewRealObject(&best, 0, false);
}
