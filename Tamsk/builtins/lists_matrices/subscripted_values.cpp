/*
 * Reads and writes parts of lists, matrices, strings and integers through subscripts that count
 * from 1, or from 0 for the bits of an integer. Reads walk down nested lists and pass the
 * remaining subscripts to the first value of another indexable type. Stores receive the address of
 * a slot and copy a shared object before they write to it, so other holders keep the old value.
 * They return the slot's object on success and an error object otherwise. Replace is the one place
 * that exchanges a slot's object, and it keeps the reference counts right.
 */
#include "Tamsk/builtins/lists_matrices/subscripted_values.h"

#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <algorithm>

namespace {

// Bounds an index in both directions, which keeps its negation and the casts to 32 bits in range.
constexpr std::int64_t kIndexLimit = 65536;
// Growing a matrix in both directions adds at most this many elements.
constexpr std::int64_t kCornerGrowthLimit = 512;
constexpr int kIntegerBits = 64;

// Retains before it releases: value may be the slot's own object or an item that only the old
// object keeps alive.
void Replace(TVexaObj **slot, TVexaObj *value)
{
    RetainObject(value);
    ReleaseObjectRef(*slot);
    *slot = value;
}

bool Whole(const TVexaObj *obj, std::int64_t *out) { return GetInt64Value(obj, out, false); }

// The type of a slot's object; an empty slot holds nothing to index.
TObjType TypeIn(const TVexaObj *obj) { return obj ? ObjectType(obj) : ObjError; }

// An object outside the heap counts as shared whatever its count says, so a store copies it first.
// An empty slot is not shared.
bool IsShared(const TVexaObj *obj) { return obj && (!IsHeapObject(obj) || obj->refCount != 1); }

// ----- reads -----

TVexaObj *SubList(TVexaObj *list, const TVexaObj *range)
{
    // Both ends are inclusive and b is cut at the end: {4, 9} of 5 items gives items 4 and 5, {7,
    // 9} an empty list, and {3, 2} an error.
    std::int64_t a = 0, b = 0;
    if (ListCount(range) != 2 || !Whole(ListItems(range)[0], &a) || !Whole(ListItems(range)[1], &b) || a < 1 ||
        a > b)
        return ErrorObject(ErrInvalidInput);
    const std::int64_t length = ListCount(list);
    if (a > length)
        return NewList(0);
    const int from = static_cast<int>(a - 1), to = static_cast<int>(std::min(b, length));
    return NewListFromItems(ListItems(list) + from, to - from);
}

// One subscript gives the code unit at k as a number; two give the text of count units from k on.
TVexaObj *ReadStringSubscripts(TVexaObj *s, TVexaObj *const *args, int n)
{
    std::int64_t k = 0, count = 0;
    if (!Whole(args[0], &k) || (n == 2 && !Whole(args[1], &count)))
        return ErrorObject(ErrBadArgumentType);
    const int length = StringLength(s);
    if (n > 2 || k < 1 || k > length || count < 0)
        return ErrorObject(ErrInvalidInput);
    if (n == 1)
        return NewRealFromInt(StringText(s)[k - 1], false);
    // With length 5, k = 4 and count = 10, units = min(10, 2) = 2. A count of 0 gives an empty
    // string.
    const int units = static_cast<int>(std::min<std::int64_t>(count, length - k + 1));
    TVexaObj *out = NewStringFromText(StringText(s) + (k - 1), units, false);
    return out ? out : ErrorObject(ErrInsufficientMemory);
}

// A bit field (position p, width w) of an integer; p above 63 or w above 64
// are out of range, so no shift ever passes the value's width.
bool ReadBitField(TVexaObj *const *args, int n, std::int64_t *p, std::int64_t *w, TErrorCode *error)
{
    *w = 1;
    if (!Whole(args[0], p) || (n == 2 && !Whole(args[1], w))) {
        *error = ErrBadArgumentType;
        return false;
    }
    // Position and width are checked separately, so a field may reach past the top bit; position
    // 60 with width 8 is accepted.
    if (n > 2 || *p < 0 || *p >= kIntegerBits || *w < 0 || *w > kIntegerBits) {
        *error = ErrInvalidInput;
        return false;
    }
    return true;
}

// Width 4 gives 16 - 1 = 15 and width 0 gives 0. Width 64 needs its own case, because shifting a
// 64-bit value by 64 is undefined in C++.
std::uint64_t FieldMask(std::int64_t w) { return w >= kIntegerBits ? ~std::uint64_t{0} : (std::uint64_t{1} << w) - 1; }

TVexaObj *ReadIntegerSubscripts(TVexaObj *integer, TVexaObj *const *args, int n)
{
    std::int64_t p = 0, w = 1;
    TErrorCode error = ErrNone;
    if (!ReadBitField(args, n, &p, &w, &error))
        return ErrorObject(error);
    const std::uint64_t value = As<TIntegerObj>(integer)->value;
    // For value 180, position 4 and width 4: 180 >> 4 = 11, and 11 & 15 = 11. The shift is on an
    // unsigned value, so zeros come in from above.
    return NewIntegerLike((value >> p) & FieldMask(w), integer);
}

// Uses up one subscript for each list level: {{1, 2}, {3, 4}} with 2, 1 goes to {3, 4} and then to
// 3. listsOnly refuses a matrix, string or integer as the outermost value but not inside a list.
TVexaObj *ReadFrom(TVexaObj *obj, TVexaObj *const *args, int n, bool listsOnly)
{
    TVexaObj *item = obj;
    for (int k = 0; k < n; ++k) {
        switch (TypeIn(item)) {
        case ObjList: {
            const TVexaObj *index = args[k];
            if (IsObjectOfType(index, ObjList)) {
                // A range yields a new list, so it is accepted only as the last subscript.
                if (k != n - 1)
                    return ErrorObject(ErrInvalidInput);
                return SubList(item, index);
            }
            std::int64_t i = 0;
            if (!Whole(index, &i))
                return ErrorObject(ErrBadArgumentType);
            const int length = ListCount(item);
            // Subscript 0 means the last item. In an empty list it stays 0 and fails the range
            // test below.
            if (i == 0)
                i = length;
            if (i < 1 || i > length)
                return ErrorObject(ErrInvalidInput);
            item = ListItems(item)[i - 1];
            break;
        }
        case ObjMatrix:
            if (listsOnly && k == 0)
                return ErrorObject(ErrInvalidInput);
            return SubscriptObject(item, args + k, n - k);
        case ObjString:
            if (listsOnly && k == 0)
                return ErrorObject(ErrInvalidInput);
            return ReadStringSubscripts(item, args + k, n - k);
        case ObjInteger:
            if (listsOnly && k == 0)
                return ErrorObject(ErrInvalidInput);
            return ReadIntegerSubscripts(item, args + k, n - k);
        default: return ErrorObject(k == 0 ? ErrInvalidInput : ErrBadArgumentType);
        }
    }
    // This is the item inside the list itself, with no reference added here. Without subscripts it
    // is obj.
    return item;
}

// ----- stores into strings and integers -----

TVexaObj *StoreIntoString(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args)
{
    // Everything that can be refused is tested before the detach, so a bad argument neither copies
    // nor changes the string.
    std::int64_t k = 0;
    if (!Whole(args[0], &k) || k < 1 || k > StringLength(*slot))
        return ErrorObject(ErrInvalidInput);
    std::int64_t code = 0;
    const bool isString = IsObjectOfType(value, ObjString);
    if (!isString && !Whole(value, &code))
        return ErrorObject(ErrInvalidInput);
    if (!DetachObject(slot))
        return ErrorObject(ErrInsufficientMemory);
    // Fetched after the detach, which may have put another object into the slot.
    char16_t *text = StringText(*slot);
    const int length = StringLength(*slot);
    if (!isString) {
        // A number is stored as one code unit, of which the low 16 bits remain: 65601 is stored as
        // 65.
        text[k - 1] = static_cast<char16_t>(static_cast<std::uint64_t>(code) & 0xFFFF);
        return *slot;
    }
    // The target never grows: the value is cut at its end.
    const int from = static_cast<int>(k - 1);
    // With length 5, k = 4 and a value of 3 units, from = 3 and units = min(3, 2) = 2.
    const int units = std::min(StringLength(value), length - from);
    std::copy_n(StringText(value), units, text + from);
    return *slot;
}

TVexaObj *StoreIntoInteger(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    std::int64_t p = 0, w = 1;
    TErrorCode error = ErrNone;
    // A read tells a wrong type from a wrong range; here both are reported as invalid input.
    if (!ReadBitField(args, n, &p, &w, &error))
        return ErrorObject(ErrInvalidInput);
    std::uint64_t bits = 0;
    // An integer object gives its 64 bits directly, so a value with the top bit set needn't pass
    // through a signed number.
    if (IsObjectOfType(value, ObjInteger)) {
        bits = As<TIntegerObj>(value)->value;
    } else {
        std::int64_t whole = 0;
        if (!Whole(value, &whole))
            return ErrorObject(ErrInvalidInput);
        bits = static_cast<std::uint64_t>(whole);
    }
    if (!DetachObject(slot))
        return ErrorObject(ErrInsufficientMemory);
    // The mask is moved to the field's place; bits shifted beyond the top are lost, which cuts a
    // field that reaches past bit 63.
    const std::uint64_t mask = FieldMask(w) << p;
    const std::uint64_t old = As<TIntegerObj>(*slot)->value;
    // Bits outside the field survive and surplus bits of the value are cut. With old = 255,
    // position 4, width 4 and value 18: 255 & ~240 = 15, 288 & 240 = 32, and the result is 47.
    SetIntegerBits(*slot, (old & ~mask) | ((bits << p) & mask));
    return *slot;
}

// ----- lists -----

// The value as a list for a store without subscripts: a vector the list of
// its elements, a matrix the list of its rows; anything else {value}.
TVexaObj *AsList(TVexaObj *value)
{
    // A list comes back as itself and not as a copy, so the result may be the same object as
    // value.
    if (IsObjectOfType(value, ObjList))
        return value;
    if (!IsObjectOfType(value, ObjMatrix)) {
        TVexaObj *list = NewListFromItems(&value, 1);
        return list ? list : ErrorObject(ErrInsufficientMemory);
    }
    const TVexaMatrice *m = MatrixOf(value);
    if (IsVectorMatrix(m)) {
        TVexaObj *list = NewList(static_cast<int>(m->columns));
        for (int c = 0; !IsErrorObject(list) && c < static_cast<int>(m->columns); ++c) {
            // SubscriptObject takes its subscripts as objects, so a temporary number is made for
            // each element and released right after the call.
            TVexaObj *index = NewRealFromInt(c + 1, false);
            TVexaObj *element = SubscriptObject(value, &index, 1);
            ReleaseObject(index);
            if (IsErrorObject(element)) {
                ReleaseObject(list);
                return element;
            }
            ListReplaceItem(list, c, element);
        }
        return list;
    }
    TVexaObj *list = NewList(static_cast<int>(m->rows));
    for (int r = 0; !IsErrorObject(list) && r < static_cast<int>(m->rows); ++r) {
        TVexaObj *index = NewRealFromInt(r + 1, false);
        TVexaObj *row = SubscriptObject(value, &index, 1);
        ReleaseObject(index);
        // A row is expected as a vector, so the recursion ends in the vector branch above: the
        // matrix with rows 1, 2 and 3, 4 becomes {{1, 2}, {3, 4}}.
        TVexaObj *rowList = IsErrorObject(row) ? row : AsList(row);
        // The row was just a stepping stone and is released once converted. When it is itself the
        // error to be returned, it must be kept.
        if (rowList != row)
            ReleaseObject(row);
        if (IsErrorObject(rowList)) {
            ReleaseObject(list);
            return rowList;
        }
        ListReplaceItem(list, r, rowList);
    }
    return list;
}

// The slot's list made ready for position pos (inserting before pos when
// insert is set): a new list when it is no list, too short, shared or
// must shift. The old elements are shared with the new list.
TErrorCode PrepareList(TVexaObj **slot, std::int64_t pos, bool insert)
{
    const bool isList = IsObjectOfType(*slot, ObjList);
    const std::int64_t length = isList ? ListCount(*slot) : 0;
    // With 3 items: storing at 5 needs 5 places, inserting before 2 needs 4, and inserting before
    // 6 needs 6.
    const std::int64_t need = insert ? std::max(length + 1, pos) : std::max(length, pos);
    // The one case in which the existing list can be written directly. An insert always builds a
    // new list.
    if (isList && !insert && need == length && !IsShared(*slot))
        return ErrNone;
    if (need > ListItemLimit)
        return ErrInsufficientMemory;
    TVexaObj *list = NewList(static_cast<int>(need));
    if (!list || IsErrorObject(list))
        return ErrInsufficientMemory;
    // Items from pos on move up by one and leave index pos - 1 free: for {a, b, c} and an insert
    // before 2, a goes to 0, b to 2 and c to 3.
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int64_t to = insert && i >= pos - 1 ? i + 1 : i;
        ListReplaceItem(list, static_cast<int>(to), ListItems(*slot)[i]);
    }
    // The old list is let go after its items have been placed in the new one. A slot that held no
    // list loses its former value here.
    Replace(slot, list);
    return ErrNone;
}

// ----- matrices -----

bool SubscriptIsNumber(const TVexaObj *obj) { return GetComplexValue(obj, nullptr); }

// A matrix from a list of numbers (a vector) or of equally long lists of
// numbers; error 47 for anything else, 38 for 20000 elements or more.
TVexaObj *MatrixFromList(const TVexaObj *list)
{
    const int rows = ListCount(list);
    if (rows == 0)
        return ErrorObject(ErrBadArgumentType);
    // The first item decides the form: if it is a list, the others must be lists of the same
    // length; if not, the whole list is one row.
    const bool nested = IsObjectOfType(ListItems(list)[0], ObjList);
    const int columns = nested ? ListCount(ListItems(list)[0]) : rows;
    if (columns == 0)
        return ErrorObject(ErrBadArgumentType);
    bool complex = false;
    // The first pass checks every element and finds out whether a complex block is needed, so a
    // bad element is reported before any memory is taken.
    for (int r = 0; r < (nested ? rows : 1); ++r) {
        const TVexaObj *row = nested ? ListItems(list)[r] : list;
        if (!IsObjectOfType(row, ObjList) || ListCount(row) != columns)
            return ErrorObject(ErrBadArgumentType);
        for (int c = 0; c < columns; ++c) {
            TBcdComplex z;
            if (!GetComplexValue(ListItems(row)[c], &z))
                return ErrorObject(ErrBadArgumentType);
            complex = complex || !IsRealZero(&z.im);
        }
    }
    // The product is formed in 64 bits so that it can't overflow before it is compared.
    if (static_cast<std::uint64_t>(nested ? rows : 1) * static_cast<std::uint64_t>(columns) >= MatrixElementLimit)
        return ErrorObject(ErrInsufficientMemory);
    TVexaMatrice *m = NewMatrixChecked(nested ? static_cast<std::uint32_t>(rows) : 1, static_cast<std::uint32_t>(columns),
                                       nested ? 2 : 1, MatrixFillZero, complex);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    for (int r = 0; r < (nested ? rows : 1); ++r) {
        const TVexaObj *row = nested ? ListItems(list)[r] : list;
        for (int c = 0; c < columns; ++c) {
            TBcdComplex z;
            // The result needs no test, because the first pass has already converted this element
            // successfully.
            GetComplexValue(ListItems(row)[c], &z);
            const TErrorCode code = complex ? SetComplexMatrixElement(m, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), &z)
                                            : SetRealMatrixElement(m, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), &z.re);
            if (!IsMathOk(code)) {
                // Adopting the block first lets the ordinary release dispose of it.
                TVexaObj *object = AdoptMatrix(m);
                ReleaseObject(object);
                return ErrorObject(code);
            }
        }
    }
    return AdoptMatrix(m);
}

// A matrix is put into the slot as it is, without a copy; later stores detach it if it is shared.
// A list is converted, and a number becomes a matrix of 1 x 1 with two dimensions, not a vector.
TVexaObj *StoreWholeMatrix(TVexaObj **slot, TVexaObj *value)
{
    TVexaObj *matrix = value;
    if (IsObjectOfType(value, ObjList)) {
        matrix = MatrixFromList(value);
    } else if (!IsObjectOfType(value, ObjMatrix)) {
        TBcdComplex z;
        if (!GetComplexValue(value, &z))
            return ErrorObject(ErrBadArgumentType);
        const bool complex = !IsRealZero(&z.im);
        TVexaMatrice *m = NewMatrixChecked(1, 1, 2, MatrixFillZero, complex);
        if (!m)
            return ErrorObject(ErrInsufficientMemory);
        if (complex)
            SetComplexMatrixElement(m, 0, 0, &z);
        else
            SetRealMatrixElement(m, 0, 0, &z.re);
        matrix = AdoptMatrix(m);
    }
    if (IsErrorObject(matrix))
        return matrix;
    Replace(slot, matrix);
    return *slot;
}

// The slot's matrix with at least rows x columns (complex when asked), a
// copy unless it already fits, is unshared and needs no change of kind.
TErrorCode GrowMatrix(TVexaObj **slot, std::uint32_t rows, std::uint32_t columns, bool complex)
{
    const TVexaMatrice *m = MatrixOf(*slot);
    // The matrix never shrinks: a 2 x 5 matrix asked for 4 x 3 becomes 4 x 5.
    const std::uint32_t newRows = std::max(rows, m->rows), newColumns = std::max(columns, m->columns);
    // A complex matrix stays complex even when the new value is real.
    const bool toComplex = complex || IsComplexMatrix(m);
    if (newRows == m->rows && newColumns == m->columns && toComplex == IsComplexMatrix(m) && !IsShared(*slot))
        return ErrNone;
    if (static_cast<std::uint64_t>(newRows) * newColumns >= MatrixElementLimit)
        return ErrInsufficientMemory;
    TVexaMatrice *grown = NewMatrixChecked(newRows, newColumns, m->dimensions, MatrixFillZero, toComplex);
    if (!grown)
        return ErrInsufficientMemory;
    // Old elements keep their row and column; the zero fill covers what was added.
    for (std::uint32_t r = 0; r < m->rows; ++r)
        for (std::uint32_t c = 0; c < m->columns; ++c)
            CopyMatrixElement(grown, r, c, m, r, c);
    // May release the old matrix, so m must not be used after this, and callers have to read the
    // slot again.
    Replace(slot, AdoptMatrix(grown));
    return ErrNone;
}

TErrorCode SetElement(TVexaObj *matrix, std::uint32_t r, std::uint32_t c, const TBcdComplex *z)
{
    TVexaMatrice *m = MatrixOf(matrix);
    // A real matrix takes just the real part, so the caller must have had GrowMatrix widen it when
    // the value has an imaginary part.
    return IsComplexMatrix(m) ? SetComplexMatrixElement(m, r, c, z) : SetRealMatrixElement(m, r, c, &z->re);
}

TVexaObj *StoreMatrixElement(TVexaObj **slot, TVexaObj *value, std::int64_t r, std::int64_t c)
{
    if (r < 1)
        return ErrorObject(ErrInvalidInput);
    TBcdComplex z;
    if (!GetComplexValue(value, &z))
        return ErrorObject(ErrBadArgumentType);
    const TVexaMatrice *m = MatrixOf(*slot);
    // A vector can grow in length but can't gain a second row this way.
    if (IsVectorMatrix(m) && r != 1)
        return ErrorObject(ErrInvalidInput);
    const std::int64_t rowGrowth = r - static_cast<std::int64_t>(m->rows);
    const std::int64_t columnGrowth = c - static_cast<std::int64_t>(m->columns);
    // Applies when both directions grow: from 10 x 10, element (30, 30) adds 20 * 20 = 400 and
    // passes, while (30, 40) gives 20 * 30 = 600 and is refused. Growth in one direction is
    // limited by GrowMatrix alone.
    if (rowGrowth > 0 && columnGrowth > 0 && rowGrowth * columnGrowth > kCornerGrowthLimit)
        return ErrorObject(ErrInsufficientMemory);
    const TErrorCode grown = GrowMatrix(slot, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), !IsRealZero(&z.im));
    if (grown != ErrNone)
        return ErrorObject(grown);
    const TErrorCode code = SetElement(*slot, static_cast<std::uint32_t>(r - 1), static_cast<std::uint32_t>(c - 1), &z);
    return IsMathOk(code) ? *slot : ErrorObject(code);
}

// Row r (r > 0) or column -r (r < 0) of a matrix from a vector or a
// one-row matrix; the rest of the line becomes 0.
TVexaObj *StoreMatrixLine(TVexaObj **slot, TVexaObj *value, std::int64_t r)
{
    if (!IsObjectOfType(value, ObjMatrix))
        return ErrorObject(ErrBadArgumentType);
    const TVexaMatrice *v = MatrixOf(value);
    if (!IsVectorMatrix(v) && v->rows != 1)
        return ErrorObject(ErrBadArgumentType);
    const std::uint32_t length = v->columns;
    const bool row = r > 0;
    // Turns the signed number into an index: 3 is the row with index 2, -3 the column with index
    // 2.
    const auto line = static_cast<std::uint32_t>((row ? r : -r) - 1);
    // Makes the line exist and makes it long enough for the value. A line that is already longer
    // keeps its length.
    const TErrorCode grown = row ? GrowMatrix(slot, line + 1, length, IsComplexMatrix(v))
                                 : GrowMatrix(slot, length, line + 1, IsComplexMatrix(v));
    if (grown != ErrNone)
        return ErrorObject(grown);
    // Read after GrowMatrix, which may have replaced the object in the slot.
    TVexaMatrice *m = MatrixOf(*slot);
    // Covers the whole line, not just the value: a vector of 2 stored as row 3 of a 2 x 4 matrix
    // gives a third row with two values and two zeros.
    const std::uint32_t span = row ? m->columns : m->rows;
    for (std::uint32_t i = 0; i < span; ++i) {
        TBcdComplex z{};
        if (i < length)
            GetMatrixElement(v, 0, i, &z);
        else
            z = {RealZero, RealZero};
        const TErrorCode code = row ? SetElement(*slot, line, i, &z) : SetElement(*slot, i, line, &z);
        if (!IsMathOk(code))
            return ErrorObject(code);
    }
    return *slot;
}

} // namespace

// After true, the slot's object may be written in place. An empty slot also counts as success, so
// callers need to know that something is there.
bool DetachObject(TVexaObj **slot)
{
    if (!*slot || !IsShared(*slot))
        return true;
    TVexaObj *copy = CopyObject(*slot);
    // On failure the slot keeps its shared object.
    if (!copy || IsErrorObject(copy))
        return false;
    Replace(slot, copy);
    return true;
}

TVexaObj *RecallSubscripted(TVexaObj *value, TVexaObj *const *args, int n) { return ReadFrom(value, args, n, false); }

TVexaObj *ReadListSubscripts(TVexaObj *obj, TVexaObj *const *args, int n) { return ReadFrom(obj, args, n, true); }

TVexaObj *StoreSubscripted(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    // Without subscripts the value takes the slot as it is, with no conversion to the old type.
    if (n == 0) {
        Replace(slot, value);
        return *slot;
    }
    // Strings take one subscript and integers one or two. Other counts, empty slots and other
    // types end in the common error below.
    switch (TypeIn(*slot)) {
    case ObjList: return StoreListSubscripts(slot, value, args, n);
    case ObjMatrix: return StoreMatrixSubscripts(slot, value, args, n);
    case ObjString:
        if (n == 1)
            return StoreIntoString(slot, value, args);
        break;
    case ObjInteger:
        if (n <= 2)
            return StoreIntoInteger(slot, value, args, n);
        break;
    default: break;
    }
    return ErrorObject(ErrInvalidInput);
}

TVexaObj *StoreListSubscripts(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    if (n == 0) {
        // AsList may return value itself; Replace adds the slot's own reference in either case.
        TVexaObj *list = AsList(value);
        if (IsErrorObject(list))
            return list;
        Replace(slot, list);
        return *slot;
    }
    // current is the address of the place being stored to and moves inward, while slot stays on
    // the outermost object, which is the result.
    TVexaObj **current = slot;
    for (int k = 0; k < n; ++k) {
        const TObjType type = TypeIn(*current);
        // Something other than a list takes over the remaining subscripts, so one path can lead
        // through lists into a matrix, string or integer.
        if (type == ObjInteger || type == ObjString || type == ObjMatrix) {
            TVexaObj *stored = type == ObjMatrix ? StoreMatrixSubscripts(current, value, args + k, n - k)
                                                 : StoreSubscripted(current, value, args + k, n - k);
            return IsErrorObject(stored) ? stored : *slot;
        }
        std::int64_t index = 0;
        if (!Whole(args[k], &index) || index > kIndexLimit || index < -kIndexLimit)
            return ErrorObject(ErrBadArgumentType);
        const std::int64_t length = IsObjectOfType(*current, ObjList) ? ListCount(*current) : 0;
        const bool insert = index < 0;
        // 0 appends, a negative number inserts before that position, and a positive one
        // overwrites: with 3 items, 0 means position 4 and -2 an insert before 2.
        const std::int64_t position = index == 0 ? length + 1 : insert ? -index : index;
        // Lists are made private from the outside in. Copying an outer list adds a holder to its
        // inner lists, so the next round sees those as shared and copies them too before they are
        // written.
        const TErrorCode code = PrepareList(current, position, insert);
        if (code != ErrNone)
            return ErrorObject(code);
        // The address is taken after PrepareList, which may have put a new list into *current.
        current = &ListItems(*current)[position - 1];
    }
    Replace(current, value);
    return *slot;
}

// Two subscripts name an element. One names an element in a vector, and in a matrix a whole row,
// or a column when it is negative.
TVexaObj *StoreMatrixSubscripts(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n)
{
    if (n == 0)
        return StoreWholeMatrix(slot, value);
    if (!IsObjectOfType(*slot, ObjMatrix) || n > 2)
        return ErrorObject(ErrInvalidInput);
    std::int64_t r = 0, c = 1;
    // Negative numbers pass here because they may name a column; StoreMatrixElement refuses them
    // as a row.
    if (!Whole(args[0], &r) || r == 0 || r < -kIndexLimit || r > kIndexLimit)
        return ErrorObject(ErrInvalidInput);
    if (n == 2 && (!Whole(args[1], &c) || c < 1 || c > kIndexLimit))
        return ErrorObject(ErrInvalidInput);
    if (n == 2)
        return StoreMatrixElement(slot, value, r, c);
    if (IsVectorMatrix(MatrixOf(*slot))) {
        if (!SubscriptIsNumber(value))
            return ErrorObject(ErrBadArgumentType);
        // The single subscript of a vector is its column, so it is passed on as element (1, r).
        return r < 0 ? ErrorObject(ErrInvalidInput) : StoreMatrixElement(slot, value, 1, r);
    }
    return StoreMatrixLine(slot, value, r);
}
