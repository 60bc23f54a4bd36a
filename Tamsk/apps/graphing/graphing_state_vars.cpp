/*
 * Answers and stores app variables held in a state block or in the definitions and list beside it.
 * Store functions convert and test the value before writing, so a refused value leaves the block's
 * words as they were. Definitions go through their slot, with the row's check mark updated
 * afterwards; list access first loads the range from the block, and a store writes it back.
 */
#include "Tamsk/apps/graphing/graphing_state_vars.h"

#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/definition_value.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"

#include <string_view>

namespace graphing {

namespace {

constexpr int kColourWidth = 24;
constexpr int kHexBase = 4;

// Row 3 gives 140 + 12 = 152. Rows must stay within 0-9, since row 10 would land on the definition
// slots at 180.
std::uint32_t ColourWordOffset(int row) { return OffsetColours + 4 * static_cast<std::uint32_t>(row); }

} // namespace

CApp *VariableOwner(const TBuiltinDesc *desc, CApp *(*fallback)())
{
    if (desc && desc->owner)
        return reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
    return fallback();
}

bool IsColourSelector(TVexaObj **args, int argc)
{
    // The type is tested before the argument count and the cast, which both need a call object.
    // COLOR is recognised as a call without arguments, by exact name.
    if (argc != 1 || !args || !args[0] || ObjectType(args[0]) != ObjCall || CallArgCount(args[0]) != 0)
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(args[0])->desc;
    return desc && desc->name && std::u16string_view(desc->name) == u"COLOR";
}

TVexaObj *RowColourVar(const std::uint8_t *state, int row)
{
    // The word keeps red in bits 0-7.
    const TRgb rgb = TRgb::FromColourValue(StateWord(state, ColourWordOffset(row)));
    // Red moves to the top byte: the default orange word 0x00A5FF reads as 0xFFA500.
    const std::uint32_t value = std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
    return NewInteger(value, kColourWidth, kHexBase);
}

TVexaObj *StoreRowColourVar(std::uint8_t *state, int row, TVexaObj *value)
{
    TRgb rgb{};
    if (TVexaObj *error = ObjectToRGB(value, &rgb))
        return error;
    SetStateWord(state, ColourWordOffset(row), rgb.ToColourValue());
    return value;
}

void SetRowChecked(std::uint8_t *state, int row, bool on)
{
    const std::uint32_t word = StateWord(state, OffsetChecked);
    // Row 3 is bit 0x8. The other bits are kept, including the format key in the top byte.
    const std::uint32_t bit = 1u << row;
    SetStateWord(state, OffsetChecked, on ? (word | bit) : (word & ~bit));
}

TVexaObj *DefinitionVar(TExprDef &slot, const char16_t *variable, TVexaObj **args, int argc)
{
    TVexaObj *object = slot.GetObject();
    if (argc == 0) {
        if (!object)
            return NewStringFromText(u"", 0, false);
        return object;
    }
    if (argc != 1)
        return ErrorObject(ErrInvalidInput);
    // An error given as argument passes through unchanged, even when the slot is empty.
    if (IsErrorObject(args[0]))
        return args[0];
    if (!object)
        return ErrorObject(ErrNoDefinition);
    TBcdReal x{};
    if (!GetRealValue(args[0], &x))
        return ErrorObject(ErrBadArgumentType);
    return DefinitionValueAt(&slot, variable, object, x);
}

TVexaObj *StoreDefinitionVar(TExprDef &slot, TVexaObj *value)
{
    TObjRef ref(value);
    // On result 2 the reference carries the answer, and Take hands it to the caller.
    return slot.Store(ref) == 2 ? ref.Take() : nullptr;
}

TVexaObj *StoreRowDefinitionVar(std::uint8_t *state, TExprDef &slot, int row, TVexaObj *value)
{
    // A refused store returns here, before the check mark changes.
    if (TVexaObj *answer = StoreDefinitionVar(slot, value))
        return answer;
    // Storing an empty string clears the slot and so unchecks the row.
    SetRowChecked(state, row, slot.Object() != nullptr);
    return value;
}

TVexaObj *StoreTestedReal(const TBuiltinDesc *desc, TVexaObj *value, CApp *(*owner)(const TBuiltinDesc *desc),
                          bool (*passes)(const TBcdReal &value, int test))
{
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    // Bits 8-11 pick the test and bits 0-7 the word: parameter 0x203 means test 2 on word 3. The
    // test runs before the owner is looked up, so an out-of-bounds value is reported first.
    if (!passes(x, static_cast<int>((desc->parameter >> 8) & 0xF)))
        return ErrorObject(ErrOutOfBounds);
    CApp *app = owner(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    WriteStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), app->Class().stateSize,
                   static_cast<int>(desc->parameter & 0xFF), x);
    return value;
}

TVexaObj *RangeListVar(CApp *app, std::uint32_t at, TNumViewRange *range)
{
    if (!app || !range)
        return ErrorObject(ErrInvalidInput);
    // The block holds the range's current values, so the heap's range is brought up to date before
    // it answers.
    LoadRangeAt(static_cast<const std::uint8_t *>(app->GetData()), at, *range);
    return GetNumIndep(*range, false);
}

TVexaObj *StoreRangeListVar(CApp *app, TVexaObj *value, std::uint32_t at, TNumViewRange *range)
{
    if (!app || !range || !value)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    LoadRangeAt(state, at, *range);
    // On an error the block is not written back and keeps its old range words.
    if (TVexaObj *error = SetNumIndep(*range, value, false))
        return error;
    StoreRangeAt(state, at, *range);
    return value;
}

} // namespace graphing
