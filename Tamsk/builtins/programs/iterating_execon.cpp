#include "Tamsk/builtins/programs/iterating_builtins.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// EXECON (text, data1, ..., datak): the text is evaluated once per result,
// each reference &d or &de replaced by the text of an element of a data
// argument in parentheses.

namespace {

constexpr int kMaxDataArgs = 15;
// The text of one evaluation never passes this many units.
constexpr std::size_t kTextLimit = std::size_t{1} << 20;

struct TReference {
    int data;     // 1-based data argument
    int offset;   // 1-based element offset of the first result
};

// Elements of a data argument: list items, or matrix elements row by row.
int DataLength(const TVexaObj *arg)
{
    if (IsObjectOfType(arg, ObjList))
        return ListCount(arg);
    if (IsObjectOfType(arg, ObjMatrix))
        return static_cast<int>(MatrixItemCount(MatrixOf(arg)));
    return -1;
}

// The reference starting at text[i] (an '&'); its length in units, 0 when
// it is none.
int ReadReference(const char16_t *text, int i, int k, TReference *out)
{
    const auto digit = [](char16_t c) { return c >= u'1' && c <= u'9' ? c - u'0' : 0; };
    const int d = digit(text[i + 1]);
    if (!d)
        return 0;
    const int e = digit(text[i + 2]);
    if (e) {
        *out = {d, e};
        return 3;
    }
    // With one data argument a single digit is an offset into it.
    *out = k == 1 ? TReference{1, d} : TReference{d, 1};
    return 2;
}

// The text of element index of a data argument, printed so that it reads
// back as the same value; null when memory runs out.
char16_t *ElementText(TVexaObj *arg, int index)
{
    if (IsObjectOfType(arg, ObjList))
        return ObjectToNewTextStd(ListItems(arg)[index]);
    const TVexaMatrice *m = MatrixOf(arg);
    TVexaObj *element;
    if (IsComplexMatrix(m)) {
        TCompactReal pair[2];
        GetCompactComplexItem(m, static_cast<std::uint32_t>(index), pair);
        element = NewComplexFromCompact(pair[0], pair[1]);
    } else {
        element = NewRealFromCompact(MatrixWords(m)[index]);
    }
    if (IsErrorObject(element))
        return nullptr;
    RetainObject(element);
    char16_t *text = ObjectToNewTextStd(element);
    ReleaseObjectRef(element);
    return text;
}

// The text of result i: the expression with every reference replaced.
TErrorCode BuildText(const TVexaObj *expression, TVexaObj **data, int k, int i, std::u16string *out)
{
    const char16_t *text = StringText(expression);
    const int length = StringLength(expression);
    out->clear();
    for (int at = 0; at < length;) {
        TReference ref;
        const int used = text[at] == u'&' ? ReadReference(text, at, k, &ref) : 0;
        if (!used) {
            out->push_back(text[at++]);
            continue;
        }
        char16_t *element = ElementText(data[ref.data - 1], i + ref.offset - 1);
        if (!element)
            return ErrInsufficientMemory;
        out->push_back(u'(');
        out->append(element);
        out->push_back(u')');
        std::free(element);
        at += used;
        if (out->size() > kTextLimit)
            return ErrInsufficientMemory;
    }
    return ErrNone;
}

// The number of results the references allow; error 24 for a bad
// reference, a reference past the data arguments, or no result at all.
int ResultCount(const TVexaObj *expression, TVexaObj **data, int k)
{
    const char16_t *text = StringText(expression);
    const int length = StringLength(expression);
    int c = DataLength(data[0]);
    for (int at = 0; at < length; ++at) {
        if (text[at] != u'&')
            continue;
        TReference ref;
        const int used = at + 1 < length ? ReadReference(text, at, k, &ref) : 0;
        if (!used || ref.data > k)
            return -1;
        c = std::min(c, DataLength(data[ref.data - 1]) - ref.offset + 1);
        at += used - 1;
    }
    return c > 0 ? c : -1;
}

bool IsNumber(const TVexaObj *value)
{
    return IsObjectOfType(value, ObjReal) || IsObjectOfType(value, ObjInteger) || IsObjectOfType(value, ObjComplex);
}

// The results as a matrix: data1's shape when there is one result per
// element, else a vector; null when a result is no number.
TVexaObj *ResultMatrix(TVexaObj *results, const TVexaObj *first)
{
    const int c = ListCount(results);
    bool complex = false;
    for (int i = 0; i < c; ++i) {
        const TVexaObj *value = ListItems(results)[i];
        if (!IsNumber(value))
            return nullptr;
        complex = complex || (IsObjectOfType(value, ObjComplex) && !GetRealValue(value, nullptr));
    }
    const TVexaMatrice *shape = MatrixOf(first);
    const bool same = static_cast<std::uint32_t>(c) == MatrixItemCount(shape);
    TVexaMatrice *m = same ? NewMatrixChecked(shape->rows, shape->columns, shape->dimensions, MatrixFillZero, complex)
                           : NewMatrixChecked(1, static_cast<std::uint32_t>(c), 1, MatrixFillZero, complex);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    for (int i = 0; i < c; ++i) {
        const TVexaObj *value = ListItems(results)[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (complex) {
            TBcdComplex z;
            GetComplexValue(value, &z);
            SetComplexMatrixItem(m, index, &z);
        } else {
            TBcdReal x;
            GetRealValue(value, &x);
            SetRealMatrixItem(m, index, &x);
        }
    }
    return AdoptMatrix(m);
}

} // namespace

TVexaObj *ExeconHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc < 2 || argc > kMaxDataArgs + 1)
        return ErrorObject(ErrBadArgumentCount);
    const TVexaObj *expression = args[0];
    TVexaObj **data = args + 1;
    const int k = argc - 1;
    if (!IsObjectOfType(expression, ObjString))
        return ErrorObject(ErrInvalidInput);
    bool matrices = true;
    for (int j = 0; j < k; ++j) {
        if (DataLength(data[j]) < 0)
            return ErrorObject(ErrInvalidInput);
        matrices = matrices && IsObjectOfType(data[j], ObjMatrix);
    }
    const int c = ResultCount(expression, data, k);
    if (c < 0)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *results = NewList(c);
    if (IsErrorObject(results))
        return results;
    RetainObject(results);
    std::u16string text;
    for (int i = 0; i < c; ++i) {
        TErrorCode code = BuildText(expression, data, k, i, &text);
        TVexaObj *value = code ? ErrorObject(code) : ParseAndEval(text.c_str());
        if (IsErrorObject(value)) {
            ReleaseObjectRef(results);
            return value;
        }
        ListReplaceItem(results, i, value);
    }
    TVexaObj *matrix = matrices ? ResultMatrix(results, data[0]) : nullptr;
    if (matrix) {
        ReleaseObjectRef(results);
        return matrix;
    }
    --results->refCount;
    return results;
}
