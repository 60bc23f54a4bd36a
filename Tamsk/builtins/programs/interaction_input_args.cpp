// INPUT's arguments: the variables with their options and positions, page
// titles, labels, help texts, reset and initial values.
#include "Tamsk/builtins/programs/interaction_input.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

constexpr std::uint32_t kStringInputHelp = 1412;
// Largest whole number accepted as a check box option: 0 and 1 start no radio group, 2 to 32 give
// the size of the one that starts here.
constexpr int kCheckLimit = 32;
constexpr int kChoiceTextUnits = 31;
// Rows count from 0, so there are 71 of them; at two fields a row that makes the 142 variables of
// kInputVariableLimit.
constexpr int kRowLimit = 70;
// Flags of every edit field, and the bits of the flags word.
constexpr std::uint32_t kFixedFlags = 0x28;
// Set for a field that takes reals or is asked to be numeric; EditKind tests it first, so it
// outweighs the other types listed.
constexpr std::uint32_t kNumericBit = 0x1;
constexpr std::uint32_t kParsedBit = 0x2;
// Accepted types stand as four-bit entries from bit 8 up, each holding the type code plus 1 so
// that 0 marks an empty entry. Six entries end at bit 31 and fill the word.
constexpr int kTypeShift = 8;
constexpr int kTypeEntries = 6;
// Type code 2 alone: (2 + 1) << 8 is 0x300 and kParsedBit adds 0x2. TypedFlags turns exactly this
// word into 0, which EditKind reads as a text field.
constexpr std::uint32_t kTextOnly = 0x302;

bool InputWhole(const TVexaObj *obj, std::int64_t *out) { return obj && GetInt64Value(obj, out, false); }

// A list written {..} reaches INPUT as an EVALLIST call around the list.
const TVexaObj *WrittenList(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjCall) && CallArgCount(obj) == 1 && IsObjectOfType(CallArgs(obj)[0], ObjList))
        return CallArgs(obj)[0];
    return IsObjectOfType(obj, ObjList) ? obj : nullptr;
}

// Accepts what can be assigned to later: an identifier, a call with no builtin behind it, or a
// call whose builtin has a store function.
bool IsVariableName(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjIdentifier))
        return true;
    if (!IsObjectOfType(obj, ObjCall))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    return !desc || desc->store != nullptr;
}

// The i-th element of a per-variable argument, or null when it gives none.
const TVexaObj *Element(TVexaObj **args, int argc, int a, int i)
{
    // Stays 0 unless the spread finds items, so an index past a short list gives null and the
    // caller falls back to its default.
    int count = 0;
    TVexaObj *const *items = nullptr;
    InputSpreadArg(a, &count, args, &items, argc);
    return i < count ? items[i] : nullptr;
}

// Takes the variable of one element of the first argument as written into a
// new field: a name given directly, or the first item of a {name, options}
// list, which *options then holds (null for a bare name). False, with no
// field added, when the element names no variable.
bool InputAddVariable(const TVexaObj *element, std::vector<TInputField> &fields, const TVexaObj **options)
{
    const TVexaObj *withOptions = WrittenList(element);
    const TVexaObj *name = element;
    if (withOptions) {
        // A list needs the name and at least one option; a one-item list is refused, not taken as
        // a bare name.
        if (ListCount(withOptions) < 2)
            return false;
        name = ListItems(withOptions)[0];
    }
    if (!IsVariableName(name))
        return false;
    // The field is added only after every check has passed. It borrows the name from the written
    // expression, which must outlive the run.
    fields.emplace_back().name = const_cast<TVexaObj *>(name);
    *options = withOptions;
    return true;
}

// The flags word of a field that accepts the types listed in a real matrix,
// starting from `flags`; false for a type code outside 0..9.
bool TypedFlags(const TVexaObj *matrix, std::uint32_t flags, std::uint32_t *out)
{
    const TVexaMatrice *m = MatrixOf(matrix);
    const std::uint32_t n = MatrixItemCount(m);
    int entries = 0;
    bool complex = false;
    for (std::uint32_t k = 0; k < n; ++k) {
        TBcdComplex element;
        // Elements go row by row: with three columns, k = 4 is row 1, column 1.
        GetMatrixElement(m, k / m->columns, k % m->columns, &element);
        const double code = RealToDouble(&element.re);
        // A -1 ends the list; what stands behind it is neither used nor checked.
        if (code == -1)
            break;
        // Written as a negation so that a NaN fails too. A fraction passes and is cut below: 1.5
        // counts as type 1.
        if (!(code >= 0 && code <= 9))
            return false;
        const int type = static_cast<int>(code);
        complex |= type == ObjComplex;
        // Type 4 listed first adds 5 << 8 = 0x500, type 0 after it 1 << 12 = 0x1000. A seventh
        // type finds no free entry and is left out, but still affects the bits set below.
        if (entries < kTypeEntries) {
            flags |= static_cast<std::uint32_t>(type + 1) << (kTypeShift + 4 * entries);
            ++entries;
        }
        flags |= kParsedBit;
        if (type == ObjReal)
            flags |= kNumericBit;
    }
    // A field that takes complex values takes reals as well, as in ValueFlags, provided an entry
    // is free. The numeric bit is not set for this added type.
    if (complex && entries < kTypeEntries)
        flags |= static_cast<std::uint32_t>(ObjReal + 1) << (kTypeShift + 4 * entries);
    *out = flags == kTextOnly ? 0 : flags;
    return true;
}

// The flags word of a plain name's field, from the variable's value.
std::uint32_t ValueFlags(const TVexaObj *current)
{
    const int type = ObjectType(current);
    std::uint32_t flags = static_cast<std::uint32_t>(type + 1) << kTypeShift;
    if (type == ObjComplex)
        flags |= static_cast<std::uint32_t>(ObjReal + 1) << (kTypeShift + 4);
    if (type == ObjReal)
        flags |= kNumericBit;
    // A string gets neither bit, which is what makes its field a text field in EditKind.
    if (type != ObjString)
        flags |= kParsedBit;
    return flags;
}

TInputKind EditKind(std::uint32_t flags)
{
    // A real's field carries both bits, so this test has to come before the one for kParsedBit.
    if (flags & kNumericBit)
        return TInputKind::Numeric;
    return flags & kParsedBit ? TInputKind::Object : TInputKind::Text;
}

bool ReadPosition(const TVexaObj *obj, TInputPosition *out)
{
    if (!IsObjectOfType(obj, ObjList) || ListCount(obj) < 2 || ListCount(obj) > 3)
        return false;
    TBcdReal x, w;
    if (!GetRealValue(ListItems(obj)[0], &x) || !GetRealValue(ListItems(obj)[1], &w))
        return false;
    const double left = RealToDouble(&x), width = RealToDouble(&w);
    // The field must end within the screen: {60, 40} passes, {60, 41} fails. The negated form also
    // refuses a NaN.
    if (!(left >= 0 && width >= 0 && left + width <= 100))
        return false;
    // Fractions of a percent are dropped, so 33.7 becomes 33. Without a third item the row stays
    // -1 and the layout uses the field's index.
    out->x = static_cast<int>(left);
    out->width = static_cast<int>(width);
    out->row = -1;
    if (ListCount(obj) == 3) {
        std::int64_t row = 0;
        if (!InputWhole(ListItems(obj)[2], &row) || row < 0 || row > kRowLimit)
            return false;
        out->row = static_cast<int>(row);
    }
    return true;
}

// ----- choose fields -----
// The form asks a choose field's entry for its text by row only, so each
// field draws through a callback of its own, taken from a fixed set.

constexpr int kChoiceSlots = 512;
// Borrowed pointers, null where a slot is free. An entry stays valid because ~TInputChoices clears
// it.
std::array<const TInputChoices *, kChoiceSlots> g_slots{};
std::mutex g_slotsLock;

// One function is made per slot number K, since the callback gets no pointer to the choices. A
// free slot or a row out of range gives an empty text.
template <int K>
const char16_t *SlotText(CChoose2 *, int row)
{
    const TInputChoices *choices = g_slots[K];
    if (!choices || row < 0 || static_cast<std::size_t>(row) >= choices->texts.size())
        return u"";
    return choices->texts[static_cast<std::size_t>(row)].c_str();
}

template <std::size_t... K>
constexpr std::array<TChooseTextFn, sizeof...(K)> SlotTable(std::index_sequence<K...>)
{
    return {&SlotText<static_cast<int>(K)>...};
}
constexpr auto kSlotText = SlotTable(std::make_index_sequence<kChoiceSlots>{});

// Claims the lowest free slot, or returns -1 when all are taken. Search and claim share one lock,
// or two callers could end up with the same slot.
int TakeSlot(const TInputChoices *choices)
{
    std::lock_guard<std::mutex> lock(g_slotsLock);
    for (int k = 0; k < kChoiceSlots; ++k)
        if (!g_slots[static_cast<std::size_t>(k)]) {
            g_slots[static_cast<std::size_t>(k)] = choices;
            return k;
        }
    return -1;
}

std::unique_ptr<TInputChoices> MakeChoices(const TVexaObj *items)
{
    const int n = ListCount(items);
    if (n < 1)
        return nullptr;
    auto choices = std::make_unique<TInputChoices>();
    // The slot keeps this object's address, which holds because the object is on the heap: moving
    // the field moves only the unique_ptr.
    choices->slot = TakeSlot(choices.get());
    if (choices->slot < 0)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        std::u16string text = InputText(ListItems(items)[i]);
        if (text.size() > kChoiceTextUnits)
            text.resize(kChoiceTextUnits);
        choices->texts.push_back(std::move(text));
    }
    // The list gets the callback with the same number as the slot, so its rows are looked up in
    // these texts and no other field's.
    choices->list = TextRowList(choices->rows, choices->pointers, static_cast<std::size_t>(n),
                                kSlotText[static_cast<std::size_t>(choices->slot)]);
    return choices;
}

// The options after the name in {name, options [, position]}; false when
// they do not fit.
bool ReadOptions(TInputField &f, const TVexaObj *const *options, int count)
{
    if (count < 1)
        return false;
    const TVexaObj *kind = options[0];
    int positionAt = 1;
    std::int64_t k = 0;
    // The first option's type picks the field: a whole number a check box, a list a choose field,
    // a real matrix an edit field with the listed types.
    if (InputWhole(kind, &k)) {
        if (k < 0 || k > kCheckLimit)
            return false;
        f.kind = TInputKind::Check;
        f.radio = k > 1 ? static_cast<int>(k) : 0;
    } else if (IsObjectOfType(kind, ObjList)) {
        f.kind = TInputKind::Choose;
        f.choices = MakeChoices(kind);
        if (!f.choices)
            return false;
    } else if (IsObjectOfType(kind, ObjMatrix) && !IsComplexMatrix(MatrixOf(kind))) {
        std::uint32_t start = 0;
        // This number is looked for only when a third option follows. In {name, types, 1, {0, 50}}
        // it sets the numeric bit and the position is options[2]; with two options the second must
        // be the position.
        if (count > 2 && InputWhole(options[1], &k)) {
            start = k != 0 ? kNumericBit : 0;
            positionAt = 2;
        }
        if (!TypedFlags(kind, start, &f.flags))
            return false;
        f.kind = EditKind(f.flags);
    } else {
        return false;
    }
    if (count > positionAt) {
        if (!ReadPosition(options[positionAt], &f.position))
            return false;
        f.positioned = true;
    }
    return true;
}

} // namespace

// Gives the slot back for later choose fields. It is still -1 when TakeSlot found none, and then
// there is nothing to clear.
TInputChoices::~TInputChoices()
{
    if (slot < 0)
        return;
    std::lock_guard<std::mutex> lock(g_slotsLock);
    g_slots[static_cast<std::size_t>(slot)] = nullptr;
}

std::u16string InputText(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjString))
        return std::u16string(StringText(obj), static_cast<std::size_t>(StringLength(obj)));
    // The text is a new buffer owned here, hence the free; a null result reads as an empty text.
    char16_t *text = ObjectToNewText(obj, nullptr, 0);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

bool InputTicked(const TVexaObj *value)
{
    TBcdReal real;
    return !GetRealValue(value, &real) || RealToDouble(&real) != 0;
}

std::uint32_t InputChoice(const TVexaObj *value, int count)
{
    TBcdReal real;
    if (count < 1 || !GetRealValue(value, &real))
        return 0;
    const double row = RealToDouble(&real);
    if (!(row > 0))
        return 0;
    // The limit is applied before the conversion, so a huge value cannot overflow it: with 3
    // entries, 1e12 gives row 2, and so does 2.9.
    return static_cast<std::uint32_t>(std::min<double>(row, count - 1));
}

bool ReadInputArguments(TInputRun &run, TVexaObj *written, TVexaObj **args, int argc)
{
    // The variables: one name, or a list of names and {name, options} lists.
    const TVexaObj *list = WrittenList(written);
    // A bare name counts as one variable; otherwise the written list sets how many fields there
    // are.
    const int n = list ? ListCount(list) : 1;
    if (n < 1 || n > kInputVariableLimit)
        return false;
    const TVexaObj *values = args[0];
    // Names come from the written list and values from the evaluated one, paired by index, so both
    // need the same length.
    if (list && (!IsObjectOfType(values, ObjList) || ListCount(values) != n))
        return false;
    // Shorter lists are fine, as missing items get defaults. Titles in args[1] go by page, not by
    // variable, and are left out of this check.
    for (int a = 2; a < argc; ++a)
        if (IsObjectOfType(args[a], ObjList) && ListCount(args[a]) > n)
            return false;

    if (argc > 1) {
        if (IsObjectOfType(args[1], ObjString)) {
            run.titles.push_back(InputText(args[1]));
        } else if (IsObjectOfType(args[1], ObjList)) {
            for (int i = 0; i < ListCount(args[1]); ++i) {
                if (!IsObjectOfType(ListItems(args[1])[i], ObjString))
                    return false;
                run.titles.push_back(InputText(ListItems(args[1])[i]));
            }
        } else {
            return false;
        }
    }

    const std::u16string helpPattern = UiString(kStringInputHelp);
    run.fields.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TVexaObj *element = list ? ListItems(list)[i] : written;
        const TVexaObj *value = list ? ListItems(values)[i] : values;
        const TVexaObj *withOptions = nullptr;
        if (!InputAddVariable(element, run.fields, &withOptions))
            return false;
        TInputField &f = run.fields.back();
        if (withOptions) {
            // {name, options}: the evaluated element holds the value first.
            if (!IsObjectOfType(value, ObjList) || ListCount(value) != ListCount(withOptions))
                return false;
            f.current = ListItems(value)[0];
            if (!ReadOptions(f, ListItems(value) + 1, ListCount(value) - 1))
                return false;
        } else {
            f.current = value;
            f.flags = ValueFlags(value);
            f.kind = EditKind(f.flags);
        }
        if (f.kind != TInputKind::Check && f.kind != TInputKind::Choose)
            f.flags |= kFixedFlags;
        // Either all fields have a position or none has: LayOutInput looks at the first field
        // alone to choose the kind of layout.
        if (i > 0 && f.positioned != run.fields[0].positioned)
            return false;

        const TVexaObj *label = Element(args, argc, 2, i);
        f.label = label ? InputText(label) : InputText(f.name) + u":";
        if (const TVexaObj *help = Element(args, argc, 3, i)) {
            f.help = InputText(help);
        } else {
            // The default help names the field without its colon: the label "abc:" puts "abc" in
            // place of the pattern's mark.
            std::u16string bare = f.label;
            if (!bare.empty() && bare.back() == u':')
                bare.pop_back();
            f.help = helpPattern;
            const std::size_t mark = f.help.find(u'\u25C7');
            if (mark != std::u16string::npos)
                f.help.replace(mark, 1, bare);
        }
        // Initial comes before reset because reset falls back to it, and initial itself falls back
        // to the variable's current value.
        f.initial = Element(args, argc, 5, i);
        if (!f.initial)
            f.initial = f.current;
        f.reset = Element(args, argc, 4, i);
        if (!f.reset)
            f.reset = f.initial;
        f.resetText = InputText(f.reset);
        // A numeric field whose reset value is not a real stays numeric, with an undefined number
        // as its default.
        if (f.kind == TInputKind::Numeric && !GetRealValue(f.reset, &f.resetNumber))
            f.resetNumber.kind = KindUndefined;
    }
    return true;
}
